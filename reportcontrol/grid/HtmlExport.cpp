/*
 * Renders a table as an HTML page in GBK bytes, made of a head, one row per body row, and a tail.
 * HtmlPage builds the whole page in memory. WriteHtmlFile streams the rows into a QSaveFile, then
 * writes each image attachment into an Images folder beside it. The page is committed only after
 * every picture has been written. Each builder takes the table's mutex for its own reads.
 */
#include "reportcontrol/grid/HtmlExport.h"

#include "reportcontrol/grid/CellTable.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace vorlyn {

namespace {

// Row markup is buffered until it passes this many bytes, then written to the device.
constexpr qsizetype kPieceBytes = 2000;
// A cell holding this colour gets no bgcolor attribute.
constexpr Colorref kNoBackground = 0xFF000000;

void appendNumber(QByteArray &out, qint64 n) { out += QByteArray::number(n); }

// For example, 0xA5 gives "a5".
void appendHex2(QByteArray &out, quint8 v)
{
    static const char digits[] = "0123456789abcdef";
    out += digits[v >> 4];
    out += digits[v & 0x0F];
}

void appendColour(QByteArray &out, Colorref c)
{
    // Always written red, green, blue, whatever order the Colorref stores them in.
    appendHex2(out, redOf(c));
    appendHex2(out, greenOf(c));
    appendHex2(out, blueOf(c));
}

// ` bgcolor="#rrggbb"`
void appendBackground(QByteArray &out, Colorref c)
{
    out += " bgcolor=\"#";
    appendColour(out, c);
    out += '"';
}

// GBK bytes of a text with the characters that would open markup or an entity, or close a quoted
// attribute, written as entities.
void appendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text::toGbk(text);
    // Text with nothing to escape is appended in one piece.
    if (std::none_of(bytes.begin(), bytes.end(), [](char ch) { return ch == '<' || ch == '>' || ch == '&' || ch == '\'' || ch == '"'; })) {
        out += bytes;
        return;
    }
    for (const char ch : bytes) {
        switch (ch) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&#39;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
}

// A face name as a CSS string, of the characters a face name holds (letters, digits, spaces and
// "-_.@"): anything else could end the string or the declaration and add properties of its own,
// such as a background fetched from an address when the page is opened.
void appendFaceName(QByteArray &out, const QString &face)
{
    // A face name such as "Arial;x:y" keeps only "Arialxy".
    QString kept;
    for (const QChar ch : face)
        if (ch.isLetterOrNumber() || ch == u' ' || ch == u'-' || ch == u'_' || ch == u'.' || ch == u'@')
            kept += ch;
    // When nothing is kept, no quotes are written and font-family is left empty.
    if (kept.isEmpty())
        return;
    out += '"';
    out += text::toGbk(kept);
    out += '"';
}

// A picture's file extension as it may appear in a file name: letters and digits only, so a stored
// tag can never reach outside the Images folder.
QString imageExtension(const QByteArray &tag)
{
    // A tag such as "../png" becomes "png".
    QString ext;
    for (const char ch : tag)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
            ext += QLatin1Char(ch);
    return ext;
}

// Finds the first image whose owning cell shares this cell's master position, with one linear scan
// per image cell; gives -1 when none matches.
int imageIndexOf(const CellTable &table, const TableCell &cell)
{
    const auto &images = table.attachments().images;
    for (int i = 0; i < images.size(); ++i) {
        const TableCell *owner = table.cellById(images[i].cell);
        if (owner && owner->m_nMasterRow == cell.m_nMasterRow && owner->m_nMasterCol == cell.m_nMasterCol)
            return i;
    }
    return -1;
}

void appendCell(const CellTable &table, const TableCell &cell, int row, QByteArray &out, QByteArray &align,
                QByteArray &valign)
{
    // The width covers every column of the merged area, and a -1 width counts as 0. Columns 60, 80
    // and -1 give 140.
    qint64 width = 0;
    for (int c = cell.m_nMasterCol; c <= cell.areaLastCol(); ++c)
        width += std::max(table.colWidth(c), 0);
    const QByteArray widthText = QByteArray::number(width);
    // Only this row's height is used, even when the cell spans several rows.
    const QByteArray heightText = QByteArray::number(table.rowHeight(row));

    // align and valign persist across cells within one BuildHtmlRows call, so an unknown code
    // repeats the last known value, or stays empty before the first one.
    switch (cell.horizontalAlign()) {
    case 0: align = "left"; break;
    case 1: align = "center"; break;
    case 2: align = "right"; break;
    default: break; // an unknown code keeps the previous cell's
    }
    switch (cell.verticalAlign()) {
    case 0: valign = "top"; break;
    case 1: valign = "center"; break;
    case 2: valign = "bottom"; break;
    default: break;
    }

    out += "<td width=\"";
    out += widthText;
    out += "\" height=\"";
    out += heightText;
    out += "\" valign=\"";
    out += valign;
    out += "\" align=\"";
    out += align;
    out += "\" style=\"";
    if (cell.m_bRightLine) {
        out += "border-right-style: solid; border-right-width: ";
        appendNumber(out, cell.m_nRightLineWidth);
        out += ';';
    }
    out += ' ';
    if (cell.m_bBottomLine) {
        out += "border-bottom-style: solid; border-bottom-width: ";
        appendNumber(out, cell.m_nBottomLineWidth);
        out += ';';
    }
    out += " padding: 0\" ";
    // m_nSpanCols counts the extra columns, so a span of 2 gives colspan 3.
    if (cell.m_nSpanCols > 0) {
        out += "colspan='";
        appendNumber(out, cell.m_nSpanCols + 1);
        out += '\'';
    }
    out += ' ';
    if (cell.m_nSpanRows > 0) {
        out += "rowspan='";
        appendNumber(out, cell.m_nSpanRows + 1);
        out += '\'';
    }
    out += ' ';
    if (cell.m_crBack != kNoBackground)
        appendBackground(out, cell.m_crBack);
    out += '>';

    out += "<span style='font-family:";
    // Without a font the size is 10. Otherwise it is |lfHeight| − 2, so lfHeight −16 gives 14pt.
    int size = 10;
    bool bold = false;
    if (cell.m_pLogFont) {
        appendFaceName(out, cell.m_pLogFont->faceName());
        size = std::abs(cell.m_pLogFont->lfHeight) - 2;
        // Bold only at exactly kWeightBold; other heavy weights are written as normal.
        bold = cell.m_pLogFont->lfWeight == kWeightBold;
    }
    out += ";font-size:";
    appendNumber(out, size);
    out += bold ? "pt; color:#" : "pt;color:#";
    appendColour(out, cell.m_crText);
    out += bold ? ";font-weight:bold'>" : "'>";

    // Only natural-size image cells get an img tag; every other kind writes its text.
    if (cell.m_nKind == CellKind::ImageNatural) {
        out += "<img border=\"0\" src=\"";
        const int index = imageIndexOf(table, cell);
        // Without a matching attachment, src stays empty.
        if (index >= 0) {
            out += "Images/voImage";
            appendNumber(out, index);
            out += '.';
            // This uses the same index and filtered extension as WriteHtmlFile's picture names, so
            // the link finds the file.
            out += imageExtension(table.attachments().images[index].tag).toLatin1();
        }
        out += "\" width=\"";
        out += widthText;
        out += "\" height=\"";
        out += heightText;
        out += "\">";
    } else if (cell.m_strText.isEmpty()) {
        out += "\xA1\xA1"; // the full-width blank
    } else {
        appendEscaped(out, cell.m_strText);
    }
    out += "</span></td>\r\n";
}

} // namespace

