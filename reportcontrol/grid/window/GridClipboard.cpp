#include "reportcontrol/grid/window/GridClipboard.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"
#include "reportcontrol/grid/window/GridFormulas.h"

#include "reportcontrol/grid/model/ClipboardText.h"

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
    auto lock = grid_.Lock();
    const QString text = selectionText(grid_.d->table, grid_.d->m_sel);
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kGbkTextMime), text::toGbk(text) + QByteArray(1, '\0'));
    return data;
}

void GridClipboard::copy() const
{
    if (QMimeData *data = selectionData())
        QGuiApplication::clipboard()->setMimeData(data);
}

void GridClipboard::cut() const
{
    auto lock = grid_.Lock();
    if (QMimeData *data = selectionData()) {
        QGuiApplication::clipboard()->setMimeData(data);
        clearSelectionText();
    }
}

void GridClipboard::paste() const
{
    auto lock = grid_.Lock();
    const CellPos start = grid_.d->focusValid() ? grid_.d->m_focus : grid_.TopLeftScrollCell();
    if (!grid_.d->table.isValidCell(start.row, start.col))
        return;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        pasteText(start.row, start.col, data);
}

bool GridClipboard::pasteText(int row, int col, const QMimeData *data) const
{
    auto lock = grid_.Lock();
    if (!data || !grid_.d->table.isValidCell(row, col))
        return false;
    QString text;
    const QString gbk = QString::fromLatin1(kGbkTextMime);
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
    for (const CellPos &written : vorlyn::pasteText(grid_.d->table, row, col, text)) {
        if (const TableCell *cell = grid_.d->table.cellAt(written.row, written.col))
            grid_.formulas().RecalcDependents(cell->m_nMasterRow, cell->m_nMasterCol);
    }
    grid_.viewport()->update();
    return true;
}

void GridClipboard::clearSelectionText() const
{
    auto lock = grid_.Lock();
    if (grid_.d->selectionValid()) {
        const CellRange sel = grid_.d->m_sel;
        for (int r = sel.startRow; r <= sel.endRow; ++r) {
            for (int c = sel.startCol; c <= sel.endCol; ++c) {
                TableCell *cell = grid_.d->table.cellAt(r, c);
                const CellClearing clearing = familyOf(cell->m_nKind).clearing(*cell);
                if (clearing == CellClearing::Text) {
                    cell->m_strText.clear();
                } else if (clearing == CellClearing::Picture) {
                    const CellId id = cell->id();
                    grid_.d->graphics.removePicture(id);
                    grid_.d->table.removeCellImage(*cell);
                    cell->m_strText.clear();
                    cell->m_nKind = CellKind::Text;
                }
                grid_.formulas().RecalcDependents(r, c);
            }
        }
    }
    grid_.viewport()->update();
}

bool GridClipboard::canCopy() const
{
    auto lock = grid_.Lock();
    const CellRange &s = grid_.d->m_sel;
    return (s.endCol - s.startCol + 1) * (s.endRow - s.startRow + 1) >= 1;
}

} // namespace vorlyn
