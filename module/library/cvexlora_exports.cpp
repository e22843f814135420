// The library's main unit: the twelve exports and their ordinal table.
#include "cvexlora_exports.h"

#include "basilon/frm_forma_maestro.h"
#include "dll/export_table.h"
#include "module_load.h"
#include "rtl/bstr.h"
#include "rtl/sysutils.h"
#include "server_identity.h"

namespace {

// The length comes from the string's own prefix, so a text with a null character inside arrives
// whole: "a", null, "b" gives three characters.
UnicodeString fromBstr(BSTR text)
{
    return text ? UnicodeString(text, SysStringLen(text)) : UnicodeString();
}

// Reads up to the terminating null, unlike fromBstr, so a caller's text ends at its first null
// character.
UnicodeString fromWide(PCWSTR16 text)
{
    return text ? UnicodeString(text) : UnicodeString();
}

void deliver(BSTR* result, const char16_t* text)
{
    // Leaves before allocating: with no variable to hold it, nobody could release the new string.
    if (!result) return;
    BSTR fresh = SysAllocString(text);  // first, so a failed allocation keeps the old one
    // SysFreeString accepts null, so a variable that starts out null needs no case of its own.
    SysFreeString(*result);
    *result = fresh;
}

// Hands out the address without copying, which holds only for texts with static storage such as
// the server identity constants. With a null `result` the return value still carries the address.
PCWSTR16 point(PCWSTR16* result, const char16_t* text)
{
    if (result) *result = text;
    return text;
}

// The names are plain strings, so the compiler does not tie them to the functions below; renaming
// an export means changing its row too.
const TExportOrdinal kOrdinals[] = {
    {1, "CambiarTamanoW"},    {2, "CambiarTamano"},     {3, "CambiarAltura"}, {4, "getServerPublicTW"},
    {5, "getServerNameNetW"}, {6, "getServerGuidNetW"}, {7, "ZOpLoadDllW"},   {8, "getServerPublicT"},
    {9, "getServerNameNet"},  {10, "getServerGuidNet"}, {11, "ZOpUnLoadDll"}, {12, "ZOpLoadDll"},
};

}  // namespace

extern "C" {

// A const object at namespace scope has internal linkage by default; this earlier extern
// declaration makes the table visible outside the unit.
extern const TExportTable PruviaOrdinalTable;
const TExportTable PruviaOrdinalTable = {sizeof(kOrdinals) / sizeof(kOrdinals[0]), kOrdinals};

CVEXLORA_HWND ZOpLoadDll(int32_t, BSTR protocol, BSTR alias, BSTR server, BSTR user, BSTR password,
                         BSTR company, BSTR parameters, BSTR versionAndDate)
{
    // The values follow the field order of TLoadArguments. The empty first one leaves
    // gHandleTareas as it was.
    return CargarModulo({std::nullopt, fromBstr(protocol), fromBstr(alias), fromBstr(server),
                         fromBstr(user), fromBstr(password), fromBstr(company), fromBstr(parameters),
                         fromBstr(versionAndDate)});
}

CVEXLORA_HWND ZOpLoadDllW(int32_t taskHandle, PCWSTR16 protocol, PCWSTR16 alias, PCWSTR16 server,
                          PCWSTR16 user, PCWSTR16 password, PCWSTR16 company, PCWSTR16 parameters,
                          PCWSTR16 versionAndDate)
{
    // The handle is passed even when it is 0, and is then stored, because the load tests for its
    // presence and not its value.
    return CargarModulo({taskHandle, fromWide(protocol), fromWide(alias), fromWide(server),
                         fromWide(user), fromWide(password), fromWide(company), fromWide(parameters),
                         fromWide(versionAndDate)});
}

void ZOpUnLoadDll(void)
{
    // Works from the count of created objects, so a call with nothing loaded, or a second call,
    // frees nothing.
    DescargarModulo();
}

void getServerGuidNet(BSTR* result)
{
    deliver(result, kServerGuidNet);
}
void getServerNameNet(BSTR* result)
{
    deliver(result, kServerNameNet);
}
void getServerPublicT(BSTR* result)
{
    deliver(result, kPublicKeyToken);
}

PCWSTR16 getServerGuidNetW(PCWSTR16* result)
{
    return point(result, kServerGuidNet);
}
PCWSTR16 getServerNameNetW(PCWSTR16* result)
{
    return point(result, kServerNameNet);
}
PCWSTR16 getServerPublicTW(PCWSTR16* result)
{
    return point(result, kPublicKeyToken);
}

void CambiarTamano(int32_t width, int32_t height)
{
    LoadedWindow().CambiarTamano(width, height);
}

void CambiarAltura(int32_t height)
{
    LoadedWindow().CambiarAltura(height);
}

void CambiarTamanoW(PCWSTR16 width, PCWSTR16 height)
{
    // Both texts are converted before the window is looked up, so one that StrToInt rejects leaves
    // the size untouched.
    int32_t w = StrToInt(fromWide(width));
    int32_t h = StrToInt(fromWide(height));
    LoadedWindow().CambiarTamano(w, h);
}

}  // extern "C"