QByteArray BuildHtmlHead(const CellTable &table)
{
    std::lock_guard lock(table.mutex());
    QByteArray out;
    out += "<html>\r\n<head>\r\n";
    out += "<meta http-equiv='Content-Language' content='zh-cn'>\r\n";
    out += "<meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n";
    out += "<meta name='GENERATOR' content='Microsoft FrontPage 4.0'>\r\n";
    out += "<meta name='ProgId' content='FrontPage.Editor.Document'>\r\n";
    out += "<title>";
    out += text::toGbk(QStringLiteral("Vorlyn报表控件/插件生成HTML文件的通用模块"));
    out += "    ";
    out += text::toGbk(QStringLiteral("技术支持：店铺系统开发组"));
    out += "</title>\r\n</head>\r\n<body ";
    appendBackground(out, table.header().m_crBack);
    out += ">\r\n<div align='center'>\r\n<center>\r\n";
    out += "<table border=0 style='table-layout:fixed;width:";
    appendNumber(out, table.totalWidth());
    out += ";border-collapse:collapse;' cellspacing=\"0\" cellpadding=\"0\" bordercolor=\"#000000\">\r\n";
    return out;
}

QByteArray BuildHtmlTail() { return QByteArrayLiteral("</table>\r\n</center>\r\n</div>\r\n</body>\r\n</html>\r\n"); }

