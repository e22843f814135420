// TField: one column of a dataset's record, or a value computed on the client.
//
// A field reads and writes the dataset's active record buffer. Assignments run OnValidate
// with the new value already visible (an exception there restores the old value), then the
// dataset's change handling (Modified, calculated fields, data links), then OnChange.
#pragma once

#include "db/db_types.h"
#include "db/field_cell.h"
#include "rtl/component.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

#include <functional>

class TDataSet;

class TField : public TComponent {
public:
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    // Appends the field to the dataset's field list (or removes it, for null).
    void SetDataSet(TDataSet* dataSet);

    const UnicodeString& FieldName() const { return fieldName_; }
    void SetFieldName(UnicodeString name);
    // The field name until a label of its own is given.
    const UnicodeString& DisplayLabel() const;
    void SetDisplayLabel(UnicodeString label) { displayLabel_ = std::move(label); }

    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return fieldKind_ == fkCalculated; }
    int Size() const { return size_; }
    virtual void SetSize(int size);
    // Position in the dataset's field list; -1 without a dataset.
    int Index() const { return index_; }

    bool Required = false;
    bool ReadOnly = false;
    TProviderFlags ProviderFlags{pfInUpdate, pfInWhere};
    UnicodeString DisplayFormat;
    UnicodeString EditFormat;

    std::function<void(TField&)> OnValidate;
    std::function<void(TField&)> OnChange;

    // True also when the dataset is closed or has no current record.
    bool IsNull() const;
    void Clear();

    // Reading a field without a value gives "", 0, 0.0 or the zero date.
    UnicodeString AsString() const;
    void SetAsString(const UnicodeString& value);
    int32_t AsInteger() const;
    void SetAsInteger(int32_t value);
    double AsFloat() const;
    void SetAsFloat(double value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    // Null without a value; otherwise typed as the field is (varSmallint, varDouble, ...).
    Variant AsVariant() const;
    void SetAsVariant(const Variant& value);

    // DisplayText uses DisplayFormat; Text is the editing text (EditFormat).
    UnicodeString DisplayText() const;
    UnicodeString Text() const;
    void SetText(const UnicodeString& value) { SetAsString(value); }

    // The kind of cell that this field keeps in a record buffer.
    FieldCell::Kind CellKind() const { return cellKind_; }
    // Brings a stored cell to this field's kind and limits (a text cut to Size).
    virtual FieldCell normalize(FieldCell cell) const;
    // A cell of this field's kind as a typed value; Null for no value.
    Variant VariantOf(const FieldCell& cell) const;
    // A cell of this field's kind as DisplayText shows it; empty for no value.
    UnicodeString DisplayTextOf(const FieldCell& cell) const;

protected:
    TField(TComponent* owner, TFieldType type, FieldCell::Kind kind);

    // Value: AsString; Display: DisplayText (DisplayFormat); Edit: Text (EditFormat).
    enum class TextUse { Value, Display, Edit };

    // Per type: how a cell reads and how values become cells. Errors name the field.
    virtual UnicodeString textOf(const FieldCell& cell, TextUse use) const = 0;
    virtual FieldCell cellFromText(std::u16string_view text) const = 0;
    virtual FieldCell cellFromInteger(int64_t value) const;
    virtual FieldCell cellFromFloat(double value) const;
    virtual FieldCell cellFromDateTime(TDateTime value) const;
    virtual Variant variantOf(const FieldCell& cell) const = 0;
    virtual int64_t integerOf(const FieldCell& cell) const;
    virtual double floatOf(const FieldCell& cell) const;
    virtual TDateTime dateTimeOf(const FieldCell& cell) const;

    [[noreturn]] void raiseConvert(std::u16string_view text, std::u16string_view what) const;
    [[noreturn]] void raiseRange(std::u16string_view value, std::u16string_view range) const;
    [[noreturn]] void raiseNoConversion(std::u16string_view what) const;

    // The active record's cell; null without a current record.
    const FieldCell* cell() const;
    void assign(FieldCell cell);

private:
    friend class TDataSet;

    TDataSet* dataSet_ = nullptr;
    UnicodeString fieldName_;
    UnicodeString displayLabel_;
    TFieldType dataType_;
    TFieldKind fieldKind_ = fkData;
    FieldCell::Kind cellKind_;
    int size_ = 0;
    int index_ = -1;
    bool autoCreated_ = false;  // made by the dataset from the result's columns
};
