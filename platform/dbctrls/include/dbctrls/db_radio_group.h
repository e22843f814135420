// TDBRadioGroup: a radio group bound to a field. Each item stands for a value (its line in
// Values, or its own text when Values is shorter); the group shows the item whose value
// equals the field's text, none when no item does. Choosing an item puts the dataset into
// edit state and writes the item's value into the field at once.
#pragma once

#include "db/data_source.h"
#include "dbctrls/field_data_link.h"
#include "vcl/stdctrls.h"

class TDBRadioGroup : public TCustomRadioGroup {
public:
    explicit TDBRadioGroup(TComponent* owner);
    ~TDBRadioGroup() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const UnicodeString& DataField() const { return link_.FieldName(); }
    void SetDataField(UnicodeString name) { link_.SetFieldName(std::move(name)); }
    TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { link_.SetReadOnly(readOnly); }

    TItemStrings& Values() { return values_; }
    const TItemStrings& Values() const { return values_; }
    // The chosen item's value; empty when none is chosen.
    UnicodeString Value() const;

    void Click() override;

protected:
    bool CanModify() override { return link_.Edit(); }
    void ItemsChanged() override { dataChange(); }

private:
    UnicodeString buttonValue(int index) const;
    void dataChange();

    TFieldDataLink link_;
    TItemStrings values_;
};
