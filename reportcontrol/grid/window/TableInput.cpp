// Focus, selection, and what the mouse and the keyboard do in the grid.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/window/GridClipboard.h"
#include "reportcontrol/grid/window/KeyMoves.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/window/VirtualKeys.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace vorlyn {

// Handles focus, selection, in-place editing and mouse and keyboard input for the grid, using
// state kept in the private object: the focus cell, the anchor, the selection rectangle, the last
// clicked cell and the mouse mode. A mouse press records the clicked cell and anchor and picks a
// mouse mode: pressed cell, pressed focus, column or row sizing, or ruler selection. Mouse moves
// either extend the selection from the anchor or drag the sizing line. A release either applies a
// new size, starts editing the focus cell, or follows a link. A key press becomes a virtual key
// for OnKeyDown and a character for OnChar; OnKeyDown offers the key to an open editor and then to
// GridEvents handlers before keyMove picks the target cell. When the selection or focus is
// invalid, a click or key first collapses both onto the first focusable cell.
bool CTableCtrlPrivate::isFocusable(int row, int col) const
{
    const TableCell *cell = table.cellAt(row, col);
    // A missing cell (cellAt gives null) is not focusable, and neither is a cell marked covered or
    // fixed.
    return cell && !cell->m_bCovered && !cell->m_bFixed;
}

bool CTableCtrlPrivate::isChildWindow(const QWidget *w) const
{
    // Used to tell when the keyboard focus has moved into one of the grid's own descendant
    // widgets. The grid itself and its viewport do not count.
    return w && w != q && w != q->viewport() && q->isAncestorOf(w);
}

Qt::KeyboardModifiers CTableCtrlPrivate::modifiers() const
{
    // Inside keyPressEvent, the modifiers of the event being handled are used. Otherwise the
    // current application state is read.
    return inKeyEvent ? keyModifiers : QGuiApplication::keyboardModifiers();
}

void CTableCtrlPrivate::closeCellButton()
{
    // It may be the button whose click is being handled: it goes after the current event.
    if (cellButton) {
        cellButton->hide();
        cellButton->deleteLater();
        cellButton = nullptr;
    }
}

bool CTableCtrlPrivate::selectionValid() const
{
    // Both corners must lie in the table. A selection with any corner outside the table counts as
    // no selection.
    return table.isValidCell(m_sel.startRow, m_sel.startCol) && table.isValidCell(m_sel.endRow, m_sel.endCol);
}

bool CTableCtrlPrivate::focusValid() const
{
    return table.isValidCell(m_focus.row, m_focus.col);
}

// --- Focus ---------------------------------------------------------------------------------------

CellPos CTableCtrl::FocusCell(int row, int col)
{
    // Moves the focus to row,col and returns the previous focus. GridEvents handlers are asked
    // whether the cell may take focus and be edited. Their answers are stored, and StartCellEdit
    // later checks the edit answer.
    auto lock = Lock();
    CellTable &t = d->table;
    d->closeCellButton();
    // An editor whose mask failed never had the focus to lose: it goes with the focus.
    if (d->editor && !d->editor->isEnabled())
        delete d->editor.data();

    // place gives handlers the cell's merged rectangle. x is the left edge, moved 3 pixels in when
    // the 3D border is on, and y is the bottom edge. Example: a rect with left 10, top 20, right
    // 110 and bottom 40, with the 3D border, gives x 13, y 40, width 100, height 20. If mergedRect
    // fails, place keeps its defaults.
    CellPlace place;
    place.window = this;
    QRect rect;
    if (d->mergedRect(row, col, rect)) {
        place.x = rect.left() + (d->m_bBorder3D ? 3 : 0);
        place.y = rect.bottom();
        place.width = rect.right() - rect.left();
        place.height = rect.bottom() - rect.top();
    }
    // Both answers start true and are read back after the event, so a handler can clear them.
    bool focusCell = true;
    bool editCell = true;
    const TableCell *cell = t.cellAt(row, col);
    const QString value = cell ? cell->m_strText : QString();
    // Event choice: a record cell whose column has a field name gets OnFocusFieldCell, and a
    // record cell without one gets OnFocusCell. A non-record cell with an alias gets
    // OnFocusAliasCell; any other cell gets OnFocusCell.
    if (cell && t.isRecordCell(row, col)) {
        const QString field = t.fieldNameOfColumn(col);
        if (!field.isEmpty()) {
            // While loadSlot is running, the record range's current row is left alone.
            if (!d->loadSlot.IsRunning())
                t.recordRange().currentRow = row;
            // recordId is the offset from the first record row. With firstRow 2 and row 5, it is
            // 3.
            const int recordId = row - t.recordRange().firstRow;
            d->fire([&](GridEvents &e) {
                e.OnFocusFieldCell(row, col, field, value, recordId, focusCell, editCell, place);
            });
        } else {
            d->fire([&](GridEvents &e) { e.OnFocusCell(row, col, value, focusCell, editCell, place); });
        }
    } else {
        const QString alias = cell ? t.aliasOfCell(row, col) : QString();
        if (!alias.isEmpty())
            d->fire([&](GridEvents &e) { e.OnFocusAliasCell(row, col, alias, value, focusCell, editCell, place); });
        else
            d->fire([&](GridEvents &e) { e.OnFocusCell(row, col, value, focusCell, editCell, place); });
    }
    d->m_bFocusResult = focusCell;
    d->m_bEditResult = editCell;

    // The new focus is stored before the notifications go out, so handlers of NM_FOCUS_LEAVE and
    // NM_FOCUS_ENTER already see it. Any focus mark left from before is cleared.
    const CellPos old = d->m_focus;
    d->m_focus = {row, col};
    d->focusMark = {};
    // Leave goes to the old cell first, then enter goes to the new one. Each is sent only for a
    // valid cell, so focusing an invalid position sends only the leave.
    if (t.isValidCell(old.row, old.col))
        NotifyParent(old.row, old.col, NM_FOCUS_LEAVE);
    if (t.isValidCell(row, col)) {
        // The mark is drawn when some widget has the keyboard focus and it is not a descendant of
        // the grid. The grid itself qualifies; an in-place editor does not.
        QWidget *focused = QApplication::focusWidget();
        if (focused && !d->isChildWindow(focused))
            DrawFocusMark(true, row, col);
        NotifyParent(row, col, NM_FOCUS_ENTER);
    }
    // The old cell is repainted only when the focus really moved, so its focus shading goes away.
    if (t.isValidCell(old.row, old.col) && old != d->m_focus)
        RedrawCell(old.row, old.col);

    // The cell's own control opens only after the notifications, and only for a cell that exists.
    if (const TableCell *now = t.cellAt(row, col)) {
        d->openCellControl(row, col);
        // A list or date cell is edited through its own control, never the text editor.
        if (familyOf(now->m_nKind).focusControl() == CellFocusControl::DropDown)
            d->m_bEditResult = false;
    }
    return old;
}

