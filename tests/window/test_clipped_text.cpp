// No text of the window is cut: every visible control of the grid view, the detail view, the
// lookup dialog, the criteria dialog and the master form is measured in its own font against
// the room its size leaves it. The edits hold the widest values of the demo data.
#include "captura.h"
#include "tramec/zsdbqbe_dialog.h"
#include "vcl/qt_text.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

#include <map>
#include <set>

namespace {

// Controls whose size, as the layout gives it, cannot hold their text even in the right face:
// the version label's 67 pixels for "Versión 26.0 2026" in Arial of 9 pixels, and the titles
// of the grid's 64-pixel columns.
const std::set<std::string> kSizeTooSmall = {
    "Captura.LblVersion",
    "FrmVexlora.DBGFrm[Tipo Proceso]",
    "FrmVexlora.DBGFrm[Identificación]",
    "FrmVexlora.DBGFrm[Nombres Empleado]",
    "FrmVexlora.DBGFrm[Apellidos Empleado]",
    "FrmVexlora.DBGFrm[Código Interno]",
    "FrmVexlora.DBGFrm[Nombre Concepto]",
    "FrmVexlora.DBGFrm[Cuenta Contable]",
    "FrmVexlora.DBGFrm[Nombre Cuenta Contable]",
    "FrmVexlora.DBGFrm[Centro de Costo]",
    "FrmVexlora.DBGFrm[Nombre Centro de Costo]",
    "FrmVexlora.DBGFrm[Unidad de Negocio]",
    "FrmVexlora.DBGFrm[Nombre Unidad]",
    "FrmVexlora.DBGFrm[Nombre Nivel]",
    "FrmVexlora.DBGFrm[Nombre Tercero]",
    "FrmVexlora.DBGFrm[Apellido Tercero]",
    "FrmVexlora.DBGFrm[Observaciones]",
};

// Both sizes are in pixels. The zero defaults make the shortfall of a new entry 0, so the first
// real cut always replaces it.
struct Cut {
    int needed = 0;
    int room = 0;
    std::string text;
};

// The measure functions pass each text to note(), which fills cuts. The same control may be
// measured many times, once for each record, so the map keeps one entry a name and the test reads
// it after the last pass.
class ClippedText : public WindowTest {
protected:
    // The widest text each control had to show, by "Form.Control" or "Form.Control[part]".
    std::map<std::string, Cut> cuts;

    // Keeps the largest shortfall for a name, not the longest text. A text of 80 pixels in a room
    // of 67 lacks 13; a later one of 90 in a room of 80 lacks 10 and does not replace it.
    void note(const std::string& name, const QString& text, int needed, int room)
    {
        // An exact fit counts as whole. Returning before cuts[name] matters, because the lookup
        // itself would create an entry and the test expects an empty map.
        if (needed <= room) return;
        Cut& c = cuts[name];
        if (needed - room > c.needed - c.room) c = {needed, room, text.toStdString()};
    }

    static int textWidth(const QWidget& w, const QString& text)
    {
        return QFontMetrics(w.font()).horizontalAdvance(text);
    }

    // The result must match the spelling of kSizeTooSmall, such as "Captura.LblVersion", since the
    // test removes the known cuts by this key.
    static std::string nameOf(const TCustomForm& form, const TControl& c)
    {
        return UnicodeToUtf8(form.Name()) + "." + UnicodeToUtf8(c.Name());
    }

    // An autosized label's room runs to the nearest control that stands to its right on its
    // line, or to its parent's edge.
    static int labelRoom(const TControl& label)
    {
        const TWinControl* parent = label.Parent();
        int right = parent->ClientWidth();
        for (int i = 0; i < parent->ControlCount(); ++i) {
            const TControl* other = parent->Controls(i);
            // isVisibleTo asks whether the sibling would show along with its parent, so the answer
            // does not depend on the parent being on screen. Hidden siblings take no room from the
            // label.
            if (other == &label || !other->Widget() || !other->Widget()->isVisibleTo(parent->Widget()))
                continue;
            // The two vertical spans must overlap by at least a pixel. A label at 10 with a height
            // of 13 ends at 23, so a control whose top is 23 stands on the next line.
            const bool sameLine = other->Top() < label.Top() + label.Height() &&
                                  label.Top() < other->Top() + other->Height();
            // A control that starts at the label's own left edge or before it sets no limit. Of
            // those further right, the nearest one wins.
            if (sameLine && other->Left() > label.Left()) right = std::min(right, other->Left());
        }
        return right - label.Left();
    }

