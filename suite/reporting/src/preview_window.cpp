/*
 * Shows a prepared report in a modal dialog. PageView paints the pages as one tall column inside a
 * scroll area, and PreviewWindow adds the toolbar for navigating, zooming, searching, printing,
 * saving and exporting. Those commands act on shown_, which starts as the band report's own pages
 * and becomes a loaded file after open(). display() makes the switch and resets the view, the page
 * box and the search together. Page numbers count from 0 in the code and from 1 in the page box.
 */
#include "preview_window.h"

#include "reporting/report_exports.h"
#include "reporting/report_preview.h"
#include "rtl/sysutils.h"
#include "vcl/application.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace reporting {

namespace {

constexpr int kGap = 12;  // pixels between pages and around them

// Takes the first exporter among the components of the report's owner, so that its settings are
// used. Null when there is no owner or no exporter.
TPdfExport* pdfExportOf(const TBandReport& report)
{
    if (!report.Owner()) return nullptr;
    for (int i = 0; i < report.Owner()->ComponentCount(); ++i)
        if (auto* pdf = dynamic_cast<TPdfExport*>(report.Owner()->Components(i))) return pdf;
    return nullptr;
}

QString reportFilter()
{
    return QStringLiteral("Reporte preparado (*.prp)");
}
QString pdfFilter()
{
    return QStringLiteral("Archivo PDF (*.pdf)");
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the exposed area itself, so Qt need not paint a background first.
    setAutoFillBackground(false);
}

void PageView::SetReport(const PreparedReport* report)
{
    report_ = report;
    // A renderer belongs to one report, so it is replaced along with it. The mark of a search hit
    // refers to the old pages and is dropped.
    renderer_ = report ? std::make_unique<PageRenderer>(*report) : nullptr;
    hitPage_ = -1;
    relayout();
}

void PageView::SetZoom(double zoom)
{
    // A widget is at most QWIDGETSIZE_MAX pixels tall: thousands of pages cap the zoom, so
    // the last page can still be reached.
    double most = 8.0;
    // With 5000 pages 1056 units high, each may take 16777215 / 5000 = 3355.4 pixels; less the gap
    // and one pixel for rounding, that is 3342.4, a zoom of about 3.17.
    if (report_ && !report_->Pages.empty())
        most = std::min(most, (QWIDGETSIZE_MAX / double(report_->Pages.size()) - kGap - 1) /
                                  report_->PageHeight);
    // std::clamp needs its lower bound not above the upper one, so the usual minimum of 0.1 gives
    // way when the page count forces a smaller zoom.
    zoom_ = std::clamp(zoom, std::min(0.1, most), most);
    relayout();
}

QSize PageView::pageSize() const
{
    if (!report_) return {};
    return QSize(int(report_->PageWidth * zoom_ + 0.5), int(report_->PageHeight * zoom_ + 0.5));
}

void PageView::relayout()
{
    const QSize page = pageSize();
    const int pages = report_ ? int(report_->Pages.size()) : 0;
    // The fixed size is what the scroll area scrolls over. Three pages 1056 pixels high need 3 *
    // 1068 + 12 = 3216 pixels.
    setFixedSize(page.width() + 2 * kGap, std::max(1, pages) * (page.height() + kGap) + kGap);
    update();
}

int PageView::PageTop(int page) const
{
    return kGap + page * (pageSize().height() + kGap);
}

int PageView::PageAt(int y) const
{
    const int step = pageSize().height() + kGap;
    if (!report_ || step <= 0) return 0;
    // Shifting by half a gap puts the border between two pages in the middle of the space between
    // them. The clamp keeps positions above or below the column on an existing page.
    return std::clamp((y - kGap / 2) / step, 0, std::max(0, int(report_->Pages.size()) - 1));
}

void PageView::SetHit(int page, QRectF box)
{
    hitPage_ = page;
    hitBox_ = box;
    update();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!report_ || report_->Pages.empty()) return;
    const QSize page = pageSize();
    // Just the pages touching the exposed area are painted, which keeps scrolling a long report
    // cheap.
    const int first = PageAt(event->rect().top());
    const int last = PageAt(event->rect().bottom());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = first; i <= last; ++i) {
        // Each page sets its own origin, clip and scale; without the save and restore they would
        // add up from page to page.
        painter.save();
        painter.translate(kGap, PageTop(i));
        // Set before the scale, so the clip is in widget pixels. It keeps objects that run off the
        // page out of the gap.
        painter.setClipRect(QRect(QPoint(0, 0), page));
        painter.scale(zoom_, zoom_);
        renderer_->Paint(painter, size_t(i));
        // Drawn with the page's scale still on, so hitBox_ is in page units and follows the zoom.
        if (i == hitPage_) {
            painter.setPen(QPen(Qt::red, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(hitBox_);
        }
        painter.restore();
    }
}

// shown_ points at pages owned by the report, so the report must outlive the window.
PreviewWindow::PreviewWindow(TBandReport& report, QWidget* parent)
    : QDialog(parent),
      report_(report),
      shown_(&report.PreparedPages()),
      printer_(QPrinter::HighResolution)
{
    setWindowTitle(QStringLiteral("Vista preliminar"));
    resize(900, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    outline_ = new QTreeWidget(this);
    outline_->setHeaderLabel(QStringLiteral("Esquema"));
    outline_->setVisible(false);  // the template has no outline: the panel shows empty
    outline_->setMaximumWidth(220);
    body->addWidget(outline_);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    body->addWidget(scroll_, 1);
    // Has to come after outline_ is created, which a button is connected to, and before display(),
    // which uses the page box and label created there.
    buildToolBar(bar);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pageScrolled(); });
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    display(shown_);
    // A zoom of 0 is the classic pack's "zoom to fit".
    if (report.PreviewZoom > 0)
        setZoom(report.PreviewZoom);
    else
        fitPage();
}

