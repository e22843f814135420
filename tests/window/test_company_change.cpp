/*
 * Switches the window between companies and checks what follows: the parameters, the tree, the
 * names, the movement records and the help links. Most tests change the server's tables with SQL
 * first and then call chooseCompany, so the new values arrive with the parameters it loads. The
 * expectations fix an order: an unsaved record is settled, Application->Tag changes, the
 * parameters load, the level fields are enabled or disabled, and then the tree comes. A step that
 * fails stops the later ones, and the tests check which parts already belong to the new company
 * and which still belong to the previous one.
 */
#include "rtl/exceptions.h"
#include "window_fixture.h"

namespace {

using CompanyChange = WindowTest;

UnicodeString companyName(TDtmVexlora& d)
{
    return d.QryGnEmpreNOM_EMPR->AsString();
}

TEST_F(CompanyChange, LoadsTheNewCompanysParametersTreeLinksAndRecord)
{
    EXPECT_EQ(companyName(data()), u"Pruvia Demostración S.A.");
    // The two companies have different counts, 7 nodes against 3, so a tree that was not reloaded
    // cannot pass for the new one.
    EXPECT_EQ(data().QryGnAnive->RecordCount(), 7);
    chooseCompany(u"2");
    EXPECT_EQ(Application->Tag, 2);
    EXPECT_EQ(data().QryNmParICCOD_EMPR->AsInteger(), 2);
    EXPECT_EQ(data().QryGnAnive->RecordCount(), 3);
    EXPECT_EQ(data().QryGnNivel->RecordCount(), 4);
    EXPECT_EQ(companyName(data()), u"Comercial Andina Ltda.");
    EXPECT_TRUE(window().DBEdtCOD_NIVE->Enabled());
    EXPECT_FALSE(window().ZInfoAyuda1->Path(window().Label2).empty());
    EXPECT_EQ(movements().FieldByName(u"COD_EMPR").AsInteger(), 2) << "the records follow";

    // Going back shows that the change also replaces the smaller tree with the larger one.
    chooseCompany(u"1");
    EXPECT_EQ(data().QryGnAnive->RecordCount(), 7);
    EXPECT_EQ(companyName(data()), u"Pruvia Demostración S.A.");
}

TEST_F(CompanyChange, TheRowsInViewShowTheNamesOfTheLoadedCompany)
{
    EXPECT_EQ(data().QryVexloraDtfNmbEmpresa->AsString(), u"Pruvia Demostración S.A.");
    // The name of the level is looked up for the current row, so the test first stands on a row
    // whose level has a known name.
    ASSERT_TRUE(movements().Locate(u"COD_NIVE", Variant(int16_t{10}), {}));
    EXPECT_EQ(data().QryVexloraDtfNmbNivel->AsString(), u"Administración");
    chooseCompany(u"2");
    EXPECT_EQ(data().QryVexloraDtfNmbEmpresa->AsString(), u"Comercial Andina Ltda.");
}

TEST_F(CompanyChange, ACompanyWithoutParametersStopsAndKeepsThePreviousCompanysState)
{
    // Wires the label to a made-up key. A change that rewired the links would bring the real key
    // back, so "X=" further down proves that the links were not touched.
    window().ZInfoAyuda1->CrearLlavesInformacion(u"X", u"COD_EMPL", window().Label2);
    UnicodeString label2Path = window().ZInfoAyuda1->Path(window().Label2);
    try {
        chooseCompany(u"3");
        FAIL() << "no error for a company without parameters";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"No Hay Registros De Parámetros de Imputación Contable.");
    }
    EXPECT_EQ(Application->Tag, 3) << "the master form switched already";
    EXPECT_TRUE(data().QryNmParIC->Active());
    EXPECT_TRUE(data().QryNmParIC->IsEmpty());
    EXPECT_EQ(data().QryGnAnive->RecordCount(), 7) << "the previous company's tree stays";
    EXPECT_EQ(companyName(data()), u"Pruvia Demostración S.A.");
    EXPECT_TRUE(window().DBEdtCOD_NIVE->Enabled());
    EXPECT_EQ(window().ZInfoAyuda1->Path(window().Label2), label2Path);
    EXPECT_EQ(window().ZInfoAyuda1->Argumentos(window().Label2).front().substr(0, 2), u"X=");
    // The names in a row can be read only if a row is there.
    if (!movements().IsEmpty()) {
        EXPECT_EQ(data().QryVexloraDtfNmbEmpresa->AsString(), u"Pruvia Demostración S.A.");
        EXPECT_EQ(data().QryVexloraDtfNmbNivel->AsString(), u"");
    }
}

