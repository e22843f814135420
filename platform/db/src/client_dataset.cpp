/*
 * Holds rows fetched from an application server in a packed store and logs local edits until they
 * are applied, merged or cancelled. Opening fills the store and then binds fields to columns;
 * loading, storing and building the delta all rely on the two index maps made there. An edit
 * writes a new record and points the row at it, so the log can still refer to the former one.
 * Applying sends the live log entries and drops those that succeeded, while cancelling rebuilds
 * the row list from the originals.
 */
#include "db/client_dataset.h"

#include "db/fields.h"
#include "messages.h"
#include "rtl/exceptions.h"

#include <functional>
#include <unordered_map>
#include <utility>

TClientDataSet::~TClientDataSet()
{
    closeQuietly();
}

void TClientDataSet::SetRemoteServer(IAppServer* server)
{
    remoteServer_ = server;
    // Null when the server object is not a TComponent.
    remoteComponent_ = dynamic_cast<TComponent*>(server);
}

IAppServer& TClientDataSet::server() const
{
    if (!remoteServer_) raiseDatabaseError(dbmsg::noRemoteServer(this));
    if (ProviderName.empty()) raiseDatabaseError(dbmsg::noProviderName(this));
    return *remoteServer_;
}

// ---- Opening ----

RecordStore TClientDataSet::fetch()
{
    TDataPacket packet = server().GetRecords(ProviderName, CommandText(), Params);
    return std::move(packet.Store());
}

void TClientDataSet::openStorage()
{
    // Rows that Requery fetched ahead are used once; the exchange empties prefetched_, so the next
    // opening asks the server again.
    store_ = prefetched_ ? std::move(*std::exchange(prefetched_, std::nullopt)) : fetch();
    log_.Clear();
    try {
        bindFields();
    } catch (...) {
        // Binding fails when a field has no column; the store and maps are emptied so that no
        // half-bound state remains.
        closeStorage();
        throw;
    }
}

void TClientDataSet::closeStorage()
{
    store_ = RecordStore();
    log_.Clear();
    columnOfField_.clear();
    fieldOfColumn_.clear();
}

namespace {

TField* makeField(TComponent* owner, const TPacketColumn& column)
{
    switch (column.DataType) {
    case ftSmallint:
    case ftBoolean: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftBlob: return new TBlobField(owner);
    // Takes both text types and ftUnknown; only this field needs the column's size.
    default: return new TStringField(owner, column.Size);
    }
}

}  // namespace

void TClientDataSet::createFieldsFromColumns()
{
    for (const TPacketColumn& column : store_.Columns()) {
        TField* field = makeField(this, column);  // owned by the dataset, freed at Close
        field->SetFieldName(column.Name);
        field->ProviderFlags = column.ProviderFlags;
        addAutoField(field);
    }
}

void TClientDataSet::bindFields()
{
    // Existing fields are used as they are, and none are added for other columns. With columns A,
    // B, C and fields C, A, columnOfField_ becomes {2, 0} and fieldOfColumn_ {1, -1, 0}.
    if (FieldCount() == 0) createFieldsFromColumns();
    const auto& fields = fieldList();
    columnOfField_.assign(fields.size(), -1);
    fieldOfColumn_.assign(store_.ColumnCount(), -1);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->Calculated()) continue;
        int column = store_.ColumnIndex(fields[i]->FieldName());
        if (column < 0) raiseDatabaseError(dbmsg::fieldNotFound(fields[i]->FieldName(), this));
        columnOfField_[i] = column;
        fieldOfColumn_[static_cast<size_t>(column)] = static_cast<int>(i);
    }
}

void TClientDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // Live log entries hold locations in the present store, which would mean nothing in the fresh
    // one.
    if (UpdatesPending()) raiseDatabaseError(dbmsg::changesNotSavedOnRefresh());
    RecordStore fresh = fetch();
    std::swap(store_, fresh);
    try {
        bindFields();
    } catch (...) {
        std::swap(store_, fresh);
        // The failed attempt has already overwritten the maps, so they are rebuilt for the old
        // store.
        bindFields();
        throw;
    }
    resync();
}

