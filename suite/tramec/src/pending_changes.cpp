/*
 * Asks the clerk only when changes are pending; any answer but Yes leaves them untouched and
 * returns false.
 */
#include "tramec/pending_changes.h"

#include "db/client_dataset.h"
#include "vcl/dialogs.h"

bool OfferToDiscardChanges(TClientDataSet& dataSet)
{
    if (!dataSet.UpdatesPending()) return true;
    if (MessageDlg(u"Los cambios del registro no se han guardado. ¿Desea descartarlos?",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return false;
    dataSet.CancelUpdates();
    return true;
}
