/*
 * Implements labels, edit boxes, combo boxes and radio groups on top of Qt widgets. The controls
 * pass their settings to the widget and turn its signals and events into calls of their own
 * methods, run under vcl::RunGuarded, which lead to the handlers. An edit box asks its owner about
 * a key before Qt handles it. Combo boxes and radio groups hold their items in a list whose change
 * callback refills the combo or rebuilds the buttons, so items are edited through that list and
 * not in the widget.
 */
#include "vcl/stdctrls.h"

#include "vcl/forms.h"
#include "vcl/qt_text.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

Qt::Alignment qtAlignment(TAlignment a)
{
    switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignTop;
    case TAlignment::taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// The character a key makes as the platform counts it: Backspace, Enter and Esc are
// characters, Delete, Tab and the keys that only move are not.
char16_t characterOf(const QKeyEvent& e)
{
    QString text = e.text();
    // Keys that make no text, and texts of more than one UTF-16 unit, give 0, so keyPressed leaves
    // them to Qt without calling KeyPress.
    if (text.size() != 1) return 0;
    char16_t c = text.at(0).unicode();
    if (c == 8 || c == 13 || c == 27) return c;
    // With Ctrl held, control characters count, such as the 3 of Ctrl+C. Without it, a Tab (9)
    // falls through to the next test and gives 0.
    if (c < 32 && (e.modifiers() & Qt::ControlModifier)) return c;
    if (c < 32 || c == 127) return 0;
    return c;
}

// Focus moving inside the application, not the window losing activation or a menu opening.
bool isFocusMove(const QFocusEvent& e)
{
    return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason;
}

}  // namespace

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel(nullptr))
{
    label()->setAlignment(qtAlignment(alignment_));
    label()->setFocusPolicy(Qt::NoFocus);
}

QLabel* TLabel::label() const
{
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    label()->setAlignment(qtAlignment(alignment));
}

void TLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    label()->setAutoFillBackground(colorSet_ && !transparent_);
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    fitText();
}

// While auto-size is on and there is a caption, the widget's size hint replaces the width and
// height passed, so only left and top count. An empty caption keeps the size passed.
void TLabel::SetBounds(int left, int top, int width, int height)
{
    if (autoSize_ && label()) {
        QSize hint = label()->sizeHint();
        if (!Caption().empty()) {
            width = hint.width();
            height = hint.height();
        }
    }
    TControl::SetBounds(left, top, width, height);
}

// Sending the current bounds through SetBounds is enough to measure again; needed after the
// caption, the font or autoSize_ changes.
void TLabel::fitText()
{
    if (autoSize_) SetBounds(Left(), Top(), Width(), Height());
}

void TLabel::applyCaption()
{
    label()->setText(toQString(Caption()));
    fitText();
}

void TLabel::applyColor()
{
    colorSet_ = true;
    TControl::applyColor();
    // Until a colour is given the label shows its parent's, as its parent colour would.
    label()->setAutoFillBackground(colorSet_ && !transparent_);
}

void TLabel::applyFont()
{
    TControl::applyFont();
    fitText();
}

// ---- TCustomEdit ----

class TEditBox : public QLineEdit {
public:
    explicit TEditBox(TCustomEdit& owner) : owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // True from keyPressed means Qt handles the key as usual; false means the owner has
        // already dealt with it.
        if (owner_.keyPressed(*e)) QLineEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // The base class has run first, so QLineEdit has finished its own focus work when the
        // handler is called.
        if (isFocusMove(*e)) vcl::RunGuarded([this] { owner_.DoEnter(); });
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        if (isFocusMove(*e)) vcl::RunGuarded([this] { owner_.DoExit(); });
    }

private:
    TCustomEdit& owner_;
};

// The box gets *this before this object is fully constructed; its constructor only stores the
// reference.
TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner, new TEditBox(*this))
{
    SetColor(clWindow);
    QObject::connect(lineEdit(), &QLineEdit::textChanged,
                     [this] { vcl::RunGuarded([this] { Change(); }); });
}

