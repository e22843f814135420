// TClientDataSet: rows fetched from a provider of the application server and held in memory,
// with a log of the changes made since, which ApplyUpdates sends back as a delta.
#pragma once

#include "db/app_server.h"
#include "db/change_log.h"
#include "db/dataset.h"
#include "db/params.h"
#include "db/record_store.h"
#include "rtl/exceptions.h"

#include <functional>
#include <optional>

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* owner) : TDataSet(owner) {}
    ~TClientDataSet() override;

    UnicodeString ProviderName;
    virtual UnicodeString CommandText() const { return commandText_; }
    virtual void SetCommandText(UnicodeString text) { commandText_ = std::move(text); }
    TParams Params;

    // Not owned. A server that is a component is forgotten when it is freed.
    IAppServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(IAppServer* server);

    // Changes made since the rows were fetched or last applied.
    int ChangeCount() const { return log_.Count(); }
    bool UpdatesPending() const { return log_.Count() > 0; }
    // Sends the changes; those the server took leave the log, the failed ones stay, and the
    // answer is how many failed. Each failure the server names goes to OnReconcileError;
    // without a handler, EReconcileError is raised with the first one's message instead.
    int ApplyUpdates(int maxErrors);
    using TReconcileErrorEvent =
        std::function<void(TClientDataSet&, const EReconcileError&, TUpdateKind)>;
    TReconcileErrorEvent OnReconcileError;
    // Undoes every logged change.
    void CancelUpdates();
    // Takes the changes as the new original rows, without sending them.
    void MergeChangeLog();
    // Fetches the rows again, keeping the current position; refused while changes are pending.
    void Refresh();
    // Drops the record being edited and every pending change, and fetches the rows again:
    // the server's current rows in their place.
    void RevertToServer();
    // Opens on another command text. The rows are fetched before the dataset closes, so a
    // fetch that fails leaves it open on the rows it had, with its command text.
    void Requery(UnicodeString commandText);
    // The delta that ApplyUpdates would send.
    TDelta Delta() const;

    // Memory held by the rows, for measurements.
    size_t DataBytes() const
    {
        return store_.BytesHeld() + store_.RowCount() * sizeof(RecordStore::Location);
    }

protected:
    void openStorage() override;
    void closeStorage() override;
    int storageCount() const override { return static_cast<int>(store_.RowCount()); }
    void loadRecord(int row, RecordBuffer& buffer) const override;
    void storeRecord(int row, const RecordBuffer& buffer, bool inserted) override;
    void removeRecord(int row) override;
    FieldCell storedCell(int row, const TField& field) const override;

private:
    void bindFields();
    RecordStore fetch();
    void createFieldsFromColumns();
    IAppServer& server() const;
    Variant cellVariant(RecordStore::Location record, const TField& field) const;
    UnicodeString keyText(const ChangeLog::Entry& entry) const;
    // What the clerk reads of a failure: a row changed meanwhile is named by its key as the
    // record shows it, not as the server stores it.
    UnicodeString failureText(const TReconcileErrorInfo& error, const ChangeLog::Entry* entry) const;
    // Only what the server needs: every field of an insert; of a change or a delete, the
    // fields that find the stored row (key and "where") and the changed ones.
    void deltaRow(const ChangeLog::Entry& entry, TDeltaRow& row) const;

    UnicodeString commandText_;
    IAppServer* remoteServer_ = nullptr;
    // The same server, when it is a component: both are forgotten when it is freed.
    TComponentRef<TComponent> remoteComponent_{[this] { remoteServer_ = nullptr; }};
    RecordStore store_;
    std::optional<RecordStore> prefetched_;  // rows that Requery fetched for the next opening
    std::vector<int> columnOfField_;         // by field index; -1 for calculated fields
    std::vector<int> fieldOfColumn_;         // by column; -1 for columns without a field
    ChangeLog log_;
};
