// Painting the grid: ruler, cell backgrounds, texts in their fonts, colours and number formats,
// merged areas, and the border lines of every cell.
#include "reportcontrol/grid/CTableCtrl_p.h"

#include "reportcontrol/grid/DrawingTools.h"
#include "reportcontrol/grid/GridLayout.h"
#include "reportcontrol/grid/NumberFormat.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorlyn {
namespace {

// A run of rows or columns drawn one after the other from a pixel position.
struct Band {
    // first and last are inclusive indices, so the default first 0, last -1 is an empty band and
    // any loop over it runs no times; start is the pixel coordinate at which row or column first
    // begins.
    int first = 0;
    int last = -1;
    int start = 0;
};

// Printed output skips the button-coloured ruler fill; a painter with no device counts as not a
// printer.
bool isPrinter(const QPainter *painter)
{
    return painter->device() && painter->device()->devType() == QInternal::Printer;
}

// The outline and fill of a rectangle that leaves out its right and bottom pixel, as the cell
// shading always did, so the border line stays visible. A cell one pixel or less wide or high has
// nothing left to shade (a smaller rectangle would turn over onto its neighbours).
void shadeRect(QPainter *painter, const QRect &rect)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    // With a one-pixel pen, drawRect covers one pixel more than the rectangle's size. For a 10 by
    // 6 cell at (0,0), QRect(0,0,8,4) is outlined over x 0..8 and y 0..4, which leaves column 9
    // and row 5 for the border line.
    painter->drawRect(QRect(rect.left(), rect.top(), rect.width() - 2, rect.height() - 2));
}

QString textLines(QString text)
{
    // Every line-break form becomes QChar::LineSeparator, where QTextLayout starts a new line.
    // "\r\n" is replaced first so that it gives one separator, not two.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

// Text in a box: lines break at word boundaries (anywhere inside a word too long for the box, and
// between Chinese characters), lines that do not fit below the first are left out, and the last
// shown line ends in an ellipsis when text remains.
void drawTextBox(QPainter *painter, const QRect &box, int hAlign, const QString &rawText)
{
    // An empty or inverted box returns before save(), so the painter is left as it was.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // hAlign 1 centres the text, 2 right-aligns it, and any other value falls back to left.
    const Qt::Alignment align = hAlign == 1 ? Qt::AlignHCenter : hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
    const QString text = textLines(rawText);
    const QFontMetrics metrics(painter->font(), painter->device());
    painter->save();
    painter->setClipRect(box, Qt::IntersectClip);
    // A single line that fits is drawn directly, without building a layout.
    if (!text.contains(QChar::LineSeparator) && metrics.horizontalAdvance(text) <= box.width()) {
        painter->drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine), text);
        painter->restore();
        return;
    }
    // The text is laid out against the painter's device, so line widths follow that device's
    // metrics, such as a printer's resolution.
    QTextLayout layout(text, painter->font(), painter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int shown = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (shown == 0 || y <= box.height())
            ++shown;
    }
    layout.endLayout();
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        // A line is drawn as laid out unless it is the last shown line and more lines follow it.
        // That last line is then drawn elided instead.
        if (i + 1 < shown || i + 1 == layout.lineCount()) {
            line.draw(painter, box.topLeft());
            continue;
        }
        // The elided line holds all of the text from that line's start, with breaks turned into
        // spaces, so its ellipsis stands for the lines that are left out.
        QString rest = text.mid(line.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        const QString elided = metrics.elidedText(rest, Qt::ElideRight, box.width());
        const QRect lineBox(box.left(), box.top() + int(line.y()), box.width(), int(std::ceil(line.height())));
        painter->drawText(lineBox, int(align | Qt::AlignTop | Qt::TextSingleLine), elided);
    }
    painter->restore();
}

} // namespace