TEST_F(CompanyChange, OnlyACapitalSEnablesTheLevelFields)
{
    for (const char* flag : {"'s'", "' '", "NULL", "'N'"}) {
        // The flag is pasted in as SQL, so the texts carry their own quotes and NULL goes without
        // them.
        server.Execute(std::string("UPDATE NM_PARIC SET MAN_ARBO = ") + flag + " WHERE COD_EMPR = 2");
        chooseCompany(u"2");
        EXPECT_FALSE(window().DBEdtCOD_NIVE->Enabled()) << flag;
        EXPECT_FALSE(window().ZPFldCOD_NIVE->Enabled()) << flag;
        // Company 1 enables the fields again, so each flag has to disable them anew and cannot
        // pass on the result of the turn before.
        chooseCompany(u"1");
        EXPECT_TRUE(window().DBEdtCOD_NIVE->Enabled());
    }
}

TEST_F(CompanyChange, MissingTreeFieldsAreSentAsZeroAndEmptyText)
{
    server.Execute("UPDATE NM_PARIC SET COD_ARBO = NULL, IDE_ARBO = NULL WHERE COD_EMPR = 2");
    chooseCompany(u"2");
    for (SClientDataSet* tree : {data().QryGnAnive, data().QryGnNivel}) {
        EXPECT_EQ(tree->Params[1].Value().AsInteger(), 0);
        EXPECT_EQ(tree->Params[2].Value().AsString(), u"");
        EXPECT_TRUE(tree->IsEmpty());
    }
}

TEST_F(CompanyChange, AServerErrorInTheTreeStepLeavesThePartialState)
{
    // The 'N' makes the progress visible: the level fields go off once the new parameters are
    // applied. The dropped table then makes the tree request fail after that point.
    server.Execute("UPDATE NM_PARIC SET MAN_ARBO = 'N' WHERE COD_EMPR = 2; DROP TABLE GN_ANIVE");
    EXPECT_THROW(chooseCompany(u"2"), EServerError);
    EXPECT_FALSE(window().DBEdtCOD_NIVE->Enabled()) << "the level fields follow the new company";
    // Company 2 has 4 levels, so 7 shows that this query was not reached.
    EXPECT_EQ(data().QryGnNivel->RecordCount(), 7) << "the names are the previous company's";
    EXPECT_EQ(companyName(data()), u"Pruvia Demostración S.A.");
}

// The record being written is settled before another company's records come, as on closing;
// a change that cannot go ahead (a change the server refused, kept) leaves everything as it was.
TEST_F(CompanyChange, AnUnsavedRecordIsSettledFirstAndARefusedChangeChangesNothing)
{
    movements().Edit();
    movements().FieldByName(u"OBS_ERVA").SetAsString(u"antes del cambio");
    dialogs->Answer = mrYes;
    chooseCompany(u"2");
    ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Application->Tag, 2);
    EXPECT_EQ(movements().FieldByName(u"COD_EMPR").AsInteger(), 2);
    EXPECT_EQ(movements().ChangeCount(), 0) << "saved on the way";
    chooseCompany(u"1");

    // Changes the rows behind the window's back. The record it holds no longer matches the
    // server's, so the Post below is refused.
    server.Execute("UPDATE NM_MOVDE SET OBS_ERVA = 'de otro' WHERE COD_EMPR = 1");
    // Leaves the first record, so that a reload, which would return to the start, shows in RecNo.
    movements().Next();
    movements().Edit();
    movements().FieldByName(u"OBS_ERVA").SetAsString(u"mio");
    EXPECT_THROW(movements().Post(), EReconcileError);
    // Taken after the refusal and before the attempt, to compare the query, its base text and the
    // position once the change has been turned down.
    const UnicodeString text = movements().CommandText();
    const UnicodeString base = window().DBQbe1->TextoBase();
    const int at = movements().RecNo();
    dialogs->Messages.clear();
    dialogs->Answer = mrNo;  // keep the refused change
    EXPECT_ANY_THROW(chooseCompany(u"2"));
    EXPECT_EQ(Application->Tag, 1);
    EXPECT_EQ(gStCodiEmpr, u"1");
    EXPECT_EQ(window().cmbEmpresa->SelectedCodigo(), u"1");
    EXPECT_EQ(movements().CommandText(), text);
    EXPECT_EQ(window().DBQbe1->TextoBase(), base);
    EXPECT_EQ(movements().RecNo(), at);
    EXPECT_EQ(movements().FieldByName(u"OBS_ERVA").AsString(), u"mio");
    EXPECT_EQ(companyName(data()), u"Pruvia Demostración S.A.");

    dialogs->Answer = mrYes;  // discard it: now the change goes ahead
    chooseCompany(u"2");
    EXPECT_EQ(Application->Tag, 2);
    EXPECT_EQ(movements().ChangeCount(), 0);
    EXPECT_EQ(movements().FieldByName(u"COD_EMPR").AsInteger(), 2);
}

TEST_F(CompanyChange, EachChangeMakesFiveRequests)
{
    // requests() is a running count, so the difference alone belongs to the change.
    const uint64_t before = requests();
    window().cmbEmpresaChange(window().cmbEmpresa);  // the same company: no records to reload
    EXPECT_EQ(requests() - before, 5u);
}

}  // namespace
