#include "tramec/sclient_dataset.h"

#include "rtl/exceptions.h"
#include "vcl/application.h"

UnicodeString SClientDataSet::CommandText() const
{
    if (SQL.Items() != sqlWhenTextSet_) return SQL.Text();
    return TClientDataSet::CommandText();
}

void SClientDataSet::SetCommandText(UnicodeString text)
{
    sqlWhenTextSet_ = SQL.Items();
    TClientDataSet::SetCommandText(std::move(text));
}

void SClientDataSet::openStorage()
{
    if (!RemoteServerPath.empty()) SetRemoteServer(resolveRemoteServer());
    TClientDataSet::openStorage();
}

IAppServer* SClientDataSet::resolveRemoteServer() const
{
    auto dot = RemoteServerPath.find(u'.');
    TComponent* holder = Application ? Application->FindComponent(RemoteServerPath.substr(0, dot))
                                     : nullptr;
    TComponent* found = holder && dot != UnicodeString::npos
                            ? holder->FindComponent(RemoteServerPath.substr(dot + 1))
                            : holder;
    if (auto* server = dynamic_cast<IAppServer*>(found)) return server;
    throw EDatabaseError(u"No se encuentra el servidor remoto " + RemoteServerPath + u" de " +
                         Name());
}
