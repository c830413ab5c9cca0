/*
 * A top-level print preview of a grid: a toolbar laid out in dialog units above a CMyPreviewView
 * that draws the pages. Page, two-page and zoom buttons go straight to the view; printing, copies,
 * range and landscape go to the grid's print setup and printing objects. After each toolbar
 * command, and whenever the view reports a state change, updateToolbar sets the enabled states and
 * texts again from the grid's preview options and the view. grid_ becomes null through GridGone,
 * so each use of the grid checks it first.
 */
#include "reportcontrol/grid/window/CViewPrintPreview.h"

#include "reportcontrol/grid/window/CMyPreviewView.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridPrinting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorlyn {
namespace {

// Preview option bits.
constexpr int kPrintWithDialog = 1;
constexpr int kRangeDisabled = 2;
constexpr int kCopiesDisabled = 4;
constexpr int kLandscapeDisabled = 8;
constexpr int kStayOpenAfterPrint = 16;

// The up-down steps of the copies box stay within the range an up-down control has by default.
constexpr int kCopiesMax = 100;

// The toolbar is laid out in dialog units: a quarter of the font's average character width
// across, an eighth of its height down.
struct DialogUnits {
    // baseX is the average advance of the 52 letters, and baseY the font's line height; both are
    // at least 1 so that no coordinate collapses to zero.
    explicit DialogUnits(const QFont &font)
    {
        const QFontMetrics metrics(font);
        baseX = std::max(metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52, 1);
        baseY = std::max(metrics.height(), 1);
    }
    QRect rect(int x, int y, int w, int h) const
    {
        // Integer division truncates each value. With baseX 6 and baseY 13, a height of 17 units
        // gives 17*13/8 = 27 pixels and a width of 484 gives 484*6/4 = 726.
        return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
    }
    int baseX = 6;
    int baseY = 13;
};

// Fills the current page and the page count into the page box's caption.
QString pageText(int page, int count) { return QStringLiteral("第%1/%2页").arg(page).arg(count); }
// The default print range covers every page, such as "1-5" for five pages.
QString rangeText(int count) { return QStringLiteral("1-%1").arg(count); }

} // namespace

