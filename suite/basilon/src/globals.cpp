/*
 * Defines the program-wide settings shared across the suite. The strings start empty, the numbers
 * at 0 and gSlParams null, so gSlParams needs a list before it is dereferenced.
 */
#include "basilon/globals.h"

UnicodeString gStProtocolo;
UnicodeString gStAliasCnx;
UnicodeString gStParSrv;
UnicodeString gStParUsu;
UnicodeString gStParPas;
UnicodeString gStParEmp;
UnicodeString gStParHpv;
UnicodeString gStVersionCliente;
UnicodeString gStFechaCliente;
int32_t gHandleTareas = 0;
std::shared_ptr<TStringList> gSlParams;

// Gives a fresh, empty list at each call and leaves gSlParams untouched.
std::shared_ptr<TStringList> NewParamsList()
{
    return std::make_shared<TStringList>();
}

UnicodeString gStServerGUID;
UnicodeString gStServerName;
UnicodeString gStServerGUIDNet;
UnicodeString gStServerNameNet;
UnicodeString gStPublicKeyToken;

WideString gStNombProg;
uint8_t gByParametro = 0;

UnicodeString gStCodiUsua;
UnicodeString gStPassUsua;
UnicodeString gStCodiEmpr;
UnicodeString gStTipoUsuario;
