/*
 * Follows a search from typed text to the rows it finds. BuildQbeCondition turns fields and texts
 * into an SQL condition, TZSDBQbe adds that condition to the dataset's base text and opens it
 * again, and the criteria dialog collects the texts. QbeTest compares the command text that
 * reaches an in-memory server, while QbeServerTest checks on a real server which rows come back.
 * The component's Tag has to suit the base text: with 1 the condition starts with AND, with 0 it
 * starts with WHERE.
 */
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/qbe_condition.h"
#include "tramec/sclient_dataset.h"
#include "tramec/zsdbqbe.h"
#include "tramec/zsdbqbe_dialog.h"
#include "tramec_fixture.h"

#include <set>

namespace {

// The lines end in CRLF, as the dataset's SQL list gives them back, so a test can expect exactly
// this text followed by the condition.
constexpr char16_t kBase[] = u"SELECT * FROM NM_MOVDE\r\nWHERE COD_EMPR = 1\r\n";

// The process's decimal separator for one test.
class DecimalSeparatorScope {
public:
    // The old separator is saved in the initialiser, before the body overwrites the setting that
    // the whole process shares.
    explicit DecimalSeparatorScope(char16_t separator) : saved_(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = separator;
    }
    ~DecimalSeparatorScope() { FormatSettings.DecimalSeparator = saved_; }

private:
    char16_t saved_;
};

class QbeTest : public SourceFixture {
protected:
    // Moving a field to another dataset takes it out of the first, so the loop below takes index 0
    // until none is left. The fixture's field pointers, such as codEmpr, stay valid and now belong
    // to query.
    QbeTest()
    {
        // The suite's dataset in place of the fixture's plain one, with the same fields.
        query = new SClientDataSet(&owner);
        query->SetName(u"QryVexlora");
        query->ProviderName = kProvider;
        query->SetRemoteServer(&server);
        query->SQL.SetText(kBase);
        while (ds->FieldCount() > 0) ds->Fields(0)->SetDataSet(query);
        qbe = new TZSDBQbe(&owner);
        qbe->Tag = 1;
        qbe->FormatoFecha = u"dd/MM/yyyy";
        qbe->SetDataset(query);
    }

    // Calls the builder directly, without component or dialog; afterWhere chooses between AND and
    // WHERE as the opening word.
    UnicodeString condition(std::vector<TQbeCriterion> criteria, bool upper = false,
                            bool afterWhere = false)
    {
        return BuildQbeCondition(criteria, {upper, afterWhere, u"dd/MM/yyyy"});
    }

    // Plays the user in the criteria dialog: types each (field, text), then presses Aceptar.
    void answer(std::vector<std::pair<const char16_t*, const char16_t*>> typed)
    {
        // The typed pairs are captured by value because the handler runs later, when Click opens
        // the dialog and answer has long returned.
        dialogs->OnModal = [this, typed](TCustomForm& form) {
            auto& dialog = dynamic_cast<TZSDBQbeDialog&>(form);
            // Captions are copied out while the dialog exists, for the test to compare afterwards.
            labelsShown.clear();
            for (int i = 0; i < dialog.EntryCount(); ++i)
                labelsShown.push_back(dialog.LabelOf(i)->Caption());
            for (auto [field, text] : typed) {
                TEdit* edit = dialog.EntryFor(field);
                // A failed ASSERT leaves only this handler, before Aceptar is pressed; the test
                // itself goes on.
                ASSERT_NE(edit, nullptr) << UnicodeToUtf8(field);
                edit->SetText(text);
            }
            dialog.BtnAceptar->Click();
            resultAfterAceptar = dialog.ModalResult();  // the dialog is gone once Click returns
        };
    }