CellPos CTableCtrl::SetCurCell(int row, int col)
{
    auto lock = Lock();
    // In single-row mode, the row selected is the one of the last clicked cell, not necessarily
    // row.
    const CellPos old = FocusCell(row, col);
    if (d->m_bSingleRowSelection)
        ExtendSelection(d->m_clickCell);
    return old;
}

CellPos CTableCtrl::GetCurCell() const
{
    auto lock = Lock();
    return d->m_focus;
}

bool CTableCtrl::SetCellFocus(int row, int col)
{
    auto lock = Lock();
    // Row 0 and column 0 are refused even when they are valid cells.
    if (!d->table.isValidCell(row, col) || row == 0 || col == 0)
        return false;
    // Records whether this move stays in the current row. OnKeyDown reads the flag when it builds
    // context.enterRight.
    d->m_bEnterRight = row == d->m_focus.row;
    SetCurCell(row, col);
    SelectRange(row, col, row, col);
    return true;
}

void CTableCtrl::NotifyParent(int row, int col, int code)
{
    // code is one of the NM_ values. It is passed on as the cellNotify signal.
    emit cellNotify(code, row, col);
}

// --- Selection -----------------------------------------------------------------------------------

void CTableCtrl::SelectRange(int r1, int c1, int r2, int c2, int)
{
    auto lock = Lock();
    const CellTable &t = d->table;
    // A range that is negative, past the table's end or reversed (r1 > r2 or c1 > c2) is dropped
    // without any change. The trailing int parameter is ignored.
    if (r1 < 0 || c1 < 0 || r2 < 0 || c2 < 0 || r2 >= t.rowCount() || c2 >= t.colCount() || r1 > r2 || c1 > c2)
        return;
    // One pass over the range takes in every merged area one of its cells belongs to.
    CellRange wide{r1, c1, r2, c2};
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            const TableCell *cell = t.cellAt(r, c);
            // Plain cells add nothing. A cell with a span, or a covered cell, pulls the range out
            // to its master cell and its area's last row and column. Example: selecting only
            // (3,3), covered by a master at (2,2) whose area ends at (4,4), gives (2,2)-(4,4).
            if (!cell->m_nSpanRows && !cell->m_nSpanCols && !cell->m_bCovered)
                continue;
            wide.startRow = std::min(wide.startRow, int(cell->m_nMasterRow));
            wide.startCol = std::min(wide.startCol, int(cell->m_nMasterCol));
            // The far ends are clamped to the last row and column of the table.
            wide.endRow = std::min(std::max(wide.endRow, cell->areaLastRow()), t.rowCount() - 1);
            wide.endCol = std::min(std::max(wide.endCol, cell->areaLastCol()), t.colCount() - 1);
        }
    }
    // The old rectangle is invalidated before it is replaced, so its shading is erased. Then the
    // new one is painted.
    if (d->selectionValid())
        InvalidateRange(d->m_sel.startRow, d->m_sel.startCol, d->m_sel.endRow, d->m_sel.endCol);
    d->m_sel = wide;
    InvalidateRange(wide.startRow, wide.startCol, wide.endRow, wide.endCol);
}

CellRange CTableCtrl::Selection() const
{
    auto lock = Lock();
    return d->m_sel;
}

CellPos CTableCtrl::Anchor() const
{
    auto lock = Lock();
    return d->m_anchor;
}

