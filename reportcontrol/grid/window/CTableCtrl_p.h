// Private state of CTableCtrl, shared by the files that implement the grid.
#pragma once

#include "reportcontrol/grid/window/CTableCtrl.h"

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridEvents.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"
#include "reportcontrol/grid/file/ReportFileRecords.h"
#include "reportcontrol/grid/paint/TablePainter.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/paint/cells/CellGraphics.h"
#include "platform/thread/Handoff.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace vorlyn {

struct KeyContext;

class CTableCtrlPrivate : public TableObserver, public CellArt {
public:
    explicit CTableCtrlPrivate(CTableCtrl *grid) : q(grid), guiThread(QThread::currentThreadId())
    {
        graphics.badPicture = [this] { tellBadPicture(); };
    }

    // A recomputed cell is repainted where it shows; a chart takes its new data.
    void cellRecalculated(int row, int col) override;
    void cellChanged(int row, int col) override;
    void chartCellChanged(int row, int col) override;
    // What the table painter draws with: the cells' fonts, their charts and pictures, the
    // window's ruler colours.
    QFont cellFont(const CellFontRecord *record) override;
    CellGraphic *cellGraphic(const TableCell &cell) override;
    // Bytes that are no picture get their message once for the picture, after the paint.
    void tellBadPicture();
    QColor rulerColour(QPalette::ColorRole role) const override;
    // Invalidates the cell's rectangle over its merged area when it shows.
    void repaintCell(int row, int col);
    // After rows or columns went: the objects of freed cells go too, and focus and selection stay
    // inside the table.
    void afterCellsFreed();
    // Rows and columns in and out, whoever changed them: the focus follows its cell, the objects of
    // freed cells go, the scroll bars and the picture follow.
    void rowInserted(int row) override;
    void rowDeleted(int row) override;
    void rowsInserted(int row, int count) override;
    void rowsDeleted(int row, int count) override;
    void colDeleted(int col) override;
    void shapeChanged() override;
    void areaChanged(int r1, int c1, int r2, int c2) override;
    // Repaints after a change of the table's shape.
    void structureChanged(int fromRow = 0);

    CTableCtrl *q;
    CellTable table;
    // How the table goes on paper; the table keeps it with the report.
    PageSetup &print = table.pageSetup();
    bool previewOpen = false; // a preview window of this grid is open
    QString documentName;     // what a print job of the grid is called
    GridEvents *events = nullptr;
    bool modified = false;

    // Geometry.
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;
    int m_nTotalHeight = 0;
    int m_nTotalWidth = 0;
    VisibleRange m_visible;
    // The bands clientLayout made last and what it made them from: asked again for every cell a
    // host writes, they serve until the view scrolls or the rows and columns before the scrolling
    // ones change, and a copy shares their lists.
    struct LayoutKey {
        CellPos lead, last;
        int fixedRows, fixedCols, notScrollRows, notScrollCols;
        int frozenTop, scrolledTop, frozenLeft, scrolledLeft;
        bool operator==(const LayoutKey &) const = default;
    };
    mutable std::optional<std::pair<LayoutKey, TableLayout>> m_layout;
    int m_nWheelLines = 3;

    // Drawing.
    std::unique_ptr<CellFontRecord> m_pDefLogFont;
    bool m_bAutoRowHeight = false;
    QHash<QByteArray, QFont> fontCache;
    CellPos focusMark; // the cell whose focus mark shows; none: no mark
    int sizingLine = -1; // x of the column-sizing line or y of the row-sizing line; -1 none

    // Input.
    int m_nMouseMode = MouseIdle;
    CellPos m_clickCell;
    CellPos m_anchor;
    CellPos m_focus;
    CellRange m_sel;
    QPoint m_ptDown;
    QPoint m_ptLast;
    int sizedIndex = -1; // the row or column being sized
    bool m_bHeaderSelect = true;
    bool m_bMultiSelect = true;
    bool m_bFixedCellSelect = false;
    bool m_bSingleRowSelection = false;
    bool m_bEnterRight = false;
    int m_nEnterDirection = 0;
    int m_nFocusShapeLow = 0;
    bool m_bFocusResult = true;
    bool m_bEditResult = true;
    bool m_bAllowMove = true;
    bool m_bReadOnly = false;
    bool m_bBorder3D = false;
    int m_nSizeMargin = 3;
    bool m_bRowSizing = true;
    bool m_bColSizing = true;
    Qt::KeyboardModifiers keyModifiers; // of the key event being handled
    bool inKeyEvent = false;

