// The movement data module's layout: datasets, their queries, parameters and fields, and the
// bindings of the rules, as its form resource holds them.
#include "dtm_vexlora.h"
#include "vcl/layout.h"

#include <initializer_list>

namespace {

// Written to the table on update, but kept out of the WHERE clause the provider builds to find the
// old record. A column with these flags can be changed by someone else without making that search
// fail.
constexpr TProviderFlags kUpdate{pfInUpdate};
// Also identifies the record: the old values of columns with these flags go into the WHERE clause
// of an update or delete.
constexpr TProviderFlags kKey{pfInUpdate, pfInWhere, pfInKey};

// Every dataset of the module reaches the server through the window's connection.
SClientDataSet* makeDataSet(TComponent* owner, std::u16string_view name, const char16_t* provider)
{
    // The name is given at creation because makeField builds its component names from ds->Name().
    // Create and name the dataset before its fields.
    auto* ds = MakeComponent<SClientDataSet>(owner, name);
    ds->ProviderName = provider;
    ds->RemoteServerPath = u"FrmVexlora.DCOMCnction";
    return ds;
}

// Creates a persistent field whose component name is the dataset's name followed by the column:
// QryBiEmple and nom_empl give QryBiEmplenom_empl, the same spelling as the member that holds it.
// A size of 0 means the type has no length to set, as with numbers and dates, and SetSize is
// skipped. The field joins the dataset last, once its column and size are known.
template <class F>
F* makeField(TComponent* owner, SClientDataSet* ds, const char16_t* column, int size = 0)
{
    F* f = MakeComponent<F>(owner, ds->Name() + column);
    f->SetFieldName(column);
    if (size > 0) f->SetSize(size);
    f->SetDataSet(ds);
    return f;
}

// Adds to makeField the caption that data-aware controls show for the column. Lookup datasets use
// makeField directly, so their fields have no caption set here.
template <class F>
F* dataField(TComponent* owner, SClientDataSet* ds, const char16_t* column, const char16_t* label,
             int size = 0)
{
    F* f = makeField<F>(owner, ds, column, size);
    f->SetDisplayLabel(label);
    return f;
}

// Builds a field with no column behind it. fkCalculated makes the dataset take its value from the
// OnCalcFields handler and leave it out of what goes back to the server, so the name need not
// exist in the table.
TStringField* calcField(TComponent* owner, SClientDataSet* ds, const char16_t* name, int size,
                        const char16_t* label)
{
    auto* f = dataField<TStringField>(owner, ds, name, label, size);
    f->SetFieldKind(fkCalculated);
    return f;
}

// Appends to the SQL already there instead of replacing it, so it should run once per dataset. The
// order of the list is the order of the statement.
void addLines(SClientDataSet* ds, std::initializer_list<const char16_t*> lines)
{
    for (const char16_t* line : lines) ds->SQL.Add(line);
}

// For columns that identify a record: kKey puts them in the WHERE clause, and Required makes
// posting a record fail while the field is empty. It takes no size, so it suits numeric and date
// keys; a string key would also need its length set.
template <class F>
F* keyField(TComponent* owner, SClientDataSet* ds, const char16_t* column, const char16_t* label)
{
    F* f = dataField<F>(owner, ds, column, label);
    f->ProviderFlags = kKey;
    f->Required = true;
    return f;
}

}  // namespace

// Builds the whole module in dependency order. The listing comes last because its report links
// take the QryGnEmpre and QryVexlora pointers, which layoutLastDataSets and layoutMovements
// assign. Run earlier, layoutListing would link datasets that do not exist yet.
void TDtmVexlora::loadLayout()
{
    SetName(u"DtmVexlora");
    layoutMovements();
    layoutNameDataSets();
    layoutLevelDataSets();
    layoutContracts();
    layoutLastDataSets();
    layoutListing();
}

