// TFrmVexlora: the maintenance window of the movement records, on the suite's master form.
#pragma once

#include "basilon/frm_forma_maestro.h"
#include "dbctrls/db_edit.h"
#include "dbctrls/db_radio_group.h"
#include "tramec/zinfo_ayuda.h"
#include "tramec/znotas.h"
#include "tramec/zpfield.h"
#include "tramec/zs_fecha.h"
#include "vcl/stdctrls.h"

class TFrmVexlora : public TfrmFormaMaestro {
public:
    explicit TFrmVexlora(TComponent* owner);

    void FormCreate(TComponent* sender) override;
    void cmbEmpresaChange(TComponent* sender) override;

    // Re-wires the information help, the concept's label by the record's process type.
    void CargaLupa();
    // The information help as a company change wires it.
    void CablearAyudaEmpresa();

    // The lookup buttons: each fills its button for the current company and runs the lookup.
    void ZPFldCOD_EMPLClick(TComponent* sender);
    void ZPFldCOD_CONCClick(TComponent* sender);
    void ZPFldCOD_CUENClick(TComponent* sender);
    void ZPFldCOD_CCOSClick(TComponent* sender);
    void ZPFldCOD_UNESClick(TComponent* sender);
    void ZPFldCOD_NIVEClick(TComponent* sender);
    void ZPFldNIT_TERCClick(TComponent* sender);

    // The five print and preview commands: the listing prepared anew, in its preview.
    void BtnReporteClick(TComponent* sender);

    // The signed-in user's code, read afresh at every call.
    UnicodeString CodiUsua() const;

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label15;
    TLabel* Label17;
    TLabel* Label18;
    TLabel* Label19;
    TLabel* Label20;
    TLabel* Label21;
    TLabel* Label22;
    TDBEdit* DBEdtFEC_PROC;
    TDBEdit* DBEdtCOD_EMPL;
    TDBEdit* DBEdtDtfNmbEmple;
    TDBEdit* DBEdtDtfApeEmple;
    TDBEdit* DBEdtDtfCodInte;
    TDBEdit* DBEdtTIP_CONC;
    TDBEdit* DBEdtCOD_CONC;
    TDBEdit* DBEdtDtfNmbConce;
    TDBEdit* DBEdtCOD_CUEN;
    TDBEdit* DBEdtDtfNmbCuenta;
    TDBEdit* DBEdtCOD_CCOS;
    TDBEdit* DBEdtDtfNmbCCos;
    TDBEdit* DBEdtTipCcos;
    TDBEdit* DBEdtCOD_UNES;
    TDBEdit* DBEdtDtfNmbUnida;
    TDBEdit* DBEdtCOD_NIVE;
    TDBEdit* DBEdtDtfNmbNivel;
    TDBEdit* DBEdtNIT_TERC;
    TDBEdit* DBEdtDtfNmbTerce;
    TDBEdit* DBEdtDtfApeTerce;
    TDBEdit* DBEdtOBS_ERVA;
    TDBEdit* DBEdtVAL_TRAN;
    TDBEdit* DBECOD_CARG;
    TDBEdit* DBENOM_CARG;
    TDBEdit* DBENIV_CARG;
    TDBRadioGroup* DBRGTIP_APLI;
    TDBRadioGroup* DBRGNAT_TRAN;
    TDBRadioGroup* DBRGTIP_NOMI;
    TDBRadioGroup* DBRGTIP_REGI;
    TZNotas* ZNotas1;
    TZsFecha* ZsFecha1;
    TZPField* ZPFldCOD_EMPL;
    TZPField* ZPFldCOD_CONC;
    TZPField* ZPFldCOD_CUEN;
    TZPField* ZPFldCOD_CCOS;
    TZPField* ZPFldCOD_UNES;
    TZPField* ZPFldCOD_NIVE;
    TZPField* ZPFldNIT_TERC;
    TZInfoAyuda* ZInfoAyuda1;
    SClientDataSet* qryError;
    SClientDataSet* QryGnUempr;

private:
    friend struct FrmVexloraTestAccess;

    void HabilitarNivel(bool enabled);
    const char16_t* conceptModuleKey() const;
    void asignarRutas(Variant moduleKeys);
    void crearLlavesFijas();

    void loadLayout();
    void loadDetailLayout();
    void loadLookupButtons();
    void loadGridColumns();
};

extern TFrmVexlora* FrmVexlora;
