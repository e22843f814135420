#include "rtl/ustring.h"

#include <array>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0x9F of code page 1252. The five bytes the code page leaves undefined keep
// the C1 control of the same value, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ansiCharToUnicode(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F) return kCp1252High[c - 0x80];
    return c;
}

char unicodeCharToAnsi(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void appendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

struct Utf8Lead {
    int length;               // bytes in the sequence, 0 for a byte that cannot start one
    unsigned char low, high;  // allowed range of the second byte (rules out overlongs,
                              // surrogates and code points above U+10FFFF)
};

Utf8Lead classifyLead(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Decodes one sequence at text[pos], advancing pos. A malformed sequence yields U+FFFD and
// consumes only its longest valid prefix, so the byte that broke it starts the next read.
char32_t decodeUtf8(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    const Utf8Lead info = classifyLead(lead);
    if (info.length == 0) return kReplacement;
    char32_t cp = lead & (0xFF >> (info.length + 1));
    for (int i = 1; i < info.length; ++i) {
        if (pos >= text.size()) return kReplacement;
        const auto c = static_cast<unsigned char>(text[pos]);
        const bool fits = i == 1 ? (c >= info.low && c <= info.high) : isContinuation(c);
        if (!fits) return kReplacement;
        cp = (cp << 6) | (c & 0x3F);
        ++pos;
    }
    return cp;
}

}  // namespace

AnsiString UnicodeToAnsi(std::u16string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character that 1252 cannot hold: one '?' for both halves.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
        out.push_back(unicodeCharToAnsi(text[i]));
    }
    return out;
}

UnicodeString AnsiToUnicode(std::string_view text)
{
    UnicodeString out;
    out.reserve(text.size());
    for (char c : text) out.push_back(ansiCharToUnicode(static_cast<unsigned char>(c)));
    return out;
}

UnicodeString Utf8ToUnicode(std::string_view text)
{
    UnicodeString out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) appendCodePoint(out, decodeUtf8(text, pos));
    return out;
}

std::string UnicodeToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

AnsiString Utf8ToAnsi(std::string_view text)
{
    return UnicodeToAnsi(Utf8ToUnicode(text));
}

std::string AnsiToUtf8(std::string_view text)
{
    return UnicodeToUtf8(AnsiToUnicode(text));
}
