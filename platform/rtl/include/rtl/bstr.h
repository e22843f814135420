// COM system strings: length-prefixed UTF-16 with a terminating zero, owned by whoever
// receives them and released with SysFreeString.
#pragma once

#include <cstdint>

using BSTR = char16_t*;

// Null for a null source. Raise EOutOfMemory when the block cannot be had.
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, uint32_t length);  // text may be null: zeros
void SysFreeString(BSTR text);                                  // null is fine
uint32_t SysStringLen(BSTR text);                               // characters; 0 for null