QFont CTableCtrlPrivate::fontFor(const CellFontRecord &record)
{
    // The cache key is the record's raw bytes, so records equal byte for byte share one QFont.
    // Only the first request for a record builds the font through toQFont.
    const QByteArray key(reinterpret_cast<const char *>(&record), int(sizeof record));
    auto it = fontCache.constFind(key);
    if (it != fontCache.constEnd())
        return *it;
    const QFont font = toQFont(record);
    fontCache.insert(key, font);
    return font;
}

QFont CTableCtrlPrivate::defaultFont()
{
    // The default record is created and initialised on first use and kept in m_pDefLogFont; after
    // that, each call is a cache lookup.
    if (!m_pDefLogFont) {
        m_pDefLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*m_pDefLogFont);
    }
    return fontFor(*m_pDefLogFont);
}

void CTableCtrl::paintEvent(QPaintEvent *event)
{
    // The order matters: the table background is filled over the damaged rect, then the default
    // font and a black pen are set for DrawTable, then the cells are drawn, then the focus lines,
    // and the sizing line comes last.
    QPainter painter(viewport());
    auto lock = Lock();
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), toQColor(d->table.header().m_crBack));
    painter.setFont(d->defaultFont());
    painter.setPen(Qt::black);
    DrawTable(&painter);

    // While the in-place editor is visible, the focus lines are not drawn, so they cannot show
    // over it.
    const bool editing = d->editor && d->editor->isVisible();
    QRect rect;
    if (!editing && CellRect(d->focusMark.row, d->focusMark.col, rect))
        d->drawFocusMarkLines(painter, rect, true);
    // The sizing line inverts the pixels already painted, so it has to come after everything else
    // or cells would cover it.
    d->drawSizingLine(painter);
}

