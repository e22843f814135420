// TDataSet: records, a current record, states and events, over a storage that a derived
// class provides (the client dataset keeps its rows in memory).
//
// Record buffers: the dataset holds decoded copies of the rows in view of its data links (a
// window as tall as the largest link's BufferCount, at least one row). A row read into the
// window gets its calculated fields computed (cleared first, OnCalcFields in dsCalcFields);
// moving within the window recomputes nothing, a scroll computes the rows it brings in.
// While a record is edited or inserted, every change of a data field computes it again.
#pragma once

#include "db/db_types.h"
#include "db/field.h"
#include "rtl/component.h"
#include "rtl/variant.h"

#include <deque>
#include <exception>
#include <functional>
#include <vector>

class TDataLink;
class TDataSource;

enum TDataEvent : uint8_t {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};

class TDataSet : public TComponent {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // Navigation: each posts or discards a record being edited first (CheckBrowseMode).
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    virtual int RecordCount() const;
    // 1-based; 0 without a current stored record.
    int RecNo() const;
    void SetRecNo(int recNo);

    void Insert() { beginInsert(false); }
    void Append() { beginInsert(true); }
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    // Posts a modified record, cancels an unmodified one; nothing in browse state.
    void CheckBrowseMode();
    // Lets the data links write their pending text into the fields.
    void UpdateRecord();

    // While disabled, data sources and links hear nothing; enabling again tells them once
    // that everything may have changed. Calls nest.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // keyFields: "A" or "A;B" (names without letter case); keyValues: one value, or an array
    // of one value per field. Scans from the first row; the first match becomes current.
    bool Locate(std::u16string_view keyFields, const Variant& keyValues, TLocateOptions options);

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;
    TField* FindField(std::u16string_view name) const;
    TField& FieldByName(std::u16string_view name) const;

    // Events, in the order the class library fires them.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, OnNewRecord, AfterInsert;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnCalcFields;

protected:
    struct RecordBuffer {
        std::vector<FieldCell> cells;  // one per field, by field index
    };

    // What a derived class provides. Rows are counted 0..storageCount()-1.
    virtual void openStorage() = 0;   // fetch the rows; create or bind the fields
    virtual void closeStorage() = 0;  // drop the rows
    virtual int storageCount() const = 0;
    virtual void loadRecord(int row, RecordBuffer& buffer) const = 0;  // data fields only
    // inserted: a new row at position `row`. Raising keeps the record in its state.
    virtual void storeRecord(int row, const RecordBuffer& buffer, bool inserted) = 0;
    virtual void removeRecord(int row) = 0;
    // One stored cell, normalised for the field; the default reads the whole record.
    virtual FieldCell storedCell(int row, const TField& field) const;
    // A record was posted or deleted: these fire AfterPost and AfterDelete. A derived class
    // that sends each change on adds to them, so no assignment of the events can undo that.
    virtual void posted() { fire(AfterPost); }
    virtual void deleted() { fire(AfterDelete); }

    // Derived classes add or drop fields made from the result's columns.
    void addAutoField(TField* field);
    void freeAutoFields();
    bool hasPersistentFields() const;
    const std::vector<TField*>& fieldList() const { return fields_; }
    void checkInactive() const;
    void checkActive() const;
    // Closes without events: for destructors and failed openings.
    void closeQuietly();
    // The rows changed under the dataset (cancelled updates): drop the window, keep the row.
    void resync();
    // Something that goes with the state changed (a client dataset's changes pending): the
    // links and data sources hear it as a change of state.
    void announceState() { dataEvent(deUpdateState); }

    [[noreturn]] void raiseDatabaseError(const UnicodeString& message) const;

private:
    friend class TField;
    friend class TDataLink;
    friend class TDataSource;

    // Fields
    void attachField(TField* field);
    void detachField(TField* field);
    const FieldCell* readCell(const TField& field) const;
    void writeCell(TField& field, FieldCell value);
    void checkWritable(const TField& field) const;
    RecordBuffer* activeBuffer();
    const RecordBuffer* activeBuffer() const;
    RecordBuffer* writeBuffer();
    void fieldChanged(TField& field);
    void checkRequiredFields() const;

    // Window
    int virtualCount() const;
    int storageRowOf(int virtualRow) const;
    RecordBuffer* windowBuffer(int virtualRow);
    const RecordBuffer* windowBuffer(int virtualRow) const;
    RecordBuffer readRecord(int virtualRow, std::exception_ptr& error);
    void calculate(RecordBuffer& buffer);
    void syncWindow();
    // What holds of the window after every operation that moves or edits it: it is empty
    // exactly when there is no current record; otherwise it is a run of consecutive rows
    // among the rows in view (the stored ones and the one being inserted) that holds the
    // current record and the record being inserted. Checked by assert only.
    bool windowSane() const;
    void syncAndNotify(TDataEvent event, int distance = 0);
    void navigate(int virtualRow, bool bof, bool eof);
    void setDisplayRow(int virtualRow) { displayRow_ = virtualRow; }

    // States
    void doOpen();
    void doClose();
    void moveToEnd(bool last);
    void beginInsert(bool append);
    void abandonInsert();
    void setState(TDataSetState state);
    void fire(const TDataSetNotifyEvent& event)
    {
        if (event) event(*this);
    }

    // Locate
    bool rowMatches(int row, const std::vector<TField*>& fields, const std::vector<FieldCell>& keys,
                    TLocateOptions options) const;

    // Data sources
    void dataEvent(TDataEvent event, TField* field = nullptr, int distance = 0);
    void addDataSource(TDataSource* source);
    void removeDataSource(TDataSource* source);
    template <class F>
    void forEachLink(F&& f) const;

    std::vector<TField*> fields_;
    std::vector<TDataSource*> sources_;
    TDataSetState state_ = dsInactive;
    bool modified_ = false;
    bool bof_ = true;
    bool eof_ = true;

    // Rows are "virtual": the stored rows with the record being inserted among them.
    std::deque<RecordBuffer> window_;     // invariants: windowSane()
    int windowTop_ = 0;                   // virtual row of window_[0]
    int current_ = -1;                    // virtual row of the current record; -1: none
    int insertRow_ = -1;                  // virtual row of the record being inserted; -1: none
    int displayRow_ = -1;                 // a link's row being read; -1: the current record
    RecordBuffer* calcBuffer_ = nullptr;  // the buffer whose calculated fields are computed
    int controlsDisabled_ = 0;
    bool stateChangedWhileDisabled_ = false;
};
