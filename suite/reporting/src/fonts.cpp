#include "fonts.h"

#include <QString>

namespace reporting {

QString PrintFamily(const std::u16string& templateFamily)
{
    const QString family = QString::fromStdU16String(templateFamily);
    if (family.compare(u"Times New Roman", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Serif");
    if (family.compare(u"Courier New", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
    // Arial and the old MS Sans Serif both print with the sans face.
    return QStringLiteral("Liberation Sans");
}

QFont PrintFont(const PreparedFont& font)
{
    QFont f(PrintFamily(font.Family));
    f.setPixelSize(std::max(1, static_cast<int>(font.PixelHeight + 0.5f)));
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    // Outlines at their design widths: hinting would move glyphs away from the metrics the
    // template was laid out with.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

}  // namespace reporting
