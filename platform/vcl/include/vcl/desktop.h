// What the class library sets up once the Qt application exists, so the window looks and
// speaks like a Spanish desktop program: the free faces that stand in for the layouts' faces,
// Qt's own texts in Spanish, a Spanish locale for calendars and pickers, and the clerk's
// number and date formats.
#pragma once

#include "rtl/sysutils.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace vcl {

// A face that the layouts name and the free family drawn in its place.
struct TFaceSubstitute {
    const char* Face;
    const char* Family;
};
// Arial, Times New Roman and Courier New go to the metric-compatible Liberation faces.
// "MS Sans Serif" goes to the free face whose captions, measured at 8 points in the window's
// own rooms, fit them all with widths nearest the original's.
const std::vector<TFaceSubstitute>& FaceSubstitutes();
// The family drawn for a face, compared without case; `otherwise` for a face not mapped.
QString FreeFamilyOf(const QString& face, const QString& otherwise);

// Faces, Qt's Spanish translations and the Spanish default locale. Idempotent.
void StartDesktop();

// The formats of a locale, as FormatSettings holds them: its separators and its short date
// with the year in four digits. The C locale gives the built-in formats.
TFormatSettings LocaleFormatSettings(const QLocale& locale);

// FormatSettings from the user's locale (LC_ALL, LC_NUMERIC, LANG), for the host at start.
void UseUserFormats();

}  // namespace vcl
