// The whole runtime layer in one include.
#pragma once

#include "rtl/bstr.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/string_list.h"
#include "rtl/sysutils.h"
#include "rtl/ustring.h"
#include "rtl/variant.h"
