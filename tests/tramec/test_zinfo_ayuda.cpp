/*
 * Presses labels that TZInfoAyuda has tied to program paths and key pairs, and checks what would
 * be opened, how the labels look and which errors are shown. A press travels from the label's
 * widget through the helper to the launcher installed on the application, so tests swap that
 * launcher: one records calls, one runs the program and keeps its output, and the real one
 * provokes messages. Paths and pairs are set separately, by AsignarEventosMouseDown and
 * CrearLlavesInformacion, and field values are read from the dataset's current record at the
 * moment of the press.
 */
#include "rtl/sysutils.h"
#include "tramec/zinfo_ayuda.h"
#include "tramec_fixture.h"
#include "vcl/application.h"
#include "vcl/qt_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Installs a launcher on the application for the lifetime of the object.
template <class Launcher>
class LauncherScope {
public:
    // The raw pointer is taken before ownership moves to the application, so a test can still read
    // what its launcher recorded.
    LauncherScope() : launcher_(new Launcher)
    {
        previous_ = Application->SetPrograms(std::unique_ptr<TProgramLauncher>(launcher_));
    }
    // Runs even when a failed ASSERT leaves the test body early, so the next test does not inherit
    // this launcher.
    ~LauncherScope() { Application->SetPrograms(std::move(previous_)); }
    Launcher* operator->() { return launcher_; }

private:
    Launcher* launcher_;  // owned by the application while installed
    std::unique_ptr<TProgramLauncher> previous_;
};

struct RecordingLauncher : TProgramLauncher {
    struct Opened {
        UnicodeString path;
        std::vector<UnicodeString> args;
    };
    std::vector<Opened> opened;
    void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) override
    {
        opened.push_back({path, args});
    }
};

// Runs the program as the host would (no shell, one argument each) and waits for it to end,
// asking it to print what it received.
struct WaitingLauncher : TProgramLauncher {
    QString output;
    void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) override
    {
        QStringList arguments{"--print"};
        for (const auto& a : args) arguments << toQString(a);
        QProcess process;
        process.start(toQString(path), arguments);
        // ASSERT_TRUE returns from Open on failure, which needs a void function; output then stays
        // as it was and the test's own comparison fails too.
        ASSERT_TRUE(process.waitForFinished(10000)) << process.errorString().toStdString();
        output = QString::fromUtf8(process.readAllStandardOutput());
    }
};

// Builds the path array that is matched to the labels by position: two items give bounds 0 to 1,
// so the first path goes with the first label and a third label has none.
Variant paths(std::initializer_list<const char16_t*> items)
{
    Variant array = VarArrayCreate(0, static_cast<int>(items.size()) - 1);
    int i = 0;
    for (const char16_t* p : items) array[i++] = Variant::OleStr(p);
    return array;
}

class InfoHelpTest : public SourceFixture {
protected:
    InfoHelpTest()
    {
        source.SetName(u"dtsFrm");  // found through the owner when no data source is set
        info = new TZInfoAyuda(&owner);
        for (auto*& label : labels) label = new TLabel(&owner);
        ds->Open();
    }

    // Sends a press without a release, as the program is opened on mouse down and not on a
    // completed click.
    void press(TLabel* label, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(label->Widget(), button);
    }

    TZInfoAyuda* info = nullptr;
    TLabel* labels[3] = {};
};

// Five presses give three launches: the label without a path and the right button add nothing, and
// the last press repeats the first label on the next record, so 100 becomes 200.
TEST_F(InfoHelpTest, AMouseDownOpensTheLabelsProgramWithTheRecordsKeyValues)
{
    LauncherScope<RecordingLauncher> launcher;
    info->AsignarEventosMouseDown({labels[0], labels[1], labels[2]},
                                  paths({u"/programas/ZBiEmple", u"/programas/ZNmConce"}));
    info->CrearLlavesInformacion(u"COD_EMPL", u"COD_EMPL", labels[0]);
    info->CrearLlavesInformacion(u"COD_EMPR;COD_CONC", u"COD_EMPR;COD_CONC", labels[1]);
    // Replaces the two pairs set just above for this label. The left name becomes the argument's
    // name and the right one is the field read, hence cod_prov=10 from COD_CONC.
    info->CrearLlavesInformacion(u"cod_prov", u"COD_CONC", labels[1]);

    press(labels[0]);
    press(labels[1]);
    press(labels[2]);                   // no path at its position
    press(labels[0], Qt::RightButton);  // only the left button opens
    ds->Next();
    press(labels[0]);

    ASSERT_EQ(launcher->opened.size(), 3u);
    EXPECT_EQ(launcher->opened[0].path, u"/programas/ZBiEmple");
    EXPECT_EQ(launcher->opened[0].args, std::vector<UnicodeString>{u"COD_EMPL=100"});
    EXPECT_EQ(launcher->opened[1].path, u"/programas/ZNmConce");
    EXPECT_EQ(launcher->opened[1].args, std::vector<UnicodeString>{u"cod_prov=10"})
        << "the last pair counts";
    EXPECT_EQ(launcher->opened[2].args, std::vector<UnicodeString>{u"COD_EMPL=200"})
        << "read at the click";
}

