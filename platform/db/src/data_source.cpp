/*
 * Connects one dataset to many links and relays the dataset's events to them. State changes go
 * through notifyActive, which tells links whether they are active; other events reach the source's
 * own handler first and then the links. Joining, leaving, enabling or switching datasets also
 * resizes the dataset's window, because the links' views decide which rows it holds.
 */
#include "db/data_source.h"

#include <algorithm>
#include <exception>

TDataSource::~TDataSource()
{
    for (TDataLink* link : std::vector<TDataLink*>(links_)) {
        // Cleared before the call, so that the link's hooks already find no dataset.
        link->source_ = nullptr;
        link->activeChanged(false);
    }
    links_.clear();
    if (dataSet_) dataSet_->removeDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->removeDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->addDataSource(this);
        // The window is filled before notifyActive, so links find their rows when they become
        // active.
        if (dataSet_->Active()) dataSet_->syncWindow();
    }
    notifyActive();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (dataSet_ && dataSet_->Active()) dataSet_->syncWindow();
    notifyActive();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::addLink(TDataLink* link)
{
    links_.push_back(link);
    link->source_ = this;
    bool active = dataSet_ && enabled_ && dataSet_->Active();
    if (!active) return;
    link->firstRecord_ = std::max(0, dataSet_->current_);
    // The link is joined even when computing a row it brings into view fails.
    std::exception_ptr error;
    try {
        dataSet_->syncWindow();
    } catch (...) {
        error = std::current_exception();
    }
    link->activeChanged(true);
    if (error) std::rethrow_exception(error);
}

void TDataSource::removeLink(TDataLink* link)
{
    std::erase(links_, link);
    link->source_ = nullptr;
    link->activeChanged(false);
    if (dataSet_ && dataSet_->Active()) dataSet_->syncWindow();
}

void TDataSource::notifyActive()
{
    bool active = dataSet_ && enabled_ && dataSet_->Active();
    // The loop runs over a copy because a hook may add or remove links.
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->activeChanged(active);
    if (OnStateChange) OnStateChange();
}

void TDataSource::dataEvent(TDataEvent event, TField* field, int distance)
{
    // Handled before the enabled_ test: a disabled source still reports state changes, with its
    // links told they are inactive.
    if (event == deUpdateState) {
        notifyActive();
        return;
    }
    if (!enabled_) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (OnDataChange) OnDataChange(field);
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange) OnDataChange(nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData();
        break;
    default: break;
    }
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->dataEvent(event, field, distance);
}
