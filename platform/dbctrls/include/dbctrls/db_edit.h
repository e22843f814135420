// TDBEdit: an edit box bound to a field of the current record. It shows the field's display
// text while the record is browsed and its edit text while it is edited (or while the box
// has the focus and the field may be changed). Typing puts the dataset into edit state;
// leaving the box, or the dataset writing the record, puts the text into the field. A box
// bound to a calculated or read-only field cannot be typed into.
#pragma once

#include "db/data_source.h"
#include "dbctrls/field_data_link.h"
#include "vcl/stdctrls.h"

class TDBEdit : public TCustomEdit {
public:
    explicit TDBEdit(TComponent* owner);
    ~TDBEdit() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const UnicodeString& DataField() const { return link_.FieldName(); }
    void SetDataField(UnicodeString name) { link_.SetFieldName(std::move(name)); }
    TField* Field() const { return link_.Field(); }

    void SetReadOnly(bool readOnly);

protected:
    void Change() override;
    void KeyPress(char16_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    bool EditCanModify() override;

private:
    void dataChange();
    void updateData();
    bool showsEditText() const;
    // A change that came without a key (Delete, pasting): the dataset goes into edit state
    // keeping what the user made of the text.
    void editKeepingText();

    TFieldDataLink link_;
    bool showingField_ = false;  // the text being written is the field's
    bool keepText_ = false;      // entering edit state must not overwrite the user's text
};