void CTableCtrl::ExtendSelection(CellPos cell)
{
    auto lock = Lock();
    // Without multi-select, only single-row mode does anything here: it selects the row of cell.
    if (!d->m_bMultiSelect) {
        if (d->m_bSingleRowSelection)
            SelectRows(cell);
        return;
    }
    // In multi-select single-row mode, the focus row is repainted and row mode is forced, whatever
    // the mouse did.
    if (d->m_bSingleRowSelection) {
        if (d->focusValid())
            InvalidateRange(d->m_focus.row, 0, d->m_focus.row, d->table.colCount() - 1);
        d->m_nMouseMode = MouseSelectRows;
    }
    // Only the four selection modes act. Idle, pressed and sizing modes leave the selection as it
    // is.
    switch (d->m_nMouseMode) {
    case MouseSelectTable: SelectAll(); break;
    case MouseSelectColumns: SelectColumns(cell); break;
    case MouseSelectRows: SelectRows(cell); break;
    case MouseSelectCells: SelectCells(cell); break;
    default: break;
    }
}

void CTableCtrl::SelectAll()
{
    auto lock = Lock();
    const GridLayout g(d->table);
    // Selects every non-fixed cell.
    SelectRange(g.fixedRows, g.fixedCols, g.rows - 1, g.cols - 1);
}

void CTableCtrl::SelectColumns(CellPos cell)
{
    auto lock = Lock();
    const GridLayout g(d->table);
    // Needs header selection to be on, and refuses fixed columns. Example: with anchor column 5
    // and cell column 2, columns 2 to 5 are selected over all non-fixed rows. An anchor with a
    // negative index makes SelectRange drop the call.
    if (!d->m_bHeaderSelect || cell.col < g.fixedCols)
        return;
    SelectRange(g.fixedRows, std::min(d->m_anchor.col, cell.col), g.rows - 1, std::max(d->m_anchor.col, cell.col));
}

void CTableCtrl::SelectRows(CellPos cell)
{
    auto lock = Lock();
    const GridLayout g(d->table);
    if (!d->m_bHeaderSelect || cell.row < g.fixedRows)
        return;
    // Single-row mode ignores the anchor and selects only the row of cell.
    if (d->m_bSingleRowSelection)
        SelectRange(cell.row, g.fixedCols, cell.row, g.cols - 1);
    else
        SelectRange(std::min(d->m_anchor.row, cell.row), g.fixedCols, std::max(d->m_anchor.row, cell.row), g.cols - 1);
}

void CTableCtrl::SelectCells(CellPos cell)
{
    auto lock = Lock();
    const GridLayout g(d->table);
    // Selects the rectangle between the anchor and cell. Example: anchor (4,6) and cell (2,3) give
    // rows 2-4 and columns 3-6, which SelectRange then widens over merged areas.
    if (cell.row < g.fixedRows || cell.col < g.fixedCols || !d->table.isValidCell(cell.row, cell.col))
        return;
    SelectRange(std::min(d->m_anchor.row, cell.row), std::min(d->m_anchor.col, cell.col),
                std::max(d->m_anchor.row, cell.row), std::max(d->m_anchor.col, cell.col));
}

bool CTableCtrl::IsCellSelected(int row, int col) const
{
    auto lock = Lock();
    // Selection shading shows only while the grid has the keyboard focus.
    if (d->hasWindow() && !hasFocus())
        return false;
    // With no valid selection, only the focus cell counts as selected.
    if (d->selectionValid())
        return d->m_sel.contains(row, col);
    return CellPos{row, col} == d->m_focus;
}

bool CTableCtrl::FindFirstEditableCell(int &row, int &col) const
{
    auto lock = Lock();
    const GridLayout g(d->table);
    // Scans row by row from the first non-fixed cell, and gives the master position of the first
    // focusable cell.
    for (int r = g.fixedRows; r < g.rows; ++r) {
        for (int c = g.fixedCols; c < g.cols; ++c) {
            if (d->isFocusable(r, c)) {
                const TableCell *cell = d->table.cellAt(r, c);
                row = cell->m_nMasterRow;
                col = cell->m_nMasterCol;
                return true;
            }
        }
    }
    return false;
}

CellPos CTableCtrlPrivate::takeFirstEditableCell()
{
    int row, col;
    // Callers treat a returned row below 0 as "no focusable cell".
    if (!q->FindFirstEditableCell(row, col))
        return {};
    // What was focused and selected is repainted, so none of its shading stays on the screen.
    if (selectionValid())
        q->InvalidateRange(m_sel.startRow, m_sel.startCol, m_sel.endRow, m_sel.endCol);
    if (focusValid())
        q->RedrawCell(m_focus.row, m_focus.col);
    // The focus, anchor and selection collapse onto that cell directly, without FocusCell, so no
    // focus events or notifications are sent.
    m_focus = m_anchor = {row, col};
    m_sel = {row, col, row, col};
    return m_focus;
}

// --- Editing -------------------------------------------------------------------------------------

