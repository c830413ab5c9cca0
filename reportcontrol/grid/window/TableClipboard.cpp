// Copy, cut and paste of the selection through the system clipboard.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/ClipboardText.h"

#include "platform/text/Gbk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vorlyn {

// The 8-bit text form, as programs that exchange GBK text expect it: GBK bytes ending in a zero.
const char *const kGbkTextMime = "text/plain;charset=GBK";

// Builds the selection's text in two forms, Unicode text and GBK bytes under the GBK type, and
// returns a new QMimeData that the caller owns until it hands it to the clipboard.
QMimeData *CTableCtrl::CopySelectionText()
{
    auto lock = Lock();
    const QString text = selectionText(d->table, d->m_sel);
    auto *data = new QMimeData;
    data->setText(text);
    // The trailing zero byte ends the GBK form as a C string; PasteText cuts at the first zero, so
    // the text survives the round trip unchanged.
    data->setData(QString::fromLatin1(kGbkTextMime), text::toGbk(text) + QByteArray(1, '\0'));
    return data;
}

void CTableCtrl::CopyToClipboard()
{
    if (QMimeData *data = CopySelectionText())
        QGuiApplication::clipboard()->setMimeData(data);
}

void CTableCtrl::CutToClipboard()
{
    auto lock = Lock();
    if (QMimeData *data = CopySelectionText()) {
        QGuiApplication::clipboard()->setMimeData(data);
        // The clipboard already holds the copy before the selection is cleared, so a cut whose
        // copy yields no data clears nothing.
        ClearSelectionText();
    }
}

void CTableCtrl::PasteFromClipboard()
{
    auto lock = Lock();
    // Pasting starts at the focus cell when one is set, otherwise at the top-left cell of the
    // scrolled area; a start outside the table pastes nothing.
    const CellPos start = d->focusValid() ? d->m_focus : TopLeftScrollCell();
    if (!d->table.isValidCell(start.row, start.col))
        return;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        PasteText(start.row, start.col, data);
}

bool CTableCtrl::PasteText(int row, int col, const QMimeData *data)
{
    auto lock = Lock();
    if (!data || !d->table.isValidCell(row, col))
        return false;
    QString text;
    const QString gbk = QString::fromLatin1(kGbkTextMime);
    // The GBK form wins when both forms are offered. Both forms are cut at their first zero, so
    // "ab", a zero, then "cd" pastes only "ab".
    if (data->hasFormat(gbk)) {
        QByteArray bytes = data->data(gbk);
        if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
            bytes.truncate(zero);
        text = text::fromGbk(bytes);
    } else if (data->hasText()) {
        text = data->text();
        if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0)
            text.truncate(zero);
    } else {
        return false;
    }
    // Each written cell's area master has its dependents recalculated, so formulas that read a
    // pasted cell show the new value.
    for (const CellPos &written : pasteText(d->table, row, col, text)) {
        if (const TableCell *cell = d->table.cellAt(written.row, written.col))
            RecalcDependents(cell->m_nMasterRow, cell->m_nMasterCol);
    }
    viewport()->update();
    return true;
}

void CTableCtrl::ClearSelectionText()
{
    auto lock = Lock();
    if (d->selectionValid()) {
        const CellRange sel = d->m_sel;
        for (int r = sel.startRow; r <= sel.endRow; ++r) {
            for (int c = sel.startCol; c <= sel.endCol; ++c) {
                TableCell *cell = d->table.cellAt(r, c);
                // The cell's kind family decides what clearing means: text cells lose their text,
                // picture cells lose the picture and turn back into text cells, and other kinds
                // keep their content but still have their dependents recalculated.
                const CellClearing clearing = familyOf(cell->m_nKind).clearing(*cell);
                if (clearing == CellClearing::Text) {
                    cell->m_strText.clear();
                } else if (clearing == CellClearing::Picture) {
                    const CellId id = cell->id();
                    d->graphics.removePicture(id);
                    d->table.removeCellImage(*cell);
                    cell->m_strText.clear();
                    cell->m_nKind = CellKind::Text;
                }
                RecalcDependents(r, c);
            }
        }
    }
    viewport()->update();
}

bool CTableCtrl::CanCopy() const
{
    auto lock = Lock();
    const CellRange &s = d->m_sel;
    // The selection's cell count: columns 2..4 of row 1 give 3 * 1 = 3, so copying is offered.
    return (s.endCol - s.startCol + 1) * (s.endRow - s.startRow + 1) >= 1;
}

} // namespace vorlyn
