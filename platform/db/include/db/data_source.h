// TDataSource: joins data links to a dataset and reports its changes.
#pragma once

#include "db/data_link.h"
#include "db/dataset.h"

#include <functional>
#include <vector>

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* owner) : TComponent(owner) {}
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TDataSetState State() const;

    // A record changed, a field changed (with the field), the dataset scrolled or opened.
    std::function<void(TField* field)> OnDataChange;
    std::function<void()> OnStateChange;
    std::function<void()> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;

    void addLink(TDataLink* link);
    void removeLink(TDataLink* link);
    void dataEvent(TDataEvent event, TField* field, int distance);
    void notifyActive();
    const std::vector<TDataLink*>& links() const { return links_; }

    TComponentRef<TDataSet> dataSet_;  // the dataset also clears it, telling the links
    std::vector<TDataLink*> links_;
    bool enabled_ = true;
};