bool CTableCtrl::StartCellEdit(int row, int col, int character)
{
    auto lock = Lock();
    // m_bEditResult is the edit answer from the most recent FocusCell. It is also false for a
    // drop-down cell.
    if (d->m_bReadOnly || !d->m_bEditResult || !d->table.isValidCell(row, col))
        return false;
    QRect rect;
    d->mergedRect(row, col, rect);
    // The editor's right edge is kept inside the client area.
    rect.setRight(std::min(rect.right(), d->clientWidth() - 1));
    // NM_EDIT_START is sent even when an already open editor just receives the character.
    NotifyParent(row, col, NM_EDIT_START);
    // An open editor takes the character instead of a second editor being created.
    if (CellEditor *editor = cellEditorOf(d->editor)) {
        editor->typeCharacter(character);
        return true;
    }
    TableCell *cell = d->table.cellAt(row, col);
    // The cell is non-null here, because the position was checked as valid above.
    return CreateCellEditor(rect, cell->m_nAlign, kEditorChildId, cell, character);
}

bool CTableCtrl::CreateCellEditor(const QRect &rect, int align, int childId, TableCell *cell, int character)
{
    if (!cell)
        return false;
    const CellFamily &family = familyOf(cell->m_nKind);
    const CellEditorKind kind = family.preferredEditor(*cell);
    // Families whose preferred editor is None give no editor.
    if (kind == CellEditorKind::None)
        return false;
    // Any earlier cell button is closed before a new one may be opened for this cell.
    d->closeCellButton();
    QRect editRect = rect;
    // A button text cell keeps its button at the right end.
    if (family.focusControl() == CellFocusControl::CellButton) {
        d->openCellButton(cell->row(), cell->col());
        // The editor ends where the button begins, so the two don't overlap.
        editRect.setRight(family.buttonRect(CellBox{rect, d->table.rowHeight(cell->row())}).left());
    }
    return AttachCellEditor(openCellEditor(kind, EditorStart{*this, editRect, align, childId, *cell, character}));
}

bool CTableCtrl::AttachCellEditor(QWidget *editor)
{
    // Only widgets that cellEditorOf recognises are kept as the grid's editor. Anything else
    // leaves d->editor unchanged.
    if (!cellEditorOf(editor))
        return false;
    d->editor = editor;
    return true;
}

void CTableCtrl::OnRulerRowClick(CellPos cell)
{
    auto lock = Lock();
    // A click in the fixed rows selects columns. In the corner, where the column is fixed too, it
    // selects the whole table.
    d->m_nMouseMode = cell.col < d->table.fixedColCount() ? MouseSelectTable : MouseSelectColumns;
    ExtendSelection(cell);
}

void CTableCtrl::OnRulerColClick(CellPos cell)
{
    auto lock = Lock();
    // A click in the fixed columns selects rows. In the corner, it selects the whole table.
    d->m_nMouseMode = cell.row < d->table.fixedRowCount() ? MouseSelectTable : MouseSelectRows;
    ExtendSelection(cell);
}

void CTableCtrl::SetSelectionBkColor(Colorref colour)
{
    d->forEachSelected([colour](TableCell &cell) { cell.m_crBack = colour; });
}

void CTableCtrl::SetSelectionTextColor(Colorref colour)
{
    d->forEachSelected([colour](TableCell &cell) { cell.m_crText = colour; });
}

void CTableCtrl::SetSelectionChar(QChar ch)
{
    d->forEachSelected([ch](TableCell &cell) { cell.m_strText = QString(ch); });
}

void CTableCtrlPrivate::forEachSelected(const std::function<void(TableCell &)> &change)
{
    auto lock = q->Lock();
    // Applies change to every cell of the selection, then repaints the union of the two corner
    // rectangles. The extra pixel on the right and bottom covers QRect's inclusive edges. If
    // either corner has no rectangle, nothing is repainted.
    if (!selectionValid())
        return;
    for (int r = m_sel.startRow; r <= m_sel.endRow; ++r)
        for (int c = m_sel.startCol; c <= m_sel.endCol; ++c)
            change(*table.cellAt(r, c));
    QRect first, last;
    if (q->CellRect(m_sel.startRow, m_sel.startCol, first) && q->CellRect(m_sel.endRow, m_sel.endCol, last))
        q->viewport()->update(first.united(last).adjusted(0, 0, 1, 1));
}

// --- Mouse ---------------------------------------------------------------------------------------

