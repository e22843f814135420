#include "vcl/graphics.h"

namespace {

// The system colours as a current Windows desktop shows them.
uint32_t systemColor(uint32_t index)
{
    switch (index) {
    case 5: return 0xFFFFFF;   // window
    case 8: return 0x000000;   // window text
    case 11: return 0xF4F7FC;  // inactive border
    case 13: return 0x0078D7;  // highlight
    case 14: return 0xFFFFFF;  // highlighted text
    case 15: return 0xF0F0F0;  // button face
    case 24: return 0xFFFFE1;  // info background
    default: return 0xF0F0F0;
    }
}

}  // namespace

uint32_t ColorToRGB(TColor color)
{
    if ((color & 0xFF000000u) == clSystemColor) return systemColor(color & 0xFFu);
    uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}
