// An application server in memory: tables by provider name, answered as data packets, and
// deltas applied to them by key, so that a second client sees what the first applied. It
// can be told to refuse given changes or to fail outright.
#pragma once

#include "db/app_server.h"

#include <map>
#include <optional>
#include <vector>

class FakeAppServer : public IAppServer {
public:
    struct Table {
        std::vector<TPacketColumn> columns;
        std::vector<std::vector<Variant>> rows;
    };

    std::map<UnicodeString, Table> tables;

    // Refusals by index in the next delta, with the server's message.
    std::map<int, UnicodeString> refuse;
    std::optional<UnicodeString> failNext;  // the next call raises EServerError

    int getCalls = 0;
    UnicodeString lastCommandText;
    std::vector<Variant> lastParams;
    TDelta lastDelta;

    TDataPacket GetRecords(const UnicodeString& providerName, const UnicodeString& commandText,
                           const TParams& params) override;
    using IAppServer::ApplyUpdates;
    TApplyResult ApplyUpdates(const UnicodeString& providerName, const TDeltaSource& delta,
                              int maxErrors) override;

private:
    void failIfTold();
    static void applyRow(Table& table, const TDeltaRow& row);
};
