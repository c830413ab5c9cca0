/*
 * Moves grid selections to and from the system clipboard. Copy and cut build one QMimeData holding
 * both Unicode text and GBK bytes with a trailing zero. Paste prefers the GBK form, cuts the text
 * at its first zero, and writes it with the table-level pasteText. It then recalculates the
 * dependents of each written cell's master. Clearing asks each cell's family whether to drop its
 * text or its picture.
 */
#include "reportcontrol/grid/window/GridClipboard.h"

#include "reportcontrol/grid/window/GridCellObjects.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/ClipboardText.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "platform/text/Gbk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vorlyn {
namespace {

// The 8-bit text form, as programs that exchange GBK text expect it: GBK bytes ending in a zero.
const char *const kGbkTextMime = "text/plain;charset=GBK";

} // namespace

QMimeData *GridClipboard::selectionData() const
{
    const QString text = selectionText(table_, grid_.Selection());
    auto *data = new QMimeData;
    data->setText(text);
    // One zero byte is appended after the GBK bytes; pasteText cuts at it on the way back.
    data->setData(QString::fromLatin1(kGbkTextMime), text::toGbk(text) + QByteArray(1, '\0'));
    return data;
}

void GridClipboard::copy() const
{
    // QClipboard takes ownership of the data passed to setMimeData.
    if (QMimeData *data = selectionData())
        QGuiApplication::clipboard()->setMimeData(data);
}

void GridClipboard::cut()
{
    if (QMimeData *data = selectionData()) {
        QGuiApplication::clipboard()->setMimeData(data);
        // The text is cleared only after the clipboard holds the copy.
        clearSelectionText();
    }
}

void GridClipboard::paste()
{
    const CellPos focus = grid_.GetCurCell();
    const CellPos start = table_.isValidCell(focus.row, focus.col) ? focus : grid_.TopLeftScrollCell();
    if (!table_.isValidCell(start.row, start.col))
        return;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        pasteText(start.row, start.col, data);
}

bool GridClipboard::pasteText(int row, int col, const QMimeData *data)
{
    if (!data || !table_.isValidCell(row, col))
        return false;
    QString text;
    const QString gbk = QString::fromLatin1(kGbkTextMime);
    if (data->hasFormat(gbk)) {
        QByteArray bytes = data->data(gbk);
        // Everything from the first zero on is dropped, including the terminator added by
        // selectionData.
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
    // Recalculation starts from each written cell's master, so writes into merged areas update the
    // formulas that read the area.
    for (const CellPos &written : vorlyn::pasteText(table_, row, col, text)) {
        if (const TableCell *cell = table_.cellAt(written.row, written.col))
            table_.recalcDependents(cell->m_nMasterRow, cell->m_nMasterCol);
    }
    grid_.viewport()->update();
    return true;
}

void GridClipboard::clearSelectionText()
{
    const CellRange sel = grid_.Selection();
    // Both selection corners must be valid; otherwise only the viewport is refreshed.
    if (table_.isValidCell(sel.startRow, sel.startCol) && table_.isValidCell(sel.endRow, sel.endCol)) {
        for (int r = sel.startRow; r <= sel.endRow; ++r) {
            for (int c = sel.startCol; c <= sel.endCol; ++c) {
                TableCell *cell = table_.cellAt(r, c);
                // Other clearing answers leave the cell's content, but its dependents are still
                // recalculated.
                const CellClearing clearing = familyOf(cell->m_nKind).clearing(*cell);
                if (clearing == CellClearing::Text)
                    cell->m_strText.clear();
                else if (clearing == CellClearing::Picture)
                    grid_.cellObjects().ClearCellPicture(r, c);
                table_.recalcDependents(r, c);
            }
        }
    }
    grid_.viewport()->update();
}

bool GridClipboard::canCopy() const
{
    const CellRange s = grid_.Selection();
    // The cell count of the selection; a single cell gives 1·1 = 1, and an end before its start
    // gives zero or less.
    return (s.endCol - s.startCol + 1) * (s.endRow - s.startRow + 1) >= 1;
}

} // namespace vorlyn
