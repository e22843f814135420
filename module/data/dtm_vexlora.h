// TDtmVexlora: the movement data module, holder of every dataset of the module.
#pragma once

#include "db/blob_field.h"
#include "db/date_time_field.h"
#include "db/float_field.h"
#include "db/integer_field.h"
#include "db/smallint_field.h"
#include "db/string_field.h"
#include "reporting/band_report.h"
#include "reporting/report_exports.h"
#include "tramec/sclient_dataset.h"
#include "vcl/forms.h"

class TDtmVexlora : public TDataModule {
public:
    explicit TDtmVexlora(TComponent* owner);

    // The rules of a movement record while it is written.
    void QryVexloraNewRecord(TDataSet& dataSet);
    void QryVexloraAfterEdit(TDataSet& dataSet);
    // The names behind the row's codes, from the auxiliary datasets.
    void QryVexloraCalcFields(TDataSet& dataSet);
    void QryVexloraTIP_APLIValidate(TField& sender);
    void QryVexloraCOD_EMPLValidate(TField& sender);
    // The listing's value request: the two variables the module supplies.
    void frxRVexloraGetValue(const UnicodeString& VarName, Variant& Value);

    SClientDataSet* QryVexlora;
    TStringField* QryVexloraACT_USUA;
    TDateTimeField* QryVexloraACT_HORA;
    TStringField* QryVexloraACT_ESTA;
    TSmallintField* QryVexloraCOD_EMPR;
    TDateTimeField* QryVexloraFEC_PROC;
    TStringField* QryVexloraTIP_APLI;
    TFloatField* QryVexloraCOD_EMPL;
    TSmallintField* QryVexloraCOD_CONC;
    TStringField* QryVexloraTIP_NOMI;
    TStringField* QryVexloraTIP_CONC;
    TStringField* QryVexloraCOD_CUEN;
    TSmallintField* QryVexloraCOD_CCOS;
    TSmallintField* QryVexloraCOD_UNES;
    TSmallintField* QryVexloraCOD_NIVE;
    TFloatField* QryVexloraNIT_TERC;
    TFloatField* QryVexloraVAL_TRAN;
    TStringField* QryVexloraNAT_TRAN;
    TStringField* QryVexloraOBS_ERVA;
    TStringField* QryVexloraTIP_REGI;
    TStringField* QryVexloraCOD_CARG;
    TStringField* QryVexloraNOM_CARG;
    TStringField* QryVexloraNIV_CARG;
    TSmallintField* QryVexloraTIP_CCOS;
    TStringField* QryVexloraDtfNmbEmpresa;
    TStringField* QryVexloraDtfNmbEmple;
    TStringField* QryVexloraDtfApeEmple;
    TStringField* QryVexloraDtfCodInte;
    TStringField* QryVexloraDtfNmbConce;
    TStringField* QryVexloraDtfNmbCuenta;
    TStringField* QryVexloraDtfNmbCCos;
    TStringField* QryVexloraDtfNmbUnida;
    TStringField* QryVexloraDtfNmbNivel;
    TStringField* QryVexloraDtfNmbTerce;
    TStringField* QryVexloraDtfApeTerce;
    TStringField* QryVexloraDtfNmbTipCcos;

    SClientDataSet* QryBiEmple;
    TStringField* QryBiEmplenom_empl;
    TStringField* QryBiEmpleape_empl;
    TStringField* QryBiEmplecod_inte;

    SClientDataSet* QryNmConce;
    TSmallintField* QryNmConcecod_conc;
    TStringField* QryNmConcenom_conc;

    SClientDataSet* QryNmBePro;
    TSmallintField* QryNmBeProcod_prov;
    TStringField* QryNmBePronom_prov;
    TStringField* QryNmBeProind_prov;

    SClientDataSet* QryNmEntid;
    TSmallintField* QryNmEntidcod_enti;
    TStringField* QryNmEntidnom_enti;

    SClientDataSet* QryNmCtaco;
    TStringField* QryNmCtaconom_cuen;
    TStringField* QryNmCtacocod_cuen;

