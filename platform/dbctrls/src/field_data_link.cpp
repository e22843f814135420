#include "dbctrls/field_data_link.h"

void TFieldDataLink::SetFieldName(UnicodeString name)
{
    if (name == fieldName_) return;
    fieldName_ = std::move(name);
    bindField();
    if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (OnEditingChange) OnEditingChange();
}

bool TFieldDataLink::CanModify() const
{
    return !readOnly_ && field_ && !field_->ReadOnly && !field_->Calculated();
}

bool TFieldDataLink::Edit()
{
    if (CanModify()) TDataLink::Edit();
    return Editing();
}

// Another field (or none) bound: the control shows it, and may or may not change it.
void TFieldDataLink::bindField()
{
    TDataSet* ds = DataSet();
    TField* field = Active() && ds ? ds->FindField(fieldName_) : nullptr;
    if (field == field_) return;
    field_ = field;  // the old one may be freed already: it is not looked at
    EditingChanged();
    Reset();
}

void TFieldDataLink::ActiveChanged()
{
    modified_ = false;
    bindField();
    if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::LayoutChanged()
{
    bindField();
    TDataLink::LayoutChanged();
}

// A calculated field changes with every data field of the record being edited.
void TFieldDataLink::RecordChanged(TField* field)
{
    if (field && field != field_ && !(field_ && field_->Calculated())) return;
    if (OnDataChange) OnDataChange();
    modified_ = false;
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData()
{
    if (!modified_) return;
    if (field_ && OnUpdateData) OnUpdateData();
    modified_ = false;
}
