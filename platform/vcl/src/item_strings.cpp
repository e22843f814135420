/*
 * Applies each edit to the held list, then calls one notification, which is held back while an
 * update is open.
 */
#include "vcl/item_strings.h"

int TItemStrings::Add(UnicodeString s)
{
    int index = list_.Add(std::move(s));
    changed();
    return index;
}

void TItemStrings::Insert(int index, UnicodeString s)
{
    list_.Insert(index, std::move(s));
    changed();
}

void TItemStrings::Delete(int index)
{
    list_.Delete(index);
    changed();
}

void TItemStrings::Put(int index, UnicodeString s)
{
    list_.Put(index, std::move(s));
    changed();
}

void TItemStrings::Clear()
{
    list_.Clear();
    changed();
}

void TItemStrings::Assign(const TStringList& other)
{
    list_.Assign(other);
    changed();
}

void TItemStrings::AddStrings(const TStringList& other)
{
    list_.AddStrings(other);
    changed();
}

void TItemStrings::SetText(std::u16string_view text)
{
    list_.SetText(text);
    changed();
}

void TItemStrings::SetCommaText(std::u16string_view text)
{
    list_.SetCommaText(text);
    changed();
}

// Only the outermost call notifies, and only if an edit came in between; a surplus call leaves the
// count at zero.
void TItemStrings::EndUpdate()
{
    if (updating_ > 0) --updating_;
    if (updating_ == 0 && pending_) changed();
}

void TItemStrings::changed()
{
    // Three edits inside one update lead to a single callback, and the flag is cleared before it
    // runs.
    pending_ = updating_ > 0;
    if (!pending_ && changed_) changed_();
}
