/*
 * Keeps a radio group and one dataset field in step. A field change reported by link_ selects the
 * button whose value equals the field's text. A click goes the other way, handing the selected
 * button's value to the field while the link is editing.
 */
#include "dbctrls/db_radio_group.h"

TDBRadioGroup::TDBRadioGroup(TComponent* owner)
    : TCustomRadioGroup(owner), values_([this] { dataChange(); })
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnUpdateData = [this] { link_.Field()->SetText(Value()); };
}

TDBRadioGroup::~TDBRadioGroup()
{
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
}

void TDBRadioGroup::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    dataChange();
}

UnicodeString TDBRadioGroup::buttonValue(int index) const
{
    // A short values_ list falls back to the captions: with two values and three items, index 2
    // yields the third item's text.
    if (index < values_.Count()) return values_[index];
    return Items()[index];
}

UnicodeString TDBRadioGroup::Value() const
{
    return ItemIndex() >= 0 ? buttonValue(ItemIndex()) : UnicodeString();
}

void TDBRadioGroup::dataChange()
{
    TField* f = link_.Field();
    UnicodeString text = f ? f->Text() : UnicodeString();
    for (int i = 0; f && i < Items().Count(); ++i) {
        if (buttonValue(i) != text) continue;
        SetItemIndex(i);
        return;
    }
    SetItemIndex(-1);
}

void TDBRadioGroup::Click()
{
    TCustomRadioGroup::Click();
    if (!link_.Editing()) return;
    link_.Modified();
    try {
        link_.UpdateRecord();
    } catch (...) {
        link_.Reset();  // the field refused the value: show what it holds
        throw;
    }
}