// Builds the editable dataset in three steps: the table's columns, then the calculated names shown
// beside their codes, then the event bindings. The bindings come last because two of them hang on
// field objects made in the first step.
void TDtmVexlora::layoutMovements()
{
    QryVexlora = makeDataSet(this, u"QryVexlora", u"DtsPVexlora");
    QryVexlora->SMainTable = u"NM_MOVDE";
    QryVexlora->SQL.Add(u"SELECT * FROM NM_MOVDE");
    auto* q = QryVexlora;
    QryVexloraACT_USUA = dataField<TStringField>(this, q, u"ACT_USUA", u"Usuario", 8);
    // The three ACT_ columns are saved with the record but do not help to find it, so a stamp
    // changed in the meantime does not block an update.
    QryVexloraACT_USUA->ProviderFlags = kUpdate;
    QryVexloraACT_HORA = dataField<TDateTimeField>(this, q, u"ACT_HORA", u"Fecha");
    QryVexloraACT_HORA->ProviderFlags = kUpdate;
    QryVexloraACT_ESTA = dataField<TStringField>(this, q, u"ACT_ESTA", u"Operación", 1);
    QryVexloraACT_ESTA->ProviderFlags = kUpdate;
    // COD_EMPR, FEC_PROC, COD_EMPL and VAL_TRAN are the fields made with keyField. Those made with
    // plain dataField and given no flags keep the component's default provider flags.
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
    // The amount is part of the key, so an update that changes it has to find the record by the
    // old amount.
    QryVexloraVAL_TRAN = keyField<TFloatField>(this, q, u"VAL_TRAN", u"Valor");
    // Display and editing use different masks: with a comma as thousands separator, 1234567.5
    // shows as 1,234,567.50 and is edited as 1234567.50. Zero shows as 0.00, not as a blank.
    QryVexloraVAL_TRAN->DisplayFormat = u"#,##0.00";
    QryVexloraVAL_TRAN->EditFormat = u"0.00";
    QryVexloraNAT_TRAN = dataField<TStringField>(this, q, u"NAT_TRAN", u"Naturaleza", 1);
    QryVexloraOBS_ERVA = dataField<TStringField>(this, q, u"OBS_ERVA", u"Observaciones", 40);
    QryVexloraTIP_REGI = dataField<TStringField>(this, q, u"TIP_REGI", u"Tipo Registro", 1);
    QryVexloraCOD_CARG = dataField<TStringField>(this, q, u"COD_CARG", u"Cargo", 6);
    QryVexloraNOM_CARG = dataField<TStringField>(this, q, u"NOM_CARG", u"Descripcion Cargo", 40);
    QryVexloraNIV_CARG = dataField<TStringField>(this, q, u"NIV_CARG", u"Nivel Cargo", 2);
    QryVexloraTIP_CCOS = dataField<TSmallintField>(this, q, u"TIP_CCOS", u"Tipo Centro de Costos");

    // Lengths follow the source columns where the name is copied whole, such as 80 for NOM_EMPR,
    // 90 for nom_ccos and 60 for nom_cuen. If such a source column grows, its calculated field has
    // to grow with it or the name is cut.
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
    QryVexloraDtfNmbTipCcos = calcField(this, q, u"DtfNmbTipCcos", 40,
                                        u"Descripción Tipo Centro de Costos");

    // The handlers capture this, so they must not fire after the module is gone; the dataset has
    // the module as its owner.
    QryVexlora->OnNewRecord = [this](TDataSet& ds) { QryVexloraNewRecord(ds); };
    QryVexlora->AfterEdit = [this](TDataSet& ds) { QryVexloraAfterEdit(ds); };
    // Runs as records are read and may run again while one is edited, so the handler should be
    // cheap and repeatable. While it runs, the dataset accepts assignments to calculated fields
    // and rejects changes to stored ones.
    QryVexlora->OnCalcFields = [this](TDataSet& ds) { QryVexloraCalcFields(ds); };
    // OnValidate fires when a value is assigned, before it is stored in the record. An exception
    // raised in the handler rejects the value and leaves the old one.
    QryVexloraTIP_APLI->OnValidate = [this](TField& f) { QryVexloraTIP_APLIValidate(f); };
    QryVexloraCOD_EMPL->OnValidate = [this](TField& f) { QryVexloraCOD_EMPLValidate(f); };
}

