// Hyperlinks of cells: where a cell's text lies, so that the hand cursor shows and a release
// follows the link only over the text.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;

namespace vorlyn {

class CLinkCell;
class TableCell;

// The box of the cell's text in its rectangle (merged area included; right and bottom inclusive):
// as wide as the text on one line, as high as the text wrapped into the rectangle, placed by the
// cell's alignment. Measured in the cell's font.
QRect LinkTextRect(const TableCell &cell, const QRect &rect, const QFontMetrics &metrics);
// The point lies on that box, edges included.
bool OnLinkText(const TableCell &cell, const QRect &rect, const QPoint &point, const QFontMetrics &metrics);

// The page script that opens `address` for the link in the page hosting the grid, by the link's
// open type: a window.open with the features of its window settings (0) or a modal dialog of its
// size (1); empty for any other type. The link's own script is not looked at. The address stays
// one script string wherever the page puts the code, also in a script element of its HTML: quotes,
// backslashes, line breaks and the characters of a closing tag or a comment are escaped.
QString LinkPageScript(const CLinkCell &link, const QString &address);

} // namespace vorlyn