void CTableCtrl::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored entirely, without taking focus.
    if (event->button() != Qt::LeftButton)
        return;
    auto lock = Lock();
    // While moves are disabled, clicks do nothing, not even take focus.
    if (!d->m_bAllowMove)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    CellTable &t = d->table;
    const GridLayout g(t);

    // With no valid selection or focus, both are reset to the first editable cell. If there is
    // none, only OnClick fires for the hit cell.
    if ((!d->selectionValid() || !d->focusValid()) && d->takeFirstEditableCell().row < 0) {
        const CellPos hit = CellFromPoint(pt.x(), pt.y());
        if (t.isValidCell(hit.row, hit.col))
            d->fire([&](GridEvents &e) { e.OnClick(hit.row, hit.col); });
        return;
    }
    // m_ptDown lets the release tell whether the pointer moved during sizing.
    d->m_ptDown = pt;
    d->m_clickCell = CellFromPoint(pt.x(), pt.y());
    const CellPos click = d->m_clickCell;
    if (!t.isValidCell(click.row, click.col))
        return;
    d->fire([&](GridEvents &e) { e.OnClick(click.row, click.col); });
    const TableCell *cell = t.cellAt(click.row, click.col);
    // OnClick has already fired. Fixed cells stop here unless fixed-cell selection is on.
    if (!cell || (cell->m_bFixed && !d->m_bFixedCellSelect))
        return;

    // A shift-click anchors at the focus and selects the plain rectangle from focus to click. It
    // does not widen over merged areas and does not move the focus, and the whole viewport is
    // repainted.
    d->m_anchor = shift ? d->m_focus : click;
    if (d->selectionValid())
        InvalidateRange(d->m_sel.startRow, d->m_sel.startCol, d->m_sel.endRow, d->m_sel.endCol);
    if (shift) {
        d->m_sel = {std::min(d->m_focus.row, click.row), std::min(d->m_focus.col, click.col),
                    std::max(d->m_focus.row, click.row), std::max(d->m_focus.col, click.col)};
        viewport()->update();
        return;
    }
    SelectRange(click.row, click.col, click.row, click.col);
    // Clicking the cell that already has focus arms MousePressedFocus. The release then starts
    // editing.
    if (click == d->m_focus) {
        d->m_nMouseMode = MousePressedFocus;
        return;
    }
    // The focus is clamped into the non-fixed area. Example: clicking (0,5) with one fixed row
    // focuses (1,5).
    SetCurCell(std::max(click.row, g.fixedRows), std::max(click.col, g.fixedCols));

    // hover set this mode before the press, so the press turns it into sizing. If the press is
    // within the margin of the cell's left edge, the column to the left is sized. Example: margin
    // 3, left edge 100, x 101 sizes click.col - 1.
    if (d->m_nMouseMode == MouseOverColBorder) {
        d->m_nMouseMode = MouseSizingCol;
        QRect rect;
        CellRect(click.row, click.col, rect);
        d->sizedIndex = pt.x() - rect.left() < d->m_nSizeMargin ? click.col - 1 : click.col;
        d->sizingLine = d->clampSizingPoint(pt).x();
        viewport()->update();
    } else if (d->m_nMouseMode == MouseOverRowBorder) {
        d->m_nMouseMode = MouseSizingRow;
        QRect rect;
        CellRect(click.row, click.col, rect);
        d->sizedIndex = pt.y() - rect.top() < d->m_nSizeMargin ? click.row - 1 : click.row;
        d->sizingLine = d->clampSizingPoint(pt).y();
        viewport()->update();
    } else if (click.row < g.fixedRows) {
        OnRulerRowClick(click);
    } else if (click.col < g.fixedCols) {
        OnRulerColClick(click);
    } else {
        // A click on an ordinary cell waits in MousePressedCell. mouseMoveEvent turns it into a
        // drag selection.
        d->m_nMouseMode = MousePressedCell;
    }
    d->m_ptLast = pt;
}

// The sizing line stays right of (below) the sized column's (row's) left (top) edge and inside the
// client area.
QPoint CTableCtrlPrivate::clampSizingPoint(const QPoint &pt) const
{
    // The clamp's upper bound is kept at 0 or more, because std::clamp needs lo <= hi when the
    // client area is empty.
    QPoint p(std::clamp(pt.x(), 0, std::max(clientWidth() - 1, 0)), std::clamp(pt.y(), 0, std::max(clientHeight() - 1, 0)));
    QPoint origin;
    // The line cannot pass the sized column's origin, so the new width is never negative. Example:
    // origin x 50 and pointer x 30 give 50, a width of 0.
    if (m_nMouseMode == MouseSizingCol && q->CellOrigin(0, sizedIndex, origin))
        p.setX(std::max(p.x(), origin.x()));
    if (m_nMouseMode == MouseSizingRow && q->CellOrigin(sizedIndex, 0, origin))
        p.setY(std::max(p.y(), origin.y()));
    return p;
}

void CTableCtrl::mouseMoveEvent(QMouseEvent *event)
{
    auto lock = Lock();
    const QPoint pt = event->position().toPoint();
    // Points outside the viewport are ignored and do not update m_ptLast.
    if (!viewport()->rect().contains(pt))
        return;
    const CellTable &t = d->table;
    // The press becomes a cell drag as soon as the pointer leaves the clicked cell's rectangle.
    if (d->m_nMouseMode == MousePressedCell) {
        QRect rect;
        if (CellRect(d->m_clickCell.row, d->m_clickCell.col, rect) && !rect.contains(pt))
            d->m_nMouseMode = MouseSelectCells;
    }
    // Dragging only acts after a press on a valid cell.
    if ((event->buttons() & Qt::LeftButton) && t.isValidCell(d->m_clickCell.row, d->m_clickCell.col)) {
        const int mode = d->m_nMouseMode;
        if (mode == MouseSelectColumns || mode == MouseSelectRows || mode == MouseSelectCells) {
            const CellPos hit = CellFromPoint(pt.x(), pt.y());
            if (t.isValidCell(hit.row, hit.col))
                ExtendSelection(hit);
        } else if (mode == MouseSizingCol || mode == MouseSizingRow) {
            const QPoint p = d->clampSizingPoint(pt);
            d->sizingLine = mode == MouseSizingCol ? p.x() : p.y();
            viewport()->update();
        }
    } else if (event->buttons() == Qt::NoButton) {
        d->hover(pt);
    }
    d->m_ptLast = pt;
}

