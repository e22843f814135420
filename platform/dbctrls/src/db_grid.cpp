/*
 * Shows a window of a dataset's records in a Qt table and turns keys, wheel, scroll bar and clicks
 * into moves of the current record. Link notifications reach columnsChanged, which rebuilds
 * shown_, or dataChanged, which reads the texts again; both fill texts_ through readView and end
 * in showCurrent. User moves go through moveBy or moveToEnd to the dataset and then showCurrent.
 * syncing_ is set while the grid itself changes selection, scroll bar or widths, so that the
 * resulting signals are not taken for the user's. layoutGrid ties the link's buffer count to the
 * rows that fit.
 */
#include "dbctrls/db_grid.h"

#include "rtl/scoped_rollback.h"
#include "rtl/sysutils.h"
#include "vcl/qt_text.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIndicatorWidth = 12;
constexpr int kWidthWithoutField = 64;
// Room a cell keeps around its text: the delegate's margins and the grid line.
constexpr int kCellPadding = 8;
// Significant digits a double field holds, as the platform's float fields count them.
constexpr int kFloatPrecision = 15;

// Characters a field's values take on screen, by type.
int displayWidth(const TField& field)
{
    switch (field.DataType()) {
    case ftString:
    case ftFixedChar: return std::max(1, field.Size());
    // Room for the longest value with its sign: -32768 here, -2147483648 in the next case.
    case ftSmallint: return 6;
    case ftInteger: return 11;
    case ftFloat: return 10;
    case ftDateTime: return 18;
    case ftBoolean: return 5;
    case ftBlob:
    case ftUnknown: break;
    }
    return 10;
}

// Decimal places that a number pattern such as "#,##0.00" writes.
int patternDecimals(std::u16string_view pattern)
{
    // Only the section before the first semicolon counts: "#,##0.00;(#,##0.00)" is cut to
    // "#,##0.00" and gives 2.
    pattern = pattern.substr(0, pattern.find(u';'));
    const size_t point = pattern.find(u'.');
    if (point == pattern.npos) return 0;
    int decimals = 0;
    for (char16_t c : pattern.substr(point + 1))
        if (c == u'0' || c == u'#') ++decimals;
    // At most 14, so that widestFormattedValue keeps at least one of the 15 digits before the
    // point.
    return std::min(decimals, kFloatPrecision - 1);
}

// The widest text a formatted float field shows: all its significant digits, grouped and
// with its decimals, as the field's display format writes them.
QString widestFormattedValue(const TField& field)
{
    const int decimals = patternDecimals(field.DisplayFormat);
    const int integers = kFloatPrecision - decimals;
    // A row of nines: 2 decimals leave 13 integer digits, and 10^13 - 0.01 is 9999999999999.99,
    // which "#,##0.00" shows as 9,999,999,999,999.99.
    const double value = std::pow(10.0, integers) - std::pow(10.0, -decimals);
    return toQString(FormatFloat(field.DisplayFormat, value));
}

bool isNumeric(const TField& f)
{
    return f.DataType() == ftSmallint || f.DataType() == ftInteger || f.DataType() == ftFloat;
}

QColor qtColor(TColor c)
{
    return QColor(static_cast<QRgb>(ColorToRGB(c)));
}

// Draws cells in the colours the grid chooses, without Qt's own selection look.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With these states left on, Qt would paint its own highlight and focus frame instead of
        // just the colours the model returns for the background and foreground roles.
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

}  // namespace

// ---- TColumn ----

void TColumn::SetFieldName(UnicodeString name)
{
    fieldName_ = std::move(name);
    grid_.columnsChanged();
}

UnicodeString TColumn::TitleCaption() const
{
    // The flag, not an empty title_, tells whether a title was given, so an empty caption can be
    // set and stays empty.
    if (ownTitle_) return title_;
    if (TField* f = Field()) return f->DisplayLabel();
    return fieldName_;
}

void TColumn::SetTitleCaption(UnicodeString caption)
{
    title_ = std::move(caption);
    ownTitle_ = true;
    grid_.columnsChanged();
}

int TColumn::Width() const
{
    if (width_ > 0) return width_;
    TField* f = Field();
    return f ? grid_.DefaultColumnWidth(*f, TitleCaption()) : kWidthWithoutField;
}