bool BuildHtmlRows(const CellTable &table, QIODevice *out, QByteArray &rest)
{
    std::lock_guard lock(table.mutex());
    // On return, rest holds the rows not yet written, and the caller must write them.
    rest.clear();
    QByteArray align, valign;
    // Ruler rows and columns are never exported.
    for (int r = table.fixedRowCount(); r < table.rowCount(); ++r) {
        rest += "<tr style='mso-height-source:userset;height:";
        appendNumber(rest, qint64(table.rowHeight(r)) - 30);
        rest += "pt'>\r\n";
        for (int c = table.fixedColCount(); c < table.colCount(); ++c) {
            const TableCell *cell = table.cellAt(r, c);
            // A covered cell is left out because its master's colspan or rowspan already fills its
            // place.
            if (!cell || cell->m_bCovered)
                continue;
            appendCell(table, *cell, r, rest, align, valign);
        }
        rest += "</tr>\r\n";
        // With no device, every row accumulates in rest.
        if (out && rest.size() > kPieceBytes) {
            // A short write returns false, and the lock is released on return.
            if (out->write(rest) != rest.size())
                return false;
            rest.clear();
        }
    }
    return true;
}

QByteArray HtmlPage(const CellTable &table)
{
    QByteArray rows;
    if (!BuildHtmlRows(table, nullptr, rows))
        return {};
    return BuildHtmlHead(table) + rows + BuildHtmlTail();
}

bool WriteHtmlFile(const CellTable &table, const QString &fileName)
{
    // An empty file name fails at once.
    if (fileName.isEmpty())
        return false;
    // QSaveFile writes to a temporary file, so nothing replaces fileName until commit().
    QSaveFile page(fileName);
    if (!page.open(QIODevice::WriteOnly))
        return false;
    QByteArray rest;
    // The order is head, the streamed rows, the leftover rows in rest, then the tail; any failure
    // cancels the page.
    if (page.write(BuildHtmlHead(table)) < 0 || !BuildHtmlRows(table, &page, rest) || page.write(rest) < 0 ||
        page.write(BuildHtmlTail()) < 0) {
        page.cancelWriting();
        return false;
    }

    // The images are copied under the lock, and the files are then written without holding it.
    std::unique_lock lock(table.mutex());
    const QList<CellImageData> images = table.attachments().images;
    lock.unlock();
    if (!images.isEmpty()) {
        // Beside the page, whatever the process's current directory is; it is not changed.
        const QDir folder(QFileInfo(fileName).absoluteDir().filePath(QStringLiteral("Images")));
        // mkpath(".") creates the Images folder along with any missing parents.
        if (!folder.mkpath(QStringLiteral("."))) {
            page.cancelWriting();
            return false;
        }
        for (int i = 0; i < images.size(); ++i) {
            QSaveFile picture(folder.filePath(QStringLiteral("voImage%1.%2").arg(i).arg(imageExtension(images[i].tag))));
            // Each picture is committed on its own, so pictures written before a failure remain on
            // disk while the page is cancelled.
            if (!picture.open(QIODevice::WriteOnly) || picture.write(images[i].bytes) != images[i].bytes.size() ||
                !picture.commit()) {
                page.cancelWriting();
                return false;
            }
        }
    }
    // The page commits last, so it appears only once all its pictures exist.
    return page.commit();
}

} // namespace vorlyn
