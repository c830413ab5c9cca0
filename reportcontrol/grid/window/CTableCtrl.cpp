// Construction, the table and its sizes, flags, and the messages between the grid's pieces.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/paint/DrawingTools.h"
#include "reportcontrol/grid/window/PrivateMessages.h"

#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QScrollBar>
#include <QThread>

#include <algorithm>

namespace vorlyn {

void CTableCtrlPrivate::fire(const std::function<void(GridEvents &)> &call)
{
    if (!events)
        return;
    TableUnlocker unlocked(table.mutex());
    try {
        call(*events);
    } catch (...) {
        // A failing handler of the host must not break the grid's own handling; the host learns of
        // it through its error path.
        reportHandlerError(*events, std::current_exception());
    }
}

void GridEvents::OnHandlerError(std::exception_ptr error) { ui::reportError(error); }

void reportHandlerError(GridEvents &events, std::exception_ptr error)
{
    try {
        events.OnHandlerError(error);
    } catch (...) {
        // An error path that fails in turn has nowhere further to go; the grid carries on.
    }
}

int CTableCtrlPrivate::clientWidth() const { return q->viewport()->width(); }
int CTableCtrlPrivate::clientHeight() const { return q->viewport()->height(); }
bool CTableCtrlPrivate::onGuiThread() const { return QThread::currentThreadId() == guiThread; }
// A worker does not look at the widget: what it asks for depends on a window only by a queued
// call, and the window's thread looks again when it runs it.
bool CTableCtrlPrivate::hasWindow() const { return !onGuiThread() || q->testAttribute(Qt::WA_WState_Created); }

void CTableCtrlPrivate::refreshLater(int what, int fromRow)
{
    // The row is noted before the request: the window's thread takes the request first, then the
    // row, so no row asked for is left out of a refresh.
    int seen = refreshFromRow.load();
    while (fromRow < seen && !refreshFromRow.compare_exchange_weak(seen, fromRow)) {
    }
    // Only the first request since the last refresh posts a call; a load of many records sends
    // the window's thread one repaint at a time, never a queue of them.
    if (pendingRefresh.fetch_or(what) != 0)
        return;
    toWindow.post([this] {
        const int asked = pendingRefresh.exchange(0);
        const int fromRow = refreshFromRow.exchange(0x7fffffff);
        if (asked & RefreshScrollBars)
            q->UpdateScrollBars();
        // Once the screen is full, a load writes below the view: nothing there to repaint. A row
        // just below the last one shown may extend a screen that is not yet full.
        if ((asked & RefreshPaint) && hasWindow() && fromRow <= m_visible.lastRow + 1)
            q->viewport()->update();
    });
}

CTableCtrl::CTableCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget *parent)
    : QAbstractScrollArea(parent), d(std::make_unique<CTableCtrlPrivate>(this))
{
    static std::once_flag fontsInstalled;
    std::call_once(fontsInstalled, [] { ui::installFontSubstitutes(); });

    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->m_nWheelLines = QApplication::wheelScrollLines();

    // The bars' own steps are replaced by the grid's: lines are rows and columns, pages the client.
    auto route = [this](Qt::Orientation orientation, int action) {
        ScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
        case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
        case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
        case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
        default: return;
        }
        QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        const int track = bar->sliderPosition();
        bar->setSliderPosition(bar->value()); // undo the bar's own step; the handler sets the position
        if (orientation == Qt::Vertical)
            OnVScroll(code, track);
        else
            OnHScroll(code, track);
    };
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [route](int action) { route(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [route](int action) { route(Qt::Horizontal, action); });

    d->table.setObserver(d.get());
    auto lock = Lock();
    ResetTableProperty();
    d->table.buildRows(rows);
    d->table.buildColumns(cols);
    d->table.setFixedRowCount(fixedRows);
    d->table.setFixedColCount(fixedCols);
    d->m_nTotalHeight = GetTotalHeight();
    d->m_nTotalWidth = GetTotalWidth();
}

CTableCtrl::~CTableCtrl()
{
    // The in-place windows go first: an editor losing the focus would end its edit into a grid
    // half gone.
    delete d->editor.data();
    delete d->dropDown.data();
    delete d->cellButton.data();
    d->files.WaitForSave();
    if (IsLoadRunning())
        StopTableLoad();
    d->closePreviews();
    auto lock = Lock();
    d->table.setObserver(nullptr);
    DestroyCellObjects();
    d->table.aliases().clear();
    d->table.fieldNames().clear();
    ClearTableContents();
    d->m_pDefLogFont.reset();
    d->pressedButton = nullptr;
    d->events = nullptr;
}

CellTable &CTableCtrl::table() const { return d->table; }
CTableCtrl::Locker CTableCtrl::Lock() const
{
    Locker lock(d->table.mutex());
    d->settleRecordWrites();
    return lock;
}

void CTableCtrlPrivate::settleRecordWrites()
{
    // The host's record writes are the window thread's alone: a worker never looks at them.
    if (!onGuiThread() || !recordWritesDeferred || recordWriters > 0)
        return;
    recordWritesDeferred = false;
    table.resumeRecalc();
}

