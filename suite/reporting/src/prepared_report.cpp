/*
 * Holds the operations of the prepared report that are more than plain data: estimating the memory
 * it holds, sharing fonts between texts, and reading a page back as text.
 */
#include "reporting/prepared_report.h"

namespace reporting {

size_t PreparedPage::HeldBytes() const
{
    // Counts capacity rather than size, so memory reserved but unused is included.
    return sizeof(*this) + Texts.capacity() * sizeof(PreparedText) +
           Lines.capacity() * sizeof(PreparedLine) + Pictures.capacity() * sizeof(PreparedPicture) +
           Chars.capacity() * sizeof(char16_t);
}

uint16_t PreparedReport::FontIndex(const PreparedFont& font)
{
    // Equal fonts share one index. Fonts are only appended here, so indexes already stored in
    // texts stay valid.
    for (size_t i = 0; i < Fonts.size(); ++i)
        if (Fonts[i] == font) return static_cast<uint16_t>(i);
    Fonts.push_back(font);
    return static_cast<uint16_t>(Fonts.size() - 1);
}

size_t PreparedReport::HeldBytes() const
{
    size_t bytes = sizeof(*this) + Pages.capacity() * sizeof(PreparedPage);
    // The page's own size is already in Pages.capacity(), so it is taken off to avoid counting it
    // twice.
    for (const PreparedPage& page : Pages) bytes += page.HeldBytes() - sizeof(PreparedPage);
    for (const auto& picture : Pictures) bytes += picture.capacity();
    for (const PreparedFont& font : Fonts) bytes += sizeof(font) + font.Family.capacity() * 2;
    return bytes;
}

std::u16string PreparedReport::PageText(size_t page) const
{
    std::u16string text;
    // An invalid page number throws. Texts come in the order they were emitted, each followed by a
    // line break.
    const PreparedPage& p = Pages.at(page);
    for (const PreparedText& t : p.Texts) {
        text += p.TextOf(t);
        text += u'\n';
    }
    return text;
}

}  // namespace reporting