void CTableCtrl::DrawTable(QPainter *painter)
{
    auto lock = Lock();
    // Without clipping, the whole client area serves as the clip.
    const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                              : QRect(0, 0, d->clientWidth(), d->clientHeight());
    if (clip.isEmpty())
        return;
    CellTable &t = d->table;
    const CellPos lead = TopLeftScrollCell();
    const CellPos last = BottomRightVisible(lead.row, lead.col);
    d->m_visible = {lead.row, lead.col, last.row, last.col};
    // Rows are fitted before the layout and bands are read, because fitting can change the row
    // heights that all the positions below are built from.
    if (d->m_bAutoRowHeight)
        AutoFitVisibleRows(lead.row, lead.col, last.row, last.col);

    const GridLayout g(t);
    if (g.rows == 0 || g.cols == 0)
        return;
    const int fixedH = GetFixedRowsHeight();
    const int fixedW = GetFixedColsWidth();
    const int frozenH = GetFrozenRowsHeight();
    const int frozenW = GetFrozenColsWidth();
    // The fixed rows and columns are the rulers, starting at pixel 0. The frozen bands start right
    // after them.
    const Band rulerRows{0, g.fixedRows - 1, 0};
    const Band rulerCols{0, g.fixedCols - 1, 0};
    const Band frozenRows{g.fixedRows, g.frozenRowEnd() - 1, fixedH};
    const Band frozenCols{g.fixedCols, g.frozenColEnd() - 1, fixedW};
    // The scroll band starts at the lead cell moved by notScrollRows, but never inside the frozen
    // rows, and it is drawn from the frozenH pixel. Example: with lead.row 5, notScrollRows 0 and
    // frozenRowEnd 3, the band runs from row 5 to last.row.
    const Band scrollRows{std::max(lead.row + g.notScrollRows, g.frozenRowEnd()), last.row, frozenH};
    const Band scrollCols{std::max(lead.col + g.notScrollCols, g.frozenColEnd()), last.col, frozenW};

    // A row counts as on screen when it is fixed or frozen, or when it lies inside the scroll
    // band; colShown works the same way for columns.
    auto rowShown = [&](int r) { return r < g.frozenRowEnd() || (r >= scrollRows.first && r <= scrollRows.last); };
    auto colShown = [&](int c) { return c < g.frozenColEnd() || (c >= scrollCols.first && c <= scrollCols.last); };

    // Calls f(row, col, rect) for every cell of two bands, stopping past the clip's far edges.
    auto forEachCell = [&](const Band &rows, const Band &cols, auto &&f) {
        // Positions build up from the band's start. A row or column is still visited when it lies
        // before the clip's top or left, so callers test their rect against the clip themselves.
        int y = rows.start;
        for (int r = rows.first; r <= rows.last && y <= clip.bottom(); ++r) {
            const int h = t.rowHeight(r);
            int x = cols.start;
            for (int c = cols.first; c <= cols.last && x <= clip.right(); ++c) {
                const int w = t.colWidth(c);
                f(r, c, QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1)));
                x += w;
            }
            y += h;
        }
    };

    auto drawRulers = [&](const Band &rows, const Band &cols) {
        forEachCell(rows, cols, [&](int r, int c, const QRect &rect) {
            if (rect.intersects(clip))
                DrawRulerCell(painter, r, c, rect, 0);
        });
    };
    // These five calls cover the corner, the row rulers beside the frozen and scrolled rows, and
    // the column rulers above the frozen and scrolled columns.
    drawRulers(rulerRows, rulerCols);
    drawRulers(frozenRows, rulerCols);
    drawRulers(scrollRows, rulerCols);
    drawRulers(rulerRows, frozenCols);
    drawRulers(rulerRows, scrollCols);

    // Merged areas whose master is scrolled out are drawn once, from their first shown cell.
    QSet<CellId> areasDrawn;
    auto drawBody = [&](const Band &rows, const Band &cols) {
        forEachCell(rows, cols, [&](int r, int c, const QRect &rect) {
            const TableCell *cell = t.cellAt(r, c);
            if (!cell->m_bCovered) {
                QRect area = rect;
                // For a merged master, CellRect widens the rect to its whole area, so the clip
                // test also catches an area whose master cell lies outside the clip.
                if (cell->m_nSpanRows || cell->m_nSpanCols)
                    CellRect(r, c, area);
                if (!area.intersects(clip))
                    return;
                // A null rect makes FillCellBackground look up the merged area itself.
                FillCellBackground(painter, *cell, QRect());
                const bool selected = IsCellSelected(r, c);
                // Financial cells are drawn even when empty, because they show "0". Other empty
                // cells that are not selected get only their background.
                if (selected || !cell->m_strText.isEmpty() || CellKind::isFinancial(cell->m_nKind))
                    DrawCellAt(painter, r, c, rect, selected, false);
                return;
            }
            const TableCell *master = t.masterOf(*cell);
            // When the master is on screen, it paints its whole area itself.
            if (rowShown(master->row()) && colShown(master->col()))
                return;
            // The area is drawn only from its first shown cell in this band. Example: a master at
            // (3,2) with the scroll band starting at row 6 is drawn at row max(3,6) = 6 and at
            // column max(2, cols.first).
            if (r != std::max(master->row(), rows.first) || c != std::max(master->col(), cols.first))
                return;
            // An area that reaches into more than one band meets the test above once in each band;
            // the set keeps it to one drawing per paint.
            if (areasDrawn.contains(master->id()))
                return;
            QRect shown;
            CellRect(r, c, shown);
            if (!shown.intersects(clip))
                return;
            areasDrawn.insert(master->id());
            // The background and text use the master's record, placed at the shown cell's area
            // rect.
            FillMergedBackground(painter, *master, r, c);
            const bool selected = IsCellSelected(master->row(), master->col());
            if (selected || !master->m_strText.isEmpty() || CellKind::isFinancial(master->m_nKind))
                DrawCellRecord(painter, *master, r, c, shown, selected, true);
        });
    };
    drawBody(frozenRows, frozenCols);
    drawBody(frozenRows, scrollCols);
    drawBody(scrollRows, frozenCols);
    drawBody(scrollRows, scrollCols);

    // Border lines last, over the backgrounds: a right line where a cell's merged area ends at its
    // column, a bottom line where it ends at its row. Rulers get none.
    painter->save();
    // Vertical lines come first. An 8-pixel margin on each side of the clip lets lines just
    // outside it still be drawn. x advances even for skipped columns, so later columns stay in
    // position.
    for (const Band &cols : {frozenCols, scrollCols}) {
        int x = cols.start;
        for (int c = cols.first; c <= cols.last && x <= clip.right() + 8; ++c) {
            x += t.colWidth(c);
            const int right = x - 1;
            if (right < clip.left() - 8)
                continue;
            for (const Band &rows : {frozenRows, scrollRows}) {
                int y = rows.start;
                for (int r = rows.first; r <= rows.last && y <= clip.bottom(); ++r) {
                    const int bottom = y + t.rowHeight(r) - 1;
                    const TableCell *cell = t.cellAt(r, c);
                    // Only the cell whose merged area ends at this column draws a right line, so a
                    // merged area gets a line along its right edge and none inside it.
                    if (cell->areaLastCol() == c && cell->m_bRightLine && bottom >= clip.top()) {
                        QPoint pen(right, y);
                        DrawBorderSegment(painter, pen, right, bottom, *cell, 1);
                    }
                    y = bottom + 1;
                }
            }
        }
    }
    // Horizontal lines mirror the vertical pass, with the 8-pixel margin applied above and below
    // the clip.
    for (const Band &rows : {frozenRows, scrollRows}) {
        int y = rows.start;
        for (int r = rows.first; r <= rows.last && y <= clip.bottom() + 8; ++r) {
            y += t.rowHeight(r);
            const int bottom = y - 1;
            if (bottom < clip.top() - 8)
                continue;
            for (const Band &cols : {frozenCols, scrollCols}) {
                int x = cols.start;
                for (int c = cols.first; c <= cols.last && x <= clip.right(); ++c) {
                    const int right = x + t.colWidth(c) - 1;
                    const TableCell *cell = t.cellAt(r, c);
                    if (cell->areaLastRow() == r && cell->m_bBottomLine && right >= clip.left()) {
                        QPoint pen(x, bottom);
                        DrawBorderSegment(painter, pen, right, bottom, *cell, 2);
                    }
                    x = right + 1;
                }
            }
        }
    }
    painter->restore();
}

