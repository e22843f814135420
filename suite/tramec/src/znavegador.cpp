/*
 * Draws a row of buttons that move through a dataset and edit it. An inner data link reports
 * changes of activity, record and state, and each report recomputes which buttons are enabled. A
 * click goes through BtnClick, which runs the action between the two user events. The hint and
 * caption tables and the enabled list are indexed by TNavigateBtn, so their order must follow the
 * enumeration.
 */
#include "tramec/znavegador.h"

#include "db/client_dataset.h"
#include "db/data_link.h"
#include "tramec/pending_changes.h"
#include "tramec/sclient_dataset.h"
#include "vcl/dialogs.h"

namespace {

constexpr const char16_t* kDefaultHints[kNavigateBtnCount] = {
    u"Primero", u"Anterior", u"Siguiente", u"Último",   u"Insertar",
    u"Borrar",  u"Editar",   u"Guardar",   u"Cancelar", u"Refrescar"};

// Pictures drawn with characters: the package carries no glyph images.
constexpr const char16_t* kCaptions[kNavigateBtnCount] = {u"|◀", u"◀", u"▶", u"▶|", u"+",
                                                          u"−",  u"✎", u"✔", u"✖",  u"↻"};

TNavButtonSet allButtons()
{
    // One bit per button: ten buttons give 1024 - 1 = 1023, the ten low bits set.
    return TNavButtonSet::FromBits((1u << kNavigateBtnCount) - 1);
}

}  // namespace

class TZNavegador::Link : public TDataLink {
public:
    explicit Link(TZNavegador& navigator) : navigator_(navigator) {}

protected:
    void ActiveChanged() override { navigator_.updateButtons(); }
    void RecordChanged(TField*) override { navigator_.updateButtons(); }
    void EditingChanged() override { navigator_.updateButtons(); }
    void StateChanged() override { navigator_.updateButtons(); }

private:
    TZNavegador& navigator_;
};

TZNavegador::TZNavegador(TComponent* owner)
    : TPanel(owner), link_(std::make_unique<Link>(*this)), visible_(allButtons())
{
    SetBevelOuter(TBevelCut::bvNone);
    // updateButtons writes through buttons_, so the buttons have to exist before it is called.
    createButtons();
    updateButtons();
}

TZNavegador::~TZNavegador()
{
    // Unhooked while the buttons still exist, since a notice from the link reaches them through
    // updateButtons.
    link_->SetDataSource(nullptr);
}

void TZNavegador::createButtons()
{
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        const auto button = static_cast<TNavigateBtn>(i);
        auto* b = new TSpeedButton(this);  // owned by the navigator
        b->SetCaption(kCaptions[i]);
        b->SetHint(HintOf(button));
        b->SetParent(this);
        // button is captured by value because the loop's variable is gone by the time of the
        // click.
        b->OnClick = [this, button](TComponent*) { BtnClick(button); };
        buttons_[i] = b;
    }
}

TDataSource* TZNavegador::DataSource() const
{
    return link_->DataSource();
}

void TZNavegador::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    updateButtons();
}

void TZNavegador::SetVisibleButtons(TNavButtonSet buttons)
{
    visible_ = buttons;
    arrangeButtons();
}

void TZNavegador::SetFlat(bool flat)
{
    flat_ = flat;
    for (TSpeedButton* b : buttons_) b->SetFlat(flat);
}

void TZNavegador::SetHints(const TStringList& hints)
{
    hints_.Assign(hints);
    for (int i = 0; i < kNavigateBtnCount; ++i)
        buttons_[i]->SetHint(HintOf(static_cast<TNavigateBtn>(i)));
}

UnicodeString TZNavegador::HintOf(TNavigateBtn button) const
{
    // A short list or an empty entry falls back to the default, so a form may replace just some of
    // the hints.
    if (button < hints_.Count() && !hints_[button].empty()) return hints_[button];
    return kDefaultHints[button];
}

void TZNavegador::SetBounds(int left, int top, int width, int height)
{
    TPanel::SetBounds(left, top, width, height);
    arrangeButtons();
}

