// The grid window of the report control: owns one table of cells, lays it out in pixel rows and
// columns with ruler and non-scrolling rows and columns, paints it, and turns mouse and keys into
// focus, selection, sizing, editing and clipboard operations. Its cells are drawn by the table
// painter (grid/paint); the window hands it the view, and adds the focus mark and sizing line. What
// is not the window's own is done by small handles over it, each made by one accessor: the table's
// structure(), names() and formulas(), its cells() and cellObjects(), printing() and printSetup();
// the clipboard's handle, GridClipboard, is made over the grid as it is. A handle holds the table
// lock while it lives. The report files() are one object per grid, which keeps its save thread.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/CellRange.h"
#include "reportcontrol/grid/model/Colorref.h"
#include "reportcontrol/grid/model/TableLoadSlot.h"
#include "reportcontrol/grid/model/TableMutex.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

class QFontMetrics;
class QPainter;

namespace vorlyn {

class CellArt;
class CellGraphics;
class CellTable;
struct CellFontRecord;
class GridCellObjects;
class GridCells;
class GridFormulas;
class GridNames;
class GridPrintSetup;
class GridPrinting;
class GridStructure;
class ReportOpenSave;
struct ReportFileData;
class CTableCtrlPrivate;
class GridEvents;
class TableCell;

// Windows scroll-bar codes, as the scroll handlers take them.
enum class ScrollCode : int {
    LineUp = 0, // also line left
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// What the mouse is doing.
enum MouseMode : int {
    MouseIdle = 0,
    MousePressedCell = 1,
    MouseSelectTable = 2,
    MouseSelectColumns = 3,
    MouseSelectRows = 4,
    MouseSelectCells = 5,
    MouseOverRowBorder = 7,
    MouseSizingRow = 8,
    MouseOverColBorder = 9,
    MouseSizingCol = 10,
    MousePressedFocus = 11,
};

// The range the last paint showed.
struct VisibleRange {
    int leadRow = 0; // leading scroll row
    int leadCol = 0;
    int lastRow = 0;
    int lastCol = 0;
};

class CTableCtrl;

// A host's record-wise writes and moves in a row (AppendRecord, SetFieldValue, MoveNext, ...): the
// formulas over the cells written (the total row) wait until the host does anything else with the
// grid or the window's thread is idle again, and are then computed once each, however many records
// went in. Open one for the length of such a member, on the window's thread.
class RecordWrites {
public:
    explicit RecordWrites(CTableCtrl &grid);
    ~RecordWrites();
    RecordWrites(const RecordWrites &) = delete;
    RecordWrites &operator=(const RecordWrites &) = delete;

private:
    CTableCtrl &grid_;
};

class CTableCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Locker = std::unique_lock<TableMutex>;

    explicit CTableCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget *parent = nullptr);
    ~CTableCtrl() override;

    // The cells. Take Lock() around any use; the grid's own operations take it themselves. The
    // formulas a host's record writes left waiting (RecordWrites) are computed first, so whoever
    // takes the lock on the window's thread sees them.
    CellTable &table() const;
    Locker Lock() const;

    // The receiver of the grid's events (the control); null: none.
    void SetEventSink(GridEvents *events);
    GridEvents *EventSink() const;

    // Whether a member or a property changed the document since the host last saved the control.
    bool IsModified() const;
    void SetModified(bool modified = true);

    // --- Table (its shape, fixed counts and row and column sizes: structure()) ---------------
    // The reset for a new document: a running load is stopped first, the objects on cells, focus,
    // selection and the grid's properties go with the old table.
    void ResetTable(int rows, int cols, int fixedRows, int fixedCols);
    void ResetTableProperty();
    void ClearTableContents();
    // Destroys the in-cell controls, pictures and charts and empties the not-printed list.
    void DestroyCellObjects();

    bool IsValidCell(int row, int col) const;
    TableCell *CellRecordAt(int row, int col) const;
    // The kind, or -1 (65535 as 16 bits) outside the table.
    int GetCellType(int row, int col) const;
    // The covered flag; true outside the table.
    bool IsCellMerge(int row, int col) const;
    int RowCount() const;
    int ColCount() const;
    int NotScrollRows() const;
    int NotScrollCols() const;

