/*
 * Adapts the base report form to list movement records. The base constructor lays out the bands,
 * then this class's own loadLayout changes them and hooks both band handlers. Before a detail band
 * prints, its handler reads the data module's current record and fills six labels, turning stored
 * codes into words and joining names, so DtmVexlora must exist by then.
 */
#include "rpt_vexlora.h"

#include "dtm_vexlora.h"
#include "movement_codes.h"

TRptVexlora* RptVexlora = nullptr;

namespace {

// By the text's first character, compared as it is; an empty text or another letter gives
// the empty text.
template <std::size_t N>
UnicodeString byFirstLetter(const UnicodeString& value,
                            const std::array<movement_codes::Code, N>& table)
{
    if (value.empty()) return {};
    const char16_t* text = movement_codes::textOf(table, value[0]);
    return text ? UnicodeString(text) : UnicodeString();
}

}  // namespace

TRptVexlora::TRptVexlora(TComponent* owner) : TRptReporteMaestro(owner)
{
    loadLayout();
}

void TRptVexlora::ColumnHeaderBand1BeforePrint(reporting::ReportBand&, bool& PrintBand)
{
    // Suppresses the whole band, rules and captions alike.
    PrintBand = false;
}

void TRptVexlora::DetailBand1BeforePrint(reporting::ReportBand&, bool&)
{
    TDtmVexlora& d = *DtmVexlora;
    // Only an exact "D" gives Débito; any other value, an empty one included, gives Crédito.
    QRLblNaturaleza->Text = d.QryVexloraNAT_TRAN->AsString() == u"D" ? u"Débito" : u"Crédito";
    QRLblTipNomi->Text = byFirstLetter(d.QryVexloraTIP_NOMI->AsString(), movement_codes::kPayrollTypes);
    QRLblTipRegi->Text = byFirstLetter(d.QryVexloraTIP_REGI->AsString(),
                                       movement_codes::kRegisterTypes);
    QRLblTipProc->Text = byFirstLetter(d.QryVexloraTIP_APLI->AsString(), movement_codes::kProcessTypes);
    // The blank is added unconditionally, so two empty names give a single space.
    QRLblNomEmpl->Text = d.QryVexloraDtfNmbEmple->AsString() + u" " +
                         d.QryVexloraDtfApeEmple->AsString();
    QRLblNomTerc->Text = d.QryVexloraDtfNmbTerce->AsString() + u" " +
                         d.QryVexloraDtfApeTerce->AsString();
}
