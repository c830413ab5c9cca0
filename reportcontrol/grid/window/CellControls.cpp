// The windows the grid lays over cells: in-cell push buttons (kind 501), the cell button of a focus
// cell of kinds 800-899, and the list and date controls of list and date cells. The table keeps
// the push buttons in its button list (a save writes them from there); the windows follow their
// cells through scrolling, sizing and structural changes and go with them.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/window/CCellButton.h"
#include "reportcontrol/grid/window/CInCellButton.h"
#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/window/editors/CInComboBox.h"
#include "reportcontrol/grid/window/GridCellObjects.h"

namespace vorlyn {
namespace {

// The result is null both for a window already destroyed (the QPointer has cleared itself) and for
// a live window of another kind. Callers tell these apart with the QPointer itself, as the
// removeIf filters below do.
CInCellButton *asButton(const QPointer<QWidget> &control) { return dynamic_cast<CInCellButton *>(control.data()); }

} // namespace

// --- In-cell push buttons -----------------------------------------------------------------------

void CTableCtrl::AddCellControl(int row, int col, int, int, int, int, const QString &caption, const QString &script,
                                QWidget *parent)
{
    // The four unnamed numbers are never read: the button's rectangle always comes from the cell's
    // merged area. The lock is held through every step.
    auto lock = Lock();
    TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return;
    // The cell turns into a push-button cell with m_bNotDrawn set, whatever kind it had before.
    cell->m_bNotDrawn = 1;
    cell->m_nKind = CellKind::PushButton;
    QRect rect;
    d->mergedRect(row, col, rect);
    const CellId id = cell->id();
    // The table's record of the button, one per cell.
    QList<PendingCellControl> &kept = d->table.attachments().pendingControls;
    // A second call for the same cell overwrites its record with the new rectangle, caption and
    // script instead of adding another.
    auto entry = std::find_if(kept.begin(), kept.end(), [id](const PendingCellControl &c) { return c.cell == id; });
    if (entry == kept.end())
        kept.append({id, rect, caption, script});
    else
        *entry = {id, rect, caption, script};
    // A cell has one button window.
    d->inCellControls.removeIf([&](const QPointer<QWidget> &control) {
        // Windows that are not buttons, and buttons of other cells, stay unless their window is
        // already gone; this cell's old button is deleted at once.
        CInCellButton *button = asButton(control);
        if (!button || button->Cell() != id)
            return !control;
        delete button;
        return true;
    });
    auto *button = new CInCellButton(*this, parent ? parent : viewport(), rect, kPushButtonChildId, caption, script, id);
    button->SetState(CInCellButton::kActive);
    d->inCellControls.append(button);
    // A button outside the view starts hidden, and RepositionCellControls can show it once its
    // cell is in the client area.
    if (!IsCellInView(row, col))
        button->hide();
}

void CTableCtrl::DestroyCellControls()
{
    // Every window goes, but the table's pending records stay, so CreatePendingCellControls can
    // make the buttons again. An entry already destroyed deletes null, which does nothing.
    auto lock = Lock();
    for (const QPointer<QWidget> &control : std::as_const(d->inCellControls))
        delete control.data();
    d->inCellControls.clear();
}

QList<QWidget *> CTableCtrl::CellControls() const
{
    auto lock = Lock();
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : std::as_const(d->inCellControls))
        if (control)
            controls.append(control.data());
    return controls;
}

void CTableCtrl::CreatePendingCellControls()
{
    auto lock = Lock();
    if (!d->hasWindow())
        return;
    // This is a copy, because AddCellControl appends to or rewrites the table's list while the
    // loop runs; records of cells that no longer exist are skipped.
    const QList<PendingCellControl> kept = d->table.attachments().pendingControls;
    for (const PendingCellControl &c : kept) {
        const TableCell *cell = d->table.cellById(c.cell);
        if (!cell)
            continue;
        // A cell that already has its button window is passed over, so calling this twice makes no
        // second button.
        const bool made = std::any_of(d->inCellControls.begin(), d->inCellControls.end(),
                                      [&](const QPointer<QWidget> &w) { return asButton(w) && asButton(w)->Cell() == c.cell; });
        // The button takes its cell's rectangle, whatever the file stored.
        if (!made)
            AddCellControl(cell->row(), cell->col(), 0, 0, 0, 0, c.caption, c.script);
    }
}