CViewPrintPreview::CViewPrintPreview(CTableCtrl *grid)
    : QWidget(grid, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                        | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      grid_(grid)
{
    setObjectName(QStringLiteral("CViewPrintPreview"));
    // Closing the window destroys it, so the destructor runs on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印预览"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    view_ = new CMyPreviewView(grid, this);
    layout->addWidget(view_, 1);
    connect(view_, &CMyPreviewView::stateChanged, this, &CViewPrintPreview::updateToolbar);
}

CViewPrintPreview::~CViewPrintPreview()
{
    // The view's pages end before the grid is told, and the grid gets the focus back only when it
    // shows.
    view_->EndPages();
    if (grid_) {
        grid_->OnPreviewClosed(this);
        if (grid_->isVisible()) {
            grid_->activateWindow();
            grid_->setFocus();
        }
    }
}

QWidget *CViewPrintPreview::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("id202"));
    const DialogUnits du(bar->font());
    bar->setFixedHeight(du.rect(0, 0, 0, 17).height() + 2);
    bar->setMinimumWidth(du.rect(0, 0, 484, 0).width());

    // Gives each control an object name from its resource id and converts its unit rectangle to
    // pixels.
    auto place = [&](QWidget *w, int id, int x, int y, int width, int height) {
        w->setObjectName(QStringLiteral("id%1").arg(id));
        w->setGeometry(du.rect(x, y, width, height));
        return w;
    };
    auto button = [&](int id, const QString &caption, int x, int y, int width, int height) {
        auto *b = new QPushButton(caption, bar);
        b->setAutoDefault(false);
        place(b, id, x, y, width, height);
        return b;
    };
    auto edit = [&](int id, int x, int y, int width, int height) {
        auto *e = new QLineEdit(bar);
        place(e, id, x, y, width, height);
        return e;
    };

    // In the order of the toolbar's resource, which is the tab order.
    close_ = button(58112, QStringLiteral("关闭"), 435, 2, 38, 14);
    print_ = button(58116, QStringLiteral("打 印"), 5, 2, 34, 14);
    range_ = edit(226, 42, 3, 50, 12);
    copies_ = edit(228, 97, 3, 27, 12);
    copies_->setAlignment(Qt::AlignCenter);
    // Only digits can be typed; the filter installed below lets the arrow keys step the value.
    copies_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), copies_));
    copies_->installEventFilter(this);
    // Stands in for an up-down control: two arrow buttons stacked in a small widget, each taking
    // half its height because their size policy is Ignored.
    auto *spin = place(new QWidget(bar), 230, 123, 2, 9, 13);
    auto *up = new QToolButton(spin);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("up"));
    auto *down = new QToolButton(spin);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(QStringLiteral("down"));
    auto *spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    // The Ignored policy lets the layout shrink the arrows below their size hints to fit the
    // narrow spin widget.
    for (QToolButton *arrow : {up, down}) {
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        spinLayout->addWidget(arrow);
    }
    next_ = button(58114, QStringLiteral("下一页"), 188, 2, 39, 14);
    previous_ = button(58115, QStringLiteral("前一页"), 279, 2, 39, 14);
    twoPages_ = button(58113, QStringLiteral("两页"), 324, 2, 32, 14);
    zoomIn_ = button(58117, QStringLiteral("放大"), 362, 2, 33, 14);
    zoomOut_ = button(58118, QStringLiteral("缩小"), 398, 2, 31, 14);
    landscape_ = new QCheckBox(QStringLiteral("横向打印"), bar);
    place(landscape_, 225, 140, 4, 44, 10);
    pageBox_ = edit(203, 230, 3, 46, 12);
    pageBox_->setAlignment(Qt::AlignCenter);
    // The page box only displays the current page and cannot be edited.
    pageBox_->setEnabled(false);
    auto *unit = new QLabel(QStringLiteral("份"), bar);
    unit->setObjectName(QStringLiteral("idStatic"));
    unit->setGeometry(du.rect(126, 5, 9, 8));
    // The label stands where the up-down control's right part would; the arrows stay on top.
    unit->lower();

    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(print_, &QPushButton::clicked, this, &CViewPrintPreview::onPrint);
    connect(up, &QToolButton::clicked, this, [this] { stepCopies(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepCopies(-1); });
    connect(copies_, &QLineEdit::editingFinished, this, &CViewPrintPreview::updateToolbar);
    connect(next_, &QPushButton::clicked, this, [this] { view_->NextPage(); });
    connect(previous_, &QPushButton::clicked, this, [this] { view_->PreviousPage(); });
    // Toggles between one and two pages shown.
    connect(twoPages_, &QPushButton::clicked, this, [this] { view_->SetPagesShown(view_->PagesShown() == 1 ? 2 : 1); });
    connect(zoomIn_, &QPushButton::clicked, this, [this] {
        if (view_->ZoomState() < CMyPreviewView::RealSize)
            view_->SetZoomState(view_->ZoomState() + 1);
    });
    connect(zoomOut_, &QPushButton::clicked, this, [this] {
        if (view_->ZoomState() > CMyPreviewView::WholePages)
            view_->SetZoomState(view_->ZoomState() - 1);
    });
    connect(landscape_, &QCheckBox::clicked, this, &CViewPrintPreview::onLandscape);
    // After every command the toolbar shows the state again, as the host may have changed the
    // grid's options meanwhile.
    for (QPushButton *b : bar->findChildren<QPushButton *>())
        connect(b, &QPushButton::clicked, this, &CViewPrintPreview::updateToolbar);
    return bar;
}

CTableCtrl *CViewPrintPreview::Grid() const { return grid_; }
CMyPreviewView *CViewPrintPreview::View() const { return view_; }

void CViewPrintPreview::GridGone()
{
    grid_ = nullptr;
    view_->GridGone();
}

