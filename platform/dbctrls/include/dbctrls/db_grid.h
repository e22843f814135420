// TDBGrid: the rows of a dataset in a table. The grid views as many records as it has rows
// on screen: its data link's BufferCount is that number, so the dataset reads (and computes
// the calculated fields of) only those rows. The view moves with the current record, and
// the scroll bar, the keys, the wheel and a click on a row move the current record.
#pragma once

#include "db/data_source.h"
#include "vcl/controls.h"

#include <memory>
#include <vector>

class QScrollBar;
class QTableView;
class TDBGrid;
class TGridDataLink;
class TGridModel;

// One column: the field it shows, its title and its width in pixels.
class TColumn {
public:
    const UnicodeString& FieldName() const { return fieldName_; }
    void SetFieldName(UnicodeString name);
    // The field's display label until a title of its own is given.
    UnicodeString TitleCaption() const;
    void SetTitleCaption(UnicodeString caption);
    // The grid's default width for the field until a width of its own is given.
    int Width() const;
    void SetWidth(int width);
    bool HasOwnWidth() const { return width_ > 0; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Null while the dataset is closed or has no such field.
    TField* Field() const;

private:
    friend class TDBGridColumns;
    friend class TDBGrid;
    explicit TColumn(TDBGrid& grid) : grid_(grid) {}

    TDBGrid& grid_;
    UnicodeString fieldName_;
    UnicodeString title_;
    bool ownTitle_ = false;
    int width_ = 0;
    bool visible_ = true;
};

// The grid's columns as the layout gives them; without any the grid shows every field.
class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}
    TColumn& Add();
    TColumn& Add(UnicodeString fieldName, int width = 0);
    int Count() const { return static_cast<int>(columns_.size()); }
    TColumn& operator[](int index) const { return *columns_.at(static_cast<size_t>(index)); }
    TColumn& Items(int index) const { return (*this)[index]; }
    void Clear();

private:
    TDBGrid& grid_;
    std::vector<std::unique_ptr<TColumn>> columns_;
};

enum TDBGridOption : uint8_t {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
};
using TDBGridOptions = TFlagSet<TDBGridOption>;

// A cell being drawn, for a grid that colours its cells itself.
struct TGridCell {
    int Row = 0;            // row of the view, from 0
    int Column = 0;         // column shown, from 0
    int RecNo = 0;          // the record's number in the dataset, from 1; 0 for a new record
    bool Current = false;   // the row of the current record
    bool Selected = false;  // the current record's selected cell
    bool Focused = false;   // the grid has the focus
};

class TDBGrid : public TWinControl {
public:
    explicit TDBGrid(TComponent* owner);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    // The field of the selected column; null without one.
    TField* SelectedField() const;
    int SelectedIndex() const;
    // Rows of records that fit in the grid: the data link's BufferCount.
    int VisibleRowCount() const { return visibleRows_; }
    // The width a column takes when the layout gives it none: the field's display width in
    // characters of the grid's font (for a formatted float field, its widest value in its
    // display format: every significant digit, the thousands and the decimals), at least the
    // title's width.
    int DefaultColumnWidth(const TField& field, const UnicodeString& title) const;

    void SetBounds(int left, int top, int width, int height) override;
    // Draws the cells again, as after a change of the colours a derived grid chooses.
    void Invalidate();

    QTableView* View() const { return view_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    const TDataLink& DataLink() const;

protected:
    // The colours a cell is drawn with. The grid's own: its colour and font colour, the
    // selected cell (or the current row with dgRowSelect) highlighted while the grid has
    // the focus or dgAlwaysShowSelection is on.
    virtual void GetCellColors(const TGridCell& cell, TColor& background, TColor& text) const;
    void applyColor() override;
    void applyFont() override;

private:
    friend class TColumn;
    friend class TDBGridColumns;
    friend class TGridDataLink;
    friend class TGridModel;
    friend class TGridView;

    // Shown columns: the layout's visible ones, or every field when it gives none.
    struct Shown {
        TColumn* column = nullptr;  // null for a field shown without a column
        TField* field = nullptr;
    };

    void columnsChanged();
    void layoutGrid();
    int computeVisibleRows() const;
    void applyOptions();
    void readView();     // copies the texts of the rows in view out of the record buffers
    void showCurrent();  // selection, indicator and scroll bar follow the current record
    void dataChanged();
    void userMovedTo(int row);
    void scrollBarMoved(int value);
    void moveBy(int distance);
    void moveToEnd(bool last);
    bool setCellText(int row, int column, const UnicodeString& text);
    TGridCell cellAt(int row, int column) const;
    UnicodeString titleOf(const Shown& shown) const;

    TDBGridColumns columns_;
    std::unique_ptr<TGridDataLink> link_;
    std::unique_ptr<TGridModel> model_;
    QTableView* view_;       // child of the grid's widget
    QScrollBar* scrollBar_;  // child of the grid's widget, beside the view
    std::vector<Shown> shown_;
    std::vector<std::vector<UnicodeString>> texts_;  // by row of the view, then column shown
    TDBGridOptions options_{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                            dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
    bool readOnly_ = false;
    int rowHeight_ = 18;
    int visibleRows_ = 1;
    bool syncing_ = false;  // the grid itself is moving its selection or scroll bar
};
