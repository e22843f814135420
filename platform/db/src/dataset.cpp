/*
 * Keeps a cursor over stored records, with a window of buffered rows around it, and runs the
 * browse, edit and insert states. Derived storage supplies rows by index; a record being inserted
 * exists only in the window, so positions are virtual rows that count it as well. Moves and
 * changes set current_, call syncWindow to hold the rows the links view, and then send an event
 * through the sources to the links. Field reads and writes go through the window buffers, or
 * through calcBuffer_ while calculated fields are computed. Moving, inserting and locating first
 * call CheckBrowseMode to finish a pending edit.
 */
#include "db/dataset.h"

#include "db/data_link.h"
#include "db/data_source.h"
#include "messages.h"
#include "rtl/exceptions.h"
#include "rtl/scoped_rollback.h"
#include "rtl/sysutils.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

bool textMatches(std::string_view value, std::string_view key, TLocateOptions options)
{
    // A partial key compares only the start of the value: key "Mar" matches "Martinez" because the
    // value is cut to three bytes.
    if (options.Contains(loPartialKey)) value = value.substr(0, key.size());
    return options.Contains(loCaseInsensitive) ? AnsiSameText(value, key) : value == key;
}

std::vector<UnicodeString> splitKeyFields(std::u16string_view text)
{
    std::vector<UnicodeString> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos) end = text.size();
        UnicodeString name = Trim(text.substr(start, end - start));
        // Blank names are dropped, so "A; B;" yields A and B.
        if (!name.empty()) names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

// The key value as a cell comparable with the field's cells.
FieldCell keyCell(const TField& field, const Variant& value)
{
    if (value.IsNull() || value.IsEmpty()) return FieldCell{};
    if (field.CellKind() == FieldCell::Bytes)
        return FieldCell::ofBytes(UnicodeToAnsi(value.AsString()));
    return FieldCell::ofReal(value.AsFloat());
}

double numberOf(const FieldCell& cell)
{
    // keyCell makes non-text keys real numbers, so integer cells are widened to match: a stored 7
    // equals a key of 7.0.
    return cell.kind == FieldCell::Int ? static_cast<double>(cell.i) : cell.r;
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner)
{}

TDataSet::~TDataSet()
{
    // The derived class has closed its storage already; only the references are left.
    state_ = dsInactive;
    window_.clear();
    for (TDataSource* source : std::vector<TDataSource*>(sources_)) {
        // The pointer is cleared first, so notifyActive works out that the source is inactive.
        source->dataSet_ = nullptr;
        source->notifyActive();
    }
    sources_.clear();
    // The fields are only unlinked here, not deleted.
    for (TField* field : fields_) {
        field->dataSet_ = nullptr;
        field->index_ = -1;
    }
    fields_.clear();
}

void TDataSet::raiseDatabaseError(const UnicodeString& message) const
{
    throw EDatabaseError(message);
}

void TDataSet::checkActive() const
{
    if (!Active()) raiseDatabaseError(dbmsg::dataSetClosed(this));
}

void TDataSet::checkInactive() const
{
    if (Active()) raiseDatabaseError(dbmsg::dataSetOpen(this));
}

// ---- Fields ----

void TDataSet::attachField(TField* field)
{
    checkInactive();
    field->dataSet_ = this;
    field->index_ = static_cast<int>(fields_.size());
    fields_.push_back(field);
}

void TDataSet::detachField(TField* field)
{
    // Record buffers are laid out by field position: an open dataset cannot lose a field.
    if (Active()) closeQuietly();
    std::erase(fields_, field);
    field->dataSet_ = nullptr;
    field->index_ = -1;
    // Later fields move down to stay in step with their place in fields_: removing index 1 of
    // three turns index 2 into 1.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int>(i);
}

void TDataSet::addAutoField(TField* field)
{
    field->autoCreated_ = true;
    attachField(field);
}

void TDataSet::freeAutoFields()
{
    // Gathered before any is deleted, so the walk over fields_ is over even if a deletion alters
    // that vector.
    std::vector<TField*> made;
    for (TField* f : fields_)
        if (f->autoCreated_) made.push_back(f);
    for (TField* f : made) delete f;
}

