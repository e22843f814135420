// TZNavegador: the record navigator, a row of flat buttons over a data source. The buttons
// are enabled by the dataset's state as the class library's navigator enables them: first
// and prior while not at the beginning, next and last while not at the end, delete while
// there is a record, insert and refresh while open, edit while browsing, post and cancel
// while editing or inserting. Refresh asks before it discards a client dataset's pending
// changes.
#pragma once

#include "db/data_source.h"
#include "db/db_types.h"
#include "rtl/string_list.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"

#include <array>
#include <functional>
#include <memory>

class TClientDataSet;

enum TNavigateBtn : uint8_t {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
};
constexpr int kNavigateBtnCount = nbRefresh + 1;
using TNavButtonSet = TFlagSet<TNavigateBtn>;
using TNavClickEvent = std::function<void(TComponent* sender, TNavigateBtn button)>;

class TZNavegador : public TPanel {
public:
    explicit TZNavegador(TComponent* owner);
    ~TZNavegador() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);

    // All ten by default; hidden buttons leave no gap.
    TNavButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TNavButtonSet buttons);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // One hint per button in button order; an empty list, or a missing or empty line, means
    // the button's own Spanish hint.
    const TStringList& Hints() const { return hints_; }
    void SetHints(const TStringList& hints);
    UnicodeString HintOf(TNavigateBtn button) const;
    // Asks before deleting; off in the suite, whose master form asks itself.
    bool ConfirmDelete = false;

    // What a click on the button does: BeforeAction (which may Abort), the dataset
    // operation, then OnNavClick. Nothing while the dataset is closed.
    void BtnClick(TNavigateBtn button);
    TNavClickEvent BeforeAction;
    TNavClickEvent OnNavClick;

    TSpeedButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    bool ButtonEnabled(TNavigateBtn button) const { return buttons_[button]->Enabled(); }

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void applyEnabled() override;

private:
    class Link;
    void createButtons();
    void arrangeButtons();
    void updateButtons();
    void runAction(TDataSet& ds, TNavigateBtn button);
    TClientDataSet* refusedChanges(TDataSet& ds) const;

    std::unique_ptr<Link> link_;
    std::array<TSpeedButton*, kNavigateBtnCount> buttons_{};  // owned as components
    TNavButtonSet visible_;
    TStringList hints_;
    bool flat_ = false;
};