    SClientDataSet* query = nullptr;
    TZSDBQbe* qbe = nullptr;
    TModalResult resultAfterAceptar = mrNone;
    std::vector<UnicodeString> labelsShown;
};

// A text typed for a field and what it must give: the condition, or the refusal.
struct Typed {
    TField* field;
    const char16_t* typed;
    const char16_t* expected;
};

TEST_F(QbeTest, EachTypeBecomesALiteralOfItsOwn)
{
    const Typed cases[] = {
        {codEmpr, u" 12 ", u" WHERE COD_EMPR = 12"},
        {codEmpl, u"-1002.5", u" WHERE COD_EMPL = -1002.5"},
        {fecProc, u"15/03/2026", u" WHERE FEC_PROC = '2026-03-15 00:00:00'"},
        {fecProc, u"5/3/26 8:05", u" WHERE FEC_PROC = '2026-03-05 08:05:00'"},
        {obsErva, u"O'Brien", u" WHERE OBS_ERVA LIKE 'O''Brien%' ESCAPE '\\'"},
        {obsErva, u"50%_a\\", u" WHERE OBS_ERVA LIKE '50\\%\\_a\\\\%' ESCAPE '\\'"},
        {obsErva, u"x' OR '1'='1", u" WHERE OBS_ERVA LIKE 'x'' OR ''1''=''1%' ESCAPE '\\'"},
    };
    for (const Typed& c : cases)
        EXPECT_EQ(condition({{c.field, c.typed}}), c.expected) << UnicodeToUtf8(c.typed);

    // Both sides must be folded alike: SQLite's UPPER leaves ñ as it is, so a typed Ñ made from it
    // would miss the stored text.
    EXPECT_EQ(condition({{obsErva, u"peña"}}, true), u" WHERE UPPER(OBS_ERVA) LIKE 'PEñA%' ESCAPE '\\'")
        << "upper case as the server's UPPER has it: ASCII letters only";
    // The blank criterion in the middle is skipped without leaving a stray AND.
    EXPECT_EQ(condition({{codEmpr, u"1"}, {obsErva, u"  "}, {valTran, u"1500"}}, false, true),
              u" AND COD_EMPR = 1 AND VAL_TRAN = 1500");
    EXPECT_EQ(condition({{codEmpr, u""}, {obsErva, u" "}}), u"") << "no criteria, no condition";

    // Declared last because it holds until the end of the test, and the cases above are typed with
    // a point.
    DecimalSeparatorScope comma(u',');
    EXPECT_EQ(condition({{valTran, u"1500,25"}}), u" WHERE VAL_TRAN = 1500.25")
        << "written in the C locale";
}

// Refusals cover a wrong form (12a), the wrong separator (1,5), a number too large for a double
// (1e999), a day that does not exist (31/02) and an hour out of range (25:00).
TEST_F(QbeTest, AValueThatDoesNotConvertIsRefusedNamingTheField)
{
    const Typed cases[] = {
        {codEmpr, u"12a", u"El valor '12a' no es un número entero válido para Empresa"},
        {codEmpr, u"1.5", u"El valor '1.5' no es un número entero válido para Empresa"},
        {valTran, u"1,5", u"El valor '1,5' no es un número válido para Valor"},
        {valTran, u"1e999", u"El valor '1e999' no es un número válido para Valor"},
        {fecProc, u"31/02/2026",
         u"El valor '31/02/2026' no es una fecha válida (dd/MM/yyyy) para Fecha Proceso"},
        {fecProc, u"2026-03-15",
         u"El valor '2026-03-15' no es una fecha válida (dd/MM/yyyy) para Fecha Proceso"},
        {fecProc, u"15/03/2026 25:00",
         u"El valor '15/03/2026 25:00' no es una fecha válida (dd/MM/yyyy) para Fecha Proceso"},
    };
    for (const Typed& c : cases) {
        try {
            // A valid criterion goes first, so the message must name the field at fault and one
            // bad value must refuse the whole condition.
            condition({{codEmpr, u"1"}, {c.field, c.typed}});
            ADD_FAILURE() << "taken: " << UnicodeToUtf8(c.typed);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.expected);
        }
    }
}

// The condition is added to the remembered base and not to the text last run: after 100 and then
// 200, only 200 is in the command.
TEST_F(QbeTest, ConditionsNeverPileUp)
{
    qbe->Zquery(u" AND COD_EMPL = 100");
    EXPECT_EQ(server.lastCommandText, UnicodeString(kBase) + u" AND COD_EMPL = 100");
    EXPECT_TRUE(query->Active());
    qbe->Zquery(u" AND COD_EMPL = 200");
    EXPECT_EQ(server.lastCommandText, UnicodeString(kBase) + u" AND COD_EMPL = 200");
    // At this point the last command run still carries the condition for 200; initialising must
    // not take that text for the base.
    qbe->Inicializar(false);
    qbe->Zquery(u"");
    EXPECT_EQ(server.lastCommandText, kBase) << "re-initialising keeps the base";

    query->SQL.Clear();
    query->SQL.Add(u"SELECT * FROM NM_MOVDE");
    qbe->Zquery(u" WHERE 1=0");
    EXPECT_EQ(server.lastCommandText, u"SELECT * FROM NM_MOVDE\r\n WHERE 1=0") << "new lines, new base";

    // The lookup dialog's way: a command text of its own, bound again for every run.
    TClientDataSet cdsTmp(nullptr);
    cdsTmp.ProviderName = kProvider;
    cdsTmp.SetRemoteServer(&server);
    // Two rounds with different texts show that the base follows the newly bound text, and that an
    // empty condition gives back just that text.
    for (const char16_t* text : {u"select a from t\r\n", u"select b from u\r\nwhere x = 1\r\n"}) {
        cdsTmp.SetCommandText(u"");
        cdsTmp.SetCommandText(text);
        qbe->SetDataset(&cdsTmp);
        qbe->Inicializar(false);
        qbe->Zquery(u" AND 1=0");
        qbe->Zquery(u"");
        EXPECT_EQ(server.lastCommandText, text);
    }
    // cdsTmp is a local and is destroyed before qbe, so it must be unbound first.
    qbe->SetDataset(nullptr);
}

