/*
 * Plays a user through the lookup dialog and the criteria dialog, and checks what reaches the
 * record, the button's lists and the messages. A click on a button, or AbrirLupa, opens the
 * dialogs; the OnModal handler tells them apart, counts them and passes them to onCriteria or
 * onLookup, which type and click in the user's place. These two must be set before the opening and
 * stay set for the next one, so a test that opens several lookups replaces them in between.
 * OwnLookupTest uses a button of its own to try settings that the window's buttons do not have.
 */
#include "../rtl/format_settings_guard.h"
#include "captura.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/zsdbqbe_dialog.h"
#include "window_fixture.h"

#include <QTest>

// Sets the dialog's flag from outside, for the test that calls EjecutarCaptura without AbrirLupa.
// It stands outside the unnamed namespace, where it would be a type of its own, different from any
// CapturaTestAccess named elsewhere.
struct CapturaTestAccess {
    static void RunAtOnce(TCaptura& c, bool atOnce) { c.FBoAbrir = atOnce; }
};

namespace {

// Copies the list into a vector, so that it can be compared whole with the expected lines and kept
// as it was before a click.
std::vector<UnicodeString> lines(const TStringList& list)
{
    return {list.begin(), list.end()};
}

std::vector<UnicodeString> lines(const TItemStrings& items)
{
    return lines(items.List());
}

void fillLines(TStringList& list, const std::vector<UnicodeString>& values)
{
    // Clearing first lets a test fill the same list for case after case without lines piling up.
    list.Clear();
    for (const UnicodeString& v : values) list.Add(v);
}

// The window over the demo data, with the user played inside the lookup dialog and inside
// the criteria dialog that it may open on top of itself.
class LookupTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dialogs->OnModal = [this](TCustomForm& form) {
            // The pointer cast only asks whether this is the criteria dialog. The reference cast
            // below throws for a form that is neither of the two, so an unexpected dialog cannot
            // pass unseen.
            if (auto* criteria = dynamic_cast<TZSDBQbeDialog*>(&form)) {
                ++criteriaShown;
                // Without a callback the dialog is counted and nothing is clicked in it.
                if (onCriteria) onCriteria(*criteria);
                return;
            }
            auto& lookup = dynamic_cast<TCaptura&>(form);
            ++lookupsShown;
            // Kept while the dialog is open, because its dataset is closed by the time the click
            // returns.
            caption = lookup.Caption();
            rowsShown = lookup.CdsTmp->RecordCount();
            if (onLookup) onLookup(lookup);
        };
    }

    // Makes the row whose column holds the text current, then clicks Aceptar.
    static void accept(TCaptura& lookup, const char16_t* column, const UnicodeString& value)
    {
        // An ASSERT in a helper leaves the helper, not the test. If the row is missing, Aceptar is
        // not clicked and the test goes on to its other checks.
        ASSERT_TRUE(lookup.CdsTmp->Locate(column, Variant(value), {})) << UnicodeToUtf8(value);
        lookup.BitBtnAceptar->Click();
    }

    static void criteria(TZSDBQbeDialog& dialog, const char16_t* field, const char16_t* text)
    {
        dialog.EntryFor(field)->SetText(text);
        dialog.BtnAceptar->Click();
    }

    // Starts at the first record, so the tests know which one they change, and puts it in edit
    // mode, without which a lookup writes nothing to it.
    void editRecord()
    {
        movements().First();
        movements().Edit();
    }

    std::function<void(TCaptura&)> onLookup;
    std::function<void(TZSDBQbeDialog&)> onCriteria;
    int lookupsShown = 0;
    int criteriaShown = 0;
    // -1 means that no lookup has been shown yet, as 0 is a valid count of rows.
    int rowsShown = -1;
    UnicodeString caption;
};

