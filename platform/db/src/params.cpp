/*
 * Holds an ordered list of parameters reached by index or by name; FindParam returns null for a
 * missing name, while ParamByName and a bad index in Items throw.
 */
#include "db/params.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

TParam& TParams::Items(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(u"Índice de parámetro fuera de los límites (" + IntToStr(index) + u")");
    return items_[static_cast<size_t>(index)];
}

const TParam& TParams::Items(int index) const
{
    // Shares the bounds check of the other overload; the cast reaches code that modifies nothing.
    return const_cast<TParams*>(this)->Items(index);
}

TParam& TParams::CreateParam(TFieldType type, UnicodeString name, TParamType paramType)
{
    // Names are not checked for duplicates; FindParam then returns the earliest match.
    TParam& param = items_.emplace_back();
    param.Name = std::move(name);
    param.DataType = type;
    param.ParamType = paramType;
    return param;
}

TParam* TParams::FindParam(std::u16string_view name)
{
    // SameText ignores case, so "ID" also finds "Id".
    for (TParam& p : items_)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TParam* TParams::FindParam(std::u16string_view name) const
{
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(std::u16string_view name)
{
    if (TParam* p = FindParam(name)) return *p;
    throw EDatabaseError(u"Parámetro '" + UnicodeString(name) + u"' no encontrado");
}

const TParam& TParams::ParamByName(std::u16string_view name) const
{
    return const_cast<TParams*>(this)->ParamByName(name);
}