// Runs a command and turns a std::exception into a message. Toolbar commands are called from Qt's
// signal delivery, which an exception must not pass through.
template <class F>
void PreviewWindow::guarded(F&& action)
{
    // The engine's message reaches the clerk and the preview stays open.
    try {
        action();
    } catch (const std::exception& error) {
        Application->HandleException(error);
    }
}

void PreviewWindow::buildToolBar(QToolBar* bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto name = [](QAction* action, const char* button) {
        action->setObjectName(QString::fromLatin1(button));
        return action;
    };
    // Adds a plain text button whose click runs the given member function inside guarded().
    auto add = [&](const char* button, const char* text, void (PreviewWindow::*slot)()) {
        QAction* action = name(bar->addAction(QString::fromUtf8(text)), button);
        connect(action, &QAction::triggered, this,
                [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
    };
    auto menuButton = [&](const char* button, const char* text) {
        auto* tool = new QToolButton(bar);
        tool->setText(QString::fromUtf8(text));
        tool->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(tool);
        tool->setMenu(menu);
        name(bar->addWidget(tool), button);
        return menu;
    };
    // Maps a button name to the code that adds it; an entry runs only if its name is asked for
    // below. The entries may use the local helpers by reference because they run before this
    // function returns. Click handlers run later, so they capture this and copies of values
    // instead.
    const std::map<std::u16string_view, std::function<void()>> buttons = {
        {u"pbPrint", [&] { add("pbPrint", "Imprimir", &PreviewWindow::print); }},
        {u"pbLoad", [&] { add("pbLoad", "Abrir", &PreviewWindow::open); }},
        {u"pbSave", [&] { add("pbSave", "Guardar", &PreviewWindow::save); }},
        {u"pbExport", [&] { add("pbExport", "Exportar", &PreviewWindow::exportPdf); }},
        {u"pbZoom",
         [&] {
             QMenu* zoom = menuButton("pbZoom", "Zoom");
             for (int percent : {25, 50, 75, 100, 150, 200, 400})
                 zoom->addAction(QStringLiteral("%1 %").arg(percent), this,
                                 [this, percent] { setZoom(percent / 100.0); });
             zoom->addAction(QStringLiteral("Ancho de página"), this, [this] { fitWidth(); });
             zoom->addAction(QStringLiteral("Página completa"), this, [this] { fitPage(); });
         }},
        {u"pbFind", [&] { add("pbFind", "Buscar", &PreviewWindow::find); }},
        {u"pbOutline",
         [&] {
             QAction* outline = name(bar->addAction(QStringLiteral("Esquema")), "pbOutline");
             outline->setCheckable(true);
             connect(outline, &QAction::toggled, outline_, &QWidget::setVisible);
         }},
        {u"pbPageSetup", [&] { add("pbPageSetup", "Configurar página", &PreviewWindow::pageSetup); }},
        {u"pbTools",
         [&] {
             QMenu* tools = menuButton("pbTools", "Herramientas");
             tools->addAction(QStringLiteral("Ajustar al ancho"), this, [this] { fitWidth(); });
             tools->addAction(QStringLiteral("Página completa"), this, [this] { fitPage(); });
             tools->addAction(QStringLiteral("Buscar siguiente"), this,
                              [this] { guarded([this] { find(); }); });
         }},
        // A run-time designer is not built: the button is there, disabled.
        {u"pbEdit",
         [&] { name(bar->addAction(QStringLiteral("Editar")), "pbEdit")->setEnabled(false); }},
        {u"pbNavigator",
         [&] {
             // The target is a function because the page must be worked out at the click, not when
             // the toolbar is built.
             auto step = [&](const char* text, const char* tip, std::function<int()> target) {
                 QAction* a = name(bar->addAction(QString::fromUtf8(text)), "pbNavigator");
                 a->setToolTip(QString::fromUtf8(tip));
                 connect(a, &QAction::triggered, this, [this, target] { goToPage(target()); });
             };
             step("|<", "Primera página", [] { return 0; });
             // The box counts from 1: when it shows 5, the current page is 4, the previous one 5 -
             // 2 = 3 and the next one 5. goToPage clamps the results at both ends.
             step("<", "Página anterior", [this] { return pageBox_->value() - 2; });
             name(bar->addWidget(pageBox_), "pbNavigator");
             name(bar->addWidget(pageCount_), "pbNavigator");
             step(">", "Página siguiente", [this] { return pageBox_->value(); });
             step(">|", "Última página", [this] { return int(shown_->Pages.size()) - 1; });
         }},
        {u"pbExportQuick",
         [&] { add("pbExportQuick", "Exportación rápida", &PreviewWindow::quickExport); }},
    };
    // Created even when the navigator is not on the toolbar, since display, pageScrolled and
    // setZoom use the box in any case.
    pageBox_ = new QSpinBox(bar);
    pageBox_->setToolTip(QStringLiteral("Página"));
    pageCount_ = new QLabel(bar);
    connect(pageBox_, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox_->value() - 1); });
    // The report's list decides which buttons appear and in what order; an empty list means the
    // full set. Names that are not in the map are skipped.
    std::vector<std::u16string_view> order(report_.PreviewButtons.begin(),
                                           report_.PreviewButtons.end());
    if (order.empty())
        order = {u"pbPrint", u"pbLoad", u"pbSave",      u"pbExport",
                 u"pbZoom",  u"pbFind", u"pbOutline",   u"pbPageSetup",
                 u"pbTools", u"pbEdit", u"pbNavigator", u"pbExportQuick"};
    for (std::u16string_view button : order)
        if (auto it = buttons.find(button); it != buttons.end()) it->second();
}

