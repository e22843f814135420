// Shared pieces of the package's tests: the movement table behind the in-memory server with
// a data source, and a connection signed in to a real server.
#pragma once

#include "db/data_source.h"
#include "movement_fixture.h"
#include "recording_dialogs.h"
#include "server_process.h"
#include "tramec/sdcom_connection.h"
#include "wire/protocol.h"

#include <gtest/gtest.h>

class SourceFixture : public MovementFixture {
protected:
    SourceFixture() { source.SetDataSet(ds); }

    DialogScope dialogs;
    TDataSource source{&owner};
};

// A fresh server with the demo data and a connection signed in as the demo user.
class ServerFixture : public ::testing::Test {
protected:
    explicit ServerFixture(const ServerProcess::Options& options = {}) : server(options)
    {
        connection.ServerGUID = Utf8ToUnicode(wire::kServerGuid);
        connection.ServerName = u"ZVexlora.ZVexloraDmr";
        connection.Open(Utf8ToUnicode(server.Address()), u"tcp", u"DEMO", u"demo");
    }

    DialogScope dialogs;
    ServerProcess server;
    SDCOMConnection connection{nullptr};
};
