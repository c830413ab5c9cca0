/*
 * Shows the grid's pages in a print preview, one or two side by side at whole-page zoom or one
 * zoomed page. PreparePages opens a print run on the grid's printing handle and EndPages closes
 * it; PageCount reads the page count only while that run's layout is valid. Each paint has the
 * handle draw every shown page into a scaled rectangle. At whole-page zoom the vertical bar steps
 * through pages; when zoomed, both bars pan one page. A click on a page steps the zoom up and
 * down.
 */
#include "reportcontrol/grid/window/CMyPreviewView.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridPrinting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vorlyn {
namespace {

constexpr int kMargin = 8; // around the pages
constexpr int kGap = 8;    // between two pages
// A scroll bar over more pages than this cannot page through them.
constexpr int kBarPageLimit = 32768;

} // namespace

CMyPreviewView::CMyPreviewView(CTableCtrl *grid, QWidget *parent) : QAbstractScrollArea(parent), grid_(grid)
{
    setObjectName(QStringLiteral("CMyPreviewView"));
    setFrameStyle(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // updateScrollBars sets the bar's value itself and raises settingBars_ meanwhile, so a
        // page change only follows the user's own use of the bar.
        if (!settingBars_ && zoom_ == WholePages)
            SetCurrentPage(value);
    });
}

// Closes any open print run on the grid before the view goes.
CMyPreviewView::~CMyPreviewView() { EndPages(); }

void CMyPreviewView::GridGone() { grid_ = nullptr; }

void CMyPreviewView::PreparePages(const QPrinter &printer)
{
    // A run left open from an earlier printer is ended before the new one begins.
    EndPages();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toAlignedRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toAlignedRect();
    paper_ = paper.size();
    // The printable area's corner relative to the paper's corner, in printer pixels; paintEvent
    // scales it to place the drawn page on the white paper.
    printableOffset_ = page.topLeft() - paper.topLeft();
    info_ = PrintInfo{};
    info_.devicePage = page.size();
    info_.dpi = printer.resolution();
    if (grid_)
        grid_->printing().BeginPrint(info_);
    current_ = 1;
    zoom_ = WholePages;
    updateScrollBars();
    viewport()->update();
    emit stateChanged();
}

void CMyPreviewView::EndPages()
{
    // Only a run with a valid layout is ended, and the layout is then cleared, so PageCount
    // becomes 0 and a second call does nothing.
    if (grid_ && info_.layout.valid)
        grid_->printing().EndPrint(info_);
    info_.layout = PageLayout{};
}

int CMyPreviewView::PageCount() const { return info_.layout.valid ? info_.maxPage : 0; }
int CMyPreviewView::CurrentPage() const { return current_; }
int CMyPreviewView::PagesShown() const { return zoom_ == WholePages ? shown_ : 1; }
int CMyPreviewView::ZoomState() const { return zoom_; }

void CMyPreviewView::SetCurrentPage(int page)
{
    // With no pages the upper bound is still 1, so the current page stays 1.
    page = std::clamp(page, 1, std::max(PageCount(), 1));
    if (page == current_)
        return;
    current_ = page;
    updateScrollBars();
    viewport()->update();
    emit stateChanged();
}

void CMyPreviewView::NextPage()
{
    if (PageCount() > 0 && current_ < PageCount())
        SetCurrentPage(current_ + 1);
}

void CMyPreviewView::PreviousPage()
{
    if (PageCount() > 0 && current_ > 1)
        SetCurrentPage(current_ - 1);
}

void CMyPreviewView::SetPagesShown(int pages)
{
    shown_ = std::clamp(pages, 1, 2);
    updateScrollBars();
    viewport()->update();
    emit stateChanged();
}

double CMyPreviewView::scale(int state) const
{
    if (paper_.isEmpty())
        return 0;
    // Screen dots per printer dot: a 96 dpi screen and a 600 dpi printer give 0.16.
    const double real = double(logicalDpiX()) / std::max(info_.dpi, 1);
    const int n = state == WholePages ? shown_ : 1;
    const double fitX = double(viewport()->width() - 2 * kMargin - (n - 1) * kGap) / (double(n) * paper_.width());
    const double fitY = double(viewport()->height() - 2 * kMargin) / paper_.height();
    // The smaller fit keeps the whole paper in view both ways; the 0.01 floor keeps a tiny
    // viewport from giving zero or a negative scale. HalfWay averages: whole 0.10 and real 0.16
    // give 0.13.
    const double whole = std::max(std::min(fitX, fitY), 0.01);
    switch (state) {
    case WholePages: return whole;
    case HalfWay: return (whole + real) / 2;
    default: return real;
    }
}

QSize CMyPreviewView::paperOnScreen() const
{
    const double s = scale(zoom_);
    // At least one pixel each way, so a zero scale still yields a non-empty rectangle.
    return QSize(std::max(int(std::lround(paper_.width() * s)), 1), std::max(int(std::lround(paper_.height() * s)), 1));
}

