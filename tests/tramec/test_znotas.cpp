/*
 * Writes and reads notes through TZNotas against a real server process, then does the same through
 * the dialog. A note belongs to a form name, a field name and that field's value in the dataset's
 * current record, so moving the dataset or changing the form changes which notes are read. The
 * server supplies the user and the moment, and it accepts new notes only. The dataset must be open
 * on a record before notes are used.
 */
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/sclient_dataset.h"
#include "tramec/znotas.h"
#include "tramec/znotas_dialog.h"
#include "tramec_fixture.h"

namespace {

class NotesTest : public ServerFixture {
protected:
    NotesTest()
    {
        records = new SClientDataSet(&owner);
        records->ProviderName = u"DtsPVexlora";
        records->SetRemoteServer(&connection);
        records->SQL.Add(u"SELECT COD_EMPR, FEC_PROC, COD_EMPL, VAL_TRAN FROM NM_MOVDE");
        // Ordering by employee first keeps an employee's records together, which nextEmployee
        // relies on.
        records->SQL.Add(u"WHERE COD_EMPR = 1 ORDER BY COD_EMPL, FEC_PROC");
        records->Open();
        notes = notesOn(u"FrmVexlora");
    }

    // The new object belongs to owner, so callers may drop the pointer. It shares records with the
    // other notes objects, so only the form name tells them apart.
    TZNotas* notesOn(const char16_t* form)
    {
        auto* n = new TZNotas(&owner);
        n->Forma = form;
        n->TituloForma = u"Movimiento Contable Detallado";
        n->Campo = u"COD_EMPL";
        n->CodigoUsuario = u"DEMO";
        n->SetDataSet(records);
        return n;
    }

    // Moves to the first record of another employee.
    void nextEmployee()
    {
        // One employee can have several records, so a single Next might not change the key; the
        // loop goes on until the value differs or the data ends.
        const UnicodeString employee = records->FieldByName(u"COD_EMPL").AsString();
        while (!records->Eof() && records->FieldByName(u"COD_EMPL").AsString() == employee)
            records->Next();
        ASSERT_FALSE(records->Eof());
    }

    TComponent owner{nullptr};
    SClientDataSet* records = nullptr;
    TZNotas* notes = nullptr;
};

TEST_F(NotesTest, NotesComeBackForTheirRecordAndFormWithTheUserAndTheMoment)
{
    // Two seconds, written as a fraction of a day, are allowed on either side so that a small
    // difference in the stored time does not fail the test.
    const TDateTime before(Now().Val - 2.0 / 86400);
    notes->AgregarNota(u"Revisar el valor");
    notes->AgregarNota(u"Dijo 'ya está'");
    const TDateTime after(Now().Val + 2.0 / 86400);

    const std::vector<TZNota> read = notes->LeerNotas();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Texto, u"Revisar el valor");
    EXPECT_EQ(read[1].Texto, u"Dijo 'ya está'");
    for (const TZNota& n : read) {
        EXPECT_EQ(n.Usuario, u"DEMO");
        EXPECT_GE(n.Momento, before);
        EXPECT_LE(n.Momento, after);
    }
    EXPECT_TRUE(notesOn(u"FrmOtra")->LeerNotas().empty()) << "another form's notes";
    nextEmployee();
    EXPECT_TRUE(notes->LeerNotas().empty()) << "another record's notes";
}

// Sends rows by hand, past TZNotas, to show that the rules are kept by the server and not just by
// the component.
TEST_F(NotesTest, TheServerStampsTheSessionUserAndTakesNothingButNewNotes)
{
    const TProviderFlags plain{pfInUpdate, pfInWhere};
    // The empty Variant is the old value, since an inserted row has none; the last member is the
    // new one.
    auto field = [&](const char16_t* name, Variant value) {
        return TDeltaField{name, plain, Variant(), std::move(value)};
    };
    // Using the component's own key value lets LeerNotas find the row inserted by hand.
    const UnicodeString employee = notes->Valor();
    TDeltaRow insert{ukInsert,
                     {field(u"COD_EMPR", 1), field(u"FORMA", u"FrmVexlora"),
                      field(u"CAMPO", u"COD_EMPL"), field(u"VALOR", employee),
                      field(u"TEXTO", u"Escrita a mano"), field(u"COD_USUA", u"INTRUSO"),
                      field(u"ACT_HORA", EncodeDate(2001, 1, 1))}};
    TApplyResult result = connection.ApplyUpdates(u"DtsPNotas", {insert}, 0);
    ASSERT_TRUE(result.Errors.empty());
    const std::vector<TZNota> read = notes->LeerNotas();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Usuario, u"DEMO");
    // The row claimed 2001, so any moment after 2020 shows that the server put in its own.
    EXPECT_GT(read[0].Momento, EncodeDate(2020, 1, 1));

    // TEXTO is marked as key and carries its old value, as an ordinary change would. The refusal
    // comes back as an error in the result, whereas a provider that takes no changes at all
    // throws.
    TDeltaRow change{
        ukModify,
        {TDeltaField{u"TEXTO", {pfInUpdate, pfInWhere, pfInKey}, u"Escrita a mano", u"Otra"}}};
    result = connection.ApplyUpdates(u"DtsPNotas", {change}, 0);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_NE(result.Errors[0].Message.find(u"solo admite registros nuevos"), UnicodeString::npos);
    EXPECT_EQ(notes->LeerNotas()[0].Texto, u"Escrita a mano");
    EXPECT_THROW(connection.ApplyUpdates(u"DtsPBiEmple", {insert}, 0), EServerError)
        << "other read providers still take no changes";
}

TEST_F(NotesTest, TheDialogListsTheNotesAndAddsOne)
{
    notes->AgregarNota(u"Primera");
    int shownBefore = -1;
    // Runs inside notes->Click(), while the dialog is open; the dialog's state has to be checked
    // here.
    dialogs->OnModal = [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TZNotasDialog&>(form);
        EXPECT_EQ(dialog.Caption(), u"Notas - Movimiento Contable Detallado");
        shownBefore = dialog.NotaCount();
        dialog.BtnAgregar->Click();  // nothing typed
        dialog.EdtNota->SetText(u"  Segunda  ");
        dialog.BtnAgregar->Click();
        // One stored note plus "Segunda" makes two; the empty attempt gave a message and no row.
        // The blanks around the text are trimmed before it is stored.
        ASSERT_EQ(dialog.NotaCount(), 2);
        EXPECT_EQ(dialog.Celda(1, 0), u"DEMO");
        EXPECT_FALSE(dialog.Celda(1, 1).empty());
        EXPECT_EQ(dialog.Celda(1, 2), u"Segunda");
        EXPECT_EQ(dialog.EdtNota->Text(), u"");
        dialog.BtnCerrar->Click();
    };
    notes->Click();
    EXPECT_EQ(shownBefore, 1);
    ASSERT_EQ(dialogs->Messages.size(), 1u) << dialogs->MessagesUtf8();
    EXPECT_EQ(dialogs->Messages[0].Text, u"Escriba el texto de la nota.");
    EXPECT_EQ(notes->LeerNotas().size(), 2u);

    records->Close();
    dialogs->OnModal = [](TCustomForm&) { ADD_FAILURE() << "no dialog without a record"; };
    notes->Click();
    // The earlier message about the empty text is still recorded, so the new one is looked for at
    // the back.
    EXPECT_EQ(dialogs->Messages.back().Text, u"No hay un registro para ver sus notas.");
}

}  // namespace
