// The movement data module's layout: datasets, their queries, parameters and fields, and the
// bindings of the rules, as its form resource holds them.
#include "dtm_vexlora.h"
#include "vcl/layout.h"

namespace {

constexpr TProviderFlags kUpdate{pfInUpdate};
constexpr TProviderFlags kKey{pfInUpdate, pfInWhere, pfInKey};

// Every dataset of the module reaches the server through the window's connection.
SClientDataSet* makeDataSet(TComponent* owner, std::u16string_view name, const char16_t* provider)
{
    auto* ds = MakeComponent<SClientDataSet>(owner, name);
    ds->ProviderName = provider;
    ds->RemoteServerPath = u"FrmVexlora.DCOMCnction";
    return ds;
}

template <class F>
F* makeField(TComponent* owner, SClientDataSet* ds, const char16_t* column, int size = 0)
{
    F* f = MakeComponent<F>(owner, ds->Name() + column);
    f->SetFieldName(column);
    if (size > 0) f->SetSize(size);
    f->SetDataSet(ds);
    return f;
}

template <class F>
F* dataField(TComponent* owner, SClientDataSet* ds, const char16_t* column, const char16_t* label,
             int size = 0)
{
    F* f = makeField<F>(owner, ds, column, size);
    f->SetDisplayLabel(label);
    return f;
}

TStringField* calcField(TComponent* owner, SClientDataSet* ds, const char16_t* name, int size,
                        const char16_t* label)
{
    auto* f = dataField<TStringField>(owner, ds, name, label, size);
    f->SetFieldKind(fkCalculated);
    return f;
}

template <class F>
F* keyField(TComponent* owner, SClientDataSet* ds, const char16_t* column, const char16_t* label)
{
    F* f = dataField<F>(owner, ds, column, label);
    f->ProviderFlags = kKey;
    f->Required = true;
    return f;
}

}  // namespace

