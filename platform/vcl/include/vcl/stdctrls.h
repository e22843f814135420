// The standard controls: label, edit box, combo box and radio group.
#pragma once

#include "vcl/controls.h"
#include "vcl/item_strings.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text on the form. It takes no focus; with AutoSize (the default) it is as large as its
// text, whatever bounds it is given.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // A transparent label shows its parent's colour through, whatever its own Color.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void applyCaption() override;
    void applyColor() override;
    void applyFont() override;

private:
    QLabel* label() const;
    void fitText();

    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool transparent_ = false;
    bool autoSize_ = true;
    bool colorSet_ = false;
};

class TEditBox;

// A single-line edit box. Its change event follows every change of the text, typed, pasted
// or written: writing a different text raises it before the write returns, writing the same
// text raises nothing. Its key-press event comes for every key that makes a character
// (Backspace, Enter and Esc included; Delete and the arrows make none) before the key
// changes the text; the handler may replace the character or swallow it with 0.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);

    UnicodeString Text() const;
    void SetText(const UnicodeString& text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    void SelectAll();
    bool Focused() const;
    void SetFocus();

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    virtual void Change();
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Whether the user's typing may change the text now; the box is read-only otherwise.
    virtual bool EditCanModify() { return !readOnly_; }
    // Re-reads EditCanModify after what it depends on changed.
    void updateReadOnly();
    QLineEdit* lineEdit() const;

private:
    friend class TEditBox;
    // True when the edit box should handle the key itself.
    bool keyPressed(QKeyEvent& event);
    void typeCharacter(char16_t key);

    bool readOnly_ = false;
    int maxLength_ = 0;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

// A combo box. A pick by the user raises OnClick and then OnChange; typing into its text
// raises OnChange. Writing ItemIndex raises nothing; writing a different Text raises OnChange.
class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);

    TItemStrings& Items() { return items_; }
    const TItemStrings& Items() const { return items_; }
    // -1: no entry chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);
    UnicodeString Text() const;
    void SetText(const UnicodeString& text);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int count);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    // The user picked an entry.
    virtual void Select();

private:
    QComboBox* combo() const;
    void itemsChanged();

    TItemStrings items_;
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int dropDownCount_ = 8;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
};

// A framed group of radio buttons, one per item, in Columns columns filled top to bottom.
// OnClick comes when the user chooses another item; writing ItemIndex raises nothing.
class TCustomRadioGroup : public TWinControl {
public:
    explicit TCustomRadioGroup(TComponent* owner);

    TItemStrings& Items() { return items_; }
    const TItemStrings& Items() const { return items_; }
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // -1: no item chosen.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    void SetBounds(int left, int top, int width, int height) override;
    // The button of an item, for tests and for the data-aware group.
    QRadioButton* Button(int index) const;

protected:
    // Whether the user may choose an item now; when false the choice is undone.
    virtual bool CanModify() { return true; }
    // The items were replaced or changed; the buttons are already new.
    virtual void ItemsChanged() {}
    void applyCaption() override;
    void applyFont() override;
    void appendTabWidgets(std::vector<QWidget*>& widgets) const override;

private:
    QGroupBox* box() const;
    void rebuildButtons();
    void arrangeButtons();
    void showItemIndex();
    void buttonClicked(int index);
    void step(int from, int by);

    TItemStrings items_;
    std::vector<QRadioButton*> buttons_;  // children of the group's widget
    int columns_ = 1;
    int itemIndex_ = -1;
};

class TRadioGroup : public TCustomRadioGroup {
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};