QLineEdit* TCustomEdit::lineEdit() const
{
    return static_cast<QLineEdit*>(Widget());
}

UnicodeString TCustomEdit::Text() const
{
    return fromQString(lineEdit()->text());
}

void TCustomEdit::SetText(const UnicodeString& text)
{
    QString q = toQString(text);
    if (q == lineEdit()->text()) return;
    lineEdit()->setText(q);  // the change event runs inside
}

void TCustomEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void TCustomEdit::updateReadOnly()
{
    // EditCanModify() decides, not readOnly_ directly, so this must run again whenever that answer
    // may have changed.
    lineEdit()->setReadOnly(!EditCanModify());
}

void TCustomEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    // Zero or less means no limit of its own; the widget then gets 32767, QLineEdit's default
    // maximum.
    lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomEdit::SelectAll()
{
    lineEdit()->selectAll();
}

bool TCustomEdit::Focused() const
{
    return lineEdit()->hasFocus();
}

void TCustomEdit::SetFocus()
{
    // This reason passes isFocusMove, so focus set from code runs DoEnter just as Tab or a click
    // does.
    lineEdit()->setFocus(Qt::OtherFocusReason);
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomEdit::KeyPress(char16_t& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TCustomEdit::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TCustomEdit::DoExit()
{
    if (OnExit) OnExit(this);
}

// Decides about a key before QLineEdit sees it. True hands it on unchanged; false means that a
// dialog button took it, that the handler failed or cancelled it, or that its replacement was
// typed here.
bool TCustomEdit::keyPressed(QKeyEvent& event)
{
    // A default or cancel button takes Enter and Esc before the box sees a character.
    if (int vk = vcl::DialogKeyOf(event)) {
        TCustomForm* form = GetParentForm(this);
        bool taken = false;
        // If DialogKey fails, taken stays false and the key goes on as an ordinary one.
        if (form) vcl::RunGuarded([&] { taken = form->DialogKey(vk); });
        if (taken) {
            event.accept();
            return false;
        }
    }
    char16_t key = characterOf(event);
    if (!key) return true;
    const char16_t typed = key;
    // Stays false when KeyPress throws, because the assignment after it is then skipped; the key
    // is dropped in that case.
    bool handled = false;
    vcl::RunGuarded([&] {
        KeyPress(key);
        handled = true;
    });
    // A handler that failed or changed the key has the last word on it.
    if (handled && key == typed) return true;
    event.accept();
    // A handler that turns a (97) into A (65) gets A typed here; one that sets the key to 0
    // cancels it.
    if (handled && key) typeCharacter(key);
    return false;
}

void TCustomEdit::typeCharacter(char16_t key)
{
    QLineEdit* e = lineEdit();
    // QLineEdit's read-only state stops the user's typing but not calls from code such as
    // insert(), so it is checked here.
    if (e->isReadOnly()) return;
    // Backspace deletes and printable characters are inserted; other control characters, 13 and 27
    // among them, do nothing when they are a replacement.
    if (key == 8)
        e->backspace();
    else if (key >= 32)
        e->insert(QString(QChar(key)));
}

// ---- TCustomComboBox ----

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner, new QComboBox(nullptr)), items_([this] { itemsChanged(); })
{
    SetColor(clWindow);
    QComboBox* c = combo();
    c->setEditable(true);
    // Keeps Qt from adding typed text as an entry on Enter, which would give the widget rows that
    // items_ lacks.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(dropDownCount_);
    // Both activated and textEdited come from the user's actions only, so setting the index or the
    // text from code raises no event through them.
    QObject::connect(c, &QComboBox::activated, [this] { vcl::RunGuarded([this] { Select(); }); });
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited,
                     [this] { vcl::RunGuarded([this] { Change(); }); });
}

QComboBox* TCustomComboBox::combo() const
{
    return static_cast<QComboBox*>(Widget());
}

