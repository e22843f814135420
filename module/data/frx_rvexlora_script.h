// The movement listing's script: one procedure, bound to MasterData1 by its name.
#pragma once

#include "reporting/band_report.h"

// Before each record's block: the record's one-letter codes as their texts.
void MasterData1OnBeforePrint(reporting::TBandReport& report, reporting::ReportBand& sender);
