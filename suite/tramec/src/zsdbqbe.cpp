/*
 * A query-by-example button that appends a condition to a client dataset's base command text and
 * requeries. Click collects criteria in a TZSDBQbeDialog, which calls back to Condicion for the
 * text, and passes that text to Zquery. base_, lastText_ and queried_ describe one state together,
 * so a failed requery puts all three back.
 */
#include "tramec/zsdbqbe.h"

#include "db/client_dataset.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "tramec/glyphs.h"
#include "tramec/pending_changes.h"
#include "tramec/zsdbqbe_dialog.h"

namespace {

// Calculated fields are no columns the server could filter on; blobs and unknown types are left
// out as well.
bool takesCriteria(const TField& field)
{
    return !field.Calculated() && field.DataType() != ftBlob && field.DataType() != ftUnknown;
}

std::vector<const TField*> criteriaFields(const TDataSet& ds)
{
    std::vector<const TField*> fields;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (takesCriteria(*ds.Fields(i))) fields.push_back(ds.Fields(i));
    return fields;
}

}  // namespace

TZSDBQbe::TZSDBQbe(TComponent* owner) : TSpeedButton(owner)
{
    tramec::GiveGlyph(*this, tramec::TGlyph::Consulta);
}

void TZSDBQbe::SetDataset(TDataSet* dataSet)
{
    dataSet_ = dataSet;
    // Forgetting the last query makes takeBase accept the new dataset's text whatever it is.
    queried_ = false;
    lastText_.clear();
    takeBase();
}

// The dataset's text is the base unless it is the one Zquery gave it: a text set by others
// (new SQL lines, a new command text) becomes the new base.
void TZSDBQbe::takeBase()
{
    auto* client = dynamic_cast<TClientDataSet*>(dataSet_.get());
    if (!client) {
        base_.clear();
        return;
    }
    UnicodeString text = client->CommandText();
    // With base S and condition C the dataset now holds S + C. Taking that as the base would make
    // a next condition D give S + C + D instead of S + D.
    if (queried_ && text == lastText_) return;
    base_ = std::move(text);
}

void TZSDBQbe::restore(Basis saved)
{
    base_ = std::move(saved.base);
    lastText_ = std::move(saved.lastText);
    queried_ = saved.queried;
}

void TZSDBQbe::Inicializar(bool abrir)
{
    const Basis before = basis();
    takeBase();
    if (!abrir) return;
    try {
        // An empty condition requeries the base text alone.
        Zquery(u"");
    } catch (...) {
        restore(before);
        throw;
    }
}

TClientDataSet& TZSDBQbe::clientDataSet() const
{
    auto* client = dynamic_cast<TClientDataSet*>(dataSet_.get());
    if (!client)
        throw EDatabaseError(u"La consulta " + Name() + u" no tiene un conjunto de datos de cliente");
    return *client;
}

void TZSDBQbe::Zquery(const UnicodeString& condition)
{
    TClientDataSet& ds = clientDataSet();
    if (ds.State() == dsEdit || ds.State() == dsInsert || ds.UpdatesPending())
        throw EDatabaseError(
            u"Los cambios del registro no se han guardado: guárdelos o cancélelos antes de consultar");
    // Saved before takeBase, which may already replace base_.
    const Basis before = basis();
    takeBase();
    try {
        lastText_ = base_ + condition;
        queried_ = true;
        ds.Requery(lastText_);
    } catch (...) {
        restore(before);
        throw;
    }
}

UnicodeString TZSDBQbe::Condicion(const std::vector<TQbeCriterion>& criteria) const
{
    return BuildQbeCondition(criteria, {SQLUpperCase, Tag != 0, FormatoFecha});
}

void TZSDBQbe::Click()
{
    if (!dataSet_) return TSpeedButton::Click();
    // A refusal ends the click here; Zquery would throw on the unsaved changes anyway.
    if (auto* client = dynamic_cast<TClientDataSet*>(dataSet_.get());
        client && !OfferToDiscardChanges(*client))
        return;
    std::vector<const TField*> fields = criteriaFields(*dataSet_);
    // A dataset that has never been opened knows its columns only from the server.
    if (fields.empty() && !dataSet_->Active()) {
        // 1=0 matches no row, so only the columns arrive. Tag 0 starts a WHERE clause; any other
        // Tag continues one with AND.
        Zquery(Tag == 0 ? u" WHERE 1=0" : u" AND 1=0");
        fields = criteriaFields(*dataSet_);
    }
    TZSDBQbeDialog dialog(nullptr, *this, fields);
    if (dialog.ShowModal() == mrOk) Zquery(dialog.Condicion());
    TSpeedButton::Click();
}