void TColumn::SetWidth(int width)
{
    // 0 stands for no width of its own, so zero or a negative width returns the column to its
    // default width.
    width_ = std::max(0, width);
    grid_.columnsChanged();
}

void TColumn::SetVisible(bool visible)
{
    visible_ = visible;
    grid_.columnsChanged();
}

TField* TColumn::Field() const
{
    // The field is looked up by name on each call. The pointer kept in the grid's shown_ is a copy
    // that columnsChanged renews.
    TDataSet* ds = grid_.DataLink().DataSet();
    return grid_.DataLink().Active() && ds ? ds->FindField(fieldName_) : nullptr;
}

// ---- TDBGridColumns ----

TColumn& TDBGridColumns::Add()
{
    // Each column has its own allocation, so references returned earlier and the pointers in
    // shown_ stay valid when the vector grows. The constructor is private to TColumn and its
    // friends, which rules out make_unique.
    columns_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_)));
    grid_.columnsChanged();
    return *columns_.back();
}

TColumn& TDBGridColumns::Add(UnicodeString fieldName, int width)
{
    TColumn& c = Add();
    // The members are set directly, with one columnsChanged after both; the setters would rebuild
    // the grid once each. The rebuild inside Add() still saw a column without a field name.
    c.fieldName_ = std::move(fieldName);
    c.width_ = std::max(0, width);
    grid_.columnsChanged();
    return c;
}

void TDBGridColumns::Clear()
{
    // shown_ still points at the freed columns after this, so columnsChanged, which drops those
    // pointers first, has to follow at once.
    columns_.clear();
    grid_.columnsChanged();
}

// ---- the link, the model and the view ----

class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TDBGrid& grid) : grid_(grid) {}

protected:
    // Opening, closing or a new layout can change which fields exist, so shown_ is rebuilt.
    // Scrolling and record changes need only new texts.
    void ActiveChanged() override { grid_.columnsChanged(); }
    void LayoutChanged() override { grid_.columnsChanged(); }
    void DataSetChanged() override { grid_.dataChanged(); }
    void DataSetScrolled(int) override { grid_.dataChanged(); }
    void RecordChanged(TField*) override { grid_.dataChanged(); }
    // The indicator shows the edit state, but the texts do not depend on it, so they are not read
    // again.
    void EditingChanged() override { grid_.showCurrent(); }

private:
    TDBGrid& grid_;
};

