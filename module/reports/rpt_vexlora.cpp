#include "rpt_vexlora.h"

#include "dtm_vexlora.h"

#include <utility>

TRptVexlora* RptVexlora = nullptr;

namespace {

using Code = std::pair<char16_t, const char16_t*>;

// By the text's first character, compared as it is; an empty text or another letter gives
// the empty text.
UnicodeString byFirstLetter(const UnicodeString& value, std::initializer_list<Code> table)
{
    if (value.empty()) return {};
    for (const Code& code : table)
        if (value[0] == code.first) return code.second;
    return {};
}

}  // namespace

TRptVexlora::TRptVexlora(TComponent* owner) : TRptReporteMaestro(owner)
{
    loadLayout();
}

void TRptVexlora::ColumnHeaderBand1BeforePrint(reporting::ReportBand&, bool& PrintBand)
{
    PrintBand = false;
}

void TRptVexlora::DetailBand1BeforePrint(reporting::ReportBand&, bool&)
{
    TDtmVexlora& d = *DtmVexlora;
    QRLblNaturaleza->Text = d.QryVexloraNAT_TRAN->AsString() == u"D" ? u"Débito" : u"Crédito";
    QRLblTipNomi->Text = byFirstLetter(d.QryVexloraTIP_NOMI->AsString(), {{u'A', u"Adicional"},
                                                                          {u'C', u"Cesantías"},
                                                                          {u'D', u"Definitiva"},
                                                                          {u'E', u"Extranómina"},
                                                                          {u'N', u"Nómina"},
                                                                          {u'P', u"Prima"},
                                                                          {u'V', u"Vacaciones"},
                                                                          {u'X', u"Prima Extralegal"}});
    QRLblTipRegi->Text = byFirstLetter(d.QryVexloraTIP_REGI->AsString(),
                                       {{u'C', u"Contrapartida"}, {u'P', u"Partida"}});
    QRLblTipProc->Text = byFirstLetter(d.QryVexloraTIP_APLI->AsString(),
                                       {{u'A', u"Aportes Parafiscales"},
                                        {u'N', u"Nómina"},
                                        {u'P', u"Provisiones"},
                                        {u'S', u"Seguridad Social"}});
    QRLblNomEmpl->Text = d.QryVexloraDtfNmbEmple->AsString() + u" " +
                         d.QryVexloraDtfApeEmple->AsString();
    QRLblNomTerc->Text = d.QryVexloraDtfNmbTerce->AsString() + u" " +
                         d.QryVexloraDtfApeTerce->AsString();
}