void PreviewWindow::display(const PreparedReport* report)
{
    shown_ = report;
    view_->SetReport(report);
    const int pages = int(report->Pages.size());
    // An empty report gets the range 0 to 0, so the box does not claim a first page.
    pageBox_->setRange(pages ? 1 : 0, pages);
    pageCount_->setText(QStringLiteral(" de %1 ").arg(pages));
    findPage_ = findText_ = 0;
    goToPage(0);
}

void PreviewWindow::goToPage(int page)
{
    if (shown_->Pages.empty()) return;
    page = std::clamp(page, 0, int(shown_->Pages.size()) - 1);
    // The scroll bar cannot go past its end, so for the last pages the scroll handler may pick an
    // earlier one. Setting the box afterwards makes it show the page that was asked for.
    scroll_->verticalScrollBar()->setValue(view_->PageTop(page) - kGap / 2);
    pageBox_->setValue(page + 1);
}

void PreviewWindow::pageScrolled()
{
    // The current page is the one a third of the way down the visible area.
    const int page = view_->PageAt(scroll_->verticalScrollBar()->value() +
                                   scroll_->viewport()->height() / 3);
    // While the clerk is typing in the box, scrolling must not overwrite the number.
    if (!pageBox_->hasFocus()) pageBox_->setValue(page + 1);
}

