#pragma once
// The suite's comma text: items separated by commas, quoted with double quotes when they
// hold blanks, commas, quotes or control characters.

#include <string>
#include <string_view>
#include <vector>

namespace appserver {

// Leading blanks and control characters are skipped; a quoted item runs to its closing
// quote ("" inside stands for one quote); any other item runs to the next comma, blank or
// control character; a comma ends an item, and a comma at the very end adds an empty item.
std::vector<std::string> parseCommaText(std::string_view text);

// The inverse: items in order, quoted when needed. An empty item is written as "" so that
// it survives a parse even as the only item.
std::string formatCommaText(const std::vector<std::string>& items);

}  // namespace appserver