// Answers Qt from the grid's shown_ and texts_ without moving the link's active record, so
// painting does not step through the dataset's buffers. It holds no data itself: the grid changes
// the two vectors and then calls reset() when the shape may have changed, or refresh() when only
// the contents did.
class TGridModel : public QAbstractTableModel {
public:
    explicit TGridModel(TDBGrid& grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(grid_.texts_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(grid_.shown_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole) return false;
        return grid_.setCellText(index.row(), index.column(), fromQString(value.toString()));
    }

    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void refresh()
    {
        // Without cells index(0, 0) would be invalid, and there is nothing to announce.
        if (rowCount() == 0 || columnCount() == 0) return;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

private:
    TDBGrid& grid_;
};

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    int r = index.row(), c = index.column();
    if (r < 0 || r >= rowCount() || c < 0 || c >= columnCount()) return {};
    const TField* f = grid_.shown_[static_cast<size_t>(c)].field;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return toQString(grid_.texts_[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    case Qt::TextAlignmentRole:
        return int((f && isNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // These values remain for a derived GetCellColors that sets only one of the two, or
        // neither.
        TColor background = clWindow, text = clWindowText;
        grid_.GetCellColors(grid_.cellAt(r, c), background, text);
        return QBrush(qtColor(role == Qt::BackgroundRole ? background : text));
    }
    default: return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        return toQString(grid_.titleOf(grid_.shown_[static_cast<size_t>(section)]));
    }
    // Only the current record's row carries a mark, and the mark follows the dataset's state. This
    // is why showCurrent refreshes the vertical header too.
    if (section != grid_.DataLink().ActiveRecord()) return QString();
    TDataSet* ds = grid_.DataLink().DataSet();
    TDataSetState state = ds ? ds->State() : dsInactive;
    return state == dsInsert ? QString("*") : state == dsEdit ? QString("I") : QString(u'\u25B6');
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || index.column() >= columnCount()) return flags;
    const TField* f = grid_.shown_[static_cast<size_t>(index.column())].field;
    // The grid's settings and the field's own both have a say: one read-only or calculated field
    // gets no editor even in a grid that allows editing.
    bool editable = grid_.options_.Contains(dgEditing) && !grid_.readOnly_ && f && !f->ReadOnly &&
                    !f->Calculated();
    return editable ? flags | Qt::ItemIsEditable : flags;
}

// Keys and the wheel move the current record; the view itself never scrolls vertically.
class TGridView : public QTableView {
public:
    explicit TGridView(TDBGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // While a cell editor is open the table handles the keys itself, so the arrows do not move
        // the record under the text being typed.
        if (state() == EditingState) return QTableView::keyPressEvent(e);
        bool ctrl = e->modifiers() & Qt::ControlModifier;
        switch (e->key()) {
        // The model holds only the rows in view, so Qt's own navigation would stop at the first
        // and last of them. Moving the record instead lets the link bring other records into view.
        case Qt::Key_Up: grid_.moveBy(-1); return;
        case Qt::Key_Down: grid_.moveBy(1); return;
        case Qt::Key_PageUp: grid_.moveBy(-grid_.visibleRows_); return;
        case Qt::Key_PageDown: grid_.moveBy(grid_.visibleRows_); return;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Without Ctrl these keys go on to the table, which moves among the columns of the
            // row.
            if (!ctrl) break;
            grid_.moveToEnd(e->key() == Qt::Key_End);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            e->ignore();  // the form's default and cancel buttons
            return;
        default: break;
        }
        QTableView::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Qt reports 120 units for a common wheel notch, positive when turned away from the user:
        // 240 gives 2 steps and moveBy(-2), towards the first record.
        int steps = e->angleDelta().y() / 120;
        if (steps) grid_.moveBy(-steps);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QTableView::focusInEvent(e);
        // GetCellColors may depend on the focus, so the cells are drawn again whenever it comes or
        // goes.
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }

private:
    TDBGrid& grid_;
};

// ---- TDBGrid ----

TDBGrid::TDBGrid(TComponent* owner)
    : TWinControl(owner, new QWidget(nullptr)),
      columns_(*this),
      link_(std::make_unique<TGridDataLink>(*this)),
      model_(std::make_unique<TGridModel>(*this)),
      view_(new TGridView(*this, Widget())),
      scrollBar_(new QScrollBar(Qt::Vertical, Widget()))
{
    view_->setModel(model_.get());
    view_->setItemDelegate(new GridDelegate(view_));
    // The table's own bar would span only the rows in view; scrollBar_ spans the records of the
    // dataset.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    // Texts that do not fit are cut at the cell's edge, as the class library draws them.
    view_->setTextElideMode(Qt::ElideNone);
    view_->setCornerButtonEnabled(false);
    QHeaderView* rows = view_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(rowHeight_);
    rows->setFixedWidth(kIndicatorWidth);
    QHeaderView* titles = view_->horizontalHeader();
    titles->setMinimumSectionSize(1);
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setTextElideMode(Qt::ElideNone);
    // A width dragged by the user becomes the column's own; widths set by columnsChanged arrive
    // with syncing_ on and are not stored. width_ is written directly because SetWidth would reset
    // the model in the middle of the drag. A field shown without a TColumn keeps its new width
    // only until the next columnsChanged. The layout follows because wider columns can bring up
    // the horizontal scroll bar, which takes room from the rows.
    QObject::connect(titles, &QHeaderView::sectionResized, [this](int section, int, int size) {
        if (syncing_ || section >= static_cast<int>(shown_.size())) return;
        if (TColumn* c = shown_[static_cast<size_t>(section)].column) c->width_ = size;
        layoutGrid();
    });
    // setModel gives the view a new selection model, so this connection has to come after it. The
    // signal reports changes of row only; going to another column of the same row leaves the
    // record alone.
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     [this](const QModelIndex& now) {
                         if (!syncing_ && now.isValid()) userMovedTo(now.row());
                     });
    QObject::connect(scrollBar_, &QScrollBar::valueChanged,
                     [this](int value) { scrollBarMoved(value); });
    watchMouse(view_->viewport());
    SetColor(clWindow);
    applyOptions();
}

TDBGrid::~TDBGrid()
{
    // Nothing of the dataset may reach a grid that is half gone.
    link_->SetDataSource(nullptr);
    // model_ is freed with the grid's members, while the view belongs to the grid's widget, so the
    // two are parted here first.
    view_->setModel(nullptr);
}

TDataSource* TDBGrid::DataSource() const
{
    return link_->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    columnsChanged();
}

const TDataLink& TDBGrid::DataLink() const
{
    return *link_;
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    applyOptions();
    // The default widths depend on dgTitles, because DefaultColumnWidth counts the title only when
    // titles are shown.
    columnsChanged();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyOptions();
}

void TDBGrid::SetDefaultRowHeight(int height)
{
    // At least 1, since computeVisibleRows divides by this height.
    rowHeight_ = std::max(1, height);
    view_->verticalHeader()->setDefaultSectionSize(rowHeight_);
    layoutGrid();
}

void TDBGrid::applyOptions()
{
    view_->horizontalHeader()->setVisible(options_.Contains(dgTitles));
    view_->verticalHeader()->setVisible(options_.Contains(dgIndicator));
    view_->horizontalHeader()->setSectionResizeMode(
        options_.Contains(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Qt has one switch for the lines of both directions, so either option alone draws both.
    view_->setShowGrid(options_.Contains(dgColLines) || options_.Contains(dgRowLines));
    view_->setSelectionBehavior(options_.Contains(dgRowSelect) ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
    bool editing = options_.Contains(dgEditing) && !readOnly_;
    view_->setEditTriggers(editing
                               ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    view_->setTabKeyNavigation(options_.Contains(dgTabs));
    layoutGrid();
}

int TDBGrid::DefaultColumnWidth(const TField& field, const UnicodeString& title) const
{
    QFontMetrics metrics(view_->font());
    const bool formatted = field.DataType() == ftFloat && !field.DisplayFormat.empty();
    // With digits 7 pixels wide, an integer field takes 11 * 7 + 8 = 85 pixels. A title of 100
    // pixels raises that to 108 when titles are shown. The zero serves as the measure for every
    // type counted in characters.
    int values = formatted ? metrics.horizontalAdvance(widestFormattedValue(field))
                           : displayWidth(field) * metrics.horizontalAdvance(QLatin1Char('0'));
    values += kCellPadding;
    if (!options_.Contains(dgTitles)) return values;
    return std::max(values, metrics.horizontalAdvance(toQString(title)) + kCellPadding);
}

UnicodeString TDBGrid::titleOf(const Shown& shown) const
{
    if (shown.column) return shown.column->TitleCaption();
    return shown.field ? shown.field->DisplayLabel() : UnicodeString();
}

TField* TDBGrid::SelectedField() const
{
    int c = SelectedIndex();
    return c >= 0 && c < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(c)].field
                                                         : nullptr;
}

int TDBGrid::SelectedIndex() const
{
    QModelIndex current = view_->currentIndex();
    // Column 0 stands in when the view has no current cell, as after a model reset. SelectedField
    // checks the range because even column 0 is missing when nothing is shown.
    return current.isValid() ? current.column() : 0;
}

void TDBGrid::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    layoutGrid();
}

void TDBGrid::applyColor()
{
    TWinControl::applyColor();
    Invalidate();
}

void TDBGrid::applyFont()
{
    TWinControl::applyFont();
    // Default widths are measured in the grid's font, so a new font sizes the columns anew.
    columnsChanged();
}

void TDBGrid::Invalidate()
{
    view_->viewport()->update();
}

void TDBGrid::columnsChanged()
{
    // The order matters: readView fills one text for each entry of shown_, the reset tells the
    // view the new columns, and only then can their widths be set. layoutGrid comes after the
    // widths because their sum decides whether a horizontal scroll bar takes room from the rows.
    shown_.clear();
    for (int i = 0; i < columns_.Count(); ++i)
        if (TColumn& c = columns_[i]; c.Visible()) shown_.push_back({&c, c.Field()});
    TDataSet* ds = link_->DataSet();
    // The test is on the layout's columns, not on shown_: a layout whose columns are all hidden
    // shows none, rather than every field.
    if (columns_.Count() == 0 && link_->Active() && ds)
        for (int i = 0; i < ds->FieldCount(); ++i) shown_.push_back({nullptr, ds->Fields(i)});
    readView();
    model_->reset();
    {
        // Setting a width raises sectionResized, whose handler would otherwise store each default
        // width as the column's own.
        ScopedRollback syncing(syncing_, true);
        for (size_t i = 0; i < shown_.size(); ++i) {
            const Shown& s = shown_[i];
            int width = s.column  ? s.column->Width()
                        : s.field ? DefaultColumnWidth(*s.field, s.field->DisplayLabel())
                                  : kWidthWithoutField;
            view_->setColumnWidth(static_cast<int>(i), width);
        }
    }
    layoutGrid();
    showCurrent();
}

int TDBGrid::computeVisibleRows() const
{
    // With a height of 200, a frame of 1 pixel on each side, titles of 20 and no horizontal bar,
    // (200 - 2 - 20) / 18 gives 9 rows; a partly visible tenth is not counted. The result is at
    // least 1, however small the grid.
    int frame = 2 * view_->frameWidth();
    int titles = options_.Contains(dgTitles) ? view_->horizontalHeader()->sizeHint().height() : 0;
    int indicator = options_.Contains(dgIndicator) ? kIndicatorWidth : 0;
    int columns = 0;
    for (size_t i = 0; i < shown_.size(); ++i) columns += view_->columnWidth(static_cast<int>(i));
    // This reads the width of the view, not of the grid, so layoutGrid has to set the view's
    // geometry before it asks for the rows.
    int inner = view_->width() - frame - indicator;
    int bar = columns > inner ? view_->horizontalScrollBar()->sizeHint().height() : 0;
    return std::max(1, (Height() - frame - titles - bar) / rowHeight_);
}

// The view beside the scroll bar, and as many records in the link as rows fit.
void TDBGrid::layoutGrid()
{
    int bar = scrollBar_->sizeHint().width();
    view_->setGeometry(0, 0, std::max(0, Width() - bar), Height());
    scrollBar_->setGeometry(std::max(0, Width() - bar), 0, bar, Height());
    int rows = computeVisibleRows();
    // With the same number of rows the link's buffers and the texts already read still fit, so a
    // change of width alone usually ends here.
    if (rows == visibleRows_) return;
    visibleRows_ = rows;
    // The link needs its new buffer count before dataChanged copies the records, or the old number
    // of rows would be read again.
    vcl::RunGuarded([this] { link_->SetBufferCount(visibleRows_); });
    dataChanged();
}

void TDBGrid::readView()
{
    texts_.clear();
    if (!link_->Active()) return;
    int rows = link_->RecordCount();
    // Fields give the values of the link's active record, so the loop makes each buffered record
    // active in turn. The former one is put back on both ways out, since the rest of the grid
    // takes ActiveRecord for the row of the current record.
    int active = link_->ActiveRecord();
    texts_.resize(static_cast<size_t>(rows));
    try {
        for (int r = 0; r < rows; ++r) {
            link_->SetActiveRecord(r);
            auto& line = texts_[static_cast<size_t>(r)];
            for (const Shown& s : shown_) line.push_back(s.field ? s.field->DisplayText() : u"");
        }
    } catch (...) {
        link_->SetActiveRecord(active);
        throw;
    }
    link_->SetActiveRecord(active);
}

void TDBGrid::dataChanged()
{
    // Taken before readView, which replaces texts_ and with it the model's row count.
    int rows = model_->rowCount();
    readView();
    // An unchanged row count needs only a refresh. A reset would make the view forget its current
    // cell, and with it the selected column.
    if (model_->rowCount() == rows)
        model_->refresh();
    else
        model_->reset();
    showCurrent();
}

void TDBGrid::showCurrent()
{
    {
        ScopedRollback syncing(syncing_, true);  // the grid's own moves are not the user's
        TDataSet* ds = link_->DataSet();
        bool rows = link_->Active() && ds && model_->rowCount() > 0;
        if (rows) {
            // The selected column is kept while the row follows the record, and is clamped in case
            // fewer columns are shown now.
            int column = std::clamp(SelectedIndex(), 0, std::max(0, model_->columnCount() - 1));
            QModelIndex current = model_->index(link_->ActiveRecord(), column);
            auto how = QItemSelectionModel::ClearAndSelect |
                       (options_.Contains(dgRowSelect) ? QItemSelectionModel::Rows
                                                       : QItemSelectionModel::NoUpdate);
            view_->selectionModel()->setCurrentIndex(current, how);
            model_->refresh();
        }
        int count = rows ? ds->RecordCount() : 0;
        // The range comes before the value, because Qt clamps a value to the range in force. With
        // 50 records and RecNo 12 the range is 0 to 49 and the value 11. A record without a number
        // leaves the bar where the range allows it to stay.
        scrollBar_->setRange(0, std::max(0, count - 1));
        scrollBar_->setPageStep(visibleRows_);
        if (rows && ds->RecNo() > 0) scrollBar_->setValue(ds->RecNo() - 1);
        scrollBar_->setEnabled(count > 1);
    }
    Invalidate();
}

void TDBGrid::moveBy(int distance)
{
    TDataSet* ds = link_->DataSet();
    if (!link_->Active() || !ds || distance == 0) return;
    vcl::RunGuarded([&] { ds->MoveBy(distance); });
    // The selection is set from where the dataset stands now, not from the distance asked for, so
    // a move cut short at either end still marks the right row.
    showCurrent();
}

void TDBGrid::moveToEnd(bool last)
{
    TDataSet* ds = link_->DataSet();
    if (!link_->Active() || !ds) return;
    vcl::RunGuarded([&] { last ? ds->Last() : ds->First(); });
    showCurrent();
}

void TDBGrid::userMovedTo(int row)
{
    // Rows count from the top of the view, as ActiveRecord does: a click on row 5 while row 2 is
    // current moves by 3.
    moveBy(row - link_->ActiveRecord());
}

void TDBGrid::scrollBarMoved(int value)
{
    TDataSet* ds = link_->DataSet();
    if (syncing_ || !ds || ds->RecNo() <= 0) return;
    // The bar counts from 0 and RecNo from 1: value 9 at record 7 moves by 3, to record 10.
    moveBy(value + 1 - ds->RecNo());
}

bool TDBGrid::setCellText(int row, int column, const UnicodeString& text)
{
    if (column < 0 || column >= static_cast<int>(shown_.size())) return false;
    TField* field = shown_[static_cast<size_t>(column)].field;
    if (!field) return false;
    // The field writes into the current record, so the edited row is made current first. For the
    // row that is current already the distance is 0 and moveBy does nothing.
    moveBy(row - link_->ActiveRecord());
    bool written = false;
    vcl::RunGuarded([&] {
        if (!link_->Edit()) return;
        field->SetText(text);
        // Set last, so the model reports success to Qt only when edit state was granted and
        // SetText has returned.
        written = true;
    });
    return written;
}

TGridCell TDBGrid::cellAt(int row, int column) const
{
    TGridCell cell;
    cell.Row = row;
    cell.Column = column;
    int active = link_->ActiveRecord();
    TDataSet* ds = link_->DataSet();
    int recNo = ds ? ds->RecNo() : 0;
    // Records in view are consecutive, so the number follows from the distance to the active row:
    // with RecNo 12 on row 3, row 0 is record 9 and row 5 is record 14. An active row without a
    // number gets 0.
    cell.RecNo = recNo > 0 ? recNo - active + row : (row == active ? 0 : row + 1);
    cell.Current = row == active;
    cell.Selected = cell.Current && column == SelectedIndex();
    cell.Focused = view_->hasFocus();
    return cell;
}

void TDBGrid::GetCellColors(const TGridCell& cell, TColor& background, TColor& text) const
{
    background = Color();
    text = Font().Color;
    // With dgRowSelect each cell of the current row is marked, otherwise only the one in the
    // selected column.
    bool marked = options_.Contains(dgRowSelect) ? cell.Current : cell.Selected;
    if (marked && (cell.Focused || options_.Contains(dgAlwaysShowSelection))) {
        background = clHighlight;
        text = clHighlightText;
    }
}