// The datasets that give one name at a time for the calculated fields.
void TDtmVexlora::layoutNameDataSets()
{
    // These lookups share one pattern: company first, then the code, each passed as a parameter. A
    // parameter is matched to its :name in the SQL by spelling, so rename both together, along
    // with any code that fills it.
    QryBiEmple = makeDataSet(this, u"QryBiEmple", u"DtsPBiEmple");
    addLines(QryBiEmple, {u"select nom_empl, ape_empl, cod_inte from bi_emple",
                          u"where cod_empr = :codempr", u"  and cod_empl = :codempl"});
    QryBiEmple->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    // The employee number is passed as a float, like COD_EMPL in the movements, because a Smallint
    // stops at 32767. A double holds whole numbers exactly up to 2^53, so an identification of ten
    // digits keeps its value.
    QryBiEmple->Params.CreateParam(ftFloat, u"codempl", ptInput);
    QryBiEmplenom_empl = makeField<TStringField>(this, QryBiEmple, u"nom_empl", 25);
    QryBiEmpleape_empl = makeField<TStringField>(this, QryBiEmple, u"ape_empl", 25);
    QryBiEmplecod_inte = makeField<TStringField>(this, QryBiEmple, u"cod_inte", 6);

    QryNmConce = makeDataSet(this, u"QryNmConce", u"DtsPNmConce");
    addLines(QryNmConce, {u"select cod_conc, nom_conc from nm_conce", u"where cod_empr = :codempr",
                          u"  and cod_conc = :codconc"});
    QryNmConce->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmConce->Params.CreateParam(ftSmallint, u"codconc", ptInput);
    QryNmConcecod_conc = makeField<TSmallintField>(this, QryNmConce, u"cod_conc");
    QryNmConcenom_conc = makeField<TStringField>(this, QryNmConce, u"nom_conc", 40);

    // The code alone does not choose the row: ind_prov is a second condition, so the caller must
    // set codprov and indprov together. A code stored under another ind_prov gives an empty
    // result.
    QryNmBePro = makeDataSet(this, u"QryNmBePro", u"DtsPNmBePro");
    addLines(QryNmBePro,
             {u"select cod_prov, nom_prov, ind_prov", u"from nm_bepro", u"where cod_empr = :codempr",
              u"  and cod_prov = :codprov", u"  and ind_prov = :indprov"});
    QryNmBePro->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmBePro->Params.CreateParam(ftSmallint, u"codprov", ptInput);
    QryNmBePro->Params.CreateParam(ftString, u"indprov", ptInput);
    QryNmBeProcod_prov = makeField<TSmallintField>(this, QryNmBePro, u"cod_prov");
    QryNmBePronom_prov = makeField<TStringField>(this, QryNmBePro, u"nom_prov", 40);
    QryNmBeProind_prov = makeField<TStringField>(this, QryNmBePro, u"ind_prov", 1);

    // Besides the code and its type, the query fixes cod_sucu at 0. An entity whose rows all have
    // another cod_sucu is not found, and no parameter can change that.
    QryNmEntid = makeDataSet(this, u"QryNmEntid", u"DtsPNmEntid");
    addLines(QryNmEntid,
             {u"select cod_enti, nom_enti", u"from nm_entid", u"where cod_empr = :codempr",
              u"  and cod_enti = :codenti", u"  and tip_enti = :tipenti", u"  and cod_sucu = 0"});
    QryNmEntid->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmEntid->Params.CreateParam(ftSmallint, u"codenti", ptInput);
    QryNmEntid->Params.CreateParam(ftString, u"tipenti", ptInput);
    QryNmEntidcod_enti = makeField<TSmallintField>(this, QryNmEntid, u"cod_enti");
    QryNmEntidnom_enti = makeField<TStringField>(this, QryNmEntid, u"nom_enti", 40);

    QryNmCtaco = makeDataSet(this, u"QryNmCtaco", u"DtsPNmCtaco");
    addLines(QryNmCtaco, {u"select nom_cuen, cod_cuen from nm_ctaco", u"where cod_empr = :codempr",
                          u"  and cod_cuen = :codcuen"});
    QryNmCtaco->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    // The account code is text of up to 16 characters, so it is compared as text and leading zeros
    // count: 0110 and 110 are different accounts.
    QryNmCtaco->Params.CreateParam(ftString, u"codcuen", ptInput);
    QryNmCtaconom_cuen = makeField<TStringField>(this, QryNmCtaco, u"nom_cuen", 60);
    QryNmCtacocod_cuen = makeField<TStringField>(this, QryNmCtaco, u"cod_cuen", 16);

    QryGnCCost = makeDataSet(this, u"QryGnCCost", u"DtsPGnCCost");
    addLines(QryGnCCost, {u"select cod_ccos, nom_ccos from gn_ccost", u"where cod_empr = :codempr",
                          u"  and cod_ccos = :codccos"});
    QryGnCCost->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryGnCCost->Params.CreateParam(ftSmallint, u"codccos", ptInput);
    QryGnCCostcod_ccos = makeField<TSmallintField>(this, QryGnCCost, u"cod_ccos");
    QryGnCCostnom_ccos = makeField<TStringField>(this, QryGnCCost, u"nom_ccos", 90);

    QryNmUnest = makeDataSet(this, u"QryNmUnest", u"DtsPNmUnest");
    addLines(QryNmUnest, {u"select cod_unes, nom_unes", u"from nm_unest", u"where cod_empr = :codempr",
                          u"  and cod_unes = :codunes"});
    QryNmUnest->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmUnest->Params.CreateParam(ftSmallint, u"codunes", ptInput);
    QryNmUnestcod_unes = makeField<TSmallintField>(this, QryNmUnest, u"cod_unes");
    QryNmUnestnom_unes = makeField<TStringField>(this, QryNmUnest, u"nom_unes", 40);

    QryGnTerce = makeDataSet(this, u"QryGnTerce", u"DtsPGnTerce");
    addLines(QryGnTerce, {u"select nom_terc, ape_terc from gn_terce", u"where cod_empr = :codempr",
                          u"  and cod_terc = :codterc"});
    QryGnTerce->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    // Float for the same reason as codempl, and the same type as NIT_TERC, which holds the third
    // party's number in the movement.
    QryGnTerce->Params.CreateParam(ftFloat, u"codterc", ptInput);
    QryGnTercenom_terc = makeField<TStringField>(this, QryGnTerce, u"nom_terc", 40);
    QryGnTerceape_terc = makeField<TStringField>(this, QryGnTerce, u"ape_terc", 40);
}

