#include "captura.h"

TCaptura* Captura = nullptr;

TCaptura::TCaptura(TComponent* owner) : TForm(owner)
{
    SetName(u"Captura");
    SetClientWidth(721);
    SetClientHeight(409);
}
