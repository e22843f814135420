#include "dtm_vexlora.h"

#include "basilon/dtm_gn_libre.h"
#include "frm_vexlora.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "vcl/application.h"

TDtmVexlora* DtmVexlora = nullptr;

namespace {

UnicodeString userCode()
{
    if (!FrmVexlora) throw EDatabaseError(u"La ventana de movimientos no existe todavía");
    return FrmVexlora->CodiUsua();
}

int16_t currentCompany()
{
    return static_cast<int16_t>(Application->Tag);
}

// The company as the name queries receive it: always an integer.
Variant companyValue()
{
    return Variant(static_cast<int32_t>(currentCompany()));
}

// A name dataset re-queried for the current company and the row's code (and, for some, a
// third value), through the shared data module as the suite's programs all do.
void reopenWith(SClientDataSet& dataSet, Variant code, Variant third = Variant())
{
    if (!DtmGnLibre) throw EDatabaseError(u"El módulo de datos compartido no existe todavía");
    if (third.IsEmpty()) return DtmGnLibre->ReConsultar(dataSet, {companyValue(), std::move(code)});
    DtmGnLibre->ReConsultar(dataSet, {companyValue(), std::move(code), std::move(third)});
}

enum class Trimming { None, Right, Left };

AnsiString trimmed(const AnsiString& text, Trimming trimming)
{
    switch (trimming) {
    case Trimming::Right: return TrimRight(text);
    case Trimming::Left: return TrimLeft(text);
    case Trimming::None: break;
    }
    return text;
}

// A column without a value (no row matched, too) gives the empty name; the target cuts the
// text to its own size.
void copyName(TStringField& target, const TStringField& column, Trimming trimming = Trimming::None)
{
    if (column.IsNull()) return target.SetAsAnsiString({});
    target.SetAsAnsiString(trimmed(column.AsAnsiString(), trimming));
}

void setEmpty(std::initializer_list<TStringField*> targets)
{
    for (TStringField* f : targets) f->SetAsAnsiString({});
}

Variant levelKey(int32_t level, int32_t code)
{
    Variant key = Variant::Array(0, 1);
    key[0] = Variant(level);
    key[1] = Variant(code);
    return key;
}

}  // namespace

TDtmVexlora::TDtmVexlora(TComponent* owner) : TDataModule(owner)
{
    loadLayout();
}

void TDtmVexlora::stampUser()
{
    QryVexloraACT_USUA->SetAsString(userCode());
    QryVexloraACT_HORA->SetAsDateTime(Now());
}

void TDtmVexlora::QryVexloraNewRecord(TDataSet&)
{
    stampUser();
    QryVexloraACT_ESTA->SetAsString(u"A");
    QryVexloraCOD_EMPR->SetAsInteger(currentCompany());
    QryVexloraTIP_APLI->SetAsString(u"N");
    QryVexloraTIP_NOMI->SetAsString(u"N");
    QryVexloraNAT_TRAN->SetAsString(u"D");
    QryVexloraTIP_REGI->SetAsString(u"P");
}

void TDtmVexlora::QryVexloraAfterEdit(TDataSet&)
{
    stampUser();
    QryVexloraACT_ESTA->SetAsString(u"M");
}

// Every section runs for every row, whatever the others found; nothing is kept between rows.
void TDtmVexlora::QryVexloraCalcFields(TDataSet&)
{
    calcCompany();
    calcEmployee();
    calcConcept();
    calcAccount();
    calcCostCentre();
    calcUnit();
    calcLevel();
    calcThirdParty();
    calcCostCentreType();
}

void TDtmVexlora::calcCompany()
{
    QryVexloraDtfNmbEmpresa->SetAsAnsiString(QryGnEmpreNOM_EMPR->AsAnsiString());
}

void TDtmVexlora::calcEmployee()
{
    if (QryVexloraCOD_EMPL->IsNull())
        return setEmpty({QryVexloraDtfNmbEmple, QryVexloraDtfApeEmple, QryVexloraDtfCodInte});
    reopenWith(*QryBiEmple, Variant(QryVexloraCOD_EMPL->AsFloat()));
    copyName(*QryVexloraDtfNmbEmple, *QryBiEmplenom_empl, Trimming::Right);
    copyName(*QryVexloraDtfApeEmple, *QryBiEmpleape_empl, Trimming::Left);
    copyName(*QryVexloraDtfCodInte, *QryBiEmplecod_inte);
}

void TDtmVexlora::calcConcept()
{
    TStringField* column = nullptr;
    if (!QryVexloraTIP_APLI->IsNull() && !QryVexloraCOD_CONC->IsNull()) column = conceptColumn();
    if (!column) return setEmpty({QryVexloraDtfNmbConce});
    copyName(*QryVexloraDtfNmbConce, *column);
}

// The process type is compared exactly: a lower-case letter is no process type.
TStringField* TDtmVexlora::conceptColumn()
{
    const AnsiString process = QryVexloraTIP_APLI->AsAnsiString();
    const Variant code(QryVexloraCOD_CONC->AsInteger());
    if (process == "N") {
        reopenWith(*QryNmConce, code);
        return QryNmConcenom_conc;
    }
    if (process == "A" || process == "P") {
        reopenWith(*QryNmBePro, code, Variant(AnsiToUnicode(process)));
        return QryNmBePronom_prov;
    }
    if (process != "S" || QryVexloraTIP_CONC->IsNull()) return nullptr;
    reopenWith(*QryNmEntid, code, Variant(QryVexloraTIP_CONC->AsString()));
    return QryNmEntidnom_enti;
}

