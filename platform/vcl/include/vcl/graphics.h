// Colours and fonts as the class library spells them.
#pragma once

#include "rtl/ustring.h"

#include <cstdint>

// A TColor is 0x00BBGGRR, or a system colour: 0xFF000000 | index.
using TColor = uint32_t;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWhite = 0xFFFFFF;

// The on-screen colour as 0xRRGGBB.
uint32_t ColorToRGB(TColor color);

enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct TFont {
    UnicodeString Name = u"MS Sans Serif";
    int Height = -11;  // negative: character height in pixels, as the layouts give it
    TColor Color = clWindowText;
    uint8_t Style = 0;  // TFontStyle bits
    bool operator==(const TFont&) const = default;
};
