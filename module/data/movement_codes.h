#pragma once
// The texts of the movement record's one-letter codes as both listings print them (the nature
// has its own rule: "Débito" for "D" and "Crédito" for anything else). Each listing matches the
// codes its own way: the movement listing the whole value, the classic form its first letter.

#include <array>
#include <utility>

namespace movement_codes {

using Code = std::pair<char16_t, const char16_t*>;

inline constexpr std::array<Code, 4> kProcessTypes{{{u'N', u"Nómina"},
                                                    {u'A', u"Aportes Parafiscales"},
                                                    {u'P', u"Provisiones"},
                                                    {u'S', u"Seguridad Social"}}};
inline constexpr std::array<Code, 8> kPayrollTypes{{{u'N', u"Nómina"},
                                                    {u'A', u"Adicional"},
                                                    {u'E', u"Extranómina"},
                                                    {u'D', u"Definitiva"},
                                                    {u'C', u"Cesantías"},
                                                    {u'V', u"Vacaciones"},
                                                    {u'P', u"Prima"},
                                                    {u'X', u"Prima Extralegal"}}};
inline constexpr std::array<Code, 2> kRegisterTypes{{{u'P', u"Partida"}, {u'C', u"Contrapartida"}}};

// The text of `letter`, or null when it is none of the table's codes.
template <std::size_t N>
const char16_t* textOf(const std::array<Code, N>& table, char16_t letter)
{
    for (const Code& code : table)
        if (code.first == letter) return code.second;
    return nullptr;
}

}  // namespace movement_codes
