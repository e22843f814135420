// Text types of the platform layer.
//
// UnicodeString is the suite's reference-counted UTF-16 text; here a plain std::u16string.
// AnsiString holds 8-bit text in code page 1252, the code page of every dataset text field.
// The database and the wire speak UTF-8; conversion happens at those edges only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using UnicodeString = std::u16string;
using WideString = std::u16string;
using AnsiString = std::string;

// Code page 1252 <-> UTF-16. Characters that 1252 cannot hold become '?'.
AnsiString UnicodeToAnsi(std::u16string_view text);
UnicodeString AnsiToUnicode(std::string_view text);

// UTF-8 <-> UTF-16 and UTF-8 <-> 1252, for the database and wire edges.
// Malformed UTF-8 sequences decode as U+FFFD.
UnicodeString Utf8ToUnicode(std::string_view text);
std::string UnicodeToUtf8(std::u16string_view text);
AnsiString Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);

// Overwrites a secret's characters before emptying it, so the freed memory does not keep
// a password; the volatile writes are not optimised away.
template <class C>
void WipeText(std::basic_string<C>& text)
{
    volatile C* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = C();
    text.clear();
}

// Short spelling for literals in code that reads like the suite's: u"..." is a UnicodeString.
inline UnicodeString US(const char16_t* s)
{
    return s ? UnicodeString(s) : UnicodeString();
}
