// TZPField: a lookup-field button. It carries everything one lookup needs; its click only
// raises OnClick, whose handler runs the lookup with it.
#pragma once

#include "db/app_server.h"
#include "db/dataset.h"
#include "rtl/string_list.h"
#include "vcl/buttons.h"

class TZPField : public TSpeedButton {
public:
    explicit TZPField(TComponent* owner);

    TStringList SQL;
    TStringList Variables;
    TStringList Destino;
    TStringList Titulos;
    TStringList Valores;
    UnicodeString Titulo;
    UnicodeString LookUpField;
    UnicodeString LookUpValue;
    UnicodeString DataBaseName;

    // The destination dataset; not owned, forgotten when it is freed.
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // The link to the application server: the remote server of DataSet when that is a
    // client dataset (a suite dataset's by its path, also before it has opened); null
    // otherwise.
    IAppServer* Conexion() const;

private:
    TComponentRef<TDataSet> dataSet_;
};