std::unique_ptr<QPrinter> CViewPrintPreview::previewPrinter() const
{
    // Without a report printer, a high-resolution PDF printer is used so pages can still be laid
    // out. The application's printer setup is applied in either case.
    std::unique_ptr<QPrinter> printer = OpenReportPrinter();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    ApplySetup(*printer, ApplicationPrinterSetup());
    return printer;
}

void CViewPrintPreview::preparePages()
{
    // The printer only needs to live for the layout, so the temporary is destroyed once
    // PreparePages returns.
    view_->PreparePages(*previewPrinter());
    updateToolbar();
}

void CViewPrintPreview::RunPrintPreview()
{
    // Pages are prepared before the window shows, so the first paint already has them.
    preparePages();
    showMaximized();
    raise();
    activateWindow();
}

void CViewPrintPreview::PrintFromPreview()
{
    if (grid_)
        grid_->PrintTable(false);
}

void CViewPrintPreview::closeEvent(QCloseEvent *event)
{
    // Tells the grid the preview is closing so that it stops holding it; the window is then
    // destroyed because of WA_DeleteOnClose.
    if (grid_)
        grid_->OnPreviewClosed(this);
    event->accept();
}

bool CViewPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys step the copies as the up-down control beside the box does.
    if (watched == copies_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepCopies(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CViewPrintPreview::stepCopies(int step)
{
    if (!copies_->isEnabled())
        return;
    // Empty or non-numeric text counts as 0. The result stays within 0 to 100, so stepping up from
    // 100 leaves 100 and stepping down from empty gives 0.
    copies_->setText(QString::number(std::clamp(copies_->text().toInt() + step, 0, kCopiesMax)));
}

void CViewPrintPreview::onPrint()
{
    if (!grid_)
        return;
    // The options are read before printing, so a host that changes them during the print does not
    // alter whether this window stays open.
    const int options = grid_->printSetup().PreviewOption();
    grid_->printing().ParsePageList(range_->text());
    // Fewer than one copy is printed as one.
    grid_->printSetup().SetPrintCopies(std::max(copies_->text().toInt(), 1));
    grid_->PrintTable((options & kPrintWithDialog) != 0);
    if (!(options & kStayOpenAfterPrint))
        close();
    else
        view_->viewport()->update();
}

void CViewPrintPreview::onLandscape(bool landscape)
{
    if (!grid_)
        return;
    // The report prints this way from now on; the control's own property keeps its value.
    grid_->printSetup().SetPrintDirectH(landscape);
    // The printer orientation and the report's setting change together, and the pages are laid out
    // again at once in the new orientation.
    GridPrinting::SetPrinterOrientation(landscape ? 1 : 0);
    preparePages();
}

void CViewPrintPreview::updateToolbar()
{
    // Without a grid every option bit counts as clear, so landscape, copies and range stay
    // enabled; the landscape box is then unchecked.
    const int options = grid_ ? grid_->printSetup().PreviewOption() : 0;
    const int count = view_->PageCount();
    landscape_->setEnabled(!(options & kLandscapeDisabled));
    landscape_->setChecked(grid_ && grid_->printSetup().PrintDirectH());
    // An empty or zero copies box shows 1 again, matching what onPrint would print.
    if (copies_->text().isEmpty() || copies_->text() == QLatin1String("0"))
        copies_->setText(QStringLiteral("1"));
    copies_->setEnabled(!(options & kCopiesDisabled));
    pageBox_->setText(pageText(view_->CurrentPage(), count));
    // The range text is reset only when the page count changes, so a range the user typed survives
    // the other updates.
    if (count != rangeCount_) {
        range_->setText(rangeText(count));
        rangeCount_ = count;
    }
    range_->setEnabled(!(options & kRangeDisabled));
    // Two pages are offered only in whole-page zoom, and only when there is a second page or two
    // pages already show, so the user can always switch back to one.
    twoPages_->setEnabled(view_->ZoomState() == CMyPreviewView::WholePages && (count > 1 || view_->PagesShown() > 1));
    zoomIn_->setEnabled(view_->ZoomState() < CMyPreviewView::RealSize);
    zoomOut_->setEnabled(view_->ZoomState() > CMyPreviewView::WholePages);
}

} // namespace vorlyn