void TClientDataSet::RevertToServer()
{
    // Must come first, since Refresh refuses to run while changes are pending.
    CancelUpdates();
    Refresh();
}

void TClientDataSet::Requery(UnicodeString commandText)
{
    UnicodeString before = CommandText();
    // Set before fetching, because fetch reads CommandText().
    SetCommandText(std::move(commandText));
    try {
        if (Active()) prefetched_ = fetch();  // an open dataset keeps its rows until these came
        Close();
        Open();
    } catch (...) {
        // Otherwise a later Open would show rows of the abandoned command. If the fetch failed,
        // the dataset is still open on its old rows; a failure in Open comes after Close, and only
        // the command text is restored.
        prefetched_.reset();
        SetCommandText(std::move(before));
        throw;
    }
}

// ---- Records ----

void TClientDataSet::loadRecord(int row, RecordBuffer& buffer) const
{
    RecordStore::Location at = store_.RowLocation(static_cast<size_t>(row));
    const auto& fields = fieldList();
    for (size_t i = 0; i < fields.size(); ++i) {
        // A calculated field has -1 here, and its cell in the buffer is left untouched.
        int column = columnOfField_[i];
        if (column >= 0)
            buffer.cells[i] = fields[i]->normalize(store_.Cell(at, static_cast<size_t>(column)));
    }
}

FieldCell TClientDataSet::storedCell(int row, const TField& field) const
{
    int column = columnOfField_[static_cast<size_t>(field.Index())];
    if (column < 0) return TDataSet::storedCell(row, field);
    return field.normalize(
        store_.Cell(store_.RowLocation(static_cast<size_t>(row)), static_cast<size_t>(column)));
}

void TClientDataSet::storeRecord(int row, const RecordBuffer& buffer, bool inserted)
{
    auto at = static_cast<size_t>(row);
    RecordStore::Location before = inserted ? ChangeLog::kNoRecord : store_.RowLocation(at);
    std::vector<const FieldCell*> cells(store_.ColumnCount(), nullptr);
    // Sized once up front, because cells keeps pointers to its elements. For an inserted row such
    // columns stay null pointers.
    std::vector<FieldCell> unseen(
        store_.ColumnCount());  // columns that no field shows keep their value
    for (size_t c = 0; c < cells.size(); ++c) {
        int field = fieldOfColumn_[c];
        if (field >= 0) {
            cells[c] = &buffer.cells[static_cast<size_t>(field)];
        } else if (!inserted) {
            unseen[c] = store_.Cell(before, c);
            cells[c] = &unseen[c];
        }
    }
    // Encoded with tag 0 because the log needs the record's location before it can give out a tag.
    // For the first edit of a row when the log has two entries, Modified returns 3, which is then
    // written into the new record.
    RecordStore::Location record = store_.Encode(cells, 0);
    uint32_t tag = inserted ? log_.Inserted(record) : log_.Modified(store_.Tag(before), before);
    log_.SetCurrent(tag, record);
    store_.SetTag(record, tag);
    if (inserted)
        store_.InsertRow(at, record);
    else
        store_.SetRow(at, record);
}

void TClientDataSet::removeRecord(int row)
{
    auto at = static_cast<size_t>(row);
    RecordStore::Location record = store_.RowLocation(at);
    // Logged with the row's position before removal, which CancelUpdates uses to put it back.
    log_.Deleted(store_.Tag(record), record, static_cast<uint32_t>(row));
    store_.RemoveRow(at);
}

// ---- Change log ----

Variant TClientDataSet::cellVariant(RecordStore::Location record, const TField& field) const
{
    // The field must have a column: the -1 of a calculated field would turn into a huge index.
    auto column = static_cast<size_t>(columnOfField_[static_cast<size_t>(field.Index())]);
    return field.VariantOf(field.normalize(store_.Cell(record, column)));
}