void CTableCtrl::OnAddButton(int row, int col)
{
    auto lock = Lock();
    if (!d->hasWindow() || !d->table.isValidCell(row, col))
        return;
    // The defaults are those of the last button the table took.
    const QList<PendingCellControl> &kept = d->table.attachments().pendingControls;
    // With no button yet, the caption and script are those of a default-made record.
    const PendingCellControl last = kept.isEmpty() ? PendingCellControl{} : kept.back();
    AddCellControl(row, col, 0, 0, 0, 0, last.caption, last.script);
}

void CTableCtrl::SetCellButtonsEnabled(bool enabled)
{
    auto lock = Lock();
    for (const QPointer<QWidget> &control : std::as_const(d->inCellControls))
        if (CInCellButton *button = asButton(control))
            button->SetState(enabled ? CInCellButton::kActive : CInCellButton::kInactive);
}

namespace {

// Shows the button at its cell's top left (or hides it when the cell is out of the client area as
// `now` shows it: scrolled already, though not yet painted).
void follow(CTableCtrl &grid, CInCellButton &button, const TableCell &cell, const TablePainter &now)
{
    QRect rect;
    if (!now.cellShown(cell.row(), cell.col()) || !grid.CellRect(cell.row(), cell.col(), rect)) {
        button.HideButton();
        return;
    }
    // The button is moved only when hidden or misplaced, and raising it keeps it above its sibling
    // windows.
    if (button.isHidden() || button.pos() != rect.topLeft())
        button.ShowAt(rect.top(), rect.left());
    button.raise();
}

} // namespace

void CTableCtrl::RepositionCellControls()
{
    auto lock = Lock();
    if (!d->hasWindow())
        return;
    // Buttons whose cells are gone are dropped first. One client snapshot then serves every
    // button, so all follow the same scroll state.
    d->dropFreedCellControls();
    const TablePainter now = d->clientNow();
    for (const QPointer<QWidget> &control : std::as_const(d->inCellControls))
        if (CInCellButton *button = asButton(control))
            if (const TableCell *cell = d->table.cellById(button->Cell()))
                follow(*this, *button, *cell, now);
}

void CTableCtrlPrivate::dropFreedCellControls()
{
    // A button whose cell id no longer resolves is hidden at once and deleted later from the event
    // loop. If it was the pressed button, that pointer is cleared so nothing refers to it.
    inCellControls.removeIf([this](const QPointer<QWidget> &control) {
        CInCellButton *button = asButton(control);
        if (!button)
            return !control;
        if (table.cellById(button->Cell()))
            return false;
        if (pressedButton == button)
            pressedButton = nullptr;
        button->hide();
        button->deleteLater();
        return true;
    });
}

void CTableCtrlPrivate::scrollInCellControls(Qt::Orientation orientation, ScrollCode code)
{
    if (!hasWindow() || code == ScrollCode::EndScroll)
        return;
    const bool vertical = orientation == Qt::Vertical;
    // A vertical thumb position moves no button; a horizontal one does.
    if (vertical && code == ScrollCode::ThumbPosition)
        return;
    const GridLayout g(table);
    dropFreedCellControls();
    const TablePainter now = clientNow();
    for (const QPointer<QWidget> &control : std::as_const(inCellControls)) {
        CInCellButton *button = asButton(control);
        const TableCell *cell = button ? table.cellById(button->Cell()) : nullptr;
        if (!cell)
            continue;
        // Buttons in the frozen rows (columns) stay where they are.
        if (vertical ? cell->row() > g.notScrollRows : cell->col() > g.notScrollCols)
            follow(*q, *button, *cell, now);
    }
}

// --- The cell button --------------------------------------------------------------------------------