// The company's imputation parameters, its level names and the nodes of its level tree. The
// parameters of the first and the last carry no direction: the suite's other programs read
// these layouts and expect them so.
void TDtmVexlora::layoutLevelDataSets()
{
    QryNmParIC = makeDataSet(this, u"QryNmParIC", u"DtsPNmParIC");
    addLines(QryNmParIC, {u"select *", u"from nm_paric", u"where cod_empr = :CODEMPR"});
    QryNmParIC->Params.CreateParam(ftSmallint, u"CODEMPR", ptUnknown);
    auto* p = QryNmParIC;
    // The query selects every column, but a dataset with persistent fields exposes just those
    // declared here. A new column of nm_paric stays invisible until it gets a field, and removing
    // one declared here makes opening the dataset fail.
    QryNmParICCOD_EMPR = makeField<TSmallintField>(this, p, u"COD_EMPR");
    QryNmParICMAN_UNID = makeField<TStringField>(this, p, u"MAN_UNID", 1);
    QryNmParICTIP_UNID = makeField<TStringField>(this, p, u"TIP_UNID", 1);
    QryNmParICREL_CCOS = makeField<TStringField>(this, p, u"REL_CCOS", 1);
    QryNmParICNUM_CONS = makeField<TIntegerField>(this, p, u"NUM_CONS");
    QryNmParICMAN_ARBO = makeField<TStringField>(this, p, u"MAN_ARBO", 1);
    // COD_ARBO and IDE_ARBO have the types of the CODARBO and IDEARBO parameters of the two
    // datasets below, so the pair can be handed on without conversion.
    QryNmParICCOD_ARBO = makeField<TSmallintField>(this, p, u"COD_ARBO");
    QryNmParICIDE_ARBO = makeField<TStringField>(this, p, u"IDE_ARBO", 2);
    QryNmParICNUM_NIVE = makeField<TSmallintField>(this, p, u"NUM_NIVE");
    QryNmParICACT_USUA = makeField<TStringField>(this, p, u"ACT_USUA", 8);
    QryNmParICACT_HORA = makeField<TDateTimeField>(this, p, u"ACT_HORA");
    QryNmParICACT_ESTA = makeField<TStringField>(this, p, u"ACT_ESTA", 1);
    QryNmParICMAN_CENT = makeField<TStringField>(this, p, u"MAN_CENT", 1);
    QryNmParICPAI_SESO = makeField<TStringField>(this, p, u"PAI_SESO", 1);
    QryNmParICTIP_NIVE = makeField<TStringField>(this, p, u"TIP_NIVE", 1);

    // Unlike the lookups by code, this returns all the levels of one tree in a single result.
    // There is no ORDER BY, so find a row by its NUM_NIVE and COD_NIVE, not by its position.
    QryGnNivel = makeDataSet(this, u"QryGnNivel", u"DtsPGnNivel");
    addLines(QryGnNivel, {u"select cod_arbo, ide_arbo, num_nive, cod_nive, nom_nive", u"from gn_nivel",
                          u"where cod_empr = :CODEMPR", u"  and cod_arbo = :CODARBO",
                          u"  and ide_arbo = :IDEARBO"});
    QryGnNivel->Params.CreateParam(ftSmallint, u"CODEMPR", ptInput);
    QryGnNivel->Params.CreateParam(ftSmallint, u"CODARBO", ptInput);
    QryGnNivel->Params.CreateParam(ftString, u"IDEARBO", ptInput);
    QryGnNivelCOD_ARBO = makeField<TSmallintField>(this, QryGnNivel, u"COD_ARBO");
    QryGnNivelIDE_ARBO = makeField<TStringField>(this, QryGnNivel, u"IDE_ARBO", 2);
    QryGnNivelNUM_NIVE = makeField<TSmallintField>(this, QryGnNivel, u"NUM_NIVE");
    QryGnNivelCOD_NIVE = makeField<TSmallintField>(this, QryGnNivel, u"COD_NIVE");
    QryGnNivelNOM_NIVE = makeField<TStringField>(this, QryGnNivel, u"NOM_NIVE", 40);

    // Takes the same three conditions as QryGnNivel, so both can be opened for one tree and their
    // rows matched on NUM_NIVE and COD_NIVE. The order of the rows is not defined here either.
    QryGnAnive = makeDataSet(this, u"QryGnAnive", u"DtsPGnAnive");
    addLines(QryGnAnive,
             {u"select cod_empr, rmt_aniv, cod_arbo, ide_arbo, num_nive, cod_nive, rmt_ante",
              u"from gn_anive", u"where cod_empr = :CODEMPR", u"  and cod_arbo = :CODARBO",
              u"  and ide_arbo = :IDEARBO"});
    QryGnAnive->Params.CreateParam(ftSmallint, u"CODEMPR", ptUnknown);
    QryGnAnive->Params.CreateParam(ftSmallint, u"CODARBO", ptUnknown);
    QryGnAnive->Params.CreateParam(ftString, u"IDEARBO", ptUnknown);
    auto* a = QryGnAnive;
    QryGnAniveCOD_EMPR = makeField<TSmallintField>(this, a, u"COD_EMPR");
    QryGnAniveRMT_ANIV = makeField<TIntegerField>(this, a, u"RMT_ANIV");
    QryGnAniveCOD_ARBO = makeField<TSmallintField>(this, a, u"COD_ARBO");
    QryGnAniveIDE_ARBO = makeField<TStringField>(this, a, u"IDE_ARBO", 2);
    QryGnAniveNUM_NIVE = makeField<TSmallintField>(this, a, u"NUM_NIVE");
    QryGnAniveCOD_NIVE = makeField<TSmallintField>(this, a, u"COD_NIVE");
    QryGnAniveRMT_ANTE = makeField<TIntegerField>(this, a, u"RMT_ANTE");
}