void TDtmVexlora::loadLayout()
{
    SetName(u"DtmVexlora");

    QryVexlora = makeDataSet(this, u"QryVexlora", u"DtsPVexlora");
    QryVexlora->SMainTable = u"NM_MOVDE";
    QryVexlora->SQL.Add(u"SELECT * FROM NM_MOVDE");
    auto* q = QryVexlora;
    QryVexloraACT_USUA = dataField<TStringField>(this, q, u"ACT_USUA", u"Usuario", 8);
    QryVexloraACT_USUA->ProviderFlags = kUpdate;
    QryVexloraACT_HORA = dataField<TDateTimeField>(this, q, u"ACT_HORA", u"Fecha");
    QryVexloraACT_HORA->ProviderFlags = kUpdate;
    QryVexloraACT_ESTA = dataField<TStringField>(this, q, u"ACT_ESTA", u"Operación", 1);
    QryVexloraACT_ESTA->ProviderFlags = kUpdate;
    QryVexloraCOD_EMPR = keyField<TSmallintField>(this, q, u"COD_EMPR", u"Empresa");
    QryVexloraFEC_PROC = keyField<TDateTimeField>(this, q, u"FEC_PROC", u"Fecha Proceso");
    QryVexloraTIP_APLI = dataField<TStringField>(this, q, u"TIP_APLI", u"Tipo Proceso", 1);
    QryVexloraCOD_EMPL = keyField<TFloatField>(this, q, u"COD_EMPL", u"Identificación");
    QryVexloraCOD_CONC = dataField<TSmallintField>(this, q, u"COD_CONC", u"Código");
    QryVexloraTIP_NOMI = dataField<TStringField>(this, q, u"TIP_NOMI", u"Tipo de Nómina", 1);
    QryVexloraTIP_CONC = dataField<TStringField>(this, q, u"TIP_CONC", u"Tipo", 3);
    QryVexloraCOD_CUEN = dataField<TStringField>(this, q, u"COD_CUEN", u"Cuenta Contable", 16);
    QryVexloraCOD_CCOS = dataField<TSmallintField>(this, q, u"COD_CCOS", u"Centro de Costo");
    QryVexloraCOD_UNES = dataField<TSmallintField>(this, q, u"COD_UNES", u"Unidad de Negocio");
    QryVexloraCOD_NIVE = dataField<TSmallintField>(this, q, u"COD_NIVE", u"Nivel");
    QryVexloraNIT_TERC = dataField<TFloatField>(this, q, u"NIT_TERC", u"Tercero");
    QryVexloraVAL_TRAN = keyField<TFloatField>(this, q, u"VAL_TRAN", u"Valor");
    QryVexloraVAL_TRAN->DisplayFormat = u"#,##0.00";
    QryVexloraVAL_TRAN->EditFormat = u"0.00";
    QryVexloraNAT_TRAN = dataField<TStringField>(this, q, u"NAT_TRAN", u"Naturaleza", 1);
    QryVexloraOBS_ERVA = dataField<TStringField>(this, q, u"OBS_ERVA", u"Observaciones", 40);
    QryVexloraTIP_REGI = dataField<TStringField>(this, q, u"TIP_REGI", u"Tipo Registro", 1);
    QryVexloraCOD_CARG = dataField<TStringField>(this, q, u"COD_CARG", u"Cargo", 6);
    QryVexloraNOM_CARG = dataField<TStringField>(this, q, u"NOM_CARG", u"Descripcion Cargo", 40);
    QryVexloraNIV_CARG = dataField<TStringField>(this, q, u"NIV_CARG", u"Nivel Cargo", 2);
    QryVexloraTIP_CCOS = dataField<TSmallintField>(this, q, u"TIP_CCOS", u"Tipo Centro de Costos");

    QryVexloraDtfNmbEmpresa = calcField(this, q, u"DtfNmbEmpresa", 80, u"Nombre Empresa");
    QryVexloraDtfNmbEmple = calcField(this, q, u"DtfNmbEmple", 25, u"Nombres Empleado");
    QryVexloraDtfApeEmple = calcField(this, q, u"DtfApeEmple", 25, u"Apellidos Empleado");
    QryVexloraDtfCodInte = calcField(this, q, u"DtfCodInte", 6, u"Código Interno");
    QryVexloraDtfNmbConce = calcField(this, q, u"DtfNmbConce", 40, u"Nombre Concepto");
    QryVexloraDtfNmbCuenta = calcField(this, q, u"DtfNmbCuenta", 60, u"Nombre Cuenta Contable");
    QryVexloraDtfNmbCCos = calcField(this, q, u"DtfNmbCCos", 90, u"Nombre Centro de Costo");
    QryVexloraDtfNmbUnida = calcField(this, q, u"DtfNmbUnida", 40, u"Nombre Unidad");
    QryVexloraDtfNmbNivel = calcField(this, q, u"DtfNmbNivel", 40, u"Nombre Nivel");
    QryVexloraDtfNmbTerce = calcField(this, q, u"DtfNmbTerce", 25, u"Nombre Tercero");
    QryVexloraDtfApeTerce = calcField(this, q, u"DtfApeTerce", 25, u"Apellido Tercero");
    QryVexloraDtfNmbTipCcos =
        calcField(this, q, u"DtfNmbTipCcos", 40, u"Descripción Tipo Centro de Costos");

    QryVexlora->OnNewRecord = [this](TDataSet& ds) { QryVexloraNewRecord(ds); };
    QryVexlora->AfterEdit = [this](TDataSet& ds) { QryVexloraAfterEdit(ds); };
    QryVexloraTIP_APLI->OnValidate = [this](TField& f) { QryVexloraTIP_APLIValidate(f); };
    QryVexloraCOD_EMPL->OnValidate = [this](TField& f) { QryVexloraCOD_EMPLValidate(f); };

    QryNmContr = makeDataSet(this, u"QryNmContr", u"DtsPNmContr");
    for (const char16_t* line :
         {u"select b.cod_carg, c.nom_carg, c.cod_nive", u"from",
          u"  bi_emple a, nm_contr b, bi_cargo c", u"where", u"  a.cod_empr=b.cod_empr and",
          u"  a.cod_empl=b.cod_empl and", u"  b.cod_empr=c.cod_empr and",
          u"  b.cod_carg=c.cod_carg and", u"  b.ind_acti <> 'I' and", u"  a.cod_empr=:codempr and",
          u"  a.cod_empl=:codempl",
          // With several active contracts the latest one gives the position.
          u"order by b.num_cont desc"})
        QryNmContr->SQL.Add(line);
    QryNmContr->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmContr->Params.CreateParam(ftFloat, u"codempl", ptInput);
    QryNmContrcod_carg = makeField<TStringField>(this, QryNmContr, u"cod_carg", 6);
    QryNmContrnom_carg = makeField<TStringField>(this, QryNmContr, u"nom_carg", 40);
    QryNmContrcod_nive = makeField<TStringField>(this, QryNmContr, u"cod_nive", 2);
}