// The visible buttons share the width evenly; the last takes what the division leaves.
void TZNavegador::arrangeButtons()
{
    int shown = 0;
    for (int i = 0; i < kNavigateBtnCount; ++i) shown += visible_.Contains(TNavigateBtn(i));
    int left = 0;
    int placed = 0;
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        TSpeedButton* b = buttons_[i];
        const bool visible = visible_.Contains(static_cast<TNavigateBtn>(i));
        b->SetVisible(visible);
        if (!visible) continue;
        ++placed;
        // With a width of 107 and ten buttons shown, nine take 10 and the last takes 17. With none
        // shown the division is never reached.
        const int width = placed == shown ? Width() - left : Width() / shown;
        b->SetBounds(left, 0, width, Height());
        left += width;
    }
}

void TZNavegador::applyEnabled()
{
    TPanel::applyEnabled();
    updateButtons();
}

void TZNavegador::updateButtons()
{
    // An inactive link counts as no dataset, which disables the whole row.
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    const bool open = Enabled() && ds;
    const bool editing = open && link_->Editing();
    const bool unsaved = editing || (open && refusedChanges(*ds));
    const bool up = open && !ds->Bof();
    const bool down = open && !ds->Eof();
    // Being at both ends at once means the dataset is empty, and then there is nothing to delete.
    const bool record = open && !(ds->Bof() && ds->Eof());
    const bool enabled[kNavigateBtnCount] = {
        up, up, down, down, open, record, open && !editing, unsaved, unsaved, open};
    for (int i = 0; i < kNavigateBtnCount; ++i) buttons_[i]->SetEnabled(enabled[i]);
}

// A dataset that sends each post and delete at once keeps pending only the changes the server
// refused: post and cancel stay enabled while there are any; post sends them again, cancel
// discards them for the server's current rows.
TClientDataSet* TZNavegador::refusedChanges(TDataSet& ds) const
{
    auto* client = dynamic_cast<SClientDataSet*>(&ds);
    const bool atOnce = client && client->EditStrategy == SClientDataSet::esOnRowChange;
    return atOnce && client->UpdatesPending() ? client : nullptr;
}

void TZNavegador::BtnClick(TNavigateBtn button)
{
    TDataSet* ds = link_->DataSet();
    if (!ds || !ds->Active()) return;
    if (BeforeAction) BeforeAction(this, button);
    runAction(*ds, button);
    // Runs even if the user declined the deletion, as runAction then simply returns; an exception
    // from the action skips it.
    if (OnNavClick) OnNavClick(this, button);
}

void TZNavegador::runAction(TDataSet& ds, TNavigateBtn button)
{
    switch (button) {
    case nbFirst: ds.First(); break;
    case nbPrior: ds.Prior(); break;
    case nbNext: ds.Next(); break;
    case nbLast: ds.Last(); break;
    case nbInsert: ds.Insert(); break;
    case nbEdit: ds.Edit(); break;
    case nbPost:
        // In browse state there is no edit to post, so the button resends the refused changes;
        // while a row is being edited or inserted it posts that row as usual.
        if (TClientDataSet* client = ds.State() == dsBrowse ? refusedChanges(ds) : nullptr)
            client->ApplyUpdates(0);
        else
            ds.Post();
        break;
    case nbCancel:
        ds.Cancel();
        // Cancel comes first to leave the edit in progress; only then are the changes already
        // refused dropped.
        if (TClientDataSet* client = refusedChanges(ds)) client->RevertToServer();
        break;
    case nbDelete:
        if (ConfirmDelete && MessageDlg(u"¿Borrar el registro?", TMsgDlgType::mtConfirmation,
                                        mbOK | mbCancel, 0) != mrOk)
            return;
        ds.Delete();
        break;
    case nbRefresh:
        // Only client datasets refresh here, and only when the offer to discard changes returns
        // true; for others the button does nothing.
        if (auto* client = dynamic_cast<TClientDataSet*>(&ds); client && OfferToDiscardChanges(*client))
            client->Refresh();
        break;
    }
}