    // --- Sizes in pixels: the ruler, frozen and whole extents the geometry lays out -----------
    int GetFixedRowsHeight() const;
    int GetFixedColsWidth() const;
    int GetFrozenRowsHeight() const; // ruler plus non-scrolling rows
    int GetFrozenColsWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;

    // --- Geometry and scrolling (client coordinates; rectangles are inclusive) -------------
    CellPos TopLeftScrollCell() const;
    CellPos BottomRightVisible(int topRow, int leftCol, QRect *covered = nullptr) const;
    bool CellOrigin(int row, int col, QPoint &origin) const;
    bool CellRect(int row, int col, QRect &rect) const;
    // As if unscrolled with one ruler row and column: the geometry of printing.
    bool CellOriginUnscrolled(int row, int col, QPoint &origin) const;
    bool CellRectUnscrolled(int row, int col, QRect &rect) const;
    // The cell under a client point, the master for a point on a merged area; -1 where none.
    CellPos CellFromPoint(int x, int y) const;
    bool IsCellInView(int row, int col) const;
    void EnsureCellVisible(int row, int col);
    void RedrawCell(int row, int col);
    void InvalidateRange(int r1, int c1, int r2, int c2);
    // The scroll bars follow the table's size and the whole grid is repainted.
    void Redraw();
    // The whole grid is repainted; from a worker the repaint is queued to the window's thread.
    void InvalidateGrid();
    void UpdateScrollBars();
    void SetRuler(bool show);
    VisibleRange Visible() const;
    int HScrollPos() const;
    int VScrollPos() const;
    int VScrollMax() const;
    int HScrollMax() const;
    void OnVScroll(ScrollCode code, int trackPos = 0);
    void OnHScroll(ScrollCode code, int trackPos = 0);
    // Lines per wheel notch; -1 scrolls a page per notch.
    void SetWheelLines(int lines);

    // --- Drawing -----------------------------------------------------------------------------
    virtual void DrawTable(QPainter *painter);
    virtual void DrawRulerCell(QPainter *painter, int row, int col, const QRect &rect, int flag = 0);
    virtual bool DrawCellAt(QPainter *painter, int row, int col, const QRect &rect, bool selected, bool keepRect);
    // Shows or hides the mark of the focus cell; with a painter it is drawn on it at once.
    bool DrawFocusMark(bool show, int row, int col, QPainter *painter = nullptr);
    // Height of a text wrapped into the rectangle's width: whole lines of the text's width, 6 pixels
    // between lines. 0 without metrics; 1 for a rectangle without width.
    static int MeasureTextLines(const QFontMetrics *metrics, const QString &text, const QRect &rect);
    static int MeasureTextLines(int textWidth, int lineHeight, const QRect &rect);
    int GetCellTextHeight(int row, int col) const;
    int GetRowMaxHeight(int row, bool useCurrentHeights) const;
    void AutoFitVisibleRows(int leadRow, int leadCol, int lastRow, int lastCol);
    void AutoFitRowHeights();
    void SetAutoRowHeight(bool on);
    bool AutoRowHeight() const;
    void SetTableBkColor(Colorref colour);
    Colorref TableBkColor() const;
    // A copy of the table's default font record; false before the first paint makes one.
    bool DefaultFontRecord(CellFontRecord &record) const;

    // What the cells are drawn with: their fonts, charts and pictures, the ruler's colours.
    CellArt &Art() const;
    // The charts and pictures of chart and image cells, made from the table as they are drawn.
    CellGraphics &Graphics() const;

    // --- Printing (GridPrinting) and print preview ---------------------------------------------
    GridPrinting printing();
    // One print job on the report printer: the dialog when asked, then every copy of the pages to
    // print. No printer or a failed page gets a message; a cancelled dialog ends it silently.
    void PrintTable(bool showDialog);
    // The name a print job carries: the control's current document.
    void SetPrintDocumentName(const QString &name);
    // The print preview of this grid: a window of its own, or the open one brought to the front.
    void ShowPrintPreview();
    bool IsPreviewOpen() const;
    // A preview window of this grid closes: the grid's preview is closed unless a later one is open.
    void OnPreviewClosed(const QWidget *preview);
    // The print settings a report carries (GridPrintSetup).
    GridPrintSetup printSetup();

