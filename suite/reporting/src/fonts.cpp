#include "fonts.h"

#include "vcl/desktop.h"

#include <QString>

namespace reporting {

QString PrintFamily(const std::u16string& templateFamily)
{
    // The class library's faces; one it does not know prints with the sans face.
    return vcl::FreeFamilyOf(QString::fromStdU16String(templateFamily),
                             QStringLiteral("Liberation Sans"));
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
