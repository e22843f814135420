// The template's font families as the free faces that keep their metrics (Liberation), so a
// text's width on paper is what the template's sizes assume.
#pragma once

#include "reporting/prepared_report.h"

#include <QFont>

namespace reporting {

QString PrintFamily(const std::u16string& templateFamily);
QFont PrintFont(const PreparedFont& font);

}  // namespace reporting
