// The preview window: the template's twelve buttons over a view that paints, from the page
// store, only the pages in view at the current zoom.
#pragma once

#include "reporting/band_report.h"
#include "reporting/page_renderer.h"

#include <QDialog>
#include <QPrinter>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QSpinBox;
class QLabel;
class QTreeWidget;
class QToolBar;

namespace reporting {

class TPdfExport;

class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent);
    void SetReport(const PreparedReport* report);
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    // The top of a page in the view's pixels.
    int PageTop(int page) const;
    int PageAt(int y) const;
    void SetHit(int page, QRectF box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pageSize() const;
    void relayout();

    const PreparedReport* report_ = nullptr;
    std::unique_ptr<PageRenderer> renderer_;
    double zoom_ = 1.0;
    int hitPage_ = -1;
    QRectF hitBox_;
};

class PreviewWindow : public QDialog {
public:
    PreviewWindow(TBandReport& report, QWidget* parent = nullptr);

private:
    void buildToolBar(QToolBar* bar);
    void display(const PreparedReport* report);
    void goToPage(int page);
    void pageScrolled();
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    void print();
    void open();
    void save();
    void exportPdf();
    void quickExport();
    void find();
    void pageSetup();
    template <class F>
    void guarded(F&& action);

    TBandReport& report_;
    const PreparedReport* shown_;
    std::unique_ptr<PreparedReport> loaded_;
    QScrollArea* scroll_;
    PageView* view_;
    QSpinBox* pageBox_;
    QLabel* pageCount_;
    QTreeWidget* outline_;
    QPrinter printer_;
    size_t findPage_ = 0;
    size_t findText_ = 0;
    UnicodeString lastFind_;
};

}  // namespace reporting
