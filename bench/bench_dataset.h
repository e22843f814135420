// A client dataset of the bench on its own connection to the server, signed in as the demo user.
#pragma once

#include "appserver/demo_data.h"
#include "db/client_dataset.h"
#include "rtl/sysutils.h"
#include "tramec/sdcom_connection.h"
#include "wire/protocol.h"

#include <string>

namespace bench {

inline void Connect(SDCOMConnection& connection, const std::string& address)
{
    connection.ServerGUID = Utf8ToUnicode(wire::kServerGuid);
    connection.ServerName = Utf8ToUnicode(wire::kProgramId);
    connection.Open(Utf8ToUnicode(address), u"tcp", Utf8ToUnicode(appserver::kDemoUser),
                    Utf8ToUnicode(appserver::kDefaultDemoPassword));
}

inline void Bind(TClientDataSet& ds, SDCOMConnection& connection, const UnicodeString& provider,
                 const std::string& query)
{
    ds.ProviderName = provider;
    ds.SetRemoteServer(&connection);
    ds.SetCommandText(Utf8ToUnicode(query));
}

}  // namespace bench
