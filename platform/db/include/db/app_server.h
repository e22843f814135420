// IAppServer: what a client dataset needs of the application server. The connection
// component implements it; tests use an in-memory one.
#pragma once

#include <vector>

#include "db/data_packet.h"
#include "db/params.h"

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
    virtual TDataPacket GetRecords(const UnicodeString& providerName,
                                   const UnicodeString& commandText, const TParams& params) = 0;
    // maxErrors: 0 all or nothing, -1 no limit, n: nothing kept when more than n rows fail.
    virtual TApplyResult ApplyUpdates(const UnicodeString& providerName, const TDelta& delta,
                                      int maxErrors) = 0;
};
