// The package's button pictures, painted in code so they stay sharp at any size: each is two
// parts side by side, up and disabled, as two-state glyphs are.
#pragma once

#include "vcl/buttons.h"

#include <QImage>

namespace tramec {

enum class TGlyph {
    Lupa,      // search a code: a magnifying glass
    Fecha,     // pick a date: a calendar page
    Notas,     // the record's notes: a note with lines
    Consulta,  // query by example: a funnel
    Imprimir,  // print: a printer
    Vista,     // preview: a page under a magnifying glass
    Grilla,    // switch grid and detail: a table
    Aceptar,   // a green tick
    Cancelar,  // a red cross
    Ayuda,     // a question mark
};

// `size` is one part's side in pixels.
QImage GlyphImage(TGlyph glyph, int size);

// Gives the button the glyph as its two-state picture; 16 pixels fit a 22-pixel button.
template <class Button>
void GiveGlyph(Button& button, TGlyph glyph, int size = 16)
{
    button.SetGlyphImage(GlyphImage(glyph, size));
    button.SetNumGlyphs(2);
}

}  // namespace tramec