void CTableCtrlPrivate::hover(const QPoint &pt)
{
    // Tells whether the pointer is within m_nSizeMargin of the near or far edge of the column (or
    // row) under it. The near edge of index 0 is never a border. Example: margin 4, column
    // spanning x 100-179, pointer x 177: 179 - 177 = 2 < 4, so true.
    auto overBorder = [&](bool columns) {
        const CellPos hit = q->CellFromPoint(pt.x(), pt.y());
        const int index = columns ? hit.col : hit.row;
        QRect rect;
        if (index < 0 || !q->CellRect(columns ? 0 : index, columns ? index : 0, rect))
            return false;
        const int p = columns ? pt.x() : pt.y();
        const int lead = columns ? rect.left() : rect.top();
        const int trail = columns ? rect.right() : rect.bottom();
        return (index != 0 && p - lead < m_nSizeMargin) || trail - p < m_nSizeMargin;
    };
    // Column borders are looked for only over the fixed rows, and row borders only over the fixed
    // columns, each only if that kind of sizing is enabled.
    if (pt.y() < q->GetFixedRowsHeight() && m_bColSizing) {
        if (overBorder(true)) {
            q->viewport()->setCursor(Qt::SizeHorCursor);
            m_nMouseMode = MouseOverColBorder;
            return;
        }
    } else if (pt.x() < q->GetFixedColsWidth() && m_bRowSizing) {
        if (overBorder(false)) {
            q->viewport()->setCursor(Qt::SizeVerCursor);
            m_nMouseMode = MouseOverRowBorder;
            return;
        }
    }
    const bool onLink = hitTest(q->CellFromPoint(pt.x(), pt.y()), pt) == CellHit::Link;
    // The cursor is reset only when leaving a non-idle mode or when the link state differs from
    // the current cursor, so not on every move.
    if (m_nMouseMode != MouseIdle || onLink != (q->viewport()->cursor().shape() == Qt::PointingHandCursor))
        q->viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_nMouseMode = MouseIdle;
}

void CTableCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    auto lock = Lock();
    const QPoint pt = event->position().toPoint();
    const CellTable &t = d->table;

    const CellPos over = CellFromPoint(pt.x(), pt.y());
    // A followed link ends the gesture at once, without editing or sizing.
    if (d->followLink(over, pt)) {
        d->m_nMouseMode = MouseIdle;
        emit clickedCommand();
        return;
    }
    const int mode = d->m_nMouseMode;
    if (mode == MousePressedFocus) {
        StartCellEdit(d->m_focus.row, d->m_focus.col, 1);
    } else if (mode == MouseSizingCol || mode == MouseSizingRow) {
        d->sizingLine = -1;
        const QPoint p = d->clampSizingPoint(pt);
        QPoint origin;
        // A size changes only if the pointer moved since the press and an index was chosen.
        // Example: origin x 50 and release x 130 give width 80.
        if (pt != d->m_ptDown && d->sizedIndex >= 0) {
            if (mode == MouseSizingCol && CellOrigin(0, d->sizedIndex, origin))
                d->table.setColWidth(d->sizedIndex, p.x() - origin.x());
            else if (mode == MouseSizingRow && CellOrigin(d->sizedIndex, 0, origin))
                d->table.setRowHeight(d->sizedIndex, p.y() - origin.y());
            // Scroll bars and in-cell controls follow the new size.
            UpdateScrollBars();
            d->placeInCellControls();
        }
        viewport()->update();
        d->sizedIndex = -1;
    }
    // Every release returns to idle with the arrow cursor.
    d->m_nMouseMode = MouseIdle;
    viewport()->setCursor(Qt::ArrowCursor);
    // clickedCommand is emitted for any release after a press on a valid cell, sizing included.
    if (t.isValidCell(d->m_clickCell.row, d->m_clickCell.col))
        emit clickedCommand();
}

void CTableCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    auto lock = Lock();
    const CellTable &t = d->table;
    const GridLayout g(t);
    const CellPos click = d->m_clickCell;
    // Uses the cell from the preceding press, not the event's position. Fixed rows and columns are
    // refused.
    if (!t.isValidCell(click.row, click.col) || click.row < g.fixedRows || click.col < g.fixedCols)
        return;
    const TableCell *cell = t.cellAt(click.row, click.col);
    const int masterRow = cell->m_nMasterRow;
    const int masterCol = cell->m_nMasterCol;
    // The handler receives the master cell of the clicked merged area.
    d->fire([&](GridEvents &e) { e.OnDblClick(masterRow, masterCol); });
    // The cell is fetched again after the handler has run, so any change the handler made to the
    // table is seen.
    cell = t.cellAt(click.row, click.col);
    if (!cell || (cell->m_bFixed && !d->m_bFixedCellSelect))
        return;
    // A cell with a script runs it instead of editing. Editing goes to the focus cell, which the
    // press had set.
    if (!cell->m_strScript.isEmpty())
        emit runCellScript(click.row, click.col);
    else
        StartCellEdit(d->m_focus.row, d->m_focus.col, 1);
}

void CTableCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    auto lock = Lock();
    // The position may lie outside any cell; the handler receives it anyway, and the event is
    // always accepted.
    const CellPos hit = CellFromPoint(event->pos().x(), event->pos().y());
    const QPoint global = event->globalPos();
    d->fire([&](GridEvents &e) { e.OnContextMenu(hit.row, hit.col, this, global.x(), global.y()); });
    event->accept();
}

