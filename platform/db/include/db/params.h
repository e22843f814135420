// TParams: a dataset's parameters in their declared order.
#pragma once

#include "db/param.h"

#include <deque>

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Index outside 0..Count-1 raises EListError.
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    const TParam& operator[](int index) const { return Items(index); }

    TParam& CreateParam(TFieldType type, UnicodeString name, TParamType paramType);
    // Letter case ignored. ParamByName raises EDatabaseError naming the missing parameter.
    TParam* FindParam(std::u16string_view name);
    const TParam* FindParam(std::u16string_view name) const;
    TParam& ParamByName(std::u16string_view name);
    const TParam& ParamByName(std::u16string_view name) const;
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<TParam> items_;  // stable addresses for the references handed out
};
