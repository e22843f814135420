// SClientDataSet: the suite's client dataset. Its query is kept as lines in SQL; the command
// text sent to the provider is those lines, each followed by CR LF, the last one too.
#pragma once

#include <vector>

#include "db/client_dataset.h"
#include "rtl/string_list.h"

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

protected:
    void openStorage() override;

private:
    IAppServer* resolveRemoteServer() const;

    std::vector<UnicodeString> sqlWhenTextSet_;
};