void CTableCtrl::DrawRulerCell(QPainter *painter, int row, int col, const QRect &rect, int)
{
    auto lock = Lock();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    // Each ruler cell is clipped to itself and given a raised look, with light lines on the top
    // and left and shadow lines on the right and bottom.
    if (!isPrinter(painter))
        painter->fillRect(rect, palette().color(QPalette::Button));
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Shadow);
    painter->setPen(light);
    painter->drawLine(rect.topRight(), rect.topLeft());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(dark);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomRight(), rect.bottomLeft());

    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (row == 0 && col == 0) {
        // The corner's triangle is measured by the cell, wherever the cell is drawn.
        const int n = std::min(inner.width(), inner.height());
        // The corner cell fills a triangle in its bottom-right corner with n+1 diagonals. Example:
        // an inner area 20 by 16 gives n = 16, with legs 16 pixels long.
        for (int i = 0; i <= n; ++i)
            painter->drawLine(QPoint(inner.right() - i, inner.bottom()), QPoint(inner.right(), inner.bottom() - i));
    } else {
        // Row 0 shows the column header; every other ruler cell shows its row's number.
        const QString text = row == 0 ? d->table.columnHeader(col) : QString::number(row);
        painter->setPen(Qt::black);
        painter->drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

bool CTableCtrl::DrawCellAt(QPainter *painter, int row, int col, const QRect &rect, bool selected, bool keepRect)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    // The result is false only when there is no cell; a cell marked m_bNotDrawn still returns true
    // and paints nothing.
    if (!cell)
        return false;
    if (cell->m_bNotDrawn)
        return true;
    QRect area = rect;
    QRect whole; // from this cell to the area's last cell, as far as it is shown
    // Unless keepRect is set, a merged cell's rect is stretched to the right and bottom of its
    // area as far as CellRect reports it shown.
    if (!keepRect && (cell->m_nSpanRows || cell->m_nSpanCols) && CellRect(row, col, whole)) {
        area.setRight(whole.right());
        area.setBottom(whole.bottom());
    }
    d->drawCellContent(painter, *cell, area, selected, keepRect, QPoint());
    return true;
}

