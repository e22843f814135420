// The texts a control shows as its items (a combo box's entries, a radio group's buttons).
// Unlike a plain string list, every change reaches the control at once.
#pragma once

#include "rtl/string_list.h"

#include <functional>

class TItemStrings {
public:
    explicit TItemStrings(std::function<void()> changed) : changed_(std::move(changed)) {}
    TItemStrings(const TItemStrings&) = delete;
    TItemStrings& operator=(const TItemStrings&) = delete;

    int Count() const { return list_.Count(); }
    int Add(UnicodeString s);
    void Insert(int index, UnicodeString s);
    void Delete(int index);
    void Put(int index, UnicodeString s);
    void Clear();
    void Assign(const TStringList& other);
    void AddStrings(const TStringList& other);
    void SetText(std::u16string_view text);
    void SetCommaText(std::u16string_view text);

    int IndexOf(std::u16string_view s) const { return list_.IndexOf(s); }
    const UnicodeString& operator[](int index) const { return list_[index]; }
    const UnicodeString& Strings(int index) const { return list_[index]; }
    UnicodeString Text() const { return list_.Text(); }
    UnicodeString CommaText() const { return list_.CommaText(); }
    const TStringList& List() const { return list_; }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Changes between the two reach the control once, at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

private:
    void changed();

    TStringList list_;
    std::function<void()> changed_;
    int updating_ = 0;
    bool pending_ = false;
};