void PreviewWindow::setZoom(double zoom)
{
    // Read before the zoom changes: resizing the view can move the scroll bar, and pageScrolled
    // would then put another page in the box.
    const int page = pageBox_->value() - 1;
    view_->SetZoom(zoom);
    goToPage(page);
}

void PreviewWindow::fitWidth()
{
    // A viewport 900 pixels wide and a page of 816 units give (900 - 24) / 816, about 1.07.
    // SetZoom applies the limits.
    setZoom((scroll_->viewport()->width() - 2 * kGap) / double(shown_->PageWidth));
}

void PreviewWindow::fitPage()
{
    // The smaller ratio wins, so the page fits in both directions.
    setZoom(std::min((scroll_->viewport()->width() - 2 * kGap) / double(shown_->PageWidth),
                     (scroll_->viewport()->height() - 2 * kGap) / double(shown_->PageHeight)));
}

void PreviewWindow::print()
{
    // The printer object lives as long as the window, so the choices made here and in the page
    // setup are kept for the next print.
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, std::max(1, int(shown_->Pages.size())));
    if (dialog.exec() != QDialog::Accepted) return;
    int from = 0, to = int(shown_->Pages.size()) - 1;
    // The dialog counts from 1: pages 2 to 3 become 1 to 2 here. The range is cut to the pages
    // that exist, and the loop prints nothing if from ends up beyond to.
    if (printer_.printRange() == QPrinter::PageRange) {
        from = std::max(0, printer_.fromPage() - 1);
        to = std::min(to, printer_.toPage() - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer_)) throw EReportError(u"No se pudo iniciar la impresión.");
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_.pageRect(QPrinter::DevicePixel);
    const double scale = printer_.resolution() / 96.0;
    // Each page is painted once, so no page layouts are cached.
    PageRenderer renderer(*shown_, 0);
    for (int i = from; i <= to; ++i) {
        // Beginning the painter opened the first sheet already.
        if (i > from) printer_.newPage();
        // The shift and scale are undone after each page so that they do not build up.
        painter.save();
        // The device's origin is the printable area's corner; the pages are laid out on paper.
        painter.translate(paper.left() - page.left(), paper.top() - page.top());
        painter.scale(scale, scale);
        renderer.Paint(painter, size_t(i));
        painter.restore();
    }
    if (!painter.end()) throw EReportError(u"La impresión no terminó bien.");
}

void PreviewWindow::open()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir reporte"), {},
                                                      reportFilter());
    if (file.isEmpty()) return;
    // Loaded into a local first: if reading the file throws, the report on screen stays as it was.
    auto report = std::make_unique<PreparedReport>(LoadPreparedReport(file.toStdU16String()));
    // This frees a report opened earlier, which shown_ and the view may still point at. display()
    // must follow at once, before anything is painted.
    loaded_ = std::move(report);
    display(loaded_.get());
}