// --- Focus in and out ------------------------------------------------------------------------------

void CTableCtrl::focusInEvent(QFocusEvent *event)
{
    auto lock = Lock();
    // IsCellSelected depends on hasFocus, so the selection is repainted to show its shading again.
    if (d->selectionValid())
        InvalidateRange(d->m_sel.startRow, d->m_sel.startCol, d->m_sel.endRow, d->m_sel.endCol);
    QAbstractScrollArea::focusInEvent(event);
}

void CTableCtrl::focusOutEvent(QFocusEvent *event)
{
    auto lock = Lock();
    // Moving into an in-place editor keeps the shading as it is.
    if (!d->isChildWindow(QApplication::focusWidget()) && d->selectionValid())
        InvalidateRange(d->m_sel.startRow, d->m_sel.startCol, d->m_sel.endRow, d->m_sel.endCol);
    QAbstractScrollArea::focusOutEvent(event);
}

bool CTableCtrl::focusNextPrevChild(bool next)
{
    // Tab moves between cells, not out of the grid; Ctrl+Tab still leaves it.
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// --- Keys ----------------------------------------------------------------------------------------

void CTableCtrl::keyPressEvent(QKeyEvent *event)
{
    // The stored modifiers and the inKeyEvent flag make modifiers() report this event's state
    // inside OnKeyDown and OnChar.
    const int key = vk::fromKeyEvent(*event);
    d->keyModifiers = event->modifiers();
    d->inKeyEvent = true;
    // Bit 14 of the key flags: the key was already down.
    const int flags = event->isAutoRepeat() ? 0x4000 : 0;
    // Keys with no virtual key skip OnKeyDown. Only the first character of the text is passed to
    // OnChar.
    if (key != 0)
        OnKeyDown(key, 1, flags);
    // The Delete key comes with the character DEL on some keyboards; it is a key, never typing.
    const QString text = event->text();
    if (!text.isEmpty() && key != vk::Delete)
        OnChar(text.at(0).unicode());
    d->inKeyEvent = false;
    event->accept();
}

void CTableCtrl::inputMethodEvent(QInputMethodEvent *event)
{
    auto lock = Lock();
    // Input-method text first opens an editor on the focus cell if none is open. The event then
    // goes to that editor.
    if (!d->editor && d->focusValid())
        StartCellEdit(d->m_focus.row, d->m_focus.col, vk::ProcessKey);
    if (CellEditor *editor = cellEditorOf(d->editor))
        editor->inputMethod(*event);
    event->accept();
}

void CTableCtrl::OnChar(int character)
{
    auto lock = Lock();
    // Ctrl chords, keys during a mouse gesture, and Escape, Tab and Return are not treated as
    // typing.
    if ((d->modifiers() & Qt::ControlModifier) || d->m_nMouseMode != MouseIdle || character == vk::Escape
        || character == vk::Tab || character == vk::Return)
        return;
    StartCellEdit(d->m_focus.row, d->m_focus.col, character);
}

void CTableCtrlPrivate::scrollBeforeMove(int key, KeyContext &context)
{
    switch (key) {
    case vk::Prior:
    case vk::Next: {
        // pageMoved is how far the top row moved. Example: top row 10 before and 25 after gives
        // 15. A Page Down that moves nothing scrolls to the bottom.
        const bool up = key == vk::Prior;
        const int before = q->TopLeftScrollCell().row;
        q->OnVScroll(up ? ScrollCode::PageUp : ScrollCode::PageDown);
        context.pageMoved = q->TopLeftScrollCell().row - before;
        if (context.pageMoved != 0)
            return;
        if (!up) {
            q->OnVScroll(ScrollCode::Bottom);
            return;
        }
        // Page Up at the top goes home.
        [[fallthrough]];
    }
    case vk::Home:
        q->OnVScroll(ScrollCode::Top);
        // Home also collapses focus and selection onto the first editable cell, and records its
        // row for keyMove.
        context.firstEditableRow = takeFirstEditableCell().row;
        return;
    case vk::End: q->OnVScroll(ScrollCode::Bottom); return;
    default: return;
    }
}

void CTableCtrl::OnKeyDown(int key, int repeatCount, int flags)
{
    auto lock = Lock();
    // An open editor takes the keys of its edit first.
    if (CellEditor *editor = cellEditorOf(d->editor); editor && editor->keyDown(key, flags))
        return;
    CellTable &t = d->table;
    // As with a click, invalid focus or selection is reset first. The key is dropped if the grid
    // has no focusable cell.
    if ((!d->selectionValid() || !d->focusValid()) && d->takeFirstEditableCell().row < 0)
        return;

    // A handler can set dispose to false to take the key for itself.
    bool dispose = true;
    {
        const CellPos f = d->m_focus;
        const QString value = t.cellAt(f.row, f.col)->m_strText;
        // A field name is looked up only for record cells, and an alias only for other cells, so
        // at most one of the two is non-empty.
        const QString field = t.isRecordCell(f.row, f.col) ? t.fieldNameOfColumn(f.col) : QString();
        const QString alias = t.isRecordCell(f.row, f.col) ? QString() : t.aliasOfCell(f.row, f.col);
        if (!field.isEmpty()) {
            const int recordId = f.row - t.recordRange().firstRow;
            d->fire([&](GridEvents &e) { e.OnKeyDownFieldCell(key, repeatCount, flags, field, value, recordId, dispose); });
        } else if (!alias.isEmpty()) {
            d->fire([&](GridEvents &e) { e.OnKeyDownAliasCell(key, repeatCount, flags, alias, value, dispose); });
        } else {
            d->fire([&](GridEvents &e) { e.OnKeyDown(key, repeatCount, flags, dispose); });
        }
    }
    // Stops if a handler kept the key or left the focus invalid.
    if (!dispose || !d->focusValid())
        return;

    const Qt::KeyboardModifiers mods = d->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    static const int navigation[] = {vk::Return, vk::End,   vk::Home,  vk::Prior,  vk::Next,   vk::Left, vk::Up,
                                     vk::Right,  vk::Down,  vk::Tab,   vk::Delete, vk::Escape, vk::Insert, vk::Shift};
    // Keys not in the navigation list, pressed without Ctrl in idle mode, stop here. ProcessKey
    // starts an edit; other typing arrives through OnChar.
    if (!ctrl && d->m_nMouseMode == MouseIdle && std::find(std::begin(navigation), std::end(navigation), key) == std::end(navigation)) {
        if (key == vk::ProcessKey)
            StartCellEdit(d->m_focus.row, d->m_focus.col, key);
        return;
    }
    // Copy, cut and paste are refused in read-only mode. Handling then continues to the move code.
    if (ctrl) {
        if (key == 'A')
            SelectAll();
        else if (key == 'C' && !d->m_bReadOnly)
            GridClipboard(*this).copy();
        else if (key == 'X' && !d->m_bReadOnly)
            GridClipboard(*this).cut();
        else if (key == 'V' && !d->m_bReadOnly)
            GridClipboard(*this).paste();
    }

    const GridLayout g(t);
    const CellPos focus = d->m_focus;
    KeyContext context;
    context.shift = shift;
    // enterRight holds when the last SetCellFocus stayed in its row or m_nEnterDirection equals 1.
    context.enterRight = d->m_bEnterRight || d->m_nEnterDirection == 1;
    context.focusable = [this](int row, int col) { return d->isFocusable(row, col); };
    // Scrolling runs before keyMove, so context.leading reflects the new top-left cell.
    d->scrollBeforeMove(key, context);
    context.leading = TopLeftScrollCell();
    const KeyMove move = keyMove(g, focus, key, context);
    CellPos target = move.target;
    const bool wrapped = move.wrapped;
    if (move.enterRight)
        d->m_bEnterRight = *move.enterRight;
    switch (move.scroll) {
    case KeyScroll::LineLeft: OnHScroll(ScrollCode::LineUp); viewport()->update(); break;
    case KeyScroll::LineUp: OnVScroll(ScrollCode::LineUp); viewport()->update(); break;
    case KeyScroll::Leftmost: OnHScroll(ScrollCode::Top); break;
    case KeyScroll::Top: OnVScroll(ScrollCode::Top); break;
    case KeyScroll::None: break;
    }
    // Delete clears the selection's text before any move.
    if (key == vk::Delete && d->focusValid() && !d->m_bReadOnly)
        GridClipboard(*this).clearSelectionText();

    // With moves disabled, the target is the focus, so the method returns below.
    if (!d->m_bAllowMove)
        target = d->m_focus;
    if (target == d->m_focus)
        return;

    // Keyboard moves reuse drag selection: the mode is set to MouseSelectCells for ExtendSelection
    // and then set back to idle. The anchor follows the target unless Shift is held, though Tab
    // always moves it. During a mouse gesture, the selection is left alone.
    if (d->m_nMouseMode == MouseIdle) {
        d->m_nMouseMode = MouseSelectCells;
        if (!shift || key == vk::Tab)
            d->m_anchor = target;
        SelectRange(target.row, target.col, target.row, target.col);
        ExtendSelection(target);
        d->m_nMouseMode = MouseIdle;
    }

    FocusCell(target.row, target.col);
    if (IsCellInView(target.row, target.col))
        return;
    // After EnsureCellVisible, one more line is scrolled in the direction of travel. A Tab that
    // wrapped scrolls a line down and back to the leftmost column. A wrapped Shift+Tab scrolls a
    // line up and to the right end.
    EnsureCellVisible(target.row, target.col);
    switch (key) {
    case vk::Tab:
        if (!shift && !wrapped) {
            OnHScroll(ScrollCode::LineDown);
        } else if (!shift) {
            OnVScroll(ScrollCode::LineDown);
            OnHScroll(ScrollCode::Top);
        } else if (!wrapped) {
            OnHScroll(ScrollCode::LineUp);
        } else {
            OnVScroll(ScrollCode::LineUp);
            OnHScroll(ScrollCode::Bottom);
        }
        break;
    case vk::Left: OnHScroll(ScrollCode::LineUp); break;
    case vk::Right: OnHScroll(ScrollCode::LineDown); break;
    case vk::Up: OnVScroll(ScrollCode::LineUp); break;
    case vk::Down: OnVScroll(ScrollCode::LineDown); break;
    default: break;
    }
    viewport()->update();
}

} // namespace vorlyn
