// TFieldDataLink: the link of a control that shows one field of the current record. It
// tells the control when to show the field again, and asks it for its text when the record
// is written (leaving the control, posting, moving to another record).
#pragma once

#include "db/data_link.h"

#include <functional>

class TFieldDataLink : public TDataLink {
public:
    const UnicodeString& FieldName() const { return fieldName_; }
    void SetFieldName(UnicodeString name);
    // Null while the dataset is closed or has no field of that name.
    TField* Field() const { return field_; }

    // The control's own read-only setting.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Whether the user may change the field through the control: a calculated or read-only
    // field may not.
    bool CanModify() const;
    // Puts the dataset into edit state when the field may be changed; true when editing.
    bool Edit();
    // The control's text differs from the field's now.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field again and forgets the control's changes.
    void Reset() { RecordChanged(nullptr); }

    std::function<void()> OnDataChange;     // show the field's value
    std::function<void()> OnEditingChange;  // the dataset entered or left edit state
    std::function<void()> OnActiveChange;   // opened, closed, or another field bound
    std::function<void()> OnUpdateData;     // write the control's text into the field

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void bindField();

    UnicodeString fieldName_;
    TField* field_ = nullptr;
    bool readOnly_ = false;
    bool modified_ = false;
};