// Finds an employee's position through the contracts. The query returns one row per contract that
// passes the filter, not one in total, so the reader must take the first row: with active
// contracts 3 and 7, contract 7 comes first.
void TDtmVexlora::layoutContracts()
{
    QryNmContr = makeDataSet(this, u"QryNmContr", u"DtsPNmContr");
    // The joins are inner: a contract whose cod_carg is missing from bi_cargo drops out. The
    // filter ind_acti <> 'I' also drops contracts where ind_acti is null, since a comparison with
    // null is not true. If none is left the result is empty.
    addLines(QryNmContr,
             {u"select b.cod_carg, c.nom_carg, c.cod_nive", u"from",
              u"  bi_emple a, nm_contr b, bi_cargo c", u"where", u"  a.cod_empr=b.cod_empr and",
              u"  a.cod_empl=b.cod_empl and", u"  b.cod_empr=c.cod_empr and",
              u"  b.cod_carg=c.cod_carg and", u"  b.ind_acti <> 'I' and", u"  a.cod_empr=:codempr and",
              u"  a.cod_empl=:codempl",
              // With several active contracts the latest one gives the position.
              u"order by b.num_cont desc"});
    QryNmContr->Params.CreateParam(ftSmallint, u"codempr", ptInput);
    QryNmContr->Params.CreateParam(ftFloat, u"codempl", ptInput);
    // Types and lengths equal those of COD_CARG, NOM_CARG and NIV_CARG in the movement, so the
    // values fit there uncut. Here cod_nive is text of two characters, not the Smallint COD_NIVE
    // of the level datasets.
    QryNmContrcod_carg = makeField<TStringField>(this, QryNmContr, u"cod_carg", 6);
    QryNmContrnom_carg = makeField<TStringField>(this, QryNmContr, u"nom_carg", 40);
    QryNmContrcod_nive = makeField<TStringField>(this, QryNmContr, u"cod_nive", 2);
}