    void measureLabel(const std::string& name, const TLabel& label)
    {
        const QString text = toQString(label.Caption());
        // An autosized label takes its width from its text, so comparing the text with that width
        // would prove nothing; what counts is the free space around it.
        const int room = label.AutoSize() ? labelRoom(label) : label.Width();
        note(name, text, textWidth(*label.Widget(), text), room);
    }

    void measureSpeedButton(const std::string& name, const TSpeedButton& b)
    {
        auto* w = static_cast<QToolButton*>(b.Widget());
        // A button that shows just a picture has no text to cut.
        if (w->text().isEmpty()) return;
        int needed = textWidth(*w, w->text()) + 4;
        // The icon takes width from the text only when the two stand side by side. A text of 40
        // pixels beside a 16-pixel icon needs 40 + 4 + 16 + 4 = 64.
        if (w->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) needed += w->iconSize().width() + 4;
        note(name, w->text(), needed, b.Width());
    }

    void measureBitBtn(const std::string& name, const TBitBtn& b)
    {
        auto* w = static_cast<QAbstractButton*>(b.Widget());
        // A button without an icon gets no allowance for one. With a 16-pixel icon, a text of 50
        // pixels needs 50 + 20 + 12 = 82.
        const int icon = w->icon().isNull() ? 0 : w->iconSize().width() + 4;
        note(name, w->text(), textWidth(*w, w->text()) + icon + 12, b.Width());
    }

    void measureEdit(const std::string& name, const TCustomEdit& e)
    {
        auto* w = static_cast<QLineEdit*>(e.Widget());
        // The frame is asked of the style, as its width differs between styles. With a frame of 2,
        // an edit 121 pixels wide leaves 121 - 4 - 4 = 113 for its text.
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        note(name, w->text(), textWidth(*w, w->text()), e.Width() - 2 * frame - 4);
    }

    // The caption and each button get an entry of their own, so a cut in one option is reported
    // under that option's text.
    void measureRadioGroup(const std::string& name, const TCustomRadioGroup& g)
    {
        auto* box = static_cast<QGroupBox*>(g.Widget());
        note(name + "[caption]", box->title(), textWidth(*box, box->title()) + 16, g.Width());
        for (int i = 0; i < g.Items().Count(); ++i) {
            QRadioButton* b = g.Button(i);
            const int mark = b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                             b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
            // A button may be wider than what the group still shows of it, so the smaller room
            // counts. In a group 150 wide, a button at x = 100 has at most 150 - 2 - 100 = 48
            // pixels.
            const int room = std::min(b->width(), g.Width() - 2 - b->x());
            note(name + "[" + b->text().toStdString() + "]", b->text(), textWidth(*b, b->text()) + mark,
                 room);
        }
    }

    void measureCombo(const std::string& name, const TCustomComboBox& c)
    {
        auto* w = static_cast<QComboBox*>(c.Widget());
        QStyleOptionComboBox option;
        // initFrom copies the widget's rectangle and state but knows nothing of combo boxes, so
        // the editable flag is set by hand before the style is asked for the text area beside the
        // arrow.
        option.initFrom(w);
        option.editable = w->isEditable();
        const int room = w->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, w)
                             .width();
        // Each item is measured, not just the selected one, because the user may choose any of
        // them.
        for (int i = 0; i < w->count(); ++i)
            note(name, w->itemText(i), textWidth(*w, w->itemText(i)), room);
    }

    // Titles, and the values of the columns that take their field's own width.
    void measureGrid(const std::string& name, const TDBGrid& g)
    {
        QTableView* view = g.View();
        QAbstractItemModel* model = view->model();
        QStyle* style = view->style();
        const int titleMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
        // Qt's item delegate leaves the focus margin plus one pixel at either side of a cell's
        // text.
        const int cellMargins = 2 *
                                (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // The model is indexed by visible columns alone. If the second of three columns is hidden,
        // the third is column 1 of the model, so the counter moves on only past the hidden test.
        int shown = 0;
        for (int i = 0; i < g.Columns().Count(); ++i) {
            const TColumn& column = g.Columns()[i];
            if (!column.Visible()) continue;
            const int c = shown++;
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            note(name + "[" + title.toStdString() + "]", title,
                 textWidth(*view->horizontalHeader(), title), view->columnWidth(c) - titleMargins);
            // A column with a width of its own is held to its title alone; its values may be
            // longer than the width it was given.
            if (column.HasOwnWidth()) continue;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString value = model->index(r, c).data().toString();
                note(name + "[" + title.toStdString() + " values]", value, textWidth(*view, value),
                     view->columnWidth(c) - cellMargins);
            }
        }
    }

