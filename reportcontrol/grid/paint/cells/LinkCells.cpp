/*
 * Finds where a cell's link text lies and builds the page script that opens a link. LinkTextRect
 * takes the text's one-line width and its height when wrapped into the rectangle, then places that
 * box by the cell's alignment codes; OnLinkText tests a point against that box. LinkPageScript
 * escapes the address with scriptString and, for window.open, joins the features that feature
 * derives from bits of the link's open style.
 */
#include "reportcontrol/grid/paint/cells/LinkCells.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

#include <QFontMetrics>

namespace vorlyn {

QRect LinkTextRect(const TableCell &cell, const QRect &rect, const QFontMetrics &metrics)
{
    const int w = metrics.horizontalAdvance(cell.m_strText);
    const int h = TablePainter::measureTextLines(&metrics, cell.m_strText, rect);
    const int left = rect.left();
    const int right = rect.right();
    const int top = rect.top();
    const int bottom = rect.bottom();
    int x = left;
    // Alignment 1 centres the text and 2 sets it against the right edge; any other value leaves it
    // at the left. For example, left 0, right 100 and w 40 give x = 0 + 50 - 20 = 30.
    if (cell.horizontalAlign() == 1)
        x = left + (right - left) / 2 - w / 2;
    else if (cell.horizontalAlign() == 2)
        x = right - w;
    int y = top;
    // Vertical code 1 centres the text and 2 sets it against the bottom. For example, top 0,
    // bottom 19 and h 12 give y = 9 - 6 = 3.
    if (cell.verticalAlign() == 1)
        y = top + (bottom - top) / 2 - h / 2;
    else if (cell.verticalAlign() == 2)
        y = bottom - h;
    // Both edges belong to the text: the box runs from x to x + w inclusive.
    return QRect(QPoint(x, y), QPoint(x + w, y + h));
}

bool OnLinkText(const TableCell &cell, const QRect &rect, const QPoint &point, const QFontMetrics &metrics)
{
    return LinkTextRect(cell, rect, metrics).contains(point);
}

namespace {

// The text as the body of a script string in single quotes. Besides what ends the string (quotes,
// backslashes, line breaks), what an HTML page would read in a script element ("</script>",
// "<!--") or in an attribute ("&quot;") is written as an escape.
QString scriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool escaped = u < 0x20 || u == 0x7F || u == u'\\' || u == u'\'' || u == u'"' || u == u'<' || u == u'>'
            || u == u'&' || u == 0x2028 || u == 0x2029;
        if (!escaped)
            out += c;
        else if (u < 0x100)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// "toolbar=yes" or "toolbar=no" by a bit of the open style.
QString feature(const char *name, quint16 style, quint16 bit)
{
    // For example, name "status", bit 8 and style 10 (bits 2 and 8) give 10 & 8, which is nonzero,
    // so the result is "status=yes".
    return QLatin1String(name) + ((style & bit) ? QLatin1String("=yes") : QLatin1String("=no"));
}

} // namespace

QString LinkPageScript(const CLinkCell &link, const QString &address)
{
    const QString quoted = scriptString(address);
    const quint16 style = link.m_nOpenIEStyle;
    if (link.m_nOpenIEType == 0) {
        // The position is written only when one of the four values is nonzero. Otherwise its entry
        // in the list is an empty string.
        const bool placed = link.m_nIETop || link.m_nIELeft || link.m_nIEWidth || link.m_nIEHeight;
        const QString position = placed ? QStringLiteral("top=%1,left=%2,width=%3,height=%4")
                                              .arg(link.m_nIETop)
                                              .arg(link.m_nIELeft)
                                              .arg(link.m_nIEWidth)
                                              .arg(link.m_nIEHeight)
                                        : QString();
        const QStringList features = {feature("toolbar", style, 2),    feature("status", style, 8),
                                      feature("scrollbars", style, 32), feature("resizable", style, 64),
                                      feature("menubar", style, 16),    feature("location", style, 4),
                                      position};
        return QStringLiteral("window.open('") + quoted + QStringLiteral("','childWin','") + features.join(u',')
               + QStringLiteral("');");
    }
    if (link.m_nOpenIEType == 1) {
        // The dialog is given a size only when the width or the height is nonzero, and both are
        // then written as pixels. For example, 400 and 0 give dialogWidth=400px;dialogHeight=0px.
        const QString features = link.m_nIEWidth || link.m_nIEHeight
            ? QStringLiteral("dialogWidth=%1px;dialogHeight=%2px;center=yes;help=no;status=no").arg(link.m_nIEWidth).arg(link.m_nIEHeight)
            : QStringLiteral("center=yes;help=no;status=no");
        return QStringLiteral("childWin = window.showModalDialog('") + quoted + QStringLiteral("','window','") + features
               + QStringLiteral("');");
    }
    return {};
}

} // namespace vorlyn