TEST_F(LookupTest, AnEmployeeIsChosenThroughTheCriteriaAndItsRuleRuns)
{
    editRecord();
    TField& code = *data().QryVexloraCOD_EMPL;
    const auto rule = code.OnValidate;
    std::vector<int32_t> tagsSeen;
    // Notes the tag the field carries at the moment of validation, then calls the window's own
    // rule, so the field behaves as usual while it is watched.
    code.OnValidate = [&](TField& f) {
        tagsSeen.push_back(f.Tag);
        rule(f);
    };
    onCriteria = [this](TZSDBQbeDialog& d) {
        TCaptura& c = *Captura;
        EXPECT_EQ(c.CdsTmp->RecordCount(), 0) << "the first opening brings the columns alone";
        EXPECT_FALSE(c.BitBtnAceptar->Enabled());
        // The query already has a WHERE, so the condition that brings no rows is joined with AND.
        EXPECT_TRUE(c.CdsTmp->CommandText().ends_with(u" AND 1=0"));
        criteria(d, u"cod_empl", u"1001");
    };
    onLookup = [](TCaptura& c) {
        EXPECT_TRUE(c.BitBtnAceptar->Enabled());
        EXPECT_EQ(lines(c.CmbCampos->Items()),
                  (std::vector<UnicodeString>{u"Identificación", u"Nombres", u"Apellidos",
                                              u"Código Interno"}));
        EXPECT_EQ(lines(c.CmbCampos->Codigos),
                  (std::vector<UnicodeString>{u"COD_EMPL", u"NOM_EMPL", u"APE_EMPL", u"COD_INTE"}));
        EXPECT_EQ(c.CdsTmp->Fields(3)->DisplayLabel(), u"Código Interno");
        const TDateTime today = Date();
        // Built from today's date as the dialog should build it; in 2026 the text is "Versión 26.0
        // 2026".
        EXPECT_EQ(c.LblVersion->Caption(),
                  u"Versión " + FormatDateTime(u"yy", today) + u".0 " + FormatDateTime(u"yyyy", today));
        c.BitBtnAceptar->Click();
    };
    window().ZPFldCOD_EMPL->Click();

    EXPECT_EQ(criteriaShown, 1);
    EXPECT_EQ(caption, u" Lista de Empleados");
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(code.AsString(), u"1001");
    EXPECT_EQ(data().QryVexloraNOM_CARG->AsString(), u"Gerente General");
    // The tag is 1000 above its value of 0 while the chosen code is written, and the single entry
    // shows that the rule ran once. Afterwards it is 0 again.
    EXPECT_EQ(tagsSeen, std::vector<int32_t>{1000});
    EXPECT_EQ(code.Tag, 0);
    EXPECT_EQ(lines(window().ZPFldCOD_EMPL->Valores), std::vector<UnicodeString>{u"1001"});
    EXPECT_FALSE(Captura->CdsTmp->Active());
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    // The replacement refers to local variables of this test, so it must not stay on the field
    // after they are gone.
    code.OnValidate = rule;
}

TEST_F(LookupTest, ARaisedTagComesBackAlsoWhenTheFieldRefusesTheValue)
{
    editRecord();
    TField& code = *data().QryVexloraCOD_EMPL;
    const auto rule = code.OnValidate;
    // A starting tag other than 0 tells adding from assigning: validation must see 7 + 1000 =
    // 1007, and the field must get 7 back, not 0.
    code.Tag = 7;
    int32_t seen = 0;
    code.OnValidate = [&](TField& f) {
        seen = f.Tag;
        throw Exception(u"rechazado");
    };
    onCriteria = [](TZSDBQbeDialog& d) { criteria(d, u"cod_empl", u"1002"); };
    onLookup = [](TCaptura& c) {
        // Both handlers are called directly, so that the exception arrives here. The second call
        // also shows that the dialog can try again after a refusal.
        EXPECT_THROW(c.BitBtnAceptarClick(c.BitBtnAceptar), Exception);
        EXPECT_THROW(c.DBGrid1DblClick(c.DBGrid1), Exception);
        EXPECT_EQ(c.ModalResult(), mrNone) << "a failed double-click leaves the dialog open";
    };
    window().ZPFldCOD_EMPL->Click();
    EXPECT_EQ(lookupsShown, 1);
    EXPECT_EQ(seen, 1007);
    EXPECT_EQ(code.Tag, 7);
    code.Tag = 0;
    code.OnValidate = rule;
}

struct FixedLookup {
    // A pointer to the window's member, so the table names the button and the test reaches it
    // through window() in each turn.
    TZPField* TFrmVexlora::*button;
    std::vector<UnicodeString> sql;  // for company 2
    bool criteriaFirst;
};