bool TDataSet::hasPersistentFields() const
{
    return std::any_of(fields_.begin(), fields_.end(), [](TField* f) { return !f->autoCreated_; });
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount()) throw EListError(dbmsg::fieldIndexOutOfRange(index, this));
    return fields_[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(std::u16string_view name) const
{
    for (TField* f : fields_)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField& TDataSet::FieldByName(std::u16string_view name) const
{
    if (TField* f = FindField(name)) return *f;
    throw EDatabaseError(dbmsg::fieldNotFound(name, this));
}

TDataSet::RecordBuffer* TDataSet::activeBuffer()
{
    // A record being computed takes precedence over the row a link has chosen to read, and that
    // row over the current one. The result is null when the dataset is inactive or the row lies
    // outside the window.
    if (calcBuffer_) return calcBuffer_;
    if (state_ == dsInactive) return nullptr;
    return windowBuffer(displayRow_ >= 0 ? displayRow_ : current_);
}

const TDataSet::RecordBuffer* TDataSet::activeBuffer() const
{
    return const_cast<TDataSet*>(this)->activeBuffer();
}

const FieldCell* TDataSet::readCell(const TField& field) const
{
    const RecordBuffer* buffer = activeBuffer();
    if (!buffer || field.index_ < 0) return nullptr;
    return &buffer->cells[static_cast<size_t>(field.index_)];
}

void TDataSet::checkWritable(const TField& field) const
{
    // While calculated fields are being computed, only those fields may be written; at other times
    // the dataset must be editing or inserting.
    if (state_ == dsCalcFields) {
        if (!field.Calculated()) throw EDatabaseError(dbmsg::calcStateWrite(field));
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(dbmsg::notEditing(this));
    if (field.ReadOnly) throw EDatabaseError(dbmsg::readOnly(field));
}

// Writes go to the record being edited (or computed), even while a link reads another row.
TDataSet::RecordBuffer* TDataSet::writeBuffer()
{
    return calcBuffer_ ? calcBuffer_ : windowBuffer(current_);
}

void TDataSet::writeCell(TField& field, FieldCell value)
{
    checkWritable(field);
    auto index = static_cast<size_t>(field.index_);
    // The new value goes in before OnValidate runs, so the handler reads it through the field; if
    // the handler throws, the old value is put back.
    FieldCell old = std::exchange(writeBuffer()->cells[index], std::move(value));
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            // The buffer is looked up again because the handler may have changed the window.
            if (RecordBuffer* buffer = writeBuffer()) buffer->cells[index] = std::move(old);
            throw;
        }
    }
    // Writes made by OnCalcFields stop here: they neither mark the record modified nor send
    // events, and do not start another calculation.
    if (state_ == dsCalcFields) return;
    fieldChanged(field);
}

void TDataSet::fieldChanged(TField& field)
{
    if (!field.Calculated()) {
        modified_ = true;
        // Calculated fields are brought up to date before links and OnChange hear of the change.
        if (RecordBuffer* buffer = writeBuffer()) calculate(*buffer);
    }
    dataEvent(deFieldChange, &field);
    if (field.OnChange) field.OnChange(field);
}

void TDataSet::calculate(RecordBuffer& buffer)
{
    bool any = false;
    for (TField* f : fields_) {
        if (!f->Calculated()) continue;
        // Cleared even without a handler, so results of an earlier calculation do not linger.
        buffer.cells[static_cast<size_t>(f->index_)] = FieldCell{};
        any = true;
    }
    if (!OnCalcFields || !any) return;
    // For the length of the handler, the state limits writes to calculated fields and calcBuffer_
    // directs reads and writes to this buffer, which need not be the current row's.
    ScopedRollback<TDataSetState> state(state_, dsCalcFields);
    ScopedRollback<RecordBuffer*> target(calcBuffer_, &buffer);
    OnCalcFields(*this);
}

void TDataSet::checkRequiredFields() const
{
    for (TField* f : fields_)
        if (f->Required && !f->ReadOnly && !f->Calculated() && f->IsNull())
            throw EDatabaseError(dbmsg::required(*f));
}

// ---- Window ----

int TDataSet::virtualCount() const
{
    // The record being inserted counts as a row although storage does not have it yet.
    return storageCount() + (insertRow_ >= 0 ? 1 : 0);
}

int TDataSet::storageRowOf(int virtualRow) const
{
    // Rows below the pending insert are one further down than in storage. With insertRow_ 2,
    // virtual row 1 is stored row 1 and virtual row 3 is stored row 2.
    return insertRow_ >= 0 && virtualRow > insertRow_ ? virtualRow - 1 : virtualRow;
}

TDataSet::RecordBuffer* TDataSet::windowBuffer(int virtualRow)
{
    // With windowTop_ 10 and five buffers, row 12 is at index 2 and row 15 gives null.
    int at = virtualRow - windowTop_;
    if (virtualRow < 0 || at < 0 || at >= static_cast<int>(window_.size())) return nullptr;
    return &window_[static_cast<size_t>(at)];
}

const TDataSet::RecordBuffer* TDataSet::windowBuffer(int virtualRow) const
{
    return const_cast<TDataSet*>(this)->windowBuffer(virtualRow);
}

TDataSet::RecordBuffer TDataSet::readRecord(int virtualRow, std::exception_ptr& error)
{
    RecordBuffer buffer;
    buffer.cells.resize(fields_.size());
    loadRecord(storageRowOf(virtualRow), buffer);
    try {
        calculate(buffer);
    } catch (...) {
        // Only the first failure is kept. The row is still returned, so the window has no hole
        // where a calculation failed.
        if (!error) error = std::current_exception();
    }
    return buffer;
}

FieldCell TDataSet::storedCell(int row, const TField& field) const
{
    RecordBuffer buffer;
    buffer.cells.resize(fields_.size());
    // Loads the whole record into a temporary buffer, leaving the window alone. Calculated fields
    // are not computed here.
    loadRecord(row, buffer);
    return std::move(buffer.cells[static_cast<size_t>(field.index_)]);
}

template <class F>
void TDataSet::forEachLink(F&& f) const
{
    for (TDataSource* source : sources_) {
        if (!source->enabled_) continue;
        for (TDataLink* link : source->links_) f(*link);
    }
}

// The rules between cursor and window: the current row and a pending insert are both held, the
// window lies within the virtual rows, and without a current row it is empty.
bool TDataSet::windowSane() const
{
    auto held = [this](int virtualRow) { return windowBuffer(virtualRow) != nullptr; };
    if (insertRow_ >= 0 && !held(insertRow_)) return false;
    if (current_ < 0) return window_.empty() && insertRow_ < 0;
    int size = static_cast<int>(window_.size());
    return held(current_) && windowTop_ >= 0 && windowTop_ + size <= virtualCount();
}

// Keeps every link's view around the current record, then holds exactly the rows in those
// views: rows already held keep their buffers, rows coming into view are read and computed.
// A computation that fails does not stop the others; its error is raised at the end.
void TDataSet::syncWindow()
{
    // A row chosen by SetActiveRecord lasts only until the next sync.
    displayRow_ = -1;
    int count = virtualCount();
    if (current_ < 0 || count == 0) {
        window_.clear();
        windowTop_ = 0;
        assert(windowSane());
        return;
    }
    // Without links just the current row is held. Each view is made to contain current_, so the
    // union from low to high has no gaps.
    int low = current_;
    int high = current_ + 1;
    forEachLink([&](TDataLink& link) {
        int n = link.bufferCount_;
        int first = link.firstRecord_;
        if (current_ < first) first = current_;
        // Scrolls just far enough: with 10 rows, a view of 4 starting at 0 and current_ 6, the
        // view starts at 3 and shows rows 3 to 6.
        if (current_ >= first + n) first = current_ - n + 1;
        // Pulls a view back so that it is full when there are enough rows: with 5 rows, a view of
        // 4 starting at 3 moves to 1. The current row stays in it.
        if (first > count - n) first = std::max(0, count - n);
        link.firstRecord_ = first;
        low = std::min(low, first);
        high = std::max(high, std::min(count, first + n));
    });
    std::deque<RecordBuffer> fresh;
    std::exception_ptr error;
    for (int v = low; v < high; ++v) {
        // windowBuffer still looks in the old window, so windowTop_ must not change until the loop
        // has ended. A pending insert must be found here, since storage cannot supply it.
        if (RecordBuffer* held = windowBuffer(v))
            fresh.push_back(std::move(*held));
        else
            fresh.push_back(readRecord(v, error));
    }
    window_ = std::move(fresh);
    windowTop_ = low;
    assert(windowSane());
    if (error) std::rethrow_exception(error);
}

// The links hear of the change even when computing a row that came into view failed.
void TDataSet::syncAndNotify(TDataEvent event, int distance)
{
    std::exception_ptr error;
    try {
        syncWindow();
    } catch (...) {
        error = std::current_exception();
    }
    dataEvent(event, nullptr, distance);
    if (error) std::rethrow_exception(error);
}

void TDataSet::resync()
{
    // Emptying the window forces syncWindow to read the rows again instead of keeping their
    // buffers.
    window_.clear();
    int count = virtualCount();
    // Keeps the position where possible: row 9 becomes row 3 when four rows are left, and -1 when
    // none are.
    current_ = count == 0 ? -1 : std::clamp(current_, 0, count - 1);
    bof_ = eof_ = count == 0;
    syncAndNotify(deDataSetChange);
}

void TDataSet::navigate(int virtualRow, bool bof, bool eof)
{
    // Taken before current_ is overwritten; links receive it as the signed number of rows
    // scrolled.
    int distance = virtualRow - current_;
    current_ = virtualRow;
    bof_ = bof;
    eof_ = eof;
    syncAndNotify(deDataSetScroll, distance);
    fire(AfterScroll);
}

// ---- Navigation ----

void TDataSet::moveToEnd(bool last)
{
    checkActive();
    // Posts or cancels a pending edit, which may change the number of rows, so the count is taken
    // afterwards.
    CheckBrowseMode();
    fire(BeforeScroll);
    int count = virtualCount();
    // As the class library does, going to an end reads the rows in view afresh.
    window_.clear();
    if (count == 0) {
        navigate(-1, true, true);
        return;
    }
    navigate(last ? count - 1 : 0, !last, last);
}

void TDataSet::First()
{
    moveToEnd(false);
}

void TDataSet::Last()
{
    moveToEnd(true);
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (distance == 0) return 0;
    fire(BeforeScroll);
    if ((distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
    int count = virtualCount();
    if (count == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    long wanted = static_cast<long>(current_) + distance;
    // From row 3 of 10, a move of 20 wants row 23, stops at row 9 and returns 6.
    int target = static_cast<int>(std::clamp<long>(wanted, 0, count - 1));
    int moved = target - current_;
    const bool pastFirst = wanted < 0;
    // eof_ is set only by trying to go beyond the last row; landing exactly on it leaves eof_
    // false. bof_ works the same way at the start.
    const bool pastLast = wanted > count - 1;
    navigate(target, pastFirst, pastLast);
    return moved;
}

bool TDataSet::IsEmpty() const
{
    return !Active() || virtualCount() == 0;
}

int TDataSet::RecordCount() const
{
    return Active() ? storageCount() : 0;
}

int TDataSet::RecNo() const
{
    // Record numbers start at 1, so 0 stands for no current record or one not yet stored.
    if (!Active() || current_ < 0 || state_ == dsInsert) return 0;
    return current_ + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    if (recNo < 1 || recNo > virtualCount()) return;
    MoveBy(recNo - RecNo());
}

// ---- Locate ----

bool TDataSet::rowMatches(int row, const std::vector<TField*>& fields,
                          const std::vector<FieldCell>& keys, TLocateOptions options) const
{
    for (size_t k = 0; k < fields.size(); ++k) {
        FieldCell cell = storedCell(row, *fields[k]);
        const FieldCell& key = keys[k];
        // A null key matches only a null cell, and partial matching does not change that.
        if (key.isNull() || cell.isNull()) {
            if (key.isNull() != cell.isNull()) return false;
            continue;
        }
        if (key.kind == FieldCell::Bytes) {
            if (!textMatches(cell.bytes, key.bytes, options)) return false;
        } else if (numberOf(cell) != key.r) {
            return false;
        }
    }
    return true;
}

bool TDataSet::Locate(std::u16string_view keyFields, const Variant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    std::vector<TField*> fields;
    for (const UnicodeString& name : splitKeyFields(keyFields)) fields.push_back(&FieldByName(name));
    if (fields.empty()) raiseDatabaseError(dbmsg::noLocateFields());
    std::vector<FieldCell> keys;
    // A single field accepts a bare value. Several fields need an array with one value each, in
    // the order of the names; its lower bound need not be 0.
    if (fields.size() == 1 && !keyValues.IsArray()) {
        keys.push_back(keyCell(*fields[0], keyValues));
    } else {
        if (!keyValues.IsArray() ||
            keyValues.HighBound() - keyValues.LowBound() + 1 != static_cast<int>(fields.size()))
            raiseDatabaseError(dbmsg::locateValueCount(keyFields));
        for (size_t k = 0; k < fields.size(); ++k)
            keys.push_back(keyCell(*fields[k], keyValues[keyValues.LowBound() + static_cast<int>(k)]));
    }
    // Rows are scanned from the first, wherever the cursor is, and the first match wins.
    // CheckBrowseMode has ended any insert, so a storage row can serve as the virtual row for
    // navigate. Without a match the cursor does not move.
    int count = storageCount();
    for (int row = 0; row < count; ++row) {
        if (!rowMatches(row, fields, keys, options)) continue;
        fire(BeforeScroll);
        navigate(row, false, false);
        return true;
    }
    return false;
}

// ---- States ----

void TDataSet::setState(TDataSetState state)
{
    if (state == state_) return;
    // Set before the event, because links read the new state while handling it.
    state_ = state;
    dataEvent(deUpdateState);
}

void TDataSet::SetActive(bool active)
{
    if (active == Active()) return;
    if (active)
        doOpen();
    else
        doClose();
}

void TDataSet::doOpen()
{
    fire(BeforeOpen);
    try {
        openStorage();
    } catch (...) {
        freeAutoFields();
        throw;
    }
    // The window is filled before anyone hears of the opening, so that links see rows.
    state_ = dsBrowse;
    modified_ = false;
    current_ = storageCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
    forEachLink([](TDataLink& link) { link.firstRecord_ = 0; });
    try {
        syncWindow();
    } catch (...) {
        // The state is already dsBrowse here, so this also closes the storage and frees the
        // automatic fields.
        closeQuietly();
        throw;
    }
    // Set back for a moment so that setState sees a change and sends its event; the filled window
    // stays as it is.
    state_ = dsInactive;
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    fire(AfterOpen);
    if (!IsEmpty()) fire(AfterScroll);
}

void TDataSet::closeQuietly()
{
    bool wasActive = Active();
    // Goes inactive before the fields are freed, so that a detachField call made meanwhile does
    // not close the dataset again.
    state_ = dsInactive;
    window_.clear();
    windowTop_ = 0;
    current_ = insertRow_ = displayRow_ = -1;
    calcBuffer_ = nullptr;
    modified_ = false;
    bof_ = eof_ = true;
    assert(windowSane());
    if (!wasActive) return;
    closeStorage();
    freeAutoFields();
    dataEvent(deUpdateState);
}

void TDataSet::doClose()
{
    // Fires while the dataset is still open, the last chance to post an edit: closeQuietly
    // discards pending changes with the window.
    fire(BeforeClose);
    closeQuietly();
    fire(AfterClose);
}

void TDataSet::beginInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    int count = virtualCount();
    // Appending needs the last row in the window, so that the new buffer can go directly after it.
    if (append && count > 0 && current_ != count - 1) {
        current_ = count - 1;
        syncWindow();
    }
    // With 5 rows and current_ 2, an insert takes virtual row 2 and pushes the old row 2 to 3,
    // while an append takes row 5.
    int at = append ? count : std::max(current_, 0);
    RecordBuffer fresh;
    fresh.cells.resize(fields_.size());
    if (window_.empty()) windowTop_ = at;
    // The buffer goes in before syncWindow runs, which then finds the new row held and does not
    // ask storage for it.
    window_.insert(window_.begin() + (at - windowTop_), std::move(fresh));
    insertRow_ = at;
    current_ = at;
    bof_ = eof_ = false;
    syncWindow();
    setState(dsInsert);
    modified_ = false;
    try {
        fire(OnNewRecord);
    } catch (...) {
        // A failing new-record handler undoes the insert, and the dataset returns to browsing.
        abandonInsert();
        setState(dsBrowse);
        throw;
    }
    // What the new-record handler set is the record's starting point, not a change.
    modified_ = false;
    dataEvent(deDataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::abandonInsert()
{
    window_.erase(window_.begin() + (insertRow_ - windowTop_));
    int at = insertRow_;
    insertRow_ = -1;
    modified_ = false;
    int count = virtualCount();
    // The cursor goes to the row that followed the insert, or to the last one: giving up an append
    // at row 5 leaves it on row 4.
    current_ = count == 0 ? -1 : std::min(at, count - 1);
    bof_ = eof_ = count == 0;
    syncWindow();
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // There is no record to edit in an empty dataset, so a new one is started.
    if (virtualCount() == 0) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    setState(dsEdit);
    modified_ = false;
    dataEvent(deRecordChange);
    fire(AfterEdit);
}

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert) raiseDatabaseError(dbmsg::notEditing(this));
    dataEvent(deUpdateRecord);
}

void TDataSet::Post()
{
    checkActive();
    // Links write their pending values into the buffer first, so that BeforePost and the
    // required-field check see them.
    UpdateRecord();
    fire(BeforePost);
    checkRequiredFields();
    bool inserting = state_ == dsInsert;
    // If storing throws, nothing below runs: the dataset stays in its editing state with the
    // buffer intact.
    storeRecord(inserting ? insertRow_ : storageRowOf(current_), *windowBuffer(current_), inserting);
    // The pending row now counts as a stored one, so 5 stored rows plus 1 pending become 6 stored.
    // This has to happen before links are told.
    insertRow_ = -1;
    modified_ = false;
    assert(windowSane());
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    posted();
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    fire(BeforeCancel);
    bool inserting = state_ == dsInsert;
    setState(dsBrowse);
    std::exception_ptr error;
    if (inserting) {
        try {
            abandonInsert();
        } catch (...) {
            error = std::current_exception();
        }
    } else {
        // The record is read again from storage, which also computes it again.
        *windowBuffer(current_) = readRecord(current_, error);
    }
    assert(windowSane());
    modified_ = false;
    dataEvent(deDataSetChange);
    // Raised after the links were told, and AfterCancel does not fire in that case.
    if (error) std::rethrow_exception(error);
    fire(AfterCancel);
}

void TDataSet::Delete()
{
    checkActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (virtualCount() == 0) raiseDatabaseError(dbmsg::emptyOnDelete(this));
    fire(BeforeDelete);
    fire(BeforeScroll);
    // Storage goes first: if it refuses, the window and the cursor are still unchanged.
    removeRecord(storageRowOf(current_));
    // Removing the buffer moves the held rows below up by one, matching their new virtual rows, so
    // they need not be read again.
    window_.erase(window_.begin() + (current_ - windowTop_));
    modified_ = false;
    setState(dsBrowse);
    int count = virtualCount();
    // The cursor lands on the row that followed, on the new last row if the last was deleted, or
    // at -1 when none remain.
    current_ = std::min(current_, count - 1);
    bof_ = eof_ = count == 0;
    syncAndNotify(deDataSetChange);
    deleted();
    fire(AfterScroll);
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    // Links hear this first and may end the edit themselves, so the state is tested only
    // afterwards.
    dataEvent(deCheckBrowseMode);
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Must come before the modified_ test: a link may still hold a value it has not written, and
    // writing it is what marks the record modified.
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

// ---- Data sources ----

void TDataSet::addDataSource(TDataSource* source)
{
    sources_.push_back(source);
}

void TDataSet::removeDataSource(TDataSource* source)
{
    std::erase(sources_, source);
}

void TDataSet::EnableControls()
{
    // Disabling nests: two calls need two of these before events flow again, and a surplus call
    // does nothing.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0) return;
    // The state goes first, so that links are active again when the data change arrives. That
    // single change event stands in for those dropped meanwhile.
    if (std::exchange(stateChangedWhileDisabled_, false)) dataEvent(deUpdateState);
    dataEvent(deDataSetChange);
}

void TDataSet::dataEvent(TDataEvent event, TField* field, int distance)
{
    // These two events pass even while controls are disabled, since posting depends on links
    // handing over their values. A state change is remembered for EnableControls, and the rest are
    // dropped.
    if (controlsDisabled_ > 0 && event != deUpdateRecord && event != deCheckBrowseMode) {
        if (event == deUpdateState) stateChangedWhileDisabled_ = true;
        return;
    }
    for (TDataSource* source : std::vector<TDataSource*>(sources_))
        source->dataEvent(event, field, distance);
}