void CTableCtrlPrivate::openCellButton(int row, int col)
{
    // Any open cell button closes first. The new button's rectangle is what the cell kind's family
    // cuts from the merged area and row height.
    closeCellButton();
    const TableCell *cell = table.cellAt(row, col);
    QRect rect;
    if (!cell || !hasWindow() || !mergedRect(row, col, rect))
        return;
    const CellBox box{rect, table.rowHeight(row)};
    cellButton = new CCellButton(*q, familyOf(cell->m_nKind).buttonRect(box), kCellButtonChildId);
}

QWidget *CTableCtrl::CellButton() const { return d->cellButton; }

void CTableCtrl::FireCellButtonClick()
{
    auto lock = Lock();
    const CellPos f = d->m_focus;
    CellTable &t = d->table;
    const TableCell *cell = t.cellAt(f.row, f.col);
    QRect rect;
    if (!cell || !d->mergedRect(f.row, f.col, rect))
        return;
    CellPlace place;
    place.window = this;
    // The place given to handlers starts at the cell's bottom left, three pixels in with a 3D
    // border: a cell at left 100 gives x 103.
    place.x = rect.left() + (d->m_bBorder3D ? 3 : 0);
    place.y = rect.bottom();
    place.width = rect.width();
    place.height = rect.height();
    const QString value = cell->m_strText;
    const int row = f.row, col = f.col;
    // A record cell reports its field and its record number counted from the record range's first
    // row (first row 5, row 7 gives 2). Without a field name, or for any other cell without an
    // alias, the plain in-place button event fires.
    if (t.isRecordCell(row, col)) {
        const QString field = t.fieldNameOfColumn(col);
        const int recordId = row - t.recordRange().firstRow;
        if (!field.isEmpty())
            d->fire([&](GridEvents &e) { e.OnClickedFieldCellButton(row, col, field, value, recordId, place); });
        else
            d->fire([&](GridEvents &e) { e.OnInPlaceButtonClicked(row, col, value, place); });
        return;
    }
    const QString alias = t.aliasOfCell(row, col);
    if (!alias.isEmpty())
        d->fire([&](GridEvents &e) { e.OnClickedAliasCellButton(row, col, alias, value, place); });
    else
        d->fire([&](GridEvents &e) { e.OnInPlaceButtonClicked(row, col, value, place); });
}

bool CTableCtrl::ClickedInCellPlaceButton()
{
    // The result is false, with no event, when no cell button is open.
    if (!d->cellButton)
        return false;
    FireCellButtonClick();
    return true;
}

// --- List and date controls ---------------------------------------------------------------------------

QWidget *CTableCtrl::DropDown() const { return d->dropDown; }

void CTableCtrl::CloseComboOn(CellId cell)
{
    // Only a list control of that very cell closes; a date control or another cell's list stays
    // open.
    if (auto *box = dynamic_cast<CInComboBox *>(d->dropDown.data()); box && box->Cell() == cell)
        d->closeDropDown();
}

QString CTableCtrl::GetItemString(int index, int column) const
{
    // activeCombo is set only while OnInComboBoxChanged fires its event, so outside a handler of
    // that event this returns an empty string.
    const auto *combo = dynamic_cast<const CInComboBox *>(d->activeCombo.data());
    return combo ? combo->GetItemText(index, column) : QString();
}

void CTableCtrl::OnInComboBoxChanged(QWidget *combo, int selectIndex)
{
    auto lock = Lock();
    auto *box = dynamic_cast<CInComboBox *>(combo);
    if (!box)
        return;
    // A window that is not a list control, or a cell with no list data, fires nothing.
    const ComboData *list = cellObjects().FindComboDataByCell(box->Cell());
    if (!list)
        return;
    const int rows = list->RowCount();
    const int cols = list->columnCount;
    // The list is reachable from GetItemString for as long as the handlers run and is forgotten
    // afterwards.
    d->activeCombo = combo;
    d->fire([&](GridEvents &e) { e.OnInComboBoxChanged(selectIndex, rows, cols); });
    d->activeCombo = nullptr;
}

} // namespace vorlyn