void PreviewWindow::save()
{
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar reporte"), {},
                                                reportFilter());
    if (file.isEmpty()) return;
    // "ventas" becomes "ventas.prp", while "ventas.PRP" is kept. The extension is added after the
    // dialog closes, so the dialog has not seen the final name.
    if (!file.endsWith(QStringLiteral(".prp"), Qt::CaseInsensitive)) file += QStringLiteral(".prp");
    SavePreparedReport(*shown_, file.toStdU16String());
}

void PreviewWindow::exportPdf()
{
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a PDF"), {},
                                                pdfFilter());
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    // Used with its default settings when the report's owner has no exporter.
    TPdfExport fallback(nullptr);
    const TPdfExport* pdf = pdfExportOf(report_);
    (pdf ? *pdf : fallback).Export(*shown_, file.toStdU16String());
}

void PreviewWindow::quickExport()
{
    // Takes the same route as the ordinary export, so it also asks for a file name.
    exportPdf();
}

void PreviewWindow::find()
{
    UnicodeString text = lastFind_;
    if (!Application->Dialogs().InputQuery(u"Buscar", u"Texto a buscar:", text, false) || text.empty())
        return;
    // Must be compared before lastFind_ is replaced. A new text starts from the first page, while
    // the same text goes on from where the last search stopped.
    if (text != lastFind_) findPage_ = findText_ = 0;
    lastFind_ = text;
    const QString needle = QString::fromStdU16String(text);
    for (size_t p = findPage_; p < shown_->Pages.size(); ++p) {
        const PreparedPage& page = shown_->Pages[p];
        // The stored text position applies to the first page searched only; later pages start from
        // their first text. A match has to lie within one text object.
        for (size_t t = (p == findPage_ ? findText_ : 0); t < page.Texts.size(); ++t) {
            const QString hay = QString::fromStdU16String(std::u16string(page.TextOf(page.Texts[t])));
            if (!hay.contains(needle, Qt::CaseInsensitive)) continue;
            const PreparedText& hit = page.Texts[t];
            // The mark is one unit larger than the text's box on each side, so it does not run
            // through the letters.
            view_->SetHit(int(p), QRectF(hit.Left - 1, hit.Top - 1, hit.Width + 2, hit.Height + 2));
            goToPage(int(p));
            // Page units become view pixels by the zoom plus the page's offset. Coming after
            // goToPage, this scrolls further only if the hit is still out of sight.
            scroll_->ensureVisible(kGap + int(hit.Left * view_->Zoom()),
                                   view_->PageTop(int(p)) + int(hit.Top * view_->Zoom()));
            findPage_ = p;
            // After a hit in text 7 the next search begins at text 8 of the same page.
            findText_ = t + 1;
            return;
        }
    }
    // Also reached after the last hit, so after this message the next search begins again at the
    // first page.
    findPage_ = findText_ = 0;
    Application->Dialogs().ShowMessage(u"No se encontró «" + text + u"».");
}

void PreviewWindow::pageSetup()
{
    // Changes the printer's settings only; the prepared pages keep the size they were laid out
    // with.
    QPageSetupDialog dialog(&printer_, this);
    dialog.setWindowTitle(QStringLiteral("Configurar página"));
    dialog.exec();
}

UnicodeString ReportPreview::Caption() const
{
    return u"Vista preliminar";
}

int ReportPreview::PageCount() const
{
    // Counts the report's own prepared pages, not those of a file opened in the preview.
    return static_cast<int>(report_.PreparedPages().Pages.size());
}

void ReportPreview::Execute()
{
    // exec() returns when the window is closed, so the window can live on the stack.
    PreviewWindow window(report_);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

}  // namespace reporting
