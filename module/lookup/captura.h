// TCaptura: the modal lookup dialog. A lookup-field button hands it a query, the columns to
// take and the fields to fill; the user picks one row and the dialog copies it out.
#pragma once

#include "db/app_server.h"
#include "db/data_source.h"
#include "rtl/string_list.h"
#include "tramec/pruvia_dbgrid.h"
#include "tramec/sclient_dataset.h"
#include "tramec/znavegador.h"
#include "tramec/zpfield.h"
#include "tramec/zs_cmb_codigo.h"
#include "tramec/zsdbqbe.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TCaptura : public TForm {
public:
    explicit TCaptura(TComponent* owner);

    void BitBtnAceptarClick(TComponent* sender);
    void Datos1DataChange(TComponent* sender, TField* field);
    void CdsTmpAfterOpen(TDataSet& dataSet);
    void FormShow(TComponent* sender);
    void CmbCamposClick(TComponent* sender);
    void edtBusquedaKeyPress(TComponent* sender, char16_t& key);
    void edtBusquedaChange(TComponent* sender);
    void SpeedButton1Click(TComponent* sender);
    void DBGrid1DblClick(TComponent* sender);

    TLabel* Label3;
    TZsCmbCodigo* CmbCampos;
    TLabel* Label4;
    TEdit* edtBusqueda;
    TLabel* Label5;
    TEdit* edtValor;
    TSpeedButton* SpeedButton1;
    TPruviaDBgrid* DBGrid1;
    TZNavegador* ZNavegador1;
    TPanel* Panel2;
    TBitBtn* BitBtnAceptar;
    TBitBtn* BitBtn2;
    TZSDBQbe* ZSDBQbe1;
    TBitBtn* BitBtn3;
    TPanel* sistemas;
    TImage* ImgPruvia;
    TLabel* Label1;
    TLabel* LblNmVersion;
    TLabel* LblVersion;
    TDataSource* Datos1;
    SClientDataSet* CdsTmp;

private:
    friend struct CapturaTestAccess;
    friend bool AbrirLupa(TZPField& Field);
    friend bool EjecutarCaptura(IAppServer* Conexion, TDataSet* DataSet, const TStringList& SQL,
                                const TStringList& Variables, const TStringList& Destino,
                                TStringList& Valores, const TStringList& Titulos,
                                const UnicodeString& Titulo);

    void loadLayout();
    void prepareRun(IAppServer* conexion, TDataSet* dataSet, const TStringList& sql,
                    const TStringList& variables, const TStringList& destino,
                    const UnicodeString& titulo);
    bool aceptarLinea(int index);
    bool tieneColumna(const UnicodeString& nombre) const;
    void asignarLookUpValue();
    void escribirDestino(const UnicodeString& destino, const UnicodeString& variable);
    void llenarCampos();

    bool FBoAbrir = false;
    TStringList FValores;
    TStringList FVariables;
    TStringList FDestino;
    TComponentRef<TDataSet> FDataSet;  // not owned; forgotten when it is freed
};

// Runs a lookup over the button; true when the user accepted a row.
bool AbrirLupa(TZPField& Field);
// One lookup run on Captura; AbrirLupa sets FBoAbrir and gCampoLupa for it first.
bool EjecutarCaptura(IAppServer* Conexion, TDataSet* DataSet, const TStringList& SQL,
                     const TStringList& Variables, const TStringList& Destino, TStringList& Valores,
                     const TStringList& Titulos, const UnicodeString& Titulo);

extern TCaptura* Captura;
// The button of the current (or last) run; not owned.
extern TZPField* gCampoLupa;
// The running button's own titles, read while the run lasts; not owned.
extern const TStringList* gSlTitulos;
extern bool gBoDobleClic;
extern UnicodeString gStBusquedaAnt;