TEST_F(QbeTest, UnsavedChangesAreNotThrownAway)
{
    qbe->Zquery(u"");
    query->Edit();
    obsErva->SetAsString(u"MIO");
    EXPECT_THROW(qbe->Zquery(u" AND COD_EMPL = 1"), EDatabaseError);
    // Still in edit state, so the refusal came before the dataset was closed or the typed value
    // lost.
    EXPECT_EQ(query->State(), dsEdit);
    // Posting ends the edit but leaves the change waiting to be applied, and that alone must also
    // stop the query.
    query->Post();
    EXPECT_THROW(qbe->Zquery(u""), EDatabaseError) << "posted but not applied";
    EXPECT_EQ(obsErva->AsString(), u"MIO");
}

TEST_F(QbeTest, TheCriteriaDialogOffersEachFieldAndRunsWhatTheUserTyped)
{
    // Added to the same dataset so that its absence from the list of labels means something.
    addCalculated(u"DtfNmbEmple", 30)->SetDataSet(query);
    qbe->SQLUpperCase = true;
    answer({{u"COD_EMPR", u"1"}, {u"FEC_PROC", u"15/03/2026"}, {u"OBS_ERVA", u"al"}});
    qbe->Click();
    EXPECT_EQ(labelsShown,
              (std::vector<UnicodeString>{u"Empresa", u"Fecha Proceso", u"Identificación",
                                          u"Tipo Proceso", u"Código", u"Observaciones", u"Valor"}))
        << "display labels; a calculated field takes no criteria";
    EXPECT_EQ(server.lastCommandText, UnicodeString(kBase) +
                                          u" AND COD_EMPR = 1 AND FEC_PROC = '2026-03-15 00:00:00'"
                                          u" AND UPPER(OBS_ERVA) LIKE 'AL%' ESCAPE '\\'");
    EXPECT_TRUE(query->Active());

    // Tag alone decides the opening word. kBase already holds a WHERE, yet 0 puts a second one
    // after it.
    qbe->Tag = 0;
    qbe->SQLUpperCase = false;
    answer({{u"TIP_APLI", u"N"}});
    qbe->Click();
    EXPECT_EQ(server.lastCommandText, UnicodeString(kBase) + u" WHERE TIP_APLI LIKE 'N%' ESCAPE '\\'")
        << "Tag 0: the base has no WHERE of its own";
}

TEST_F(QbeTest, ABadValueOrCancelRunsNothing)
{
    qbe->Zquery(u" AND COD_EMPL = 100");
    // Counted after the first query, so that an unchanged number at the end shows that neither
    // attempt reached the server.
    const int calls = server.getCalls;
    answer({{u"COD_EMPL", u"uno"}});
    qbe->Click();
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, u"El valor 'uno' no es un número válido para Identificación");
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(resultAfterAceptar, mrNone) << "Aceptar with a bad value leaves the dialog open";

    // The value typed here is valid, so only Cancelar can be what keeps it from running.
    dialogs->OnModal = [](TCustomForm& form) {
        dynamic_cast<TZSDBQbeDialog&>(form).EntryFor(u"COD_EMPL")->SetText(u"200");
        dynamic_cast<TZSDBQbeDialog&>(form).BtnCancelar->Click();
    };
    qbe->Click();
    EXPECT_EQ(server.getCalls, calls);
    EXPECT_EQ(server.lastCommandText, UnicodeString(kBase) + u" AND COD_EMPL = 100");
}

