// Hyperlinks of cells: where a cell's text lies, so that the hand cursor shows and a release
// follows the link only over the text.
#pragma once

#include <QPoint>
#include <QRect>

class QFontMetrics;

namespace vorlyn {

class TableCell;

// The box of the cell's text in its rectangle (merged area included; right and bottom inclusive):
// as wide as the text on one line, as high as the text wrapped into the rectangle, placed by the
// cell's alignment. Measured in the cell's font.
QRect LinkTextRect(const TableCell &cell, const QRect &rect, const QFontMetrics &metrics);
// The point lies on that box, edges included.
bool OnLinkText(const TableCell &cell, const QRect &rect, const QPoint &point, const QFontMetrics &metrics);

} // namespace vorlyn