    // Objects that hang on cells and windows inside the grid.
    CellGraphics graphics{table}; // the charts and pictures of chart and image cells
    QList<QPointer<QWidget>> inCellControls; // in-cell push buttons
    QPointer<QWidget> editor;                 // the in-place editor (child id 8)
    QPointer<QWidget> cellButton;             // the button of a focused cell of kinds 800-899
    QPointer<QWidget> pressedButton;
    QPointer<QWidget> dropDown;    // the list or date control of the focus cell (child id 2000)
    QPointer<QWidget> activeCombo; // the combo box whose change event runs
    // The push buttons follow their cells: a freed cell's button goes, the others move.
    void dropFreedCellControls();
    // After a scroll: the buttons of scrolled rows (columns) follow their cells; those of frozen
    // ones stay. A vertical thumb position moves none.
    void scrollInCellControls(Qt::Orientation orientation, ScrollCode code);
    void openCellButton(int row, int col);
    QPointer<QWidget> preview; // the print preview window of this grid
    mutable TableLoadSlot loadSlot;
    // Repaints and scroll-bar updates asked for by a worker, not yet carried out by the window's
    // thread: one queued call serves them all.
    enum Refresh : int { RefreshPaint = 1, RefreshScrollBars = 2 };
    std::atomic<int> pendingRefresh{0};
    // The lowest row the pending requests changed (the largest int: none).
    std::atomic<int> refreshFromRow{0x7fffffff};
    // The thread the grid was made on, which a widget never leaves: a filling worker asks whether it
    // is on it for every cell it writes, so the answer is a compare rather than a look-up.
    const Qt::HANDLE guiThread;
    // What workers hand the window's thread (repaints, the end of a load, messages). Its own queue
    // rather than Qt's, so that ThreadSanitizer sees each hand-over; made on the grid's thread.
    threads::Handoff toWindow;
    QString autoMergeField; // the field whose runs of equal values the loader merges
    // A host's record writes: how many of their members are running, and whether the table's
    // recalculation waits for them.
    int recordWriters = 0;
    bool recordWritesDeferred = false;
    // Ends the wait once no record write runs, on the window's thread only: the formulas noted are
    // computed. Called with the table's lock held; Lock() calls it, so whoever takes the lock there
    // sees the formulas computed.
    void settleRecordWrites();
    ReportOpenSave files{*q}; // the report files of the grid and their save thread

    // Calls the event sink with the table lock let go, so a handler may wait for a worker that
    // needs the lock; a throwing handler does not disturb the grid.
    void fire(const std::function<void(GridEvents &)> &call);

    // From a worker: asks the window's thread to repaint (and to update the scroll bars) for a
    // change from `fromRow` down; 0 repaints whatever is shown.
    void refreshLater(int what, int fromRow = 0);

    int clientWidth() const;
    int clientHeight() const;
    bool onGuiThread() const;
    bool hasWindow() const;
    bool isFocusable(int row, int col) const;
    // An in-place editor or control inside the grid (not the grid itself).
    bool isChildWindow(const QWidget *w) const;
    // Of the key event being handled, else as the keyboard has them now.
    Qt::KeyboardModifiers modifiers() const;
    bool selectionValid() const;
    bool focusValid() const;
    void closeCellButton();
    // The first editable cell becomes focus, anchor and one-cell selection at once, without an
    // event; none when the table has no such cell.
    CellPos takeFirstEditableCell();
    void forEachSelected(const std::function<void(TableCell &)> &change);
    QPoint clampSizingPoint(const QPoint &pt) const;
    void hover(const QPoint &pt);
    // The scrolling Page Up, Page Down, Home and End do before the focus moves, and what it tells
    // the move.
    void scrollBeforeMove(int key, KeyContext &context);
    // The control the cell's family lays over it while it has the focus: the cell button, or a
    // list or date picker.
    void openCellControl(int row, int col);
    // The list or date control open on the focus cell closes.
    void closeDropDown();
    // Follows the hyperlink of the cell when the point is on its text; true when it did.
    bool followLink(const CellPos &cell, const QPoint &pt);
    // What the point hits on the cell, as its family tells (a link's text, the cell button, the cell);
    // nothing but the cell outside the table.
    CellHit hitTest(const CellPos &cell, const QPoint &pt);
    // The rectangle of a cell over its whole merged area.
    bool mergedRect(int row, int col, QRect &rect) const;
    // The client area's bands: the ruler, the non-scrolling rows and columns, and the scrolling
    // ones from the leading scroll cell to `last`. The paint draws them, and the painter's rules
    // over them say where a cell lies and whether it shows.
    TableLayout clientLayout(CellPos lead, CellPos last) const;
    // The painter's geometry over the bands as the client area is scrolled now.
    TablePainter scrolledGeometry() const;
    // The painter over the client area's bands as it is scrolled now, to the last row and column
    // it shows: what the next paint will show, before that paint has come.
    TablePainter clientNow() const;
    QFont fontFor(const CellFontRecord &record);
    QFont defaultFont();
    void drawSizingLine(QPainter &painter);
    void drawFocusMarkLines(QPainter &painter, const QRect &rect, bool show);
    bool setScrollPos(Qt::Orientation orientation, int pos);
    // A scroll-bar step: lines are rows or columns, pages the client less the frozen part.
    void scroll(Qt::Orientation orientation, ScrollCode code, int trackPos);
    void placeInCellControls();
    CellPos lastVisibleCell() const;
    QString fieldValue(int row, int col) const;
    // The grid's side of a new document: cell windows and drawing objects go, focus, selection and
    // the grid's own flags take their defaults.
    void forgetDocument();
    // The previews of this grid close with it: the open one and any older one a print from a
    // preview left standing. They must not reach the grid once it is gone.
    void closePreviews();
    // The grid's share of the table property reset.
    void resetGridProperties();
    // Report files: the records of a report put into the table, the grid's flags taken from its
    // header, and what a load does once they are in (message, focus, scrolling). A window the user
    // can see is interactive.
    bool applyReport(const ReportFileData &report);
    bool finishReportLoad(bool isReport);
    bool interactive() const;
};

} // namespace vorlyn