// The cost-centre type, and the company record, whose query belongs to its provider.
void TDtmVexlora::layoutLastDataSets()
{
    QryGnTipcc = makeDataSet(this, u"QryGnTipcc", u"DtsPGnTipcc");
    addLines(QryGnTipcc, {u"select nom_tipo", u"from gn_tipcc", u"where (cod_empr = :P_COD_EMPR) and",
                          u"(cod_tipo = :P_COD_TIPO)"});
    QryGnTipcc->Params.CreateParam(ftSmallint, u"P_COD_EMPR", ptInput);
    QryGnTipcc->Params.CreateParam(ftSmallint, u"P_COD_TIPO", ptInput);
    QryGnTipccnom_tipo = makeField<TStringField>(this, QryGnTipcc, u"nom_tipo", 40);

    QryGnEmpre = makeDataSet(this, u"QryGnEmpre", u"DtsGnEmpre");
    // No SQL is set for this dataset, so the parameter name has to match the one in the provider's
    // own query.
    QryGnEmpre->Params.CreateParam(ftSmallint, u"PSM_COD_EMPR", ptInput);
    auto* e = QryGnEmpre;
    QryGnEmpreCOD_EMPR = makeField<TSmallintField>(this, e, u"COD_EMPR");
    // Set by hand instead of through keyField, which would also require a caption.
    QryGnEmpreCOD_EMPR->ProviderFlags = kKey;
    QryGnEmpreCOD_EMPR->Required = true;
    QryGnEmpreINI_EMPR = makeField<TStringField>(this, e, u"INI_EMPR", 10);
    QryGnEmpreINI_EMPR->Required = true;
    QryGnEmpreNOM_EMPR = makeField<TStringField>(this, e, u"NOM_EMPR", 80);
    QryGnEmpreNOM_EMPR->Required = true;
    // The logo in the listing's page header is read from this blob.
    QryGnEmpreBMP_REPO = makeField<TBlobField>(this, e, u"BMP_REPO");
    QryGnEmpreNIT_EMPR = makeField<TFloatField>(this, e, u"NIT_EMPR");
    QryGnEmpreNIT_EMPR->Required = true;
    QryGnEmprePAI_EMPR = makeField<TSmallintField>(this, e, u"PAI_EMPR");
}
