#include "vcl/handles.h"

#include <QPointer>
#include <QWidget>

#include <unordered_map>

namespace vcl {
namespace {

// The table belongs to the GUI thread, as every window does.
struct HandleTable {
    std::unordered_map<HWND, QPointer<QWidget>> entries;
    HWND next = 0x100;
};

HandleTable& table()
{
    static HandleTable instance;
    return instance;
}

}  // namespace

HWND RegisterHandle(QWidget* widget)
{
    auto& t = table();
    HWND handle = t.next;
    t.next += 4;  // window handles are multiples of four, never zero
    t.entries.emplace(handle, QPointer<QWidget>(widget));
    return handle;
}

void ReleaseHandle(HWND handle)
{
    table().entries.erase(handle);
}

QWidget* WidgetFromHandle(HWND handle)
{
    auto& entries = table().entries;
    auto it = entries.find(handle);
    if (it == entries.end()) return nullptr;
    if (it->second.isNull()) {
        entries.erase(it);
        return nullptr;
    }
    return it->second.data();
}

}  // namespace vcl
