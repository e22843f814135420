#include "frx_rvexlora_script.h"

#include <utility>

namespace {

using Code = std::pair<const char16_t*, const char16_t*>;

// The whole value is compared with each code, letter case included.
const char16_t* textOf(const UnicodeString& value, std::initializer_list<Code> table)
{
    for (const Code& code : table)
        if (value == code.first) return code.second;
    return nullptr;
}

}  // namespace

void MasterData1OnBeforePrint(reporting::TBandReport& report, reporting::ReportBand&)
{
    TDataSet* record = report.FindDataSet(u"QryVexlora")->DataSet();
    auto field = [record](const char16_t* name) { return record->FieldByName(name).AsString(); };
    reporting::ReportObject& tipProc = report.Object(u"Memo9");
    reporting::ReportObject& naturaleza = report.Object(u"Memo12");
    reporting::ReportObject& tipNomi = report.Object(u"Memo14");
    reporting::ReportObject& tipRegi = report.Object(u"Memo16");
    for (auto* memo : {&tipProc, &naturaleza, &tipNomi, &tipRegi}) memo->Text.clear();

    if (auto* t = textOf(field(u"TIP_APLI"), {{u"N", u"Nómina"},
                                              {u"A", u"Aportes Parafiscales"},
                                              {u"P", u"Provisiones"},
                                              {u"S", u"Seguridad Social"}}))
        tipProc.Text = t;
    naturaleza.Text = field(u"NAT_TRAN") == u"D" ? u"Débito" : u"Crédito";
    if (auto* t = textOf(field(u"TIP_NOMI"), {{u"N", u"Nómina"},
                                              {u"A", u"Adicional"},
                                              {u"E", u"Extranómina"},
                                              {u"D", u"Definitiva"},
                                              {u"C", u"Cesantías"},
                                              {u"V", u"Vacaciones"},
                                              {u"P", u"Prima"},
                                              {u"X", u"Prima Extralegal"}}))
        tipNomi.Text = t;
    if (auto* t = textOf(field(u"TIP_REGI"), {{u"P", u"Partida"}, {u"C", u"Contrapartida"}}))
        tipRegi.Text = t;
}