bool CTableCtrl::DrawCellRecord(QPainter *painter, const TableCell &cell, int row, int col, const QRect &rect,
                                bool selected, bool keepRect)
{
    auto lock = Lock();
    if (cell.m_bNotDrawn)
        return true;
    // The text sits where it would if the whole area were visible.
    const CellTable &t = d->table;
    // The shift is the pixel distance from the master's column and row to the shown cell's,
    // clamped at 0. Example: a master column left at 100 and a shown column left at 250 give x
    // 150, so the text box starts 150 pixels left of the rect and is clipped there.
    const QPoint shift(int(t.colLeft(col) - t.colLeft(cell.col())), int(t.rowTop(row) - t.rowTop(cell.row())));
    d->drawCellContent(painter, cell, rect, selected, keepRect, QPoint(std::max(shift.x(), 0), std::max(shift.y(), 0)));
    return true;
}

void CTableCtrlPrivate::drawCellContent(QPainter *painter, const TableCell &cell, const QRect &rect, bool selected,
                                        bool keepRect, const QPoint &textShift)
{
    const int kind = cell.m_nKind;
    // A chart or image cell draws the first graphic bound to it, if there is one, and nothing
    // else: no text and no selection shading.
    if (CellKind::isChart(kind) || CellKind::isImage(kind)) {
        const auto &list = CellKind::isChart(kind) ? charts : images;
        for (const auto &graphic : list) {
            if (graphic->cell() == cell.id()) {
                graphic->draw(*painter, rect, keepRect);
                break;
            }
        }
        return;
    }
    // Covered cells paint nothing; their master draws the area.
    if (cell.m_bCovered)
        return;
    painter->save();
    QString text = CellKind::isNumber(kind) ? FormatCellDisplayText(cell) : cell.m_strText;
    // Red is decided from the raw text, not from the formatted text.
    const bool red = CellKind::isRedNegative(kind) && cell.m_strText.startsWith(u'-');
    QColor colour = Qt::black;
    // The cell's font and text colour apply only when there is text and the cell has its own font
    // record. Otherwise the painter keeps its current font and the colour stays black, or red for
    // a negative.
    if (!text.isEmpty() && cell.m_pLogFont) {
        colour = toQColor(red ? kNegativeRed : cell.m_crText);
        painter->setFont(fontFor(*cell.m_pLogFont));
    } else if (red) {
        colour = toQColor(kNegativeRed);
    }

    // The selection shading goes under the text, and it is drawn even when there is no text.
    if (selected) {
        painter->setPen(Qt::black);
        painter->setBrush(QColor(128, 128, 128));
        shadeRect(painter, rect);
    }
    painter->setBrush(Qt::NoBrush);

    if (CellKind::isFinancial(kind) && text.isEmpty())
        text = QStringLiteral("0");
    if (text.isEmpty()) {
        painter->restore();
        return;
    }
    painter->setPen(colour);
    // Both capital amounts and the ledger kinds are given the text colour pen before their own
    // conversion or drawer runs.
    if (kind == CellKind::CapitalAmount)
        text = capitalAmountText(text);
    if (kind == CellKind::LedgerHeader || kind == CellKind::LedgerDigits) {
        if (kind == CellKind::LedgerHeader)
            drawLedgerHeader(painter, cell, rect);
        else
            drawLedgerDigits(painter, cell, rect, text);
        painter->restore();
        return;
    }

    // The box of the text: the cell less its right and bottom pixel, moved back by what of the
    // area is scrolled out of view.
    QRect box(QPoint(rect.left() - textShift.x(), rect.top() - textShift.y()), QPoint(rect.right() - 1, rect.bottom() - 1));
    painter->setClipRect(rect, Qt::IntersectClip);
    const int hAlign = cell.horizontalAlign();
    const int vAlign = cell.verticalAlign();
    // Vertical alignment applies only for hAlign 0 to 2; other values draw left-aligned from the
    // top. The height is measured against the box grown back by the pixel it lost.
    if (hAlign <= 2) {
        const QFontMetrics metrics(painter->font(), painter->device());
        const int h = CTableCtrl::MeasureTextLines(&metrics, text, box.adjusted(0, 0, 1, 1));
        const int height = box.bottom() + 1 - box.top();
        // Example: a box 20 high holding text 14 high moves down 10 - 7 = 3 pixels when centred,
        // or 6 pixels at the bottom. Text taller than the box is clamped to the top.
        if (vAlign == 1)
            box.setTop(box.top() + std::max(0, height / 2 - h / 2));
        else if (vAlign == 2)
            box.setTop(box.top() + std::max(0, height - h));
    }
    drawTextBox(painter, box, hAlign <= 2 ? hAlign : 0, text);
    painter->restore();
}

