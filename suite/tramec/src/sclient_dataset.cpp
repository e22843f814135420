/*
 * Keeps a client dataset tied to its remote server, its query and its save policy. The server is
 * looked up by path through the application's components just before storage opens, and again when
 * other code asks for it. The command is the last text set, unless the SQL list has been edited
 * since. With the esOnRowChange strategy each post and delete goes to the server at once.
 */
#include "tramec/sclient_dataset.h"

#include "rtl/exceptions.h"
#include "vcl/application.h"

UnicodeString SClientDataSet::CommandText() const
{
    // SetCommandText remembers the SQL lines of that moment; a difference now means they were
    // edited later, so they win over the text.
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
    if (!RemoteServerPath.empty()) {
        IAppServer* server = FindRemoteServer();
        if (!server)
            throw EDatabaseError(u"No se encuentra el servidor remoto " + RemoteServerPath + u" de " +
                                 Name());
        SetRemoteServer(server);
    }
    TClientDataSet::openStorage();
}

void SClientDataSet::posted()
{
    TClientDataSet::posted();
    if (EditStrategy == esOnRowChange) ApplyUpdates(0);
}

void SClientDataSet::deleted()
{
    TClientDataSet::deleted();
    if (EditStrategy == esOnRowChange) ApplyUpdates(0);
}

IAppServer* SClientDataSet::FindRemoteServer() const
{
    if (RemoteServerPath.empty()) return RemoteServer();
    auto dot = RemoteServerPath.find(u'.');
    // Main.Conn finds Main under the application, then Conn inside it; a path without a dot names
    // the component itself.
    TComponent* holder = Application ? Application->FindComponent(RemoteServerPath.substr(0, dot))
                                     : nullptr;
    TComponent* found = holder && dot != UnicodeString::npos
                            ? holder->FindComponent(RemoteServerPath.substr(dot + 1))
                            : holder;
    return dynamic_cast<IAppServer*>(found);
}

IAppServer* RemoteServerOf(const TDataSet* dataSet)
{
    if (auto* suite = dynamic_cast<const SClientDataSet*>(dataSet)) return suite->FindRemoteServer();
    auto* client = dynamic_cast<const TClientDataSet*>(dataSet);
    return client ? client->RemoteServer() : nullptr;
}

SClientDataSet* MakeClientDataSet(TComponent* owner, std::u16string_view name, const char16_t* provider,
                                  IAppServer* server)
{
    auto* ds = new SClientDataSet(owner);  // the owner frees it
    ds->SetName(UnicodeString(name));
    ds->ProviderName = provider;
    ds->SetRemoteServer(server);
    return ds;
}
