/*
 * Chooses the colours of each grid cell; the colour setters invalidate the grid so that a new
 * colour shows.
 */
#include "tramec/pruvia_dbgrid.h"

TPruviaDBgrid::TPruviaDBgrid(TComponent* owner) : TDBGrid(owner)
{}

void TPruviaDBgrid::SetColorFilaA(TColor color)
{
    colorFilaA_ = color;
    Invalidate();
}

void TPruviaDBgrid::SetColorFilaB(TColor color)
{
    colorFilaB_ = color;
    Invalidate();
}

void TPruviaDBgrid::SetColorFoco(TColor color)
{
    colorFoco_ = color;
    Invalidate();
}

void TPruviaDBgrid::GetCellColors(const TGridCell& cell, TColor& background, TColor& text) const
{
    text = Font().Color;
    // With dgRowSelect the mark follows Current, otherwise Selected.
    const bool marked = Options().Contains(dgRowSelect) ? cell.Current : cell.Selected;
    if (marked && (cell.Focused || Options().Contains(dgAlwaysShowSelection))) {
        background = colorFoco_;
        text = clHighlightText;
        return;
    }
    // By record, not by row of the view, so a record keeps its colour while scrolling.
    const int number = cell.RecNo > 0 ? cell.RecNo : cell.Row + 1;
    // RecNo 3 takes A and 4 takes B. Without a positive RecNo the zero-based row counts instead:
    // row 0 becomes 1, so A.
    background = number % 2 == 1 ? colorFilaA_ : colorFilaB_;
}