void TDtmVexlora::calcAccount()
{
    if (QryVexloraCOD_CUEN->IsNull()) return setEmpty({QryVexloraDtfNmbCuenta});
    reopenWith(*QryNmCtaco, Variant(QryVexloraCOD_CUEN->AsString()));
    copyName(*QryVexloraDtfNmbCuenta, *QryNmCtaconom_cuen);
}

void TDtmVexlora::calcCostCentre()
{
    if (QryVexloraCOD_CCOS->IsNull()) return setEmpty({QryVexloraDtfNmbCCos});
    reopenWith(*QryGnCCost, Variant(QryVexloraCOD_CCOS->AsInteger()));
    copyName(*QryVexloraDtfNmbCCos, *QryGnCCostnom_ccos);
}

void TDtmVexlora::calcUnit()
{
    if (QryVexloraCOD_UNES->IsNull()) return setEmpty({QryVexloraDtfNmbUnida});
    reopenWith(*QryNmUnest, Variant(QryVexloraCOD_UNES->AsInteger()));
    copyName(*QryVexloraDtfNmbUnida, *QryNmUnestnom_unes);
}

// Read from the level data that the company change loaded; no request. A tree that was never
// loaded leaves the name without a value, which tells it apart from a level without a name.
void TDtmVexlora::calcLevel()
{
    if (QryVexloraCOD_NIVE->IsNull() || QryNmParICMAN_ARBO->AsAnsiString() != "S")
        return setEmpty({QryVexloraDtfNmbNivel});
    if (!QryGnAnive->Active()) return;
    QryVexloraDtfNmbNivel->SetAsAnsiString(levelName());
}

AnsiString TDtmVexlora::levelName()
{
    const int32_t level = QryNmParICNUM_NIVE->AsInteger();
    const int32_t code = QryVexloraCOD_NIVE->AsInteger();
    if (QryNmParICTIP_NIVE->AsAnsiString() != "V") return levelValueName(level, code);
    if (!climbToLevel(code, level)) return {};
    return levelValueName(QryGnAniveNUM_NIVE->AsInteger(), QryGnAniveCOD_NIVE->AsInteger());
}

// Bounded by the number of nodes: a longer walk could only be going round a cycle of parents,
// and such a walk gives no name, as every other walk that does not reach the level.
bool TDtmVexlora::climbToLevel(int32_t node, int32_t level)
{
    const int steps = QryGnAnive->RecordCount();
    for (int step = 0; step < steps; ++step) {
        if (!QryGnAnive->Locate(u"rmt_aniv", Variant(node), {})) return false;
        if (QryGnAniveNUM_NIVE->AsInteger() == level) return true;
        node = QryGnAniveRMT_ANTE->AsInteger();
    }
    return false;
}

AnsiString TDtmVexlora::levelValueName(int32_t level, int32_t code)
{
    if (!QryGnNivel->Locate(u"NUM_NIVE;COD_NIVE", levelKey(level, code), {})) return {};
    return QryGnNivelNOM_NIVE->AsAnsiString();
}

void TDtmVexlora::calcThirdParty()
{
    if (QryVexloraNIT_TERC->IsNull()) return setEmpty({QryVexloraDtfNmbTerce, QryVexloraDtfApeTerce});
    reopenWith(*QryGnTerce, Variant(QryVexloraNIT_TERC->AsFloat()));
    copyName(*QryVexloraDtfNmbTerce, *QryGnTercenom_terc, Trimming::Right);
    copyName(*QryVexloraDtfApeTerce, *QryGnTerceape_terc, Trimming::Left);
}

// Opened by parameter name and closed again: unlike the other name datasets, it is never left
// open between rows.
void TDtmVexlora::calcCostCentreType()
{
    setEmpty({QryVexloraDtfNmbTipCcos});
    if (QryVexloraTIP_CCOS->IsNull()) return;
    QryGnTipcc->Close();
    QryGnTipcc->Params.ParamByName(u"P_COD_EMPR").SetAsInteger(currentCompany());
    QryGnTipcc->Params.ParamByName(u"P_COD_TIPO").SetAsInteger(QryVexloraTIP_CCOS->AsInteger());
    QryGnTipcc->Open();
    copyName(*QryVexloraDtfNmbTipCcos, *QryGnTipccnom_tipo);
    QryGnTipcc->Close();
}

void TDtmVexlora::QryVexloraTIP_APLIValidate(TField&)
{
    QryVexloraCOD_CONC->Clear();
    QryVexloraTIP_CONC->Clear();
}

void TDtmVexlora::QryVexloraCOD_EMPLValidate(TField& sender)
{
    QryNmContr->Close();
    QryNmContr->Params[0].SetValue(Variant(currentCompany()));
    QryNmContr->Params[1].SetValue(Variant(sender.AsFloat()));
    QryNmContr->Open();
    if (QryNmContr->IsEmpty()) {
        QryVexloraCOD_CARG->SetAsString(u"");
        QryVexloraNOM_CARG->SetAsString(u"");
        QryVexloraNIV_CARG->SetAsString(u"");
    } else {
        QryVexloraCOD_CARG->SetAsString(QryNmContrcod_carg->AsString());
        QryVexloraNOM_CARG->SetAsString(QryNmContrnom_carg->AsString());
        QryVexloraNIV_CARG->SetAsString(QryNmContrcod_nive->AsString());
    }
    QryNmContr->Close();
}

// Names are compared whole and with their letter case; every other name, the two declared
// ones that nothing supplies included, keeps the value it came with.
void TDtmVexlora::frxRVexloraGetValue(const UnicodeString& VarName, Variant& Value)
{
    if (VarName == u"gStCodUsua" && FrmVexlora) Value = Variant(FrmVexlora->CodiUsua());
    if (VarName == u"gStNomProg") Value = Variant(UnicodeString(u"ZVexlora"));
}
