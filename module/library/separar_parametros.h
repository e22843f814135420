// The host's optional parameter string: words and quoted phrases.
#pragma once

#include "rtl/ustring.h"

// Splits `text` into items and leaves them, in order, in a new gSlParams list. Items that
// begin with the letters AND (any letter case) leave the list; the first of them, in list
// order, is left in `text`, which is otherwise emptied.
void SepararParametros(UnicodeString& text);
