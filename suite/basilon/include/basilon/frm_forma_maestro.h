// TfrmFormaMaestro: the suite's master form. A module's window derives from it and replaces
// the two handlers bound by name, FormCreate and cmbEmpresaChange, calling these in turn.
#pragma once

#include "db/data_source.h"
#include "tramec/pruvia_dbgrid.h"
#include "tramec/sclient_dataset.h"
#include "tramec/sdcom_connection.h"
#include "tramec/zdataset_log.h"
#include "tramec/znavegador.h"
#include "tramec/znotas.h"
#include "tramec/zs_cmb_codigo.h"
#include "tramec/zsdbqbe.h"
#include "vcl/app_events.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

class TfrmFormaMaestro : public TForm {
public:
    explicit TfrmFormaMaestro(TComponent* owner);

    // Bound to the form's creation and to the company box's change by name.
    virtual void FormCreate(TComponent* sender);
    virtual void cmbEmpresaChange(TComponent* sender);
    // What a pick in the company box runs: the change, then the records' names again.
    void CompanyChosen(TComponent* sender);

    // The host's resize requests: the first integer is the width, the second the height, of
    // the whole window as the host embeds it (menu bar included).
    void CambiarTamano(int width, int height);
    void CambiarAltura(int height);

    void FormCloseQuery(TComponent* sender, bool& canClose);
    // The grid and the detail view share one place; one of them shows at a time.
    void ShowDetail(bool detail);
    // The condition that restricts the records to the current company.
    UnicodeString CompanyCondition() const;

    TPanel* PnlFrmPrncpal;
    TPanel* Panel2;
    TPanel* PnlGrdFrm;
    TPruviaDBgrid* DBGFrm;
    TScrollBox* ScBFrm;
    TPanel* pnlAuditor;
    TPanel* PnlStatus;
    TGridPanel* GridPanel1;
    TPanel* PnlPruvia;
    TImage* ImgPruvia;
    TPanel* PnlMenu;
    TSpeedButton* spbReporte;
    TSpeedButton* spbPreview;
    TZSDBQbe* DBQbe1;
    TZNotas* NotasPruvia;
    TZNavegador* ZNvgdrFrm;
    TZsCmbCodigo* cmbEmpresa;
    TMainMenu* MMnFrm;
    TMenuItem* Archivo1;
    TMenuItem* Imprimir3;
    TMenuItem* PrepararPgina1;
    TMenuItem* Imprimir1;
    TMenuItem* Exportar;
    TPopupMenu* PpMGrilla;
    TPopupMenu* PpFiltro;
    TMenuItem* ColorGrilla;
    TZDatasetLog* ZDtstLgFrm;
    SDCOMConnection* DCOMCnction;
    TApplicationEvents* ApplicationEvents;
    TSpeedButton* spbVista;
    TLabel* LblAuditor;
    TLabel* LblStatus;
    TDataSource* dtsFrm;
    TDataSource* DtsGnEmpre;
    SClientDataSet* CdsGnEmpre;
    SClientDataSet* CdsTemporal;
    SClientDataSet* CdsGnUempr;
    SClientDataSet* CdsTmpExpExcel;

private:
    void loadLayout();
    void signIn();
    void fillCompanies();
    void selectCompany(const UnicodeString& company);
    void settleRecord();
    TClientDataSet* records() const;
    void openRecords();
    void watchDataSet();
    void updatePanels();
    void rereadRecords();

    int32_t recordsCompany_ = INT32_MIN;  // the company whose records are open
};