    // Walks the control tree from parent downwards. The form stays the same through the recursion,
    // because it gives the names their prefix and is the reference for visibility.
    void measure(const TCustomForm& form, const TWinControl& parent)
    {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            const TControl* c = parent.Controls(i);
            // Skipping a hidden container here also skips what it holds, as the descent comes at
            // the end of the same turn.
            if (!c->Widget() || !c->Widget()->isVisibleTo(form.Widget())) continue;
            const std::string name = nameOf(form, *c);
            // These are separate tests, not a chain of else: a control measured by its kind still
            // reaches the last line, which descends into it if it is a TWinControl.
            if (auto* l = dynamic_cast<const TLabel*>(c)) measureLabel(name, *l);
            if (auto* s = dynamic_cast<const TSpeedButton*>(c)) measureSpeedButton(name, *s);
            if (auto* b = dynamic_cast<const TBitBtn*>(c)) measureBitBtn(name, *b);
            if (auto* e = dynamic_cast<const TCustomEdit*>(c)) measureEdit(name, *e);
            if (auto* g = dynamic_cast<const TCustomRadioGroup*>(c)) measureRadioGroup(name, *g);
            if (auto* x = dynamic_cast<const TCustomComboBox*>(c)) measureCombo(name, *x);
            if (auto* d = dynamic_cast<const TDBGrid*>(c)) measureGrid(name, *d);
            if (auto* w = dynamic_cast<const TWinControl*>(c)) measure(form, *w);
        }
    }

    // The detail view over every record of the company, so each edit shows its widest value.
    void measureDetailOverAllRecords(TFrmVexlora& w)
    {
        // The edits show the current record alone, so the cursor has to visit each one. The detail
        // view must be open by then, or its controls would be skipped as hidden.
        for (movements().First(); !movements().Eof(); movements().Next()) measure(w, w);
        movements().First();
    }

    static void picture(const TCustomForm& form, const char* file)
    {
        // save() does not create missing directories, so the path is made first.
        QDir().mkpath(PRUVIA_ARTIFACTS_DIR);
        EXPECT_TRUE(form.Widget()->grab().save(QString(PRUVIA_ARTIFACTS_DIR "/") + file));
    }

    std::string report() const
    {
        std::string out;
        for (const auto& [name, c] : cuts)
            out += "  " + name + ": \"" + c.text + "\" needs " + std::to_string(c.needed) +
                   " pixels, has " + std::to_string(c.room) + "\n";
        return out;
    }
};

TEST_F(ClippedText, NoControlCutsItsText)
{
    TFrmVexlora& w = window();
    w.Show();
    measure(w, w);  // the master form with the grid
    w.ShowDetail(true);
    measureDetailOverAllRecords(w);

    // The handler must be in place before the two clicks below, since it measures each dialog
    // while it is open. Both kinds are measured alike and differ in the picture's name.
    dialogs->OnModal = [this](TCustomForm& form) {
        if (auto* criteria = dynamic_cast<TZSDBQbeDialog*>(&form)) {
            measure(form, form);
            picture(form, "criteria-dialog.png");
            return;
        }
        measure(form, form);
        picture(form, "lookup-dialog.png");
    };
    w.ZPFldCOD_CONC->Click();  // the lookup dialog over the concepts, shown at once
    w.DBQbe1->Click();         // the criteria over the movement record's fields
    ASSERT_TRUE(dialogs->Messages.empty()) << dialogs->MessagesUtf8();

    std::string stale;
    for (const std::string& name : kSizeTooSmall) {
        // erase returns 0 when the name was not cut in this run, which marks the entry as out of
        // date. The known cuts leave the map here, so what remains is unexpected. A column's
        // values have a key of their own, ending in " values]", and are not excused by its title.
        if (cuts.erase(name) == 0) stale += "  " + name + "\n";
    }
    EXPECT_TRUE(cuts.empty()) << "texts cut:\n" << report();
    EXPECT_TRUE(stale.empty()) << "listed as too small, but their text fits now:\n" << stale;
}

}  // namespace