// The key fields of a change, as the record showed them when it was fetched.
UnicodeString TClientDataSet::keyText(const ChangeLog::Entry& entry) const
{
    // An inserted row has no original, so its current version supplies the key.
    RecordStore::Location record = entry.kind == ukInsert ? entry.current : entry.original;
    UnicodeString text;
    const auto& fields = fieldList();
    for (size_t i = 0; i < fields.size(); ++i) {
        int column = columnOfField_[i];
        if (column < 0 || !fields[i]->ProviderFlags.Contains(pfInKey)) continue;
        const TField& f = *fields[i];
        dbmsg::appendKeyValue(
            text, f.DisplayLabel(),
            f.DisplayTextOf(f.normalize(store_.Cell(record, static_cast<size_t>(column)))));
    }
    return text;
}

void TClientDataSet::deltaRow(const ChangeLog::Entry& entry, TDeltaRow& row) const
{
    row.UpdateKind = entry.kind;
    const auto& fields = fieldList();
    size_t count = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        int column = columnOfField_[i];
        if (column < 0) continue;  // calculated fields exist only here
        const TField& f = *fields[i];
        // Compares stored cells, so a value edited and then set back counts as unchanged. For a
        // deletion this is false throughout, and only the fields that find the row are sent.
        bool changed = entry.kind == ukInsert ||
                       (entry.kind == ukModify &&
                        !(store_.Cell(entry.original, static_cast<size_t>(column)) ==
                          store_.Cell(entry.current, static_cast<size_t>(column))));
        bool findsRow = f.ProviderFlags.Contains(pfInWhere) || f.ProviderFlags.Contains(pfInKey);
        if (!changed && !findsRow) continue;
        // Elements left in row from an earlier call are overwritten and the surplus is cut at the
        // end: after a row of five fields, one of three reuses the first three.
        if (count == row.Fields.size()) row.Fields.emplace_back();
        TDeltaField& d = row.Fields[count++];
        d.FieldName = f.FieldName();
        d.ProviderFlags = f.ProviderFlags;
        d.OldValue = entry.kind == ukInsert ? Variant() : cellVariant(entry.original, f);
        // An empty Variant means unchanged, whereas a field changed to no value gives Null.
        d.NewValue = changed ? cellVariant(entry.current, f) : Variant();
    }
    row.Fields.resize(count);
}

namespace {

// The live entries of a change log, each row read from the record store when it is sent.
class LogDelta final : public TDeltaSource {
public:
    using ReadRow = std::function<void(size_t entry, TDeltaRow& out)>;
    LogDelta(std::vector<size_t> entries, ReadRow read)
        : entries_(std::move(entries)), read_(std::move(read))
    {}
    size_t RowCount() const override { return entries_.size(); }
    void Row(size_t index, TDeltaRow& out) const override { read_(entries_[index], out); }
    // Turns a row number of the delta into a log index: with entries 0 and 2 live, row 1 is entry
    // 2.
    size_t Entry(size_t index) const { return entries_[index]; }

private:
    std::vector<size_t> entries_;
    ReadRow read_;
};

}  // namespace

