// ChangeLog: the client dataset's changes since the rows were fetched, one entry per row
// changed. A row's record carries its entry's number (its tag), so a second change of the
// same row updates the entry: an insert stays an insert, a change keeps its original values,
// a deleted insert leaves the log.
#pragma once

#include "db/db_types.h"
#include "db/record_store.h"

#include <cstdint>
#include <vector>

class ChangeLog {
public:
    static constexpr RecordStore::Location kNoRecord = UINT64_MAX;

    struct Entry {
        TUpdateKind kind = ukModify;
        RecordStore::Location original = kNoRecord;  // the row as fetched (modify, delete)
        RecordStore::Location current = kNoRecord;   // the row as it is now (insert, modify)
        uint32_t deletedAt = 0;                      // row position when deleted
        bool live = true;
    };

    int Count() const { return live_; }
    bool Empty() const { return live_ == 0; }
    const std::vector<Entry>& Entries() const { return entries_; }

    // Each returns the tag that the row's new record must carry (0: none).
    uint32_t Inserted(RecordStore::Location record);
    uint32_t Modified(uint32_t tag, RecordStore::Location before);
    void SetCurrent(uint32_t tag, RecordStore::Location record);
    void Deleted(uint32_t tag, RecordStore::Location record, uint32_t row);

    // Drops the entries whose flag is set and renumbers the rest, rewriting the tags of
    // their records in the store.
    void Remove(const std::vector<bool>& done, RecordStore& store);
    void Clear()
    {
        entries_.clear();
        live_ = 0;
    }

private:
    std::vector<Entry> entries_;
    int live_ = 0;
};
