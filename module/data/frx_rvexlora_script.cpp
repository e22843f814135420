/*
 * Turns the codes of the current movement into words just before its block prints. The band calls
 * the procedure by its registered name; it reads the record through the report's QryVexlora link
 * and writes into four memos that the layout leaves blank.
 */
#include "frx_rvexlora_script.h"

#include "movement_codes.h"

namespace {

// The whole value is compared with each code, letter case included.
template <std::size_t N>
const char16_t* wholeValue(const UnicodeString& value, const std::array<movement_codes::Code, N>& table)
{
    // An empty or longer value gives null, as does an unknown letter, and the caller then leaves
    // the memo blank.
    return value.size() == 1 ? movement_codes::textOf(table, value[0]) : nullptr;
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
    // The same four objects serve record after record, so without this a code with no text would
    // print the previous record's.
    for (auto* memo : {&tipProc, &naturaleza, &tipNomi, &tipRegi}) memo->Text.clear();

    if (auto* t = wholeValue(field(u"TIP_APLI"), movement_codes::kProcessTypes)) tipProc.Text = t;
    // There is no blank case here: anything other than a capital D, an empty field included,
    // prints as Crédito.
    naturaleza.Text = field(u"NAT_TRAN") == u"D" ? u"Débito" : u"Crédito";
    if (auto* t = wholeValue(field(u"TIP_NOMI"), movement_codes::kPayrollTypes)) tipNomi.Text = t;
    if (auto* t = wholeValue(field(u"TIP_REGI"), movement_codes::kRegisterTypes)) tipRegi.Text = t;
}