TDelta TClientDataSet::Delta() const
{
    std::vector<size_t> live;
    for (size_t i = 0; i < log_.Entries().size(); ++i)
        if (log_.Entries()[i].live) live.push_back(i);
    return ReadDelta(LogDelta(std::move(live),
                              [this](size_t e, TDeltaRow& out) { deltaRow(log_.Entries()[e], out); }));
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    checkActive();
    CheckBrowseMode();
    // With nothing to send, no server or provider name is required.
    if (log_.Empty()) return 0;
    IAppServer& s = server();
    const auto& entries = log_.Entries();
    std::vector<size_t> live;
    live.reserve(static_cast<size_t>(log_.Count()));
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].live) live.push_back(i);
    LogDelta delta(std::move(live),
                   [this](size_t e, TDeltaRow& out) { deltaRow(log_.Entries()[e], out); });
    TApplyResult result = s.ApplyUpdates(ProviderName, delta, maxErrors);
    // Without a commit no row counts as done. With one, every row does except those named in an
    // error: three rows with an error on row 1 give true, false, true.
    std::vector<bool> done(entries.size(), false);
    if (result.Committed) {
        for (size_t i = 0; i < delta.RowCount(); ++i) done[delta.Entry(i)] = true;
        for (const TReconcileErrorInfo& e : result.Errors)
            if (e.Row >= 0 && static_cast<size_t>(e.Row) < delta.RowCount())
                done[delta.Entry(static_cast<size_t>(e.Row))] = false;
    }
    struct Failure {
        UnicodeString text;
        TUpdateKind kind;
    };
    // Texts and kinds are copied out now, because Remove replaces the entries that these pointers
    // refer to.
    std::vector<Failure> failures;
    for (const TReconcileErrorInfo& e : result.Errors) {
        const bool known = e.Row >= 0 && static_cast<size_t>(e.Row) < delta.RowCount();
        const ChangeLog::Entry* entry = known ? &entries[delta.Entry(static_cast<size_t>(e.Row))]
                                              : nullptr;
        failures.push_back({failureText(e, entry), entry ? entry->kind : ukModify});
    }
    // Keeps a refused update from passing silently when the server gave no error. Entry(0) exists
    // because the log was not empty.
    if (failures.empty() && !result.Committed)
        failures.push_back({dbmsg::changesNotApplied(), entries[delta.Entry(0)].kind});
    // Counts rows that stay in the log, not errors, so two errors on one row count once.
    int failed = 0;
    for (size_t i = 0; i < delta.RowCount(); ++i) failed += done[delta.Entry(i)] ? 0 : 1;
    log_.Remove(done, store_);
    announceState();
    if (failures.empty()) return failed;
    // By now the log is already settled, so the exception leaves the finished rows out of it and
    // the failed ones pending.
    if (!OnReconcileError) throw EReconcileError(failures.front().text);
    for (const Failure& f : failures) OnReconcileError(*this, EReconcileError(f.text), f.kind);
    return failed;
}

UnicodeString TClientDataSet::failureText(const TReconcileErrorInfo& error,
                                          const ChangeLog::Entry* entry) const
{
    if (error.Kind == rkRowChanged && entry) return dbmsg::rowChanged(keyText(*entry));
    return error.Message;
}

void TClientDataSet::MergeChangeLog()
{
    // Marking all entries done clears the tags and keeps the rows as they stand, so the current
    // values become the new baseline.
    std::vector<bool> all(log_.Entries().size(), true);
    log_.Remove(all, store_);
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    Cancel();
    if (log_.Empty()) return;
    auto& rows = store_.Rows();
    // Entries know records only by location, so this finds the row that shows each one. It is
    // built before any row changes, and inserted rows are only marked for dropping, so the indexes
    // hold throughout the loop.
    std::unordered_map<RecordStore::Location, size_t> rowOf;
    rowOf.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) rowOf.emplace(rows[r], r);
    std::vector<bool> drop(rows.size(), false);
    const auto& entries = log_.Entries();
    for (const ChangeLog::Entry& e : entries) {
        if (!e.live || e.kind == ukDelete) continue;
        size_t r = rowOf.at(e.current);
        if (e.kind == ukInsert)
            drop[r] = true;
        else
            rows[r] = e.original;
    }
    std::vector<RecordStore::Location> kept;
    kept.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        if (!drop[r]) kept.push_back(rows[r]);
    // Undone in reverse order, each deleted row goes back where it was when it was deleted.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (!e->live || e->kind != ukDelete) continue;
        // Take unedited rows A, B, C with A and then B deleted, both at row 0: B goes back first,
        // then A in front of it. The limit matters when inserted rows were dropped: with X
        // inserted before A, B and B deleted at row 2, only A is left, so B goes to 1.
        size_t at = std::min<size_t>(e->deletedAt, kept.size());
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), e->original);
    }
    rows = std::move(kept);
    // The restored originals carry tag 0, since an entry is opened with an original only for an
    // untagged record, so no tags need resetting.
    log_.Clear();
    resync();
    announceState();
}