void CTableCtrl::FillCellBackground(QPainter *painter, const TableCell &cell, const QRect &rect)
{
    auto lock = Lock();
    // paintEvent has already filled the table background colour, so a cell of that colour is
    // skipped.
    if (cell.m_crBack == d->table.header().m_crBack)
        return;
    QRect area = rect;
    // A null rect asks mergedRect for the cell's area; if that fails, nothing is filled.
    if (area.isNull() && !d->mergedRect(cell.row(), cell.col(), area))
        return;
    painter->fillRect(area, toQColor(cell.m_crBack));
}

void CTableCtrl::FillMergedBackground(QPainter *painter, const TableCell &master, int row, int col)
{
    auto lock = Lock();
    if (master.m_crBack == d->table.header().m_crBack)
        return;
    QRect area;
    if (CellRect(row, col, area))
        painter->fillRect(area, toQColor(master.m_crBack));
}

bool CTableCtrl::DrawBorderSegment(QPainter *painter, QPoint &penPos, int x, int y, const TableCell &cell, int edge)
{
    // Edge 2 takes the bottom width and colour. Edge 4 takes the bottom width with the right
    // colour. Any other edge takes the right width and colour.
    int width = cell.m_nRightLineWidth;
    Colorref colour = cell.m_crRightLine;
    if (edge == 2) {
        width = cell.m_nBottomLineWidth;
        colour = cell.m_crBottomLine;
    } else if (edge == 4) {
        width = cell.m_nBottomLineWidth;
    }
    QPen pen(toQColor(colour));
    pen.setWidth(width);
    // Square caps extend a line by half its width past each end, so thick lines meet at corners;
    // one-pixel lines keep flat ends.
    pen.setCapStyle(width > 1 ? Qt::SquareCap : Qt::FlatCap);
    painter->setPen(pen);
    painter->drawLine(penPos, QPoint(x, y));
    // The pen position moves to the end point, so successive calls can chain segments.
    penPos = QPoint(x, y);
    return true;
}

void CTableCtrlPrivate::drawFocusMarkLines(QPainter &painter, const QRect &rect, bool show)
{
    painter.save();
    // Drawing with show false paints the same lines in white.
    painter.setPen(QPen(show ? Qt::black : Qt::white, 1));
    // Inside the bottom and right edges; the far end point is left out as a line end always was.
    // A line with no room inside the cell is left out, so it cannot land on a neighbour.
    if (rect.right() - 2 >= rect.left() + 1 && rect.bottom() - 1 >= rect.top())
        painter.drawLine(QPoint(rect.left() + 1, rect.bottom() - 1), QPoint(rect.right() - 2, rect.bottom() - 1));
    // Example: rect (0,0)-(49,19) gives a bottom line (1,18)-(47,18) and a right line
    // (48,1)-(48,17).
    if (rect.bottom() - 2 >= rect.top() + 1 && rect.right() - 1 >= rect.left())
        painter.drawLine(QPoint(rect.right() - 1, rect.top() + 1), QPoint(rect.right() - 1, rect.bottom() - 2));
    painter.restore();
}