// With no field objects there is nothing to offer, so the columns have to be fetched before the
// dialog can list its seven entries.
TEST_F(QbeTest, ADatasetWithoutFieldsLearnsItsColumnsFirst)
{
    TClientDataSet bare(nullptr);
    bare.ProviderName = kProvider;
    bare.SetRemoteServer(&server);
    bare.SetCommandText(u"select * from t");
    qbe->Tag = 0;
    qbe->SetDataset(&bare);
    answer({{u"COD_CONC", u"10"}});
    qbe->Click();
    EXPECT_EQ(labelsShown.size(), 7u);
    EXPECT_EQ(server.lastCommandText, u"select * from t WHERE COD_CONC = 10");
    qbe->SetDataset(nullptr);
}

// Writes a text as an SQL literal by doubling its quotes: O'Brien becomes 'O''Brien'.
std::string sqlText(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Against the real server: the literals are what SQLite compares with what it stores.
class QbeServerTest : public ServerFixture {
protected:
    QbeServerTest()
    {
        const char* notes[] = {"O'Brien", "O'Brien y Cía", "OBrien", "D'Brien", "o'brien"};
        int value = 0;
        for (const char* note : notes) {
            ++value;
            // Values run from 1 to 5, and even ones get January 1st: rows 2 and 4 are what the
            // date search must find.
            const std::string day = value % 2 == 0 ? "01" : "02";
            server.Execute("INSERT INTO NM_MOVDE (COD_EMPR, FEC_PROC, COD_EMPL, VAL_TRAN, OBS_ERVA) "
                           "VALUES (7, '2030-01-" +
                           day + " 00:00:00', 1001, " + std::to_string(value) + ", " + sqlText(note) +
                           ")");
        }
        // The demo user works in company 7 too from the next sign-in on.
        server.Execute("INSERT INTO GN_UEMPR VALUES ('DEMO', 7)");
        // The fixture has already signed in, but before the row above existed; opening again
        // starts a session that includes company 7.
        connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
        movements = new SClientDataSet(&owner);
        movements->ProviderName = u"DtsPVexlora";
        movements->SetRemoteServer(&connection);
        movements->SQL.Add(u"SELECT COD_EMPR, FEC_PROC, VAL_TRAN, OBS_ERVA FROM NM_MOVDE");
        movements->SQL.Add(u"WHERE COD_EMPR = 7");
        qbe = new TZSDBQbe(&owner);
        qbe->Tag = 1;
        qbe->FormatoFecha = u"dd/MM/yyyy";
        qbe->SetDataset(movements);
        qbe->Zquery(u"");
    }

    // Plays one search through the dialog and returns the notes of the rows found. A multiset
    // ignores row order but still counts duplicates.
    std::multiset<std::string> found(const char16_t* field, const char16_t* typed)
    {
        dialogs->OnModal = [&](TCustomForm& form) {
            auto& dialog = dynamic_cast<TZSDBQbeDialog&>(form);
            dialog.EntryFor(field)->SetText(typed);
            dialog.BtnAceptar->Click();
        };
        qbe->Click();
        std::multiset<std::string> notes;
        for (movements->First(); !movements->Eof(); movements->Next())
            notes.insert(UnicodeToUtf8(movements->FieldByName(u"OBS_ERVA").AsString()));
        return notes;
    }

    TComponent owner{nullptr};
    SClientDataSet* movements = nullptr;
    TZSDBQbe* qbe = nullptr;
};

// The typed O'Brien becomes LIKE 'O''Brien%', which takes the longer and the lower-case note but
// not OBrien or D'Brien. SQLUpperCase stays on for the searches that follow its setting.
TEST_F(QbeServerTest, ASingleQuoteFindsExactlyTheMatchingRows)
{
    using Rows = std::multiset<std::string>;
    EXPECT_EQ(found(u"OBS_ERVA", u"O'Brien"), (Rows{"O'Brien", "O'Brien y Cía", "o'brien"}))
        << "SQLite's LIKE ignores ASCII case";
    qbe->SQLUpperCase = true;
    EXPECT_EQ(found(u"OBS_ERVA", u"o'brien y"), (Rows{"O'Brien y Cía"}));
    EXPECT_EQ(found(u"OBS_ERVA", u"' OR ''='"), Rows{}) << "typed SQL stays a value";
    EXPECT_EQ(found(u"FEC_PROC", u"01/01/2030"), (Rows{"O'Brien y Cía", "D'Brien"}));
    EXPECT_EQ(found(u"VAL_TRAN", u"3"), (Rows{"OBrien"}));
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

}  // namespace