TEST_F(LookupTest, FixedLookupsQueryTheCurrentCompanyAndDoNotPileUp)
{
    const FixedLookup cases[] = {
        {&TFrmVexlora::ZPFldCOD_EMPL,
         {u"select cod_empl, nom_empl, ape_empl, cod_inte from bi_emple", u"where cod_empr = 2"},
         true},
        {&TFrmVexlora::ZPFldCOD_CUEN,
         {u"select cod_cuen, nom_cuen, nat_cuen", u"from nm_ctaco", u"where cod_empr = 2"},
         false},
        {&TFrmVexlora::ZPFldCOD_CCOS,
         {u" select cod_ccos, nom_ccos, cod_tipo ", u" from gn_ccost ", u" where cod_empr = 2"},
         false},
        {&TFrmVexlora::ZPFldCOD_UNES,
         {u"select cod_unes, nom_unes from nm_unest", u"where cod_empr = 2"},
         false},
        {&TFrmVexlora::ZPFldNIT_TERC,
         {u"select cod_terc, nom_terc, ape_terc from gn_terce", u"where cod_empr = 2"},
         true},
    };
    for (const auto& c : cases) {
        TZPField& button = *(window().*c.button);
        SCOPED_TRACE(UnicodeToUtf8(button.Name()));
        chooseCompany(u"1");
        // The first click, under company 1, leaves its query in the button. If the second click
        // added lines instead of replacing them, or kept the old company, the comparison of the
        // whole list would show it.
        button.Click();
        chooseCompany(u"2");
        // The click under company 1 has been counted too, so the count starts again before the one
        // under test.
        criteriaShown = 0;
        button.Click();
        EXPECT_EQ(lines(button.SQL), c.sql);
        EXPECT_EQ(criteriaShown, c.criteriaFirst ? 1 : 0);
        if (!c.criteriaFirst) {
            // Without criteria first, the full query runs on opening and its rows must already be
            // there.
            EXPECT_GT(rowsShown, 0) << "all rows come at once";
        }
        EXPECT_EQ(caption, button.Titulo);
    }
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(LookupTest, TheConceptFollowsTheProcessTypeAndAlwaysRewiresTheHelp)
{
    TFrmVexlora& w = window();
    TZPField& b = *w.ZPFldCOD_CONC;
    editRecord();
    struct Case {
        const char16_t* type;
        const char16_t* title;  // nullptr: no dialog opens
        UnicodeString lastLine;
        int rows;
        const char16_t* program;  // the concept label's help after the click
    } cases[] = {
        {u"N", u"Lista de Conceptos de Nómina", u"where cod_empr = 1", 5, u"ZNmConce"},
        {u"A", u"Lista de Aportes Parafiscales", u"  and ind_prov = 'A'", 3, u"ZNmBepro"},
        {u"P", u"Lista de Conceptos de Provision", u"  and ind_prov = 'P'", 2, u"ZNmBepro"},
        {u"S", u"Lista de Entidades de Seguridad Social", u"                   'ARP')", 3, u"ZNmEntid"},
        {u"n", nullptr, u"", 0, nullptr},
        {u"", nullptr, u"", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UnicodeToUtf8(c.type));
        // Wire the help for another type first, so the click has to re-wire it.
        data().QryVexloraTIP_APLI->SetAsString(c.type == UnicodeString(u"S") ? u"N" : u"S");
        w.CargaLupa();
        // The type under test is set after CargaLupa, so the help is still wired for the other
        // type when the button is clicked.
        data().QryVexloraTIP_APLI->SetAsString(c.type);
        lookupsShown = 0;
        w.ZPFldCOD_CONC->Click();
        const UnicodeString path = w.ZInfoAyuda1->Path(w.Label6);
        if (c.program) {
            EXPECT_EQ(lookupsShown, 1);
            EXPECT_EQ(caption, c.title);
            EXPECT_EQ(rowsShown, c.rows);
            // Stops the test on an empty list, because the next line would ask for line -1.
            ASSERT_FALSE(b.SQL.Count() == 0);
            EXPECT_EQ(b.SQL[b.SQL.Count() - 1], c.lastLine);
            // The two lists are read in pairs, variable by destination, so a difference in length
            // would leave a value without a field.
            EXPECT_EQ(b.Variables.Count(), b.Destino.Count());
            EXPECT_TRUE(path.ends_with(c.program)) << UnicodeToUtf8(path);
        } else {
            EXPECT_EQ(lookupsShown, 0);
            // A type without a lookup must not keep the settings of the type before it. Counts are
            // never negative, so a sum of 0 proves that the four lists are empty.
            EXPECT_EQ(b.SQL.Count() + b.Variables.Count() + b.Destino.Count() + b.Titulos.Count(), 0);
            EXPECT_TRUE(path.empty());
        }
    }
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(LookupTest, AnEntityWritesItsCodeAndTypeFoundByName)
{
    editRecord();
    data().QryVexloraTIP_APLI->SetAsString(u"S");
    onLookup = [](TCaptura& c) {
        // The query shows the type first, while the values come back as code and then type. They
        // are found by the column's name, not by its position.
        EXPECT_EQ(c.CdsTmp->Fields(0)->FieldName(), u"TIP_ENTI") << "the type is shown first";
        accept(c, u"tip_enti", u"AFP");
    };
    window().ZPFldCOD_CONC->Click();
    EXPECT_EQ(data().QryVexloraCOD_CONC->AsString(), u"2");
    EXPECT_EQ(data().QryVexloraTIP_CONC->AsString(), u"AFP");
    EXPECT_EQ(lines(window().ZPFldCOD_CONC->Valores), (std::vector<UnicodeString>{u"2", u"AFP"}));
}

TEST_F(LookupTest, TheLevelFollowsTheCompanysTree)
{
    TFrmVexlora& w = window();
    TZPField& b = *w.ZPFldCOD_NIVE;
    editRecord();
    // Company 1 imputes to nodes of level 2 of tree 1 "OR".
    onLookup = [](TCaptura& c) { accept(c, u"cod_nive", u"2"); };
    w.ZPFldCOD_NIVE->Click();
    EXPECT_EQ(caption, u"Lista de Nivel 2");
    EXPECT_EQ(rowsShown, 3);
    EXPECT_EQ(b.SQL[3], u"  and a.cod_arbo = 1");
    EXPECT_EQ(b.SQL[4], u"  and a.ide_arbo = 'OR'");
    EXPECT_EQ(b.SQL[5], u"  and a.num_nive = 2");
    EXPECT_EQ(data().QryVexloraCOD_NIVE->AsString(), u"11") << "the node number";
    EXPECT_EQ(lines(b.Variables), std::vector<UnicodeString>{u"rmt_aniv"});

    // Drops the edit before the company changes; an unsaved record would be settled first and
    // bring up a question.
    movements().Cancel();
    // Any other level type, the lower-case v too, takes the level code.
    server.Execute("UPDATE NM_PARIC SET TIP_NIVE = 'v' WHERE COD_EMPR = 1");
    // The table was changed directly on the server, so the window must leave the company and
    // return to load the new parameter.
    chooseCompany(u"2");
    chooseCompany(u"1");
    editRecord();
    w.ZPFldCOD_NIVE->Click();
    EXPECT_EQ(data().QryVexloraCOD_NIVE->AsString(), u"2") << "the level code";
    EXPECT_EQ(lines(b.Variables), std::vector<UnicodeString>{u"cod_nive"});
    movements().Cancel();
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(LookupTest, TheLevelOpensNothingWithoutATreeOrALevelType)
{
    TZPField& b = *window().ZPFldCOD_NIVE;
    server.Execute("UPDATE NM_PARIC SET TIP_NIVE = NULL WHERE COD_EMPR = 2");
    for (const char16_t* company : {u"2", u"3"}) {
        SCOPED_TRACE(UnicodeToUtf8(company));
        // Wrapped in a UnicodeString to compare the text; two bare pointers would be compared by
        // address.
        if (company == UnicodeString(u"3")) {
            // A company without imputation parameters stops its change with a message.
            EXPECT_THROW(chooseCompany(company), Exception);
        } else {
            chooseCompany(company);
        }
        // An old value is planted to show that the click empties the list of values even when it
        // opens nothing, while the query and the title stay as they were.
        b.Valores.Add(u"antes");
        const auto sqlBefore = lines(b.SQL);
        const UnicodeString titleBefore = b.Titulo;
        b.Click();
        EXPECT_EQ(lookupsShown, 0);
        EXPECT_EQ(b.Valores.Count() + b.Variables.Count(), 0);
        EXPECT_EQ(lines(b.SQL), sqlBefore);
        EXPECT_EQ(b.Titulo, titleBefore);
    }
}

TEST_F(LookupTest, AQuoteInTheTreeIdentifierStaysInsideTheLiteral)
{
    // In SQL 'O''' is the text O followed by one quote. Only node 11 receives it, so a lookup that
    // respects the identifier finds exactly one row.
    server.Execute("UPDATE NM_PARIC SET IDE_ARBO = 'O''' WHERE COD_EMPR = 1;"
                   "UPDATE GN_ANIVE SET IDE_ARBO = 'O''' WHERE COD_EMPR = 1 AND RMT_ANIV = 11;"
                   "UPDATE GN_NIVEL SET IDE_ARBO = 'O''' WHERE COD_ARBO = 1 AND NUM_NIVE = 2;");
    chooseCompany(u"2");
    chooseCompany(u"1");
    window().ZPFldCOD_NIVE->Click();
    EXPECT_EQ(window().ZPFldCOD_NIVE->SQL[4], u"  and a.ide_arbo = 'O'''");
    EXPECT_EQ(rowsShown, 1) << "only the node of exactly that identifier";
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

// A lookup of the company's employees over a button of the test's own.
class OwnLookupTest : public LookupTest {
protected:
    void SetUp() override
    {
        // The base sets up the window and the dialog handler, which the button and the tests below
        // need.
        LookupTest::SetUp();
        button = new TZPField(&window());
        button->SetName(u"ZPFldPrueba");
        button->SetDataSet(&movements());
        button->SQL.Add(u"select cod_empl, nom_empl, ape_empl from bi_emple");
        button->SQL.Add(u"where cod_empr = 1");
    }

    TZPField* button = nullptr;
};

TEST_F(OwnLookupTest, TitlesThatDoNotMatchTheColumnsAreReportedAtEachOpening)
{
    // Four titles for three columns. The columns then keep their own names as headings, while the
    // search list takes the first three titles.
    for (const char16_t* t : {u"Uno", u"Dos", u"Tres", u"Cuatro"}) button->Titulos.Add(t);
    button->Variables.Add(u"cod_empl");
    button->Destino.Add(u"COD_EMPL");
    onLookup = [](TCaptura& c) {
        EXPECT_EQ(c.CdsTmp->Fields(0)->DisplayLabel(), u"COD_EMPL");
        EXPECT_EQ(lines(c.CmbCampos->Items()), (std::vector<UnicodeString>{u"Uno", u"Dos", u"Tres"}));
    };
    AbrirLupa(*button);
    // One lookup opens its query twice, first without rows and then in full, and the mismatch is
    // reported each time.
    ASSERT_EQ(dialogs->Messages.size(), 2u);
    for (const auto& m : dialogs->Messages)
        EXPECT_EQ(m.Text, u"[Error en TITULOS][Falta definicion de titulos]");
}

TEST_F(OwnLookupTest, ConfigurationFaultsAreReportedAndTheDialogStillAccepts)
{
    // Blanks around a name are ignored. An empty line in the variables ends the gathering: the
    // first case keeps one value and does not reach nom_empl. An unknown variable gathers nothing
    // and writes nothing. A destination line that is blank or absent gives the same message, and
    // both values are still gathered. A wrong lookup field is reported twice but does not stop the
    // code from being written.
    struct Case {
        std::vector<UnicodeString> variables, destino;
        UnicodeString lookUpField;
        std::vector<UnicodeString> messages;
        TMsgDlgType type;
        int valores;  // values gathered; 0 leaves the button's list as it was
        bool employeeWritten;
    } cases[] = {
        {{u" cod_empl ", u"", u"nom_empl"},
         {u"COD_EMPL", u"OBS_ERVA", u"OBS_ERVA"},
         u"",
         {u"[Error en VARIABLES][Linea (2) vacia ]"},
         TMsgDlgType::mtCustom,
         1,
         true},
        {{u"cod_xx "},
         {u"COD_EMPL"},
         u"",
         {u"[Error en VARIABLES][no existe variable <COD_XX> en Query ]"},
         TMsgDlgType::mtCustom,
         0,
         false},
        {{u"cod_empl", u"nom_empl"},
         {u"COD_EMPL", u" "},
         u"",
         {u"[Error en DESTINO][Linea (2) vacia ]"},
         TMsgDlgType::mtCustom,
         2,
         true},
        {{u"cod_empl", u"nom_empl"},
         {u"COD_EMPL"},
         u"",
         {u"[Error en DESTINO][Linea (2) vacia ]"},
         TMsgDlgType::mtCustom,
         2,
         true},
        {{u"cod_empl", u"nom_empl"},
         {u"COD_EMPL", u"OBS_ERVA"},
         u"nada",
         {u" Error de parametrización de componente [ZPFldPrueba] campo LookUpField [nada] no "
          u"encontrado en query de consulta ",
          u" Error de parametrización de componente [ZPFldPrueba] campo LookUpField [nada] no "
          u"encontrado en query de consulta "},
         TMsgDlgType::mtError,
         2,
         true},
    };
    onLookup = [](TCaptura& c) { accept(c, u"cod_empl", u"1003"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(UnicodeToUtf8(c.messages[0]));
        editRecord();
        // A known code, different from the 1003 chosen in the dialog, so that a write and its
        // absence can be told apart.
        data().QryVexloraCOD_EMPL->SetAsString(u"1001");
        fillLines(button->Variables, c.variables);
        fillLines(button->Destino, c.destino);
        button->LookUpField = c.lookUpField;
        // Planted values: what still reads "previo" afterwards was not touched by the lookup.
        button->LookUpValue = u"previo";
        fillLines(button->Valores, {u"previo"});
        dialogs->Messages.clear();

        EXPECT_TRUE(AbrirLupa(*button));
        std::vector<UnicodeString> shown;
        for (const auto& m : dialogs->Messages) {
            shown.push_back(m.Text);
            EXPECT_EQ(m.Type, c.type);
        }
        EXPECT_EQ(shown, c.messages);
        // When nothing was gathered, the one line left is the planted one.
        EXPECT_EQ(button->Valores.Count(), c.valores == 0 ? 1 : c.valores);
        EXPECT_EQ(data().QryVexloraCOD_EMPL->AsString(), c.employeeWritten ? u"1003" : u"1001");
        // With no lookup field named, a written lookup clears the value. It stays when nothing was
        // written, as with cod_xx, or when the named field is not in the query, as with nada.
        EXPECT_EQ(button->LookUpValue, c.lookUpField.empty() && c.employeeWritten ? u"" : u"previo");
        EXPECT_EQ(lines(button->Variables), c.variables) << "the button's own lists stay as given";
        // Undoes the write, so each case starts from a record that is not being edited.
        movements().Cancel();
    }
}

TEST_F(OwnLookupTest, ABrowsedRecordTakesNothingAndTheValuesAreStillGathered)
{
    // The record is not being edited here, so neither its fields nor the button's lookup value may
    // change, though both values are gathered.
    fillLines(button->Variables, {u"cod_empl", u"nom_empl"});
    fillLines(button->Destino, {u"COD_EMPL", u"OBS_ERVA"});
    button->LookUpField = u"nom_empl";
    button->LookUpValue = u"previo";
    const UnicodeString before = data().QryVexloraCOD_EMPL->AsString();
    onLookup = [](TCaptura& c) { accept(c, u"cod_empl", u"1004"); };
    EXPECT_TRUE(AbrirLupa(*button));
    EXPECT_EQ(data().QryVexloraCOD_EMPL->AsString(), before);
    EXPECT_EQ(lines(button->Valores), (std::vector<UnicodeString>{u"1004", u"JORGE"}));
    EXPECT_EQ(button->LookUpValue, u"previo");
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();

    // The same, while edited, fills the lookup value from its column.
    editRecord();
    // The same callback is still set, so the same row is chosen and edit mode is the only
    // difference.
    EXPECT_TRUE(AbrirLupa(*button));
    EXPECT_EQ(button->LookUpValue, u"JORGE");
    movements().Cancel();
}

TEST_F(OwnLookupTest, CancellingKeepsTheValuesOfTheLastAcceptedLookup)
{
    fillLines(button->Variables, {u"cod_empl"});
    fillLines(button->Destino, {u"COD_EMPL"});
    onLookup = [](TCaptura& c) { accept(c, u"cod_empl", u"1002"); };
    EXPECT_TRUE(AbrirLupa(*button));
    onLookup = [](TCaptura& c) {
        // Moves to another row before cancelling, so that taking over the current row by mistake
        // would replace the 1002.
        c.CdsTmp->Last();
        c.BitBtn2->Click();
    };
    EXPECT_FALSE(AbrirLupa(*button));
    EXPECT_EQ(lines(button->Valores), std::vector<UnicodeString>{u"1002"});
}

// The server refuses the full run while the dialog is being shown (the opening without rows
// went through): the clerk gets the error once, the dialog is no longer modal, and the next
// lookup opens as usual.
TEST_F(OwnLookupTest, AFullRunThatFailsIsReportedAndTheNextLookupOpens)
{
    // The expression is the absolute value of the lowest 64-bit integer, which has no 64-bit
    // result. It is computed for each row and fails there, so the opening that brings no rows goes
    // through and the full run does not.
    fillLines(button->SQL,
              {u"select cod_empl, abs(length(nom_empl) * 0 - 9223372036854775807 - 1) as x",
               u"from bi_emple where cod_empr = 1"});
    fillLines(button->Variables, {u"cod_empl"});
    fillLines(button->Destino, {u"COD_EMPL"});
    vcl::RunGuarded([this] { AbrirLupa(*button); });  // as the button's click runs it
    ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtError);
    // The failure comes before the dialog reaches the handler, so no lookup is counted.
    EXPECT_EQ(lookupsShown, 0);
    EXPECT_FALSE(Captura->Modal());

    // A sound query on the same button and the same dialog shows that nothing of the failed run is
    // left behind.
    fillLines(button->SQL, {u"select cod_empl from bi_emple", u"where cod_empr = 1"});
    onLookup = [](TCaptura& c) { accept(c, u"cod_empl", u"1002"); };
    EXPECT_TRUE(AbrirLupa(*button));
    EXPECT_EQ(lines(button->Valores), std::vector<UnicodeString>{u"1002"});
}

// The letters WHERE anywhere in a line, also inside a longer word, make the query one with a
// condition; without them the first opening and the criteria begin with WHERE.
TEST_F(OwnLookupTest, TheWhereTestDecidesHowConditionsAreJoined)
{
    fillLines(button->Variables, {u"cod_empl"});
    fillLines(button->Destino, {u"COD_EMPL"});
    fillLines(button->SQL, {u"select cod_empl, nom_empl from bi_emple"});
    onLookup = [](TCaptura& c) { accept(c, u"cod_empl", u"1003"); };
    EXPECT_TRUE(AbrirLupa(*button));
    // Here the dialog's query component carries 0 for a query without a condition; further down it
    // carries 1 for one taken to have a condition.
    EXPECT_EQ(Captura->ZSDBQbe1->Tag, 0);
    EXPECT_GT(rowsShown, 1);

    button->Tag = 1;  // criteria first, joined with WHERE
    onCriteria = [](TZSDBQbeDialog& d) { criteria(d, u"cod_empl", u"1002"); };
    // Accepts the current row without searching, since the criteria must have left just that one.
    onLookup = [](TCaptura& c) { c.BitBtnAceptar->Click(); };
    EXPECT_TRUE(AbrirLupa(*button));
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(lines(button->Valores), std::vector<UnicodeString>{u"1002"});

    // Only inside a column's name: still a query with a condition, so the opening without
    // rows appends AND to a text that has no WHERE, and the server refuses it.
    fillLines(button->SQL, {u"select cod_empl as nowhere from bi_emple"});
    EXPECT_THROW(AbrirLupa(*button), Exception);
    EXPECT_EQ(Captura->ZSDBQbe1->Tag, 1);
    EXPECT_FALSE(Captura->Modal());
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
}

TEST_F(OwnLookupTest, ABlankShortDateFormatBecomesDayMonthYearForTheProcess)
{
    // The format belongs to the whole process, so the guard puts it back for the tests that
    // follow.
    FormatSettingsGuard guard;
    fillLines(button->Variables, {u"cod_empl"});
    fillLines(button->Destino, {u"COD_EMPL"});
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u"dd/MM/yyyy"}, {u"   ", u"dd/MM/yyyy"}, {u"yyyy-MM-dd", u"yyyy-MM-dd"}};
    // A format made of blanks counts as missing, like an empty one, and one that is filled in is
    // kept.
    for (const auto& [before, after] : cases) {
        FormatSettings.ShortDateFormat = before;
        AbrirLupa(*button);
        EXPECT_EQ(FormatSettings.ShortDateFormat, after) << "and it stays so after the dialog";
        EXPECT_EQ(Captura->ZSDBQbe1->FormatoFecha, after);
    }
}

// Without a destination dataset nor titles the run is the same: the headings and the search
// list show the field names, and the values are gathered and handed back.
TEST_F(OwnLookupTest, WithoutADestinationOrTitlesTheValuesAreStillHandedBack)
{
    fillLines(button->Variables, {u"cod_empl", u"nom_empl"});
    onLookup = [](TCaptura& c) {
        EXPECT_EQ(c.CdsTmp->Fields(1)->DisplayLabel(), c.CdsTmp->Fields(1)->FieldName());
        EXPECT_EQ(lines(c.CmbCampos->Items()), lines(c.CmbCampos->Codigos));
        accept(c, u"cod_empl", u"1004");
    };
    // The record is put in edit mode on purpose: it could take a value, so the unchanged code
    // proves that none was written.
    editRecord();
    const UnicodeString before = data().QryVexloraCOD_EMPL->AsString();
    // The call below goes past AbrirLupa, so the test sets the dialog's flag itself before it.
    CapturaTestAccess::RunAtOnce(*Captura, true);
    EXPECT_TRUE(EjecutarCaptura(window().DCOMCnction, nullptr, button->SQL, button->Variables,
                                button->Destino, button->Valores, button->Titulos, u" Prueba"));
    EXPECT_EQ(lines(button->Valores), (std::vector<UnicodeString>{u"1004", u"JORGE"}));
    EXPECT_EQ(data().QryVexloraCOD_EMPL->AsString(), before) << "no record is written";
    EXPECT_EQ(caption, u" Prueba");
    EXPECT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();
    movements().Cancel();
}

TEST_F(OwnLookupTest, ADoubleClickAcceptsOnlyWhenThereAreRows)
{
    fillLines(button->Variables, {u"cod_empl"});
    fillLines(button->Destino, {u"COD_EMPL"});
    // Any tag other than 0 asks for the criteria first, as the 1 in an earlier test does.
    button->Tag = -1;  // criteria first
    // No employee has this code, so the grid is empty when it is double-clicked.
    onCriteria = [](TZSDBQbeDialog& d) { criteria(d, u"cod_empl", u"999"); };
    onLookup = [](TCaptura& c) {
        c.DBGrid1->DblClick();
        EXPECT_EQ(c.ModalResult(), mrNone) << "an empty grid keeps the dialog open";
    };
    EXPECT_FALSE(AbrirLupa(*button));
    // The flag tells an accepting double-click from a plain cancel, as both close with mrCancel. A
    // double-click on an empty grid must not leave it set.
    EXPECT_FALSE(gBoDobleClic);

    onCriteria = [](TZSDBQbeDialog& d) { criteria(d, u"cod_empl", u"1005"); };
    onLookup = [](TCaptura& c) { c.DBGrid1->DblClick(); };
    EXPECT_TRUE(AbrirLupa(*button)) << "a double-click accepts although it closes with mrCancel";
    EXPECT_EQ(Captura->ModalResult(), mrCancel);
    EXPECT_EQ(lines(button->Valores), std::vector<UnicodeString>{u"1005"});
}

}  // namespace

namespace {

// The dialog's form, row by row: place and size (0: not fixed by the form), and settings.
TEST(LookupDialogForm, ComponentsStandWhereTheFormPutsThem)
{
    // Built without an owner and on the stack, so the form is checked on its own, without the
    // window or a server.
    TCaptura dialog(nullptr);
    EXPECT_EQ(dialog.ClientWidth(), 721);
    EXPECT_EQ(dialog.ClientHeight(), 409);
    EXPECT_EQ(dialog.BorderStyle, TFormBorderStyle::bsDialog);
    EXPECT_EQ(dialog.Position, TPosition::poScreenCenter);
    const std::tuple<TControl*, int, int, int, int> places[] = {{dialog.Label3, 13, 7, 0, 0},
                                                                {dialog.CmbCampos, 13, 23, 190, 21},
                                                                {dialog.Label4, 203, 7, 0, 0},
                                                                {dialog.edtBusqueda, 203, 23, 356, 21},
                                                                {dialog.Label5, 560, 7, 0, 0},
                                                                {dialog.edtValor, 560, 23, 121, 21},
                                                                {dialog.SpeedButton1, 681, 19, 28, 28},
                                                                {dialog.DBGrid1, 13, 50, 546, 327},
                                                                {dialog.ZNavegador1, 291, 378, 268, 28},
                                                                {dialog.Panel2, 565, 50, 145, 148},
                                                                {dialog.BitBtnAceptar, 26, 13, 92, 29},
                                                                {dialog.BitBtn2, 26, 44, 92, 29},
                                                                {dialog.ZSDBQbe1, 26, 76, 92, 29},
                                                                {dialog.BitBtn3, 26, 107, 92, 29},
                                                                {dialog.sistemas, 565, 199, 145, 117},
                                                                {dialog.LblVersion, 39, 83, 67, 12}};
    for (const auto& [control, left, top, width, height] : places) {
        SCOPED_TRACE(UnicodeToUtf8(control->Name()));
        EXPECT_EQ(control->Left(), left);
        EXPECT_EQ(control->Top(), top);
        // A width of 0 in the table stands for a size that the form does not fix, and then the
        // height is not compared either.
        if (width) {
            EXPECT_EQ(control->Width(), width);
            EXPECT_EQ(control->Height(), height);
        }
    }
    // Enter accepts through the default button and Esc cancels through the other one.
    EXPECT_EQ(dialog.BitBtnAceptar->ModalResult(), mrOk);
    EXPECT_TRUE(dialog.BitBtnAceptar->Default());
    EXPECT_EQ(dialog.BitBtn2->ModalResult(), mrCancel);
    EXPECT_TRUE(dialog.BitBtn2->Cancel());
    EXPECT_EQ(dialog.ZSDBQbe1->Caption(), u"Query     ");
    EXPECT_EQ(dialog.ZSDBQbe1->Hint(), u"Query By Example");
    EXPECT_TRUE(dialog.ZSDBQbe1->SQLUpperCase);
    EXPECT_EQ(dialog.CdsTmp->ProviderName, u"DtsPTemporal");
    EXPECT_EQ(dialog.Datos1->DataSet(), dialog.CdsTmp);
}

}  // namespace
