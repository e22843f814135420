// The layer's own user-visible texts, in one place so that their wording stays uniform.
#pragma once

#include "rtl/ustring.h"

class TDataSet;
class TField;

namespace dbmsg {

UnicodeString quoted(std::u16string_view text);
UnicodeString dataSetName(const TDataSet* dataSet);

UnicodeString dataSetClosed(const TDataSet* dataSet);
UnicodeString dataSetOpen(const TDataSet* dataSet);
UnicodeString notEditing(const TDataSet* dataSet);
UnicodeString emptyOnDelete(const TDataSet* dataSet);
UnicodeString fieldIndexOutOfRange(int index, const TDataSet* dataSet);
UnicodeString noLocateFields();
UnicodeString locateValueCount(std::u16string_view keyFields);
UnicodeString noRemoteServer(const TDataSet* dataSet);
UnicodeString noProviderName(const TDataSet* dataSet);
UnicodeString fieldNotFound(std::u16string_view field, const TDataSet* dataSet);
UnicodeString required(const TField& field);
UnicodeString readOnly(const TField& field);
UnicodeString calcStateWrite(const TField& field);
UnicodeString invalidValue(const TField& field, std::u16string_view text, std::u16string_view what);
UnicodeString outOfRange(const TField& field, std::u16string_view value, std::u16string_view range);
UnicodeString noConversion(const TField& field, std::u16string_view what);
// Changes kept after the server refused them are the clerk's record's, not a dataset's.
UnicodeString changesNotSavedOnRefresh();
UnicodeString changesNotApplied();
// A record's key as rowChanged names it: "label: value" pairs joined by commas.
void appendKeyValue(UnicodeString& key, std::u16string_view label, std::u16string_view value);
UnicodeString rowChanged(std::u16string_view key);

}  // namespace dbmsg
