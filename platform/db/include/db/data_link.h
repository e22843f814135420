// TDataLink: the connection of a data-aware control or grid to a data source. A link views
// BufferCount consecutive records; the dataset keeps them in its buffers.
#pragma once

#include "db/dataset.h"

class TDataSource;

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;
    bool Editing() const;

    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int count);
    // Records in view (at most BufferCount).
    int RecordCount() const;
    // Row of the view whose values the fields show: the current record's, unless a control
    // reading another row of its view has set it for that reading.
    int ActiveRecord() const;
    void SetActiveRecord(int row);

    // Puts the dataset into edit state; false when that is not possible.
    bool Edit();
    // Asks the control to write its pending text (runs UpdateData).
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void EditingChanged() {}
    // The dataset's state, or what goes with it (changes pending), may have changed.
    virtual void StateChanged() {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    friend class TDataSet;
    friend class TDataSource;

    void dataEvent(TDataEvent event, TField* field, int distance);
    void activeChanged(bool active);

    TDataSource* source_ = nullptr;
    int bufferCount_ = 1;
    int firstRecord_ = 0;  // virtual row at the top of the view
    bool active_ = false;
    bool editing_ = false;
    bool updating_ = false;
};
