/*
 * A speed button that holds a dataset and looks up its remote server at each Conexion call.
 */
#include "tramec/zpfield.h"

#include "tramec/glyphs.h"
#include "tramec/sclient_dataset.h"

TZPField::TZPField(TComponent* owner) : TSpeedButton(owner)
{
    tramec::GiveGlyph(*this, tramec::TGlyph::Lupa);
}

void TZPField::SetDataSet(TDataSet* dataSet)
{
    dataSet_ = dataSet;
}

IAppServer* TZPField::Conexion() const
{
    return RemoteServerOf(dataSet_);
}
