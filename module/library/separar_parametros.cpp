#include "separar_parametros.h"

#include "basilon/globals.h"
#include "rtl/string_list.h"
#include "rtl/sysutils.h"

namespace {

constexpr char16_t kBlank = u' ';
constexpr char16_t kQuote = u'"';

// Reads the item at the front of `rest` (already trimmed, not empty) and returns it; `rest`
// keeps what follows. A quote ends a word and opens a phrase, so a quote inside a word
// starts the next item instead of shifting every later one. A phrase without its closing
// quote runs to the end of the text.
UnicodeString readItem(std::u16string_view& rest)
{
    if (rest.front() == kQuote) {
        auto close = rest.find(kQuote, 1);
        auto inner = rest.substr(1, close == std::u16string_view::npos ? rest.npos : close - 1);
        rest = close == std::u16string_view::npos ? std::u16string_view() : rest.substr(close + 1);
        return Trim(inner);
    }
    auto end = rest.find_first_of(u" \"");
    auto word = rest.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
    if (!rest.empty() && rest.front() == kBlank) rest.remove_prefix(1);
    return Trim(word);
}

std::u16string_view trimmedView(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= kBlank) ++b;
    while (e > b && s[e - 1] <= kBlank) --e;
    return s.substr(b, e - b);
}

bool beginsWithAnd(const UnicodeString& item)
{
    return UpperCase(item).starts_with(u"AND");
}

}  // namespace

void SepararParametros(UnicodeString& text)
{
    auto list = NewParamsList();
    const UnicodeString source = text;
    std::u16string_view rest = trimmedView(source);
    while (!rest.empty()) {
        list->Add(readItem(rest));
        rest = trimmedView(rest);
    }

    UnicodeString first;
    for (int i = list->Count() - 1; i >= 0; --i) {
        if (!beginsWithAnd((*list)[i])) continue;
        first = (*list)[i];
        list->Delete(i);
    }
    text = first;
    gSlParams = std::move(list);
}
