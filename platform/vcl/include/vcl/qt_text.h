// UnicodeString and QString are both UTF-16: conversion is a copy.
#pragma once

#include "rtl/ustring.h"

#include <QString>

inline QString toQString(const UnicodeString& s)
{
    return QString::fromStdU16String(s);
}
inline UnicodeString fromQString(const QString& s)
{
    return s.toStdU16String();
}