TEST_F(InfoHelpTest, RewiringKeepsThePairsAndAnEmptyPathOpensNothing)
{
    LauncherScope<RecordingLauncher> launcher;
    // Set once, before there is any path; the launch at the end of the test still uses these pairs
    // after three rewirings.
    info->CrearLlavesInformacion(u"COD_EMPR;COD_TERC", u"COD_EMPR;COD_EMPL", labels[0]);
    press(labels[0]);
    EXPECT_TRUE(launcher->opened.empty()) << "pairs without a path";

    info->AsignarEventosMouseDown({labels[0], labels[1]}, paths({u"/programas/ZGnTerce", u""}));
    press(labels[1]);
    // An empty Variant instead of an array must take away the path this label got two steps
    // earlier.
    info->AsignarEventosMouseDown({labels[0]}, Variant());
    press(labels[0]);
    EXPECT_TRUE(launcher->opened.empty()) << "an empty path, then no path array at all";

    info->AsignarEventosMouseDown({labels[0]}, paths({u"/programas/ZGnTerce"}));
    press(labels[0]);
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0].args, (std::vector<UnicodeString>{u"COD_EMPR=1", u"COD_TERC=100"}));

    delete labels[1];  // a freed label is forgotten
    labels[1] = nullptr;
    EXPECT_EQ(info->Path(labels[0]), u"/programas/ZGnTerce");
}

TEST_F(InfoHelpTest, OnlyALabelThatOpensAProgramShowsTheHandAndItsHint)
{
    // The hint has to be there before the wiring, which fills in the default text only where a
    // label has none.
    labels[2]->SetHint(u"Su propia ayuda");
    info->AsignarEventosMouseDown({labels[0], labels[1], labels[2]},
                                  paths({u"/programas/ZBiEmple", u"", u"/programas/ZGnTerce"}));
    EXPECT_EQ(labels[0]->Widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(labels[0]->Widget()->toolTip(), "Clic para abrir el programa relacionado");
    EXPECT_EQ(labels[1]->Widget()->cursor().shape(), Qt::ArrowCursor) << "no path, no hand";
    EXPECT_TRUE(labels[1]->Hint().empty());
    EXPECT_EQ(labels[2]->Hint(), u"Su propia ayuda") << "a hint of its own stays";

    // Wiring the label again with an empty path takes back both the hand and the hint that the
    // first wiring gave it.
    info->AsignarEventosMouseDown({labels[0]}, paths({u""}));
    EXPECT_EQ(labels[0]->Widget()->cursor().shape(), Qt::ArrowCursor) << "a lost path";
    EXPECT_TRUE(labels[0]->Hint().empty());
}

TEST_F(InfoHelpTest, AMissingOrNonExecutableProgramIsASpanishMessage)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("ZNmUnest");
    QFile file(plain);
    // Opening for writing is enough to create an empty file; it gets no execute permission, which
    // separates it from the path that does not exist.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto previous = Application->SetPrograms(
        std::make_unique<TQtProgramLauncher>(fromQString(dir.path())));
    const UnicodeString missing = fromQString(dir.filePath("ZNoExiste"));
    Variant array = VarArrayCreate(0, 1);
    array[0] = Variant::OleStr(missing);
    array[1] = Variant::OleStr(fromQString(plain));
    info->AsignarEventosMouseDown({labels[0], labels[1]}, array);

    press(labels[0]);
    press(labels[1]);
    ASSERT_EQ(dialogs->Messages.size(), 2u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Text, u"No se encontró el programa relacionado: " + missing);
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs->Messages[1].Text,
              u"El programa relacionado no es ejecutable: " + fromQString(plain));
    Application->SetPrograms(std::move(previous));
}

// Follows one launch from the record to a real process: the output must show the link's own name
// and one line for each pair.
TEST_F(InfoHelpTest, TheRelatedProgramGetsEachPairAsOneArgumentAndKnowsItsKey)
{
    // The demo's links: the program under the name of its key, a blank in it.
    QTemporaryDir dir;
    const QString link = dir.filePath("Terceros ZGnTerce");
    const QString program = QString::fromStdString(BinDirectory()) + "/pruvia-related";
    ASSERT_TRUE(QFile::link(program, link));
    // Column 5 is OBS_ERVA. The quote, blanks, semicolon and star would be split or expanded by a
    // shell, and the semicolon also separates names in the pair lists, so only a value passed on
    // whole comes out unchanged.
    server.tables[kProvider].rows[0][5] = UnicodeString(u"O'B; rm *");
    // Opening again makes the dataset fetch the row that was just altered on the server.
    ds->Close();
    ds->Open();

    LauncherScope<WaitingLauncher> launcher;
    // The temporary string behind c_str() lives until the end of this statement, long enough for
    // paths() to build its array.
    info->AsignarEventosMouseDown({labels[0]}, paths({fromQString(link).c_str()}));
    info->CrearLlavesInformacion(u"COD_EMPR;COD_TERC;OBS_ERVA", u"COD_EMPR;COD_EMPL;OBS_ERVA",
                                 labels[0]);
    press(labels[0]);
    EXPECT_EQ(launcher->output.toStdString(),
              "programa: Terceros ZGnTerce\nCOD_EMPR=1\nCOD_TERC=100\nOBS_ERVA=O'B; rm *\n");
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

}  // namespace