QRect CMyPreviewView::PageRect(int page) const
{
    const int n = PagesShown();
    if (page < current_ || page >= current_ + n || page > PageCount())
        return {};
    const QSize size = paperOnScreen();
    const int index = page - current_;
    if (zoom_ == WholePages) {
        const int total = n * size.width() + (n - 1) * kGap;
        // At whole-page zoom the pages are centred as a group; zoomed, the page sits at the
        // margin, or centred when narrower, and moves with the bars.
        const QPoint origin((viewport()->width() - total) / 2, (viewport()->height() - size.height()) / 2);
        return QRect(origin + QPoint(index * (size.width() + kGap), 0), size);
    }
    const int x = std::max(kMargin, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    return QRect(QPoint(x, kMargin - verticalScrollBar()->value()), size);
}

void CMyPreviewView::SetZoomState(int state, const QPoint &at)
{
    state = std::clamp(state, int(WholePages), int(RealSize));
    // The point of the page under `at`, as a fraction of the paper.
    QPointF fraction(-1, -1);
    const QRect before = PageRect(current_);
    // `at` counts only inside the current page; otherwise the zoom keeps the bars' positions.
    if (at.x() >= 0 && before.contains(at))
        fraction = QPointF(double(at.x() - before.left()) / before.width(), double(at.y() - before.top()) / before.height());
    zoom_ = state;
    updateScrollBars();
    if (zoom_ != WholePages && fraction.x() >= 0) {
        const QSize size = paperOnScreen();
        const int x = std::max(kMargin, (viewport()->width() - size.width()) / 2);
        // The bar values put the same point of the paper back under `at`; the bars clamp values
        // outside their ranges.
        horizontalScrollBar()->setValue(int(x + fraction.x() * size.width()) - at.x());
        verticalScrollBar()->setValue(int(kMargin + fraction.y() * size.height()) - at.y());
    }
    viewport()->update();
    emit stateChanged();
}

void CMyPreviewView::updateScrollBars()
{
    settingBars_ = true;
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    if (zoom_ == WholePages) {
        // The bar pages through the pages.
        h->setRange(0, 0);
        const int count = PageCount();
        // The last first page still fills every slot: 10 pages shown 2 at a time give a range of 1
        // to 9.
        const int last = std::max(count - shown_ + 1, 1);
        // With no more pages than slots, or too many for the bar, the vertical bar shows nothing.
        if (count >= kBarPageLimit || count <= shown_) {
            v->setRange(0, 0);
        } else {
            v->setRange(1, last);
            v->setSingleStep(1);
            // About a tenth of the pages per page step: 25 pages give (24 + 9) / 10 = 3.
            v->setPageStep(std::max((count - 1 + 9) / 10, 1));
            v->setValue(current_);
        }
    } else {
        const QSize size = paperOnScreen();
        // The bars pan over the part of the paper plus its margins that the viewport cannot hold.
        h->setRange(0, std::max(size.width() + 2 * kMargin - viewport()->width(), 0));
        h->setPageStep(viewport()->width());
        h->setSingleStep(16);
        v->setRange(0, std::max(size.height() + 2 * kMargin - viewport()->height(), 0));
        v->setPageStep(viewport()->height());
        v->setSingleStep(16);
    }
    settingBars_ = false;
}

void CMyPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!grid_ || !info_.layout.valid || paper_.isEmpty())
        return;
    const double s = scale(zoom_);
    for (int page = current_; page < current_ + PagesShown() && page <= PageCount(); ++page) {
        const QRect paper = PageRect(page);
        // A black copy offset by 3 pixels is the page's shadow.
        painter.fillRect(paper.translated(3, 3), Qt::black);
        painter.fillRect(paper, Qt::white);
        info_.viewport = QRect(paper.topLeft() + QPoint(int(std::lround(printableOffset_.x() * s)),
                                                        int(std::lround(printableOffset_.y() * s))),
                               QSize(std::max(int(std::lround(info_.devicePage.width() * s)), 1),
                                     std::max(int(std::lround(info_.devicePage.height() * s)), 1)));
        info_.currentPage = page;
        grid_->printing().PrintPage(&painter, info_);
    }
}

void CMyPreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// PageRect reads the bars' values directly, so any scroll repaints the whole viewport.
void CMyPreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CMyPreviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    int hit = 0;
    for (int page = current_; page < current_ + PagesShown(); ++page)
        if (PageRect(page).contains(at))
            hit = page;
    if (hit == 0)
        return;
    // Repeated clicks run 0, 1, 2, 1, 0, 1, ...
    if (previousZoom_ > zoom_ || zoom_ == WholePages)
        zoomIn_ = true;
    else if (!(previousZoom_ == HalfWay && zoom_ == HalfWay && zoomIn_))
        zoomIn_ = false;
    // Clicks move one zoom state at a time, within 0 to 2.
    const int state = std::clamp(zoom_ + (zoomIn_ ? 1 : -1), int(WholePages), int(RealSize));
    if (hit != current_) {
        // The clicked page becomes the one shown, with the point kept where it was clicked.
        const QRect rect = PageRect(hit);
        // Once the clicked page becomes current it takes the first slot; the point is moved by the
        // same offset so it still lies on the spot that was clicked.
        const QPoint moved = at - rect.topLeft() + PageRect(current_).topLeft();
        current_ = hit;
        SetZoomState(state, moved);
    } else {
        SetZoomState(state, at);
    }
    previousZoom_ = state;
}

} // namespace vorlyn
