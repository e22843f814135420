/*
 * Checks which help program and which key arguments each label gets, and that pressing the mouse
 * on a label starts that program. The links are wired by the change of company, by
 * CablearAyudaEmpresa and, for the concept label, by CargaLupa, which follows the process type of
 * the current record. The tests read them back through Path and Argumentos, or through a launcher
 * that notes the call instead of starting a program.
 */
#include "vcl/program_launcher.h"
#include "window_fixture.h"

#include <QTest>

namespace {

using HelpLinks = WindowTest;

struct Opened {
    UnicodeString path;
    std::vector<UnicodeString> args;
};

// Holds the caller's vector by reference, so that the test can read it after handing the launcher
// over. The vector must outlive the launcher.
class RecordingLauncher : public TProgramLauncher {
public:
    explicit RecordingLauncher(std::vector<Opened>& opened) : opened_(opened) {}
    void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) override
    {
        opened_.push_back({path, args});
    }

private:
    std::vector<Opened>& opened_;
};

UnicodeString fileName(const UnicodeString& path)
{
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return path.substr(path.find_last_of(u'/') + 1);
}

TEST_F(HelpLinks, TheCompanyChangeWiresTheSevenLabels)
{
    TFrmVexlora& w = window();
    const std::pair<TLabel*, const char16_t*> labels[] = {
        {w.Label2, u"ZBiEmple"},          {w.Label6, u"ZNmConce"},  {w.Label9, u"ZNmctaco"},
        {w.Label11, u"ZGnCcost"},         {w.Label13, u"ZNmUnest"}, {w.Label17, u"ZGnNivel"},
        {w.Label19, u"Terceros ZGnTerce"}};
    for (const auto& [label, program] : labels)
        EXPECT_EQ(fileName(w.ZInfoAyuda1->Path(label)), program) << UnicodeToUtf8(program);
    auto args = w.ZInfoAyuda1->Argumentos(w.Label11);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(args[0].starts_with(u"COD_CCOS="));
    EXPECT_TRUE(args[1].starts_with(u"COD_TIPO=")) << "the program's column takes TIP_CCOS";
}

TEST_F(HelpLinks, TheServerWritesBackTheUsersTypeAndCode)
{
    // A value the server does not send, so the "A" below must come from the call.
    gStTipoUsuario = UnicodeString(u"Z");  // (a literal assigned in place trips a false GCC 12 warning)
    window().CablearAyudaEmpresa();
    EXPECT_EQ(gStTipoUsuario, u"A");
    EXPECT_EQ(gStCodiUsua, u"DEMO");
}

TEST_F(HelpLinks, CargaLupaFollowsTheProcessType)
{
    TFrmVexlora& w = window();
    // The process type can be assigned only while a record is being written. The Cancel at the end
    // drops this one.
    movements().Insert();
    struct {
        const char16_t* type;
        const char16_t* program;  // nullptr: no paths come back
        const char16_t* firstKey;
    } cases[] = {{u"A", u"ZNmBepro", u"cod_prov="}, {u"P", u"ZNmBepro", u"cod_prov="},
                 {u"S", u"ZNmEntid", u"cod_enti="}, {u"N", u"ZNmConce", u"COD_CONC="},
                 {u"n", nullptr, u"COD_CONC="},     {u"", nullptr, u"COD_CONC="}};
    for (const auto& c : cases) {
        SCOPED_TRACE(UnicodeToUtf8(c.type));
        data().QryVexloraTIP_APLI->SetAsString(c.type);
        w.CargaLupa();
        UnicodeString path = w.ZInfoAyuda1->Path(w.Label6);
        if (c.program)
            EXPECT_EQ(fileName(path), c.program);
        else
            EXPECT_TRUE(path.empty()) << "an empty key argument brings no paths";
        auto args = w.ZInfoAyuda1->Argumentos(w.Label6);
        ASSERT_FALSE(args.empty());
        EXPECT_TRUE(args[0].starts_with(c.firstKey)) << UnicodeToUtf8(args[0]);
    }
    movements().Cancel();
}

TEST_F(HelpLinks, AMouseDownOnALabelOpensItsProgramWithTheRecordsKeys)
{
    std::vector<Opened> opened;
    auto previous = Application->SetPrograms(std::make_unique<RecordingLauncher>(opened));
    const UnicodeString employee = movements().FieldByName(u"COD_EMPL").AsString();
    QTest::mousePress(window().Label2->Widget(), Qt::LeftButton);
    // Put back before the first ASSERT, which would leave the test at once on failure and keep a
    // launcher that refers to a destroyed vector.
    Application->SetPrograms(std::move(previous));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fileName(opened[0].path), u"ZBiEmple");
    EXPECT_EQ(opened[0].args, std::vector<UnicodeString>{u"COD_EMPL=" + employee});
}

}  // namespace
