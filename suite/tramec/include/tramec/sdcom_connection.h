// SDCOMConnection: the connection component through which every dataset of a form reaches
// the application server.
#pragma once

#include "vcl/component.h"

class SDCOMConnection : public TComponent {
public:
    explicit SDCOMConnection(TComponent* owner) : TComponent(owner) {}
    UnicodeString ServerGUID;
    UnicodeString ServerName;
};
