// The module's fixed server identities.
#pragma once

// Class identifier and program identifier of the module's application server; the window's
// connection component carries the same two values.
inline constexpr char16_t kServerGuid[] = u"{6B1E2F3A-4C5D-4E6F-8A9B-0C1D2E3F4A5B}";
inline constexpr char16_t kServerName[] = u"ZVexlora.ZVexloraDmr";

// The .NET-side server: GUID, name and the public key token of its assembly.
inline constexpr char16_t kServerGuidNet[] = u"{3F2A6C1E-8B4D-4E7A-9C5F-1D2E3B4A5C6D}";
inline constexpr char16_t kServerNameNet[] = u"ZVexloraBD.ZVexlora";
inline constexpr char16_t kPublicKeyToken[] = u"7d1e0c94a3f6b258";
