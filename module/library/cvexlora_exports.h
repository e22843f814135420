/* The exports of CVexlora.so, for hosts written in C or C++.
 *
 * One calling convention on this platform: the plain C one. Texts are UTF-16, as char16_t
 * (uint16_t in C). Texts passed in stay the caller's; the module copies what it keeps.
 * Errors leave the exports as C++ exceptions of the suite's runtime (a kind of Exception),
 * so a host must call them from C++ and catch; a C host must not let one reach it.
 */
#ifndef CVEXLORA_EXPORTS_H
#define CVEXLORA_EXPORTS_H

#include <stdint.h>

#ifdef __cplusplus
#include "rtl/bstr.h"
typedef const char16_t* PCWSTR16;
extern "C" {
#else
#include <uchar.h>
typedef char16_t* BSTR; /* length-prefixed, see rtl/bstr.h */
typedef const char16_t* PCWSTR16;
#endif

typedef uint32_t CVEXLORA_HWND;

/* Ordinal 12. Arguments 2 to 9 are system strings; a null one is an empty text. The first
 * argument is not stored. Returns the main window's handle. */
CVEXLORA_HWND ZOpLoadDll(int32_t unused, BSTR protocol, BSTR alias, BSTR server, BSTR user,
                         BSTR password, BSTR company, BSTR parameters, BSTR versionAndDate);

/* Ordinal 7. The host's task handle, then null-terminated texts; null is an empty text. */
CVEXLORA_HWND ZOpLoadDllW(int32_t taskHandle, PCWSTR16 protocol, PCWSTR16 alias, PCWSTR16 server,
                          PCWSTR16 user, PCWSTR16 password, PCWSTR16 company, PCWSTR16 parameters,
                          PCWSTR16 versionAndDate);

/* Ordinal 11. The last call into the module. */
void ZOpUnLoadDll(void);

/* Ordinals 10, 9, 8. The result variable: whatever system string it holds is released and a
 * new one, now the caller's, is stored in it. It must hold null or a string of the caller's. */
void getServerGuidNet(BSTR* result);
void getServerNameNet(BSTR* result);
void getServerPublicT(BSTR* result);

/* Ordinals 6, 5, 4. Store the address of a constant text of the module in *result and return
 * it; the same address on every call, valid while the library is loaded. */
PCWSTR16 getServerGuidNetW(PCWSTR16* result);
PCWSTR16 getServerNameNetW(PCWSTR16* result);
PCWSTR16 getServerPublicTW(PCWSTR16* result);

/* Ordinals 2, 3, 1. Width first, then height, of the whole window as the host embeds it
 * (menu bar included); negative sizes count as 0. */
void CambiarTamano(int32_t width, int32_t height);
void CambiarAltura(int32_t height);
void CambiarTamanoW(PCWSTR16 width, PCWSTR16 height);

#ifdef __cplusplus
}

#include "dll/entry_points.h"

#include <type_traits>

/* A declaration that drifts from the types the host calls through stops the build. */
static_assert(std::is_same_v<decltype(ZOpLoadDll), dll::LoadModule>);
static_assert(std::is_same_v<decltype(ZOpLoadDllW), dll::LoadModuleW>);
static_assert(std::is_same_v<decltype(ZOpUnLoadDll), dll::UnloadModule>);
static_assert(std::is_same_v<decltype(getServerGuidNet), dll::ServerText>);
static_assert(std::is_same_v<decltype(getServerNameNet), dll::ServerText>);
static_assert(std::is_same_v<decltype(getServerPublicT), dll::ServerText>);
static_assert(std::is_same_v<decltype(getServerGuidNetW), dll::ServerTextW>);
static_assert(std::is_same_v<decltype(getServerNameNetW), dll::ServerTextW>);
static_assert(std::is_same_v<decltype(getServerPublicTW), dll::ServerTextW>);
static_assert(std::is_same_v<decltype(CambiarTamano), dll::ResizeModule>);
static_assert(std::is_same_v<decltype(CambiarAltura), dll::ResizeModuleHeight>);
static_assert(std::is_same_v<decltype(CambiarTamanoW), dll::ResizeModuleW>);
#endif

#endif