// Refills the widget from items_ and keeps the choice by position: with index 2 chosen, a list cut
// to two entries ends with -1.
void TCustomComboBox::itemsChanged()
{
    QComboBox* c = combo();
    int index = c->currentIndex();
    QString text = c->currentText();
    c->clear();
    for (const UnicodeString& s : items_) c->addItem(toQString(s));
    if (items_.Count() == 0) return;  // cleared: no entry and no text
    c->setCurrentIndex(index < items_.Count() ? index : -1);
    // Clearing, adding and choosing entries all overwrite the edit text, so what the user had
    // typed goes back in last.
    if (c->isEditable()) c->setEditText(text);
}

int TCustomComboBox::ItemIndex() const
{
    QComboBox* c = combo();
    int index = c->currentIndex();
    // A typed text that is not the chosen entry's leaves no entry chosen.
    if (index >= 0 && c->isEditable() && c->currentText() != c->itemText(index)) return -1;
    return index;
}

void TCustomComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= items_.Count()) index = -1;
    combo()->setCurrentIndex(index);
    // The index may already be -1 while typed text stands in the box; setCurrentIndex then changes
    // nothing, so the text is emptied separately.
    if (index < 0 && combo()->isEditable()) combo()->setEditText(QString());
}

UnicodeString TCustomComboBox::Text() const
{
    return fromQString(combo()->currentText());
}

void TCustomComboBox::SetText(const UnicodeString& text)
{
    if (text == Text()) return;
    if (style_ == TComboBoxStyle::csDropDownList) {
        int index = combo()->findText(toQString(text));
        if (index < 0) return;  // a list takes only its own entries
        combo()->setCurrentIndex(index);
    } else {
        combo()->setEditText(toQString(text));
    }
    // Neither setCurrentIndex nor setEditText emits the signals connected above, so the change is
    // reported by hand.
    vcl::RunGuarded([this] { Change(); });
}

void TCustomComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == style_) return;
    style_ = style;
    QComboBox* c = combo();
    int index = c->currentIndex();
    // This creates or destroys the line edit. The index is therefore set again, and a new line
    // edit needs its own textEdited connection, since the earlier one went with the old object.
    c->setEditable(style == TComboBoxStyle::csDropDown);
    c->setCurrentIndex(index);
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited,
                         [this] { vcl::RunGuarded([this] { Change(); }); });
    applyColor();
}

