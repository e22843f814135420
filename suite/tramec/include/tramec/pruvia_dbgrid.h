// TPruviaDBgrid: the suite's data grid.
#pragma once

#include "vcl/extctrls.h"

class TPruviaDBgrid : public TPanel {
public:
    explicit TPruviaDBgrid(TComponent* owner) : TPanel(owner) { SetBevelOuter(TBevelCut::bvLowered); }
};
