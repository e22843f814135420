// The criteria of a query-by-example as an SQL condition. Every value becomes a literal of
// its field's type, so no typed text ever reaches the query as SQL:
//   numbers   FIELD = 12.5           checked, written in the C locale
//   texts     FIELD LIKE 'O''Br%' ESCAPE '\'   the value as a prefix; quotes doubled,
//             % _ and \ of the value escaped so they match themselves
//             (upper case: UPPER(FIELD) LIKE 'VALUE%' ...)
//   dates     FIELD = '2026-03-15 00:00:00'  read with the date format, written as the
//             server keeps datetimes
//   booleans  FIELD = 1 or 0         from S/N, SI/NO, 1/0, TRUE/FALSE
// Criteria are joined by AND after " WHERE " or, when the base query has its own WHERE,
// after " AND ".
#pragma once

#include "db/field.h"

#include <vector>

struct TQbeCriterion {
    const TField* Field = nullptr;
    UnicodeString Value;  // as typed; blank means no criterion
};

struct TQbeOptions {
    bool UpperCase = false;
    bool AfterWhere = false;   // the base text has a WHERE: begin with " AND "
    UnicodeString DateFormat;  // "dd/MM/yyyy" and the like; empty: the short date format
};

// Empty when every value is blank. EConvertError naming the field's display label when a
// value does not convert.
UnicodeString BuildQbeCondition(const std::vector<TQbeCriterion>& criteria, const TQbeOptions& options);

// A text as an SQL string literal: in single quotes, each single quote doubled.
UnicodeString SqlQuoted(std::u16string_view text);

// Reads a date, with an optional time "h:n[:s]" after a blank, in a format made of d, m
// and y runs and separators (letter case ignored). False when it is no valid date.
bool TryParseDateWithFormat(std::u16string_view text, std::u16string_view format, TDateTime& result);
