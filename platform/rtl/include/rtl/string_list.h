// TStringList: an ordered list of texts, unsorted and allowing duplicates.
#pragma once

#include "rtl/ustring.h"

#include <vector>

class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    int Add(UnicodeString s);
    void Insert(int index, UnicodeString s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    void Assign(const TStringList& other) { items_ = other.items_; }
    void AddStrings(const TStringList& other);
    int IndexOf(std::u16string_view s) const;  // letter case ignored, as the platform does

    // Index outside 0..Count-1 raises EListError.
    const UnicodeString& operator[](int index) const;
    UnicodeString& operator[](int index);
    const UnicodeString& Strings(int index) const { return (*this)[index]; }
    void Put(int index, UnicodeString s) { (*this)[index] = std::move(s); }

    // Every line followed by CR LF, the last one too. Setting splits at CR LF, LF or CR.
    UnicodeString Text() const;
    void SetText(std::u16string_view text);

    // The class library's comma text: items holding a blank, comma, double quote or control
    // character (or nothing) are quoted, inner quotes doubled.
    UnicodeString CommaText() const;
    void SetCommaText(std::u16string_view text);

    const std::vector<UnicodeString>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void checkIndex(int index) const;
    std::vector<UnicodeString> items_;
};

using TStrings = TStringList;
