/*
 * Gives a consumer a view of consecutive dataset rows, starting at firstRecord_ and at most
 * bufferCount_ long, and turns dataset events into calls on its hooks. The data source calls
 * activeChanged when the link joins or leaves or the state changes, and that call refreshes the
 * cached active_ and editing_ flags. Other events arrive through dataEvent, which drops them while
 * the link is inactive. Row numbers taken and returned here are relative to the view, while the
 * dataset counts virtual rows.
 */
#include "db/data_link.h"

#include "db/data_source.h"

#include <algorithm>

TDataLink::~TDataLink()
{
    if (!source_) return;
    try {
        SetDataSource(nullptr);
    } catch (...) {
        // Shrinking the dataset's window reads nothing; a destructor must not raise anyway.
    }
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == source_) return;
    if (source_) source_->removeLink(this);
    if (source) source->addLink(this);
}

TDataSet* TDataLink::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

bool TDataLink::Editing() const
{
    return editing_;
}

bool TDataLink::Active() const
{
    return active_;
}

void TDataLink::SetBufferCount(int count)
{
    bufferCount_ = std::max(1, count);
    if (TDataSet* ds = DataSet(); ds && ds->Active()) ds->syncWindow();
}

int TDataLink::RecordCount() const
{
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return 0;
    // The view may run past the end: with 10 virtual rows, firstRecord_ 7 and bufferCount_ 5, it
    // holds 3 rows.
    return std::clamp(ds->virtualCount() - firstRecord_, 0, bufferCount_);
}

int TDataLink::ActiveRecord() const
{
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return 0;
    int row = ds->displayRow_ >= 0 ? ds->displayRow_ : ds->current_;
    return std::max(0, row - firstRecord_);
}

void TDataLink::SetActiveRecord(int row)
{
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return;
    int virtualRow = firstRecord_ + row;
    // A displayRow_ of -1 means that reads follow the current record. With firstRecord_ 7, row 2
    // selects virtual row 9.
    ds->setDisplayRow(virtualRow == ds->current_ ? -1 : virtualRow);
}

bool TDataLink::Edit()
{
    TDataSet* ds = DataSet();
    if (active_ && ds && !editing_) ds->Edit();
    return editing_;
}

void TDataLink::UpdateRecord()
{
    // While UpdateData writes the consumer's value, the field change it causes must not come back
    // as RecordChanged.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::activeChanged(bool active)
{
    TDataSet* ds = DataSet();
    bool editing = active && ds && (ds->State() == dsEdit || ds->State() == dsInsert);
    if (active != active_) {
        active_ = active;
        if (active && ds) firstRecord_ = std::max(0, ds->current_);
        ActiveChanged();
    }
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
    StateChanged();
}

void TDataLink::dataEvent(TDataEvent event, TField* field, int distance)
{
    if (!active_) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!updating_) RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(distance); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deUpdateState: break;
    }
}
