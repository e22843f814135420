#include "tramec/zpfield.h"

#include "tramec/glyphs.h"
#include "tramec/sclient_dataset.h"
#include "tramec/watched_ref.h"

TZPField::TZPField(TComponent* owner) : TSpeedButton(owner)
{
    tramec::GiveGlyph(*this, tramec::TGlyph::Lupa);
}

TZPField::~TZPField()
{
    SetDataSet(nullptr);
}

void TZPField::SetDataSet(TDataSet* dataSet)
{
    SetWatched(*this, dataSet_, dataSet);
}

IAppServer* TZPField::Conexion() const
{
    return RemoteServerOf(dataSet_);
}

void TZPField::Notification(TComponent* component, TOperation operation)
{
    TSpeedButton::Notification(component, operation);
    ForgetFreed(dataSet_, component, operation);
}
