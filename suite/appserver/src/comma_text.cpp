/*
 * Converts between a list of strings and a single comma-separated text in which items may be
 * quoted. Parsing walks one index through the text, and the item readers advance it past what they
 * consume. Formatting quotes just the items that parsing would otherwise split, drop or alter.
 */
#include "appserver/comma_text.h"

namespace appserver {
namespace {

bool blankOrControl(char c)
{
    // Without the cast, bytes above 127, as in accented letters, would be negative where char is
    // signed and count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

void skipBlanks(std::string_view text, std::size_t& i)
{
    while (i < text.size() && blankOrControl(text[i])) ++i;
}

std::string quotedItem(std::string_view text, std::size_t& i)
{
    std::string item;
    ++i;  // opening quote
    // A doubled quote stands for one quote; if the closing quote is missing, the item runs to the
    // end of the text.
    while (i < text.size()) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                item.push_back('"');
                i += 2;
                continue;
            }
            ++i;  // closing quote
            break;
        }
        item.push_back(text[i++]);
    }
    return item;
}

std::string plainItem(std::string_view text, std::size_t& i)
{
    const std::size_t start = i;
    while (i < text.size() && text[i] != ',' && !blankOrControl(text[i])) ++i;
    return std::string(text.substr(start, i - start));
}

bool needsQuotes(const std::string& item)
{
    if (item.empty()) return true;
    for (char c : item)
        if (blankOrControl(c) || c == ',' || c == '"') return true;
    return false;
}

}  // namespace

std::vector<std::string> parseCommaText(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t i = 0;
    skipBlanks(text, i);
    while (i < text.size()) {
        // Blanks alone also separate items: "a b" gives two. At a comma plainItem returns an empty
        // item without advancing, and the comma step below moves on, so ",a" gives "" and "a".
        items.push_back(text[i] == '"' ? quotedItem(text, i) : plainItem(text, i));
        skipBlanks(text, i);
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks(text, i);
            // A trailing comma announces one more item: "a," gives "a" and "".
            if (i == text.size()) items.emplace_back();
        }
    }
    return items;
}

std::string formatCommaText(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t n = 0; n < items.size(); ++n) {
        if (n > 0) out.push_back(',');
        const std::string& item = items[n];
        if (!needsQuotes(item)) {
            out += item;
            continue;
        }
        out.push_back('"');
        for (char c : item) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out;
}

}  // namespace appserver
