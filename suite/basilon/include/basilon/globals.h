// The suite globals of the base package: process-wide values that the host, the base package
// and the modules share.
#pragma once

#include "rtl/string_list.h"
#include "rtl/ustring.h"

#include <cstdint>
#include <memory>

// Sign-in context handed over by the host.
extern UnicodeString gStProtocolo;
extern UnicodeString gStAliasCnx;
extern UnicodeString gStParSrv;
extern UnicodeString gStParUsu;
extern UnicodeString gStParPas;
extern UnicodeString gStParEmp;
extern UnicodeString gStParHpv;
extern UnicodeString gStVersionCliente;
extern UnicodeString gStFechaCliente;
extern int32_t gHandleTareas;
// Each parse of the host's parameter string makes a new list. Shared ownership, so that
// whoever still holds an earlier list keeps a valid one.
extern std::shared_ptr<TStringList> gSlParams;
// A new, empty list for gSlParams. The global outlives the module that fills it, so its list
// is made here: freeing it at exit must run only this package's code, never a module's that
// is no longer mapped.
std::shared_ptr<TStringList> NewParamsList();

// Identities of the module's application servers.
extern UnicodeString gStServerGUID;
extern UnicodeString gStServerName;
extern UnicodeString gStServerGUIDNet;
extern UnicodeString gStServerNameNet;
extern UnicodeString gStPublicKeyToken;

// Set by a module's window before the master form's creation code.
extern WideString gStNombProg;
extern uint8_t gByParametro;

// Set by the base package once the user has signed in. gStPassUsua holds the session
// token the server issued, never the clear password.
extern UnicodeString gStCodiUsua;
extern UnicodeString gStPassUsua;
extern UnicodeString gStCodiEmpr;
extern UnicodeString gStTipoUsuario;