void CTableCtrlPrivate::drawSizingLine(QPainter &painter)
{
    // A negative sizingLine means no sizing drag is under way.
    if (sizingLine < 0)
        return;
    painter.save();
    // The line inverts the pixels beneath it, so it shows against any background.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (m_nMouseMode == MouseSizingCol)
        painter.fillRect(QRect(sizingLine, 0, 2, clientHeight()), Qt::black);
    else if (m_nMouseMode == MouseSizingRow)
        painter.fillRect(QRect(0, sizingLine, clientWidth(), 2), Qt::black);
    painter.restore();
}

bool CTableCtrl::DrawFocusMark(bool show, int row, int col, QPainter *painter)
{
    auto lock = Lock();
    QRect rect;
    if (!CellRect(row, col, rect))
        return false;
    // Without a painter, the mark is recorded, or cleared only when it sits at this cell, and the
    // area is queued for repaint; paintEvent then draws the lines.
    if (!painter) {
        if (show)
            d->focusMark = {row, col};
        else if (d->focusMark == CellPos{row, col})
            d->focusMark = {};
        viewport()->update(rect.adjusted(0, 0, 1, 1));
        return true;
    }
    const GridLayout g(d->table);
    // With a painter, the cell is redrawn at once, ruler style or as a selected body cell, and the
    // lines are drawn over it.
    if (row < g.fixedRows || col < g.fixedCols)
        DrawRulerCell(painter, row, col, rect, 0);
    else
        DrawCellAt(painter, row, col, rect, true, false);
    d->drawFocusMarkLines(*painter, rect, show);
    return true;
}

// --- Text heights ---------------------------------------------------------------------------------

int CTableCtrl::MeasureTextLines(const QFontMetrics *metrics, const QString &text, const QRect &rect)
{
    if (!metrics)
        return 0;
    // The whole text is measured as one run, with its line breaks removed; null metrics give 0.
    return MeasureTextLines(metrics->horizontalAdvance(textLines(text).remove(QChar::LineSeparator)),
                            metrics->height(), rect);
}

int CTableCtrl::MeasureTextLines(int textWidth, int lineHeight, const QRect &rect)
{
    // The width is right minus left, one less than QRect::width(). A width of 0 or less gives the
    // fixed value 1.
    const int width = rect.right() - rect.left();
    if (width <= 0)
        return 1;
    // Example: textWidth 250 against width 100 gives 3 lines; at lineHeight 14 that is 42 + 2 gaps
    // of 6 = 54. Empty text gives 0 lines and height 0.
    const int lines = (textWidth + width - 1) / width;
    return lines * lineHeight + 6 * std::max(lines - 1, 0);
}

int CTableCtrl::GetCellTextHeight(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    QRect rect;
    // The result is -1 when there is no cell or CellRect fails.
    if (!cell || !CellRect(row, col, rect))
        return -1;
    const QFont font = cell->m_pLogFont ? d->fontFor(*cell->m_pLogFont) : d->defaultFont();
    const QFontMetrics metrics(font);
    const QString &text = cell->m_strText;
    const int width = rect.right() - rect.left();
    const int advance = metrics.horizontalAdvance(QString(text).remove(u'\r').remove(u'\n'));
    const int lines = width <= 0 ? 1 : (advance + width - 1) / width;
    // The wrapped count from m_strText as stored gains one line per '\n', with 4 pixels per
    // wrapped gap. Example: advance 150, width 99 and one '\n' give 2 + 1 lines, so 3 × height +
    // 4.
    return (lines + int(text.count(u'\n'))) * metrics.height() + 4 * std::max(lines - 1, 0);
}

