// SClientDataSet: the suite's client dataset. Its query is kept as lines in SQL; the command
// text sent to the provider is those lines, each followed by CR LF, the last one too.
#pragma once

#include "db/client_dataset.h"
#include "rtl/string_list.h"

#include <vector>

class SClientDataSet : public TClientDataSet {
public:
    explicit SClientDataSet(TComponent* owner) : TClientDataSet(owner) {}

    TStringList SQL;
    UnicodeString SMainTable;
    bool SAuditFields = false;
    int Company = 0;

    // The lines of SQL, unless a command text was set directly after SQL last changed: that
    // text then goes to the provider as it was given.
    UnicodeString CommandText() const override;
    void SetCommandText(UnicodeString text) override;

    // A remote server named by its path from the application, "Form.Component", as a form
    // of the suite names the connection of another form. It is looked up at each opening,
    // so the dataset may exist before the form that holds the connection.
    UnicodeString RemoteServerPath;
    // The server an opening would use: the one at RemoteServerPath when a path is given,
    // else RemoteServer(); null when there is none.
    IAppServer* FindRemoteServer() const;

    // When changes go to the server: kept in the change log until ApplyUpdates, or sent as
    // each record is posted or deleted (the suite's forms work that way). A change the server
    // refuses stays pending either way.
    enum TEditStrategy : uint8_t { esOnManualSubmit, esOnRowChange };
    TEditStrategy EditStrategy = esOnManualSubmit;

protected:
    void openStorage() override;
    void posted() override;
    void deleted() override;

    std::vector<UnicodeString> sqlWhenTextSet_;
};

// The application server a dataset reaches: a suite dataset's FindRemoteServer, a client
// dataset's RemoteServer; null for any other dataset or none.
IAppServer* RemoteServerOf(const TDataSet* dataSet);

// A suite dataset of a form's layout: owned and named, with its provider on the server.
SClientDataSet* MakeClientDataSet(TComponent* owner, std::u16string_view name, const char16_t* provider,
                                  IAppServer* server);
