// The prepared pages of a report: what preparation produces once and what the preview,
// the printer, PDF, the text filters and saved reports all read. Plain data, no Qt, so
// the saved-report reader can be fuzzed on its own.
//
// Positions and sizes are in the template's unit, 1/96 inch, from the paper's top-left
// corner. Texts of a page live in one character pool; a text is an offset and a length
// into it, and refers to the report's font table by index. Pictures are stored once per
// report and referred to by index from every page that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reporting {

enum PreparedFontStyle : uint8_t { fsBold = 1, fsItalic = 2 };

struct PreparedFont {
    std::u16string Family;   // the template's family name ("Arial")
    float PixelHeight = 13;  // character height at 96 per inch
    uint8_t Style = 0;       // PreparedFontStyle bits

    bool operator==(const PreparedFont&) const = default;
};

enum PreparedTextFlags : uint8_t {
    tfAlignRight = 1,
    tfAlignCenter = 2,
    tfVCenter = 4,
    tfVBottom = 8,
    tfWordWrap = 16,
    tfOpaque = 32,  // drawn on a white background
};

struct PreparedText {
    float Left, Top, Width, Height;
    uint32_t Offset;  // into the page's character pool
    uint16_t Length;
    uint16_t Font;
    uint8_t Flags;
};

struct PreparedLine {
    float X1, Y1, X2, Y2;
    float Width;
};

struct PreparedPicture {
    float Left, Top, Width, Height;
    uint32_t Picture;  // index into PreparedReport::Pictures
    uint8_t Centered;
};

struct PreparedPage {
    std::vector<PreparedText> Texts;
    std::vector<PreparedLine> Lines;
    std::vector<PreparedPicture> Pictures;
    std::u16string Chars;

    std::u16string_view TextOf(const PreparedText& t) const
    {
        return std::u16string_view(Chars).substr(t.Offset, t.Length);
    }
    // Bytes held by this page (capacities, not sizes).
    size_t HeldBytes() const;
};

struct PreparedReport {
    float PageWidth = 816;    // Letter, 215.9 mm
    float PageHeight = 1056;  // 279.4 mm
    std::u16string Title;
    std::vector<PreparedFont> Fonts;
    std::vector<std::vector<uint8_t>> Pictures;  // encoded images as the blob held them
    std::vector<PreparedPage> Pages;

    // The index of an equal font, added when new.
    uint16_t FontIndex(const PreparedFont& font);
    size_t HeldBytes() const;
    // Every text of a page, top to bottom and left to right, one per line.
    std::u16string PageText(size_t page) const;
};

}  // namespace reporting
