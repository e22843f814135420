// Every field class in one include.
#pragma once

#include "db/blob_field.h"
#include "db/date_time_field.h"
#include "db/field.h"
#include "db/float_field.h"
#include "db/integer_field.h"
#include "db/smallint_field.h"
#include "db/string_field.h"
