// IAppServer: what a client dataset needs of the application server. The connection
// component implements it; tests use an in-memory one.
#pragma once

#include "db/data_packet.h"
#include "db/params.h"

#include <vector>

// One field of a change: old value (Empty for an insert), new value (Empty when unchanged
// or deleted; Null when emptied).
struct TDeltaField {
    UnicodeString FieldName;
    TProviderFlags ProviderFlags;
    Variant OldValue;
    Variant NewValue;
};

struct TDeltaRow {
    TUpdateKind UpdateKind = ukModify;
    std::vector<TDeltaField> Fields;
};

using TDelta = std::vector<TDeltaRow>;

// A delta read one row at a time, so that sending a large one never holds all of it.
class TDeltaSource {
public:
    virtual ~TDeltaSource() = default;
    virtual size_t RowCount() const = 0;
    // Fills in row `index`, reusing what out holds.
    virtual void Row(size_t index, TDeltaRow& out) const = 0;
};

// A delta held whole.
class TDeltaRows final : public TDeltaSource {
public:
    explicit TDeltaRows(const TDelta& rows) : rows_(rows) {}
    size_t RowCount() const override { return rows_.size(); }
    void Row(size_t index, TDeltaRow& out) const override { out = rows_[index]; }

private:
    const TDelta& rows_;
};

inline TDelta ReadDelta(const TDeltaSource& source)
{
    TDelta rows(source.RowCount());
    for (size_t i = 0; i < rows.size(); ++i) source.Row(i, rows[i]);
    return rows;
}

enum TReconcileKind : uint8_t { rkRowChanged, rkDuplicateKey, rkRefused };

struct TReconcileErrorInfo {
    int Row = 0;  // index in the delta
    TReconcileKind Kind = rkRefused;
    UnicodeString Message;
};

struct TApplyResult {
    bool Committed = true;  // false: nothing of the delta was kept
    int AppliedCount = 0;
    std::vector<TReconcileErrorInfo> Errors;
};

class IAppServer {
public:
    virtual ~IAppServer() = default;

    // The rows of the provider for the command text (may be empty) and the parameters.
    // May raise EServerError or EConnectionError.
    virtual TDataPacket GetRecords(const UnicodeString& providerName, const UnicodeString& commandText,
                                   const TParams& params) = 0;
    // maxErrors: 0 all or nothing, -1 no limit, n: nothing kept when more than n rows fail.
    virtual TApplyResult ApplyUpdates(const UnicodeString& providerName, const TDeltaSource& delta,
                                      int maxErrors) = 0;
    TApplyResult ApplyUpdates(const UnicodeString& providerName, const TDelta& delta, int maxErrors)
    {
        return ApplyUpdates(providerName, TDeltaRows(delta), maxErrors);
    }
};