    // --- Report files (ReportOpenSave) ---------------------------------------------------------
    ReportOpenSave &files();
    // The table becomes the report's, as a load leaves it: a running load stops, the selection
    // flags come from the report, and with a window the view goes to the top left and the first
    // editable cell takes the focus. Null or a report without cells gives a blank table of 50 rows
    // and 10 columns, of which an interactive grid (its window shown) tells the user; false then.
    bool LoadReport(const ReportFileData *report);

    // --- Single cells: text, colours, fonts, borders, kinds (GridCells) -------------------------
    GridCells cells();
    const GridCells cells() const;

    // --- Combo lists, pictures, charts, ledger cells, links (GridCellObjects) -------------------
    GridCellObjects cellObjects();
    const GridCellObjects cellObjects() const;

    // --- In-place windows: list and date controls, in-cell push buttons, the cell button ------------
    // The text of item `index`, column `column` of the combo box whose change event runs; empty at
    // any other time.
    QString GetItemString(int index, int column) const;
    // The open combo box reports a user's selection (its cell already holds the new text): the
    // event with the list's row and column counts, while GetItemString reads that box.
    void OnInComboBoxChanged(QWidget *combo, int selectIndex);
    // The list or date control open on the focus cell; null for none.
    QWidget *DropDown() const;
    // A combo box open on the cell closes (its list is about to be replaced).
    void CloseComboOn(CellId cell);
    // A push button over the cell (its kind becomes 501 and the cell is no longer drawn), with the
    // caption and script, active; its window is a child of `parent` (the grid's client area when
    // null). Nothing for a cell outside the table. The four numbers are not used: the button takes
    // the cell's rectangle, merged area included. The table keeps the button (a save writes it).
    void AddCellControl(int row, int col, int top, int left, int height, int width, const QString &caption,
                        const QString &script, QWidget *parent = nullptr);
    // Every push button window closes.
    void DestroyCellControls();
    // Every push button is shown at its cell's top left when the cell is in view, else hidden.
    void RepositionCellControls();
    QList<QWidget *> CellControls() const;
    // The windows of the buttons a report brought (the entries of the table's button list that
    // have none yet).
    void CreatePendingCellControls();
    // The click of the focus cell's button: the field, alias or in-place button event with the
    // grid window and the cell's left (+3 inside the 3-D frame), bottom, width and height.
    void FireCellButtonClick();
    // The button of the focus cell (kinds 800-899); null when none shows.
    QWidget *CellButton() const;
    // With the cell button showing: its click, and true.
    bool ClickedInCellPlaceButton();
    // Opens the address of the cell's hyperlink with the desktop's browser; false when the cell
    // has no link or an empty address, the address is refused, or the desktop refuses.
    virtual bool FollowLink(int row, int col);
    // The address a link opens: a web address (a host name and path without a scheme taken as
    // http) or a mail address with its subject and body only. Empty for anything else (a local
    // path, a program, another scheme such as javascript:), of which the user is told.
    QUrl LinkUrlToFollow(const QString &address);

    // --- Focus, selection and input ----------------------------------------------------------
    CellPos FocusCell(int row, int col);
    CellPos SetCurCell(int row, int col);
    CellPos GetCurCell() const;
    // Refuses the ruler and positions outside the table; a cell in the focus row makes Enter move
    // right.
    bool SetCellFocus(int row, int col);
    void SelectRange(int r1, int c1, int r2, int c2, int flag = 0);
    CellRange Selection() const;
    CellPos Anchor() const;
    void ExtendSelection(CellPos cell);
    void SelectAll();
    void SelectColumns(CellPos cell);
    void SelectRows(CellPos cell);
    void SelectCells(CellPos cell);
    bool IsCellSelected(int row, int col) const;
    bool FindFirstEditableCell(int &row, int &col) const;
    virtual bool StartCellEdit(int row, int col, int character);
    // Opens the in-place editor the cell's family prefers over the rectangle; true when one was
    // opened.
    virtual bool CreateCellEditor(const QRect &rect, int align, int childId, TableCell *cell, int character);
    // Makes the window (a child of the grid implementing CellEditor) the open in-place editor: the
    // grid hands it the keys, characters and input method text of the edit. False for a window that
    // is no editor.
    bool AttachCellEditor(QWidget *editor);
    virtual void OnRulerRowClick(CellPos cell);
    virtual void OnRulerColClick(CellPos cell);
    void NotifyParent(int row, int col, int code);
    void SetSelectionBkColor(Colorref colour);
    void SetSelectionTextColor(Colorref colour);
    void SetSelectionChar(QChar ch);
    // A key press as the Windows virtual-key code, repeat count and flags.
    void OnKeyDown(int virtualKey, int repeatCount, int flags);
    void OnChar(int character);
    int MouseMode() const;

