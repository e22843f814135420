#include "tramec/sclient_dataset.h"

UnicodeString SClientDataSet::CommandText() const
{
    if (SQL.Items() != sqlWhenTextSet_) return SQL.Text();
    return TClientDataSet::CommandText();
}

void SClientDataSet::SetCommandText(UnicodeString text)
{
    sqlWhenTextSet_ = SQL.Items();
    TClientDataSet::SetCommandText(std::move(text));
}
