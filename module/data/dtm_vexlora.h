// TDtmVexlora: the movement data module, holder of every dataset of the module.
#pragma once

#include "db/blob_field.h"
#include "db/date_time_field.h"
#include "db/float_field.h"
#include "db/integer_field.h"
#include "db/smallint_field.h"
#include "db/string_field.h"
#include "tramec/sclient_dataset.h"
#include "vcl/forms.h"

class TDtmVexlora : public TDataModule {
public:
    explicit TDtmVexlora(TComponent* owner);

    // The rules of a movement record while it is written.
    void QryVexloraNewRecord(TDataSet& dataSet);
    void QryVexloraAfterEdit(TDataSet& dataSet);
    void QryVexloraTIP_APLIValidate(TField& sender);
    void QryVexloraCOD_EMPLValidate(TField& sender);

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

    SClientDataSet* QryNmContr;
    TStringField* QryNmContrcod_carg;
    TStringField* QryNmContrnom_carg;
    TStringField* QryNmContrcod_nive;

private:
    void loadLayout();
    void stampUser();
};

extern TDtmVexlora* DtmVexlora;
