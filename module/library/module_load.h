// Loading and unloading the module: what both load exports and the unload export do.
#pragma once

#include "rtl/ustring.h"
#include "vcl/handles.h"

#include <cstdint>
#include <optional>

class TfrmFormaMaestro;

// The library's own second reference to the window, typed as the master form; the resize
// exports act on it.
extern TfrmFormaMaestro* FrmPrincipal;

struct TLoadArguments {
    std::optional<int32_t> TaskHandle;  // only the wide-text export passes one
    UnicodeString Protocol;
    UnicodeString Alias;
    UnicodeString Server;
    UnicodeString User;
    UnicodeString Password;
    UnicodeString Company;
    UnicodeString Parameters;
    UnicodeString VersionAndDate;
};

// Stores the host's values in the suite globals, creates the module's objects and returns
// the window's handle. Nothing is rolled back when a step fails.
HWND CargarModulo(const TLoadArguments& args);

// Frees the objects whose variables are set; the variables keep their values.
void DescargarModulo();

// The loaded window for the resize exports; raises a clear error before the load and after
// the unload instead of touching a freed window.
TfrmFormaMaestro& LoadedWindow();

// Splits "version;date" at its first semicolon. Without one, the whole text is the version
// and the date is empty; the date keeps everything after the first semicolon.
void SplitVersionAndDate(const UnicodeString& text, UnicodeString& version, UnicodeString& date);
