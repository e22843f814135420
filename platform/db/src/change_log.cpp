/*
 * Records what happened to each changed row, one entry per row. A record's tag is its entry's
 * index plus one, and 0 means unchanged, so a row finds its entry without a search.
 */
#include "db/change_log.h"

uint32_t ChangeLog::Inserted(RecordStore::Location record)
{
    entries_.push_back({ukInsert, kNoRecord, record, 0, true});
    ++live_;
    return static_cast<uint32_t>(entries_.size());
}

uint32_t ChangeLog::Modified(uint32_t tag, RecordStore::Location before)
{
    // Later edits reuse the entry, so its original stays the version from before the first edit.
    if (tag != 0) return tag;
    entries_.push_back({ukModify, before, kNoRecord, 0, true});
    ++live_;
    return static_cast<uint32_t>(entries_.size());
}

void ChangeLog::SetCurrent(uint32_t tag, RecordStore::Location record)
{
    entries_[tag - 1].current = record;
}

void ChangeLog::Deleted(uint32_t tag, RecordStore::Location record, uint32_t row)
{
    if (tag == 0) {
        entries_.push_back({ukDelete, record, kNoRecord, row, true});
        ++live_;
        return;
    }
    Entry& e = entries_[tag - 1];
    if (e.kind == ukInsert) {
        // The dead entry keeps its place, because erasing it would shift the index behind every
        // later tag.
        e.live = false;
        --live_;
        return;
    }
    e.kind = ukDelete;
    e.current = kNoRecord;
    e.deletedAt = row;
}

void ChangeLog::Remove(const std::vector<bool>& done, RecordStore& store)
{
    std::vector<Entry> kept;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        bool keep = e.live && !(i < done.size() && done[i]);
        // Tags are renumbered as entries close up: when the first of three is done, the second's
        // tag goes from 2 to 1.
        if (e.current != kNoRecord)
            store.SetTag(e.current, keep ? static_cast<uint32_t>(kept.size() + 1) : 0);
        if (keep) kept.push_back(e);
    }
    entries_ = std::move(kept);
    live_ = static_cast<int>(entries_.size());
}