    // Whether a click on the ruler selects whole rows or columns (a report's setting).
    bool HeaderSelect() const;
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool FixedCellSelect() const;
    void SetFixedCellSelect(bool on);
    void SetSingleRowSelection(bool on);
    bool EnterRight() const;
    void SetEnterRight(bool on);
    // The FocusCellShape value: its high byte is the Enter direction (1: right).
    void SetFocusCellShape(int shape);
    int EnterDirection() const;
    bool AllowMove() const;
    void SetAllowMove(bool on);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    bool Border3D() const;
    void SetBorder3D(bool on);
    bool EditResult() const;

    // --- Messages between the grid's pieces -------------------------------------------------
    // The end of an in-place edit: the plain grid takes the key as a key press.
    virtual void OnEndEdit(int key, int flags);
    // An in-place editor reports the edited text; it becomes the focus cell's text.
    void OnCellEditNotify(const QString &text);
    // An in-place editor ends: the text becomes the text of the cell the edit started on (when
    // that is still there), and the editor is no longer the grid's open one.
    void OnCellEditNotify(QWidget *editor, CellId cell, const QString &text);
    void SetCellButtonsEnabled(bool enabled);
    void OnButtonPressed(QWidget *button);
    QWidget *PressedButton() const;
    void OnSetCaption();
    void OnFocusFirst();
    void OnAddButton(int row, int col);
    // --- The worker that fills the grid (table load, multi-row fill) -----------------------------
    // Its registration and stop flag. While a worker runs, moving the focus leaves the current
    // record row alone. Any thread.
    TableLoadSlot &LoadSlot() const;
    bool IsLoadRunning() const;
    // Stops the running worker and waits for its end (polling every 2 ms, the table lock let go
    // meanwhile), then clears the registration and the grid's copy of DatabaseActive. The worker
    // ends after the record it is on; what it wrote stays. Always true.
    bool StopTableLoad();
    // What a fill asks once per record: true when it should end.
    bool ShouldStopTableLoad() const;
    // From any thread: the load has written its records; the grid reports it on its own thread
    // (lost when the grid is gone by then).
    void PostLoadDone(int firstRow, int lastRow);
    // From any thread: the work runs on the grid's thread once its events come to it, in the order
    // posted (lost when the grid is gone by then).
    void PostToWindow(std::function<void()> work);
    void OnLoadDone(int firstRow, int lastRow);
    // A message by number, as a host may send it; returns the handler's result.
    qintptr SendPrivateMessage(quint32 message, quintptr wParam, qintptr lParam);

    // --- Formulas, dependency links and cell scripts (GridFormulas) ----------------------------
    GridFormulas formulas();
    const GridFormulas formulas() const;

    // --- Table structure: shape and sizes, rows, columns, merged areas (GridStructure) ----------
    GridStructure structure();
    const GridStructure structure() const;
    // The field whose equal values the table loader merges; empty: none.
    void SetAutoMergeField(const QString &field);
    QString AutoMergeField() const;

    // --- Named cells, fields and the record range (GridNames) ----------------------------------
    GridNames names();
    const GridNames names() const;

signals:
    // A save of the table has ended (from the save thread; queued to the receiver's thread).
    void reportSaved(bool ok);
    // A double click on a cell with a script, or the end of an edit of one: the control runs it.
    void runCellScript(int row, int col);
    // Focus entered or left a cell, or an edit is about to start (the notification codes).
    void cellNotify(int code, int row, int col);
    // The left button was released over a valid clicked cell.
    void clickedCommand();
    // An active in-cell push button was clicked (it is the pressed button now): the control runs
    // its script. Emitted after the click has been handled.
    void runButtonScript();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    std::unique_ptr<CTableCtrlPrivate> d;
    friend class CTableCtrlPrivate;
    friend class RecordWrites;
};

} // namespace vorlyn