    SClientDataSet* QryGnCCost;
    TSmallintField* QryGnCCostcod_ccos;
    TStringField* QryGnCCostnom_ccos;

    SClientDataSet* QryNmUnest;
    TSmallintField* QryNmUnestcod_unes;
    TStringField* QryNmUnestnom_unes;

    SClientDataSet* QryGnTerce;
    TStringField* QryGnTercenom_terc;
    TStringField* QryGnTerceape_terc;

    SClientDataSet* QryNmParIC;
    TSmallintField* QryNmParICCOD_EMPR;
    TStringField* QryNmParICMAN_UNID;
    TStringField* QryNmParICTIP_UNID;
    TStringField* QryNmParICREL_CCOS;
    TIntegerField* QryNmParICNUM_CONS;
    TStringField* QryNmParICMAN_ARBO;
    TSmallintField* QryNmParICCOD_ARBO;
    TStringField* QryNmParICIDE_ARBO;
    TSmallintField* QryNmParICNUM_NIVE;
    TStringField* QryNmParICACT_USUA;
    TDateTimeField* QryNmParICACT_HORA;
    TStringField* QryNmParICACT_ESTA;
    TStringField* QryNmParICMAN_CENT;
    TStringField* QryNmParICPAI_SESO;
    TStringField* QryNmParICTIP_NIVE;

    SClientDataSet* QryGnNivel;
    TSmallintField* QryGnNivelCOD_ARBO;
    TStringField* QryGnNivelIDE_ARBO;
    TSmallintField* QryGnNivelNUM_NIVE;
    TSmallintField* QryGnNivelCOD_NIVE;
    TStringField* QryGnNivelNOM_NIVE;

    SClientDataSet* QryGnAnive;
    TSmallintField* QryGnAniveCOD_EMPR;
    TIntegerField* QryGnAniveRMT_ANIV;
    TSmallintField* QryGnAniveCOD_ARBO;
    TStringField* QryGnAniveIDE_ARBO;
    TSmallintField* QryGnAniveNUM_NIVE;
    TSmallintField* QryGnAniveCOD_NIVE;
    TIntegerField* QryGnAniveRMT_ANTE;

    SClientDataSet* QryNmContr;
    TStringField* QryNmContrcod_carg;
    TStringField* QryNmContrnom_carg;
    TStringField* QryNmContrcod_nive;

    SClientDataSet* QryGnTipcc;
    TStringField* QryGnTipccnom_tipo;

    SClientDataSet* QryGnEmpre;
    TSmallintField* QryGnEmpreCOD_EMPR;
    TStringField* QryGnEmpreINI_EMPR;
    TStringField* QryGnEmpreNOM_EMPR;
    TBlobField* QryGnEmpreBMP_REPO;
    TFloatField* QryGnEmpreNIT_EMPR;
    TSmallintField* QryGnEmprePAI_EMPR;

    // The movement listing: the report, its links, its PDF export and its designer.
    reporting::TBandReport* frxRVexlora;
    reporting::TReportDataSet* frxDBQryGnEmpre;
    reporting::TReportDataSet* frxDBQryVexlora;
    reporting::TPdfExport* frxPDFExport1;
    reporting::TReportDesigner* frxDesigner1;

private:
    void loadLayout();
    void layoutListing();
    void layoutMovements();
    void layoutNameDataSets();
    void layoutLevelDataSets();
    void layoutContracts();
    void layoutLastDataSets();
    void stampUser();

    // The nine sections of the computation of a row, in the order they run.
    void calcCompany();
    void calcEmployee();
    void calcConcept();
    void calcAccount();
    void calcCostCentre();
    void calcUnit();
    void calcLevel();
    void calcThirdParty();
    void calcCostCentreType();
    // The name column that the row's process type leads to, once re-queried; null when
    // that process type asks for no request.
    TStringField* conceptColumn();
    AnsiString levelName();
    // Makes current the node of the tree at the imputation level above node n, or the
    // node n itself; false when the walk fails or meets its bound.
    bool climbToLevel(int32_t node, int32_t level);
    AnsiString levelValueName(int32_t level, int32_t code);
};

extern TDtmVexlora* DtmVexlora;