int CTableCtrl::GetRowMaxHeight(int row, bool useCurrentHeights) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    // A row is valid when column 1 exists in it. Row 0 returns its current height.
    if (!t.isValidCell(row, 1))
        return -1;
    if (row == 0)
        return t.rowHeight(0);
    int running = 0;
    bool areaFound = false;
    int above = 0;
    int largestMasterNeed = 0;
    for (int c = 1; c < t.colCount(); ++c) {
        const TableCell *cell = t.cellAt(row, c);
        // Cells with no row span count by their own text height. Of the merged cells, only covered
        // cells in the area's last row count, so an area's need falls on its bottom row.
        if (cell->m_nSpanRows == 0) {
            running = std::max(running, GetCellTextHeight(row, c));
            continue;
        }
        if (cell->areaLastRow() != row || !cell->m_bCovered)
            continue;
        const int need = GetCellTextHeight(cell->m_nMasterRow, cell->m_nMasterCol);
        // above is summed once, over the rows from the first master whose need exceeds running;
        // that sum is subtracted from the largest need among the areas from then on. Example: need
        // 60 with master row 4 at 25 high gives row 5 max(running, 35).
        if (areaFound) {
            largestMasterNeed = std::max(largestMasterNeed, need);
        } else if (need > running) {
            areaFound = true;
            largestMasterNeed = need;
            for (int r = cell->m_nMasterRow; r < row; ++r)
                above += useCurrentHeights ? t.rowHeight(r) : GetRowMaxHeight(r, false);
        }
    }
    return areaFound ? std::max(running, largestMasterNeed - above) : running;
}

void CTableCtrl::AutoFitVisibleRows(int leadRow, int, int lastRow, int)
{
    auto lock = Lock();
    if (!d->m_bAutoRowHeight)
        return;
    CellTable &t = d->table;
    const GridLayout g(t);
    bool changed = false;
    // Rows only grow here and never shrink. Each need is measured from the text, not from the
    // current heights above.
    auto grow = [&](int r) {
        const int need = GetRowMaxHeight(r, false);
        if (need > t.rowHeight(r)) {
            t.setRowHeight(r, need);
            changed = true;
        }
    };
    for (int r = g.fixedRows; r < g.frozenRowEnd(); ++r)
        grow(r);
    for (int r = std::max(leadRow + g.notScrollRows, g.frozenRowEnd()); r <= lastRow; ++r)
        grow(r);
    // Scroll bars and a full repaint follow only when some height changed.
    if (changed) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void CTableCtrl::AutoFitRowHeights()
{
    auto lock = Lock();
    CellTable &t = d->table;
    bool changed = false;
    // Rows are handled in order, so a row's merged need is checked against heights already grown
    // earlier in this loop.
    for (int r = 1; r < t.rowCount(); ++r) {
        const int need = GetRowMaxHeight(r, true);
        if (need > t.rowHeight(r)) {
            t.setRowHeight(r, need);
            changed = true;
        }
    }
    if (changed) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void CTableCtrl::SetAutoRowHeight(bool on)
{
    auto lock = Lock();
    // Only the flag is set here; fitting happens on the next DrawTable.
    d->m_bAutoRowHeight = on;
}

bool CTableCtrl::AutoRowHeight() const { return d->m_bAutoRowHeight; }

void CTableCtrl::SetTableBkColor(Colorref colour)
{
    auto lock = Lock();
    CellTable &t = d->table;
    const Colorref old = t.header().m_crBack;
    const GridLayout g(t);
    // Body cells still in the old table colour follow the new colour, so FillCellBackground keeps
    // skipping them; cells with their own colour and the ruler cells keep theirs. The old colour
    // is read before the header changes.
    for (int r = g.fixedRows; r < g.rows; ++r)
        for (int c = g.fixedCols; c < g.cols; ++c)
            if (TableCell *cell = t.cellAt(r, c); cell->m_crBack == old)
                cell->m_crBack = colour;
    t.header().m_crBack = colour;
    viewport()->update();
}

Colorref CTableCtrl::TableBkColor() const
{
    auto lock = Lock();
    return d->table.header().m_crBack;
}

} // namespace vorlyn