void TCustomComboBox::SetDropDownCount(int count)
{
    dropDownCount_ = count;
    combo()->setMaxVisibleItems(std::max(1, count));
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

// Picking the entry that is already chosen gets here too, because activated is emitted even when
// the index stays the same.
void TCustomComboBox::Select()
{
    Click();
    Change();
}

// ---- TCustomRadioGroup ----

namespace {

// A click anywhere on an item's place chooses it, not only on its circle and text. The arrow
// keys step to the item before or after it.
class GroupButton : public QRadioButton {
public:
    GroupButton(const QString& text, QWidget* parent, std::function<void(int)> step)
        : QRadioButton(text, parent), step_(std::move(step))
    {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int by = stepOf(event->key());
        // Other keys keep their QRadioButton meaning, so Space still clicks the button.
        if (!by) return QRadioButton::keyPressEvent(event);
        vcl::RunGuarded([&] { step_(by); });
    }

private:
    static int stepOf(int key)
    {
        if (key == Qt::Key_Up || key == Qt::Key_Left) return -1;
        if (key == Qt::Key_Down || key == Qt::Key_Right) return 1;
        return 0;
    }
    std::function<void(int)> step_;
};

}  // namespace

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TWinControl(owner, new QGroupBox(nullptr)), items_([this] { rebuildButtons(); })
{}

QGroupBox* TCustomRadioGroup::box() const
{
    return static_cast<QGroupBox*>(Widget());
}

QRadioButton* TCustomRadioGroup::Button(int index) const
{
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void TCustomRadioGroup::SetColumns(int columns)
{
    // Never below 1, because arrangeButtons divides by it.
    columns_ = std::clamp(columns, 1, 16);
    arrangeButtons();
}

// Choosing from code does not call Click(), unlike buttonClicked; an index out of range leaves
// none chosen.
void TCustomRadioGroup::SetItemIndex(int index)
{
    itemIndex_ = (index >= 0 && index < items_.Count()) ? index : -1;
    showItemIndex();
}

void TCustomRadioGroup::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    arrangeButtons();
}

void TCustomRadioGroup::applyCaption()
{
    box()->setTitle(toQString(Caption()));
}

void TCustomRadioGroup::applyFont()
{
    TWinControl::applyFont();
    arrangeButtons();
}

// Makes all buttons anew, since each one's lambdas hold its index. Pointers obtained earlier from
// Button() are dead afterwards. The choice is kept by position and dropped when it lies past the
// new end.
void TCustomRadioGroup::rebuildButtons()
{
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    for (int i = 0; i < items_.Count(); ++i) {
        auto* b = new GroupButton(toQString(items_[i]), box(), [this, i](int by) { step(i, by); });
        // The group keeps the one choice itself, so that it can also show none.
        b->setAutoExclusive(false);
        QObject::connect(b, &QRadioButton::clicked,
                         [this, i] { vcl::RunGuarded([this, i] { buttonClicked(i); }); });
        b->show();
        buttons_.push_back(b);
    }
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    arrangeButtons();
    showItemIndex();
    // Comes after the new buttons are in place, because appendTabWidgets now gives different
    // pointers.
    tabWidgetsChanged();
    ItemsChanged();
}

// Columns of equal width filled top to bottom; rows share the height below the caption.
void TCustomRadioGroup::arrangeButtons()
{
    // Without buttons perColumn would be 0, and the divisions below would fail.
    if (buttons_.empty()) return;
    int count = static_cast<int>(buttons_.size());
    // Rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3, so items 0 to 2 fill the first
    // column, and item 4 lands in column 1, row 1.
    int perColumn = (count + columns_ - 1) / columns_;
    int captionHeight = QFontMetrics(box()->font()).height();
    int columnWidth = std::max(0, (Width() - 10) / columns_);
    int rowsHeight = std::max(0, Height() - captionHeight - 5);
    int rowHeight = rowsHeight / perColumn;
    // Half of the pixels left over by the division go above the first row: 101 over 3 rows gives
    // rows of 33 with 2 left, so the top moves down by 1.
    int top = captionHeight + 1 + (rowsHeight % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        int x = (i / perColumn) * columnWidth + 8;
        int y = (i % perColumn) * rowHeight + top;
        buttons_[static_cast<size_t>(i)]->setGeometry(x, y, columnWidth, rowHeight);
    }
}

// One item takes Tab, the chosen one or else the first, so the group is a single stop; the
// others take the focus by a click or an arrow key only.
void TCustomRadioGroup::showItemIndex()
{
    const int tabItem = std::max(itemIndex_, 0);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // setChecked does not emit clicked, so showing the choice does not lead back into
        // buttonClicked.
        buttons_[i]->setChecked(static_cast<int>(i) == itemIndex_);
        buttons_[i]->setFocusPolicy(static_cast<int>(i) == tabItem ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TCustomRadioGroup::appendTabWidgets(std::vector<QWidget*>& widgets) const
{
    widgets.insert(widgets.end(), buttons_.begin(), buttons_.end());
}

// An arrow key goes round the items and chooses the one it reaches, as a click would.
void TCustomRadioGroup::step(int from, int by)
{
    const int count = static_cast<int>(buttons_.size());
    // Adding count keeps the remainder from going negative: with 4 items, up from 0 gives (0 - 1 +
    // 4) % 4 = 3, and down from 3 gives 0.
    const int to = (from + by + count) % count;
    // Focus moves before the choice is made, as buttonClicked may run handlers, and it moves even
    // if the choice is then refused.
    buttons_[static_cast<size_t>(to)]->setFocus(Qt::TabFocusReason);
    buttonClicked(to);
}

void TCustomRadioGroup::buttonClicked(int index)
{
    if (index == itemIndex_ || !CanModify()) {
        // Qt has already toggled the clicked button, and without auto-exclusion a second click
        // unchecks it, so the marks are set back to match itemIndex_.
        showItemIndex();
        return;
    }
    itemIndex_ = index;
    showItemIndex();
    // Called last, so that handlers read the new choice and see it on the buttons.
    Click();
}
