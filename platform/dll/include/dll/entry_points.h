// The function types of a suite module's entry points: the one description that the module's
// export header is checked against at compile time and that a host casts its lookups to, so
// a signature cannot differ between the two sides.
#pragma once

#include "rtl/bstr.h"

#include <cstdint>

namespace dll {

using WindowHandle = uint32_t;
using WideText = const char16_t*;

// ZOpLoadDllW: the host's task handle, then protocol, alias, server, user, password, company,
// parameters and client version with date, as null-terminated texts.
using LoadModuleW = WindowHandle(int32_t, WideText, WideText, WideText, WideText, WideText, WideText,
                                 WideText, WideText);
// ZOpLoadDll: the same texts as system strings.
using LoadModule = WindowHandle(int32_t, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR);
// ZOpUnLoadDll.
using UnloadModule = void();
// getServerGuidNet, getServerNameNet, getServerPublicT.
using ServerText = void(BSTR*);
// getServerGuidNetW, getServerNameNetW, getServerPublicTW.
using ServerTextW = WideText(WideText*);
// CambiarTamano (width, height), CambiarAltura (height), CambiarTamanoW (texts).
using ResizeModule = void(int32_t, int32_t);
using ResizeModuleHeight = void(int32_t);
using ResizeModuleW = void(WideText, WideText);

}  // namespace dll