RecordWrites::RecordWrites(CTableCtrl &grid) : grid_(grid)
{
    CTableCtrlPrivate &d = *grid_.d;
    ++d.recordWriters;
    auto lock = grid_.Lock();
    if (d.recordWritesDeferred || !d.table.deferRecalc())
        return;
    d.recordWritesDeferred = true;
    // The host's turn ends when the window's thread gets to its queue again.
    QMetaObject::invokeMethod(
        &grid_,
        [&d] {
            std::lock_guard lock(d.table.mutex());
            d.settleRecordWrites();
        },
        Qt::QueuedConnection);
}

RecordWrites::~RecordWrites()
{
    --grid_.d->recordWriters;
}
void CTableCtrl::SetEventSink(GridEvents *events) { d->events = events; }
GridEvents *CTableCtrl::EventSink() const { return d->events; }
bool CTableCtrl::IsModified() const { return d->modified; }
void CTableCtrl::SetModified(bool modified) { d->modified = modified; }

// --- Table ------------------------------------------------------------------------------------

void CTableCtrlPrivate::forgetDocument()
{
    q->DestroyCellObjects();
    pressedButton = nullptr;
    m_bFocusResult = true;
    m_bEditResult = true;
    resetGridProperties();
    closeCellButton();
}

void CTableCtrlPrivate::resetGridProperties()
{
    m_bAutoRowHeight = false;
    m_bFocusResult = true;
    m_bEditResult = true;
    m_pDefLogFont.reset();
    m_bFixedCellSelect = false;
    m_sel = CellRange{};
    m_focus = CellPos{};
    focusMark = CellPos{};
    m_bSingleRowSelection = false;
    m_bAllowMove = true;
    m_nMouseMode = MouseIdle;
}

void CTableCtrl::ResetTable(int rows, int cols, int fixedRows, int fixedCols)
{
    // A load still writing records would write them into the new table.
    if (IsLoadRunning())
        StopTableLoad();
    auto lock = Lock();
    d->forgetDocument();
    d->table.reset(rows, cols, fixedRows, fixedCols);
    d->m_nTotalHeight = GetTotalHeight();
    d->m_nTotalWidth = GetTotalWidth();
    d->m_bEnterRight = true;
}

void CTableCtrl::ResetTableProperty()
{
    auto lock = Lock();
    d->table.resetProperties();
    d->resetGridProperties();
}

void CTableCtrl::ClearTableContents()
{
    auto lock = Lock();
    DestroyCellObjects();
    d->table.clear();
}

void CTableCtrl::DestroyCellObjects()
{
    auto lock = Lock();
    DestroyCellControls();
    d->graphics.clearPictures();
    d->graphics.clearCharts();
    d->table.attachments().images.clear();
    d->table.attachments().charts.clear();
    d->print.notPrinted.clear();
}

bool CTableCtrl::IsValidCell(int row, int col) const
{
    auto lock = Lock();
    return d->table.isValidCell(row, col);
}

TableCell *CTableCtrl::CellRecordAt(int row, int col) const
{
    auto lock = Lock();
    return d->table.cellAt(row, col);
}

int CTableCtrl::GetCellType(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    return cell ? cell->m_nKind : -1;
}

bool CTableCtrl::IsCellMerge(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    return cell ? cell->m_bCovered != 0 : true;
}

int CTableCtrl::RowCount() const { return d->table.rowCount(); }
int CTableCtrl::ColCount() const { return d->table.colCount(); }
int CTableCtrl::NotScrollRows() const { return d->table.notScrollRows(); }
int CTableCtrl::NotScrollCols() const { return d->table.notScrollCols(); }

// --- Sizes --------------------------------------------------------------------------------------

namespace {

} // namespace

int CTableCtrl::GetFixedRowsHeight() const
{
    auto lock = Lock();
    return saturateToInt(d->table.rowTop(std::min(d->table.fixedRowCount(), d->table.rowCount())));
}

int CTableCtrl::GetFixedColsWidth() const
{
    auto lock = Lock();
    return saturateToInt(d->table.colLeft(std::min(d->table.fixedColCount(), d->table.colCount())));
}

int CTableCtrl::GetFrozenRowsHeight() const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const int end = std::clamp(t.fixedRowCount() + std::max(t.notScrollRows(), 0), 0, t.rowCount());
    return saturateToInt(t.rowTop(end));
}

int CTableCtrl::GetFrozenColsWidth() const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const int end = std::clamp(t.fixedColCount() + std::max(t.notScrollCols(), 0), 0, t.colCount());
    return saturateToInt(t.colLeft(end));
}

int CTableCtrl::GetTotalHeight() const
{
    auto lock = Lock();
    return saturateToInt(d->table.totalHeight());
}

int CTableCtrl::GetTotalWidth() const
{
    auto lock = Lock();
    return saturateToInt(d->table.totalWidth());
}

// --- Flags --------------------------------------------------------------------------------------

