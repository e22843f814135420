// TPruviaDBgrid: the suite's data grid. Records alternate between two row colours, so the
// colour stays with the record as the grid scrolls, and the selected cell takes the focus
// colour while the grid shows its selection.
#pragma once

#include "dbctrls/db_grid.h"

class TPruviaDBgrid : public TDBGrid {
public:
    explicit TPruviaDBgrid(TComponent* owner);

    // Odd records (the first, the third, ...) and a record being inserted before any take A.
    TColor ColorFilaA() const { return colorFilaA_; }
    void SetColorFilaA(TColor color);
    TColor ColorFilaB() const { return colorFilaB_; }
    void SetColorFilaB(TColor color);
    TColor ColorFoco() const { return colorFoco_; }
    void SetColorFoco(TColor color);
    // A form setting kept for the layouts: the grid always draws its rows in its own colours.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }

protected:
    void GetCellColors(const TGridCell& cell, TColor& background, TColor& text) const override;

private:
    TColor colorFilaA_ = clWhite;
    TColor colorFilaB_ = clInfoBk;
    TColor colorFoco_ = clHighlight;
    bool defaultDrawing_ = true;
};
