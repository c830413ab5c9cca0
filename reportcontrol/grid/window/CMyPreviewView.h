// The pages of the print preview: one or two pages side by side at zoom state 0 (whole pages),
// one page at state 1 (half way) and state 2 (real size); a click on a page zooms in and out.
#pragma once

#include "reportcontrol/grid/paint/PrintInfo.h"

#include <QAbstractScrollArea>
#include <QPointer>

class QPrinter;

namespace vorlyn {

class CTableCtrl;

class CMyPreviewView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum ZoomState { WholePages = 0, HalfWay = 1, RealSize = 2 };

    explicit CMyPreviewView(CTableCtrl *grid, QWidget *parent = nullptr);
    ~CMyPreviewView() override;

    // Cuts the grid's pages afresh for the printer's paper and shows the first page at state 0.
    void PreparePages(const QPrinter &printer);
    // The grid's end of the page run; the view then shows no pages.
    void EndPages();
    void GridGone();

    int PageCount() const;
    int CurrentPage() const;
    void SetCurrentPage(int page);
    void NextPage();
    void PreviousPage();
    int PagesShown() const;
    // One or two pages side by side at state 0.
    void SetPagesShown(int pages);
    int ZoomState() const;
    // Zooms with the point `at` of the viewport kept on the same spot of the page where it can.
    void SetZoomState(int state, const QPoint &at = QPoint(-1, -1));
    // Where a page lies in the viewport; empty when it is not shown.
    QRect PageRect(int page) const;

signals:
    // The page or the zoom changed: the toolbar shows it.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Screen pixels per printer pixel at a zoom state.
    double scale(int state) const;
    QSize paperOnScreen() const;
    void updateScrollBars();

    QPointer<CTableCtrl> grid_;
    PrintInfo info_;
    QSize paper_;           // the paper in printer pixels
    QPoint printableOffset_; // the printable area's corner on the paper
    int zoom_ = WholePages;
    int previousZoom_ = HalfWay; // the state after the last click on a page
    bool zoomIn_ = true;         // a click zooms in
    int current_ = 1;
    int shown_ = 1;
    bool settingBars_ = false;
};

} // namespace vorlyn
