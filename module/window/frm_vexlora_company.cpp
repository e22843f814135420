// What the window keeps per company: the imputation parameters, the level fields, the level
// tree and its names, the information-help links and the company record.
#include "basilon/dtm_gn_libre.h"
#include "dtm_vexlora.h"
#include "frm_vexlora.h"
#include "rtl/exceptions.h"
#include "vcl/application.h"

namespace {

int32_t currentCompany()
{
    return Application->Tag;
}

// Company, tree code and tree identifier, read from the parameters' current row.
std::vector<Variant> treeValues(const TDtmVexlora& d)
{
    return {Variant(currentCompany()), Variant(d.QryNmParICCOD_ARBO->AsInteger()),
            Variant(d.QryNmParICIDE_ARBO->AsString())};
}

}  // namespace

void TFrmVexlora::cmbEmpresaChange(TComponent* sender)
{
    TfrmFormaMaestro::cmbEmpresaChange(sender);
    TDtmVexlora& d = *DtmVexlora;
    DtmGnLibre->ReConsultar(*d.QryNmParIC, {Variant(currentCompany())});
    if (d.QryNmParIC->IsEmpty())
        throw Exception(u"No Hay Registros De Parámetros de Imputación Contable.");
    HabilitarNivel(d.QryNmParICMAN_ARBO->AsString() == u"S");
    DtmGnLibre->ReConsultar(*d.QryGnAnive, treeValues(d));
    DtmGnLibre->ReConsultar(*d.QryGnNivel, treeValues(d));
    CablearAyudaEmpresa();
    d.QryGnEmpre->Close();
    d.QryGnEmpre->Params.ParamByName(u"PSM_COD_EMPR")
        .SetAsSmallInt(static_cast<int16_t>(currentCompany()));
    d.QryGnEmpre->Open();
}

void TFrmVexlora::HabilitarNivel(bool enabled)
{
    const TColor color = enabled ? clWindow : clInactiveBorder;
    DBEdtCOD_NIVE->SetColor(color);
    DBEdtDtfNmbNivel->SetColor(color);
    DBEdtCOD_NIVE->SetEnabled(enabled);
    DBEdtDtfNmbNivel->SetEnabled(enabled);
    ZPFldCOD_NIVE->SetEnabled(enabled);
}