int CTableCtrl::MouseMode() const { return d->m_nMouseMode; }
bool CTableCtrl::HeaderSelect() const { return d->m_bHeaderSelect; }
bool CTableCtrl::MultiSelect() const { return d->m_bMultiSelect; }
void CTableCtrl::SetMultiSelect(bool on) { d->m_bMultiSelect = on; }
bool CTableCtrl::FixedCellSelect() const { return d->m_bFixedCellSelect; }
void CTableCtrl::SetFixedCellSelect(bool on) { d->m_bFixedCellSelect = on; }
void CTableCtrl::SetSingleRowSelection(bool on) { d->m_bSingleRowSelection = on; }
bool CTableCtrl::EnterRight() const { return d->m_bEnterRight; }
void CTableCtrl::SetEnterRight(bool on) { d->m_bEnterRight = on; }

void CTableCtrl::SetFocusCellShape(int shape)
{
    d->m_nEnterDirection = qint16(shape) >> 8;
    d->m_nFocusShapeLow = shape & 0x0F;
}

int CTableCtrl::EnterDirection() const { return d->m_nEnterDirection; }
bool CTableCtrl::AllowMove() const { return d->m_bAllowMove; }
void CTableCtrl::SetAllowMove(bool on) { d->m_bAllowMove = on; }
bool CTableCtrl::ReadOnly() const { return d->m_bReadOnly; }
void CTableCtrl::SetReadOnly(bool on) { d->m_bReadOnly = on; }
bool CTableCtrl::Border3D() const { return d->m_bBorder3D; }
void CTableCtrl::SetBorder3D(bool on) { d->m_bBorder3D = on; }
bool CTableCtrl::EditResult() const { return d->m_bEditResult; }

// --- Messages -----------------------------------------------------------------------------------

void CTableCtrl::OnEndEdit(int key, int flags)
{
    OnKeyDown(key, 1, flags);
}

void CTableCtrl::OnCellEditNotify(const QString &text)
{
    auto lock = Lock();
    if (TableCell *cell = d->table.cellAt(d->m_focus.row, d->m_focus.col))
        cell->m_strText = text;
}

void CTableCtrl::OnCellEditNotify(QWidget *editor, CellId cell, const QString &text)
{
    auto lock = Lock();
    if (d->editor == editor)
        d->editor = nullptr;
    if (TableCell *edited = d->table.cellById(cell))
        edited->m_strText = text;
}

void CTableCtrl::OnButtonPressed(QWidget *button) { d->pressedButton = button; }
QWidget *CTableCtrl::PressedButton() const { return d->pressedButton; }

void CTableCtrl::OnSetCaption()
{
    setWindowTitle(QStringLiteral("设置"));
}

void CTableCtrl::OnFocusFirst()
{
    auto lock = Lock();
    d->takeFirstEditableCell();
}

TableLoadSlot &CTableCtrl::LoadSlot() const { return d->loadSlot; }
bool CTableCtrl::IsLoadRunning() const { return d->loadSlot.IsRunning(); }

bool CTableCtrl::StopTableLoad()
{
    {
        // The worker takes the lock for each record: a caller that holds it would wait for ever.
        TableUnlocker unlocked(d->table.mutex());
        d->loadSlot.Stop();
    }
    auto lock = Lock();
    d->table.setDatabaseActive(false);
    return true;
}

bool CTableCtrl::ShouldStopTableLoad() const { return d->loadSlot.ShouldStop(); }

void CTableCtrl::PostLoadDone(int firstRow, int lastRow)
{
    PostToWindow([this, firstRow, lastRow] { OnLoadDone(firstRow, lastRow); });
}

void CTableCtrl::PostToWindow(std::function<void()> work) { d->toWindow.post(std::move(work)); }

void CTableCtrl::OnLoadDone(int firstRow, int lastRow)
{
    auto lock = Lock();
    const int count = d->table.recordRange().recordCount;
    d->fire([&](GridEvents &e) { e.OnAfterVOComplete(qint16(firstRow), qint16(lastRow), count); });
}

qintptr CTableCtrl::SendPrivateMessage(quint32 message, quintptr wParam, qintptr lParam)
{
    switch (message) {
    case UM_ENDEDIT: OnEndEdit(int(wParam), int(lParam)); return 0;
    case UM_BUTTON_DISABLE: SetCellButtonsEnabled(false); return 0;
    case UM_BUTTON_ENABLE: SetCellButtonsEnabled(true); return 0;
    case UM_BUTTON_PRESSED: return 0; // a button identifies itself through OnButtonPressed
    case UM_SEL_BKCOLOR: SetSelectionBkColor(Colorref(wParam)); return 0;
    case UM_SEL_TEXTCOLOR: SetSelectionTextColor(Colorref(wParam)); return 0;
    case UM_SEL_CHAR: SetSelectionChar(QChar(char16_t(wParam))); return 0;
    case UM_SET_CAPTION: OnSetCaption(); return 0;
    case UM_FOCUS_FIRST: OnFocusFirst(); return 0;
    case UM_ADD_BUTTON: OnAddButton(int(wParam), int(lParam)); return 0;
    case UM_LOAD_DONE: OnLoadDone(int(wParam), int(lParam)); return 1;
    default: return 0;
    }
}

} // namespace vorlyn
