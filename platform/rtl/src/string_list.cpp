/*
 * Keeps a list of strings with bounds-checked access and two text forms: lines ended by CR LF, and
 * one comma-separated line. CommaText quotes the items that SetCommaText would otherwise split or
 * lose, so the pair reads back what it wrote; both setters replace the current items.
 */
#include "rtl/string_list.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <algorithm>

namespace {

bool isBlankOrControl(char16_t c)
{
    return c <= u' ';
}

bool needsQuotes(std::u16string_view s)
{
    // An empty item is quoted too, so a list holding one empty string gives "" and differs from an
    // empty list.
    return s.empty() || std::any_of(s.begin(), s.end(), [](char16_t c) {
               return isBlankOrControl(c) || c == u',' || c == u'"';
           });
}

UnicodeString quote(std::u16string_view s)
{
    UnicodeString out = u"\"";
    for (char16_t c : s) {
        // Doubled so that readQuoted can tell it from the closing quote: a"b is written as "a""b".
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
    return out;
}

// Reads a quoted item starting at the opening quote; a doubled quote stands for one. An item
// without its closing quote runs to the end of the text.
UnicodeString readQuoted(std::u16string_view text, size_t& pos)
{
    UnicodeString item;
    ++pos;
    while (pos < text.size()) {
        const char16_t c = text[pos++];
        if (c != u'"') {
            item.push_back(c);
        } else if (pos < text.size() && text[pos] == u'"') {
            item.push_back(u'"');
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

UnicodeString readPlain(std::u16string_view text, size_t& pos)
{
    const size_t start = pos;
    while (pos < text.size() && !isBlankOrControl(text[pos]) && text[pos] != u',') ++pos;
    return UnicodeString(text.substr(start, pos - start));
}

void skipBlanks(std::u16string_view text, size_t& pos)
{
    while (pos < text.size() && isBlankOrControl(text[pos])) ++pos;
}

}  // namespace

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count()) {
        throw EListError(u"Índice de lista fuera de los límites (" + IntToStr(index) + u")");
    }
}

int TStringList::Add(UnicodeString s)
{
    items_.push_back(std::move(s));
    return Count() - 1;
}

void TStringList::Insert(int index, UnicodeString s)
{
    // An index equal to Count() is allowed and appends.
    if (index != Count()) checkIndex(index);
    items_.insert(items_.begin() + index, std::move(s));
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::AddStrings(const TStringList& other)
{
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

int TStringList::IndexOf(std::u16string_view s) const
{
    for (int i = 0; i < Count(); ++i) {
        // SameText ignores the case of ASCII letters, and the first match wins.
        if (SameText(items_[i], s)) return i;
    }
    return -1;
}

const UnicodeString& TStringList::operator[](int index) const
{
    checkIndex(index);
    return items_[index];
}

UnicodeString& TStringList::operator[](int index)
{
    checkIndex(index);
    return items_[index];
}

UnicodeString TStringList::Text() const
{
    UnicodeString out;
    for (const UnicodeString& s : items_) {
        out += s;
        out += u"\r\n";
    }
    return out;
}

void TStringList::SetText(std::u16string_view text)
{
    items_.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of(u"\r\n", pos);
        const size_t stop = end == std::u16string_view::npos ? text.size() : end;
        items_.emplace_back(text.substr(pos, stop - pos));
        pos = stop;
        // CR LF, a lone CR and a lone LF each end one line. A break at the end of the text adds no
        // empty item, which matches the one Text writes after its last line.
        if (pos < text.size() && text[pos] == u'\r') ++pos;
        if (pos < text.size() && text[pos] == u'\n') ++pos;
    }
}

UnicodeString TStringList::CommaText() const
{
    UnicodeString out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out.push_back(u',');
        out += needsQuotes(items_[i]) ? quote(items_[i]) : items_[i];
    }
    return out;
}

void TStringList::SetCommaText(std::u16string_view text)
{
    items_.clear();
    size_t pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        // Between two commas readPlain returns an empty item without moving; the comma step below
        // then advances pos, so the loop cannot stall. Blanks separate items as commas do: a b,,c
        // gives a, b, an empty item and c.
        items_.push_back(text[pos] == u'"' ? readQuoted(text, pos) : readPlain(text, pos));
        skipBlanks(text, pos);
        if (pos < text.size() && text[pos] == u',') {
            ++pos;
            // A comma as the last character promises one more item, which the loop would not
            // reach.
            if (pos == text.size()) items_.emplace_back();
            skipBlanks(text, pos);
        }
    }
}
