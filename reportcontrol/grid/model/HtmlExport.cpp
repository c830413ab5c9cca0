#include "reportcontrol/grid/model/HtmlExport.h"

#include "reportcontrol/grid/model/CellTable.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vorlyn {

namespace {

constexpr qsizetype kPieceBytes = 2000;

// The page is written piece by piece into room the byte array makes at its end, rather than by a
// call of the byte array's own append for each piece: a listing's page has millions of pieces.
char *room(QByteArray &out, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n);
    return out.data() + at;
}

void put(QByteArray &out, const char *bytes, qsizetype n)
{
    if (n > 0) // an empty piece may have no bytes at all to point at
        std::memcpy(room(out, n), bytes, size_t(n));
}

template <size_t N> void put(QByteArray &out, const char (&text)[N]) { put(out, text, qsizetype(N - 1)); }

void put(QByteArray &out, QByteArrayView bytes) { put(out, bytes.data(), bytes.size()); }

void appendNumber(QByteArray &out, qint64 n)
{
    char digits[24];
    put(out, digits, std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
}

void appendColour(QByteArray &out, Colorref c)
{
    static const char digits[] = "0123456789abcdef";
    char *p = room(out, 6);
    for (const quint8 v : {redOf(c), greenOf(c), blueOf(c)}) {
        *p++ = digits[v >> 4];
        *p++ = digits[v & 0x0F];
    }
}

// ` bgcolor="#rrggbb"`
void appendBackground(QByteArray &out, Colorref c)
{
    put(out, " bgcolor=\"#");
    appendColour(out, c);
    put(out, "\"");
}

bool isMarkup(char ch) { return ch == '<' || ch == '>' || ch == '&' || ch == '\'' || ch == '"'; }

// GBK bytes with the characters that would open markup or an entity, or close the quoted attribute
// a face name sits in, written as entities.
void appendEscapedBytes(QByteArray &out, QByteArrayView bytes)
{
    if (std::none_of(bytes.begin(), bytes.end(), isMarkup)) {
        put(out, bytes);
        return;
    }
    for (const char ch : bytes) {
        switch (ch) {
        case '<': put(out, "&lt;"); break;
        case '>': put(out, "&gt;"); break;
        case '&': put(out, "&amp;"); break;
        case '\'': put(out, "&#39;"); break;
        case '"': put(out, "&quot;"); break;
        default: *room(out, 1) = ch;
        }
    }
}

// A text as escaped GBK bytes. A text of ASCII alone (numbers, codes) is its own GBK: it is taken
// as it stands, without the code page's conversion.
void appendEscaped(QByteArray &out, const QString &text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (!ascii) {
        appendEscapedBytes(out, text::toGbk(text));
        return;
    }
    char bytes[64];
    if (text.size() > qsizetype(sizeof bytes)) {
        appendEscapedBytes(out, text.toLatin1());
        return;
    }
    std::transform(text.begin(), text.end(), bytes, [](QChar ch) { return char(ch.unicode()); });
    appendEscapedBytes(out, QByteArrayView(bytes, text.size()));
}

// A face name as a CSS string, of the characters a face name holds (letters, digits, spaces and
// "-_.@"): anything else could end the string or the declaration and add properties of its own,
// such as a background fetched from an address when the page is opened.
void appendFaceName(QByteArray &out, const QString &face)
{
    QString kept;
    for (const QChar ch : face)
        if (ch.isLetterOrNumber() || ch == u' ' || ch == u'-' || ch == u'_' || ch == u'.' || ch == u'@')
            kept += ch;
    if (kept.isEmpty())
        return;
    put(out, "\"");
    put(out, text::toGbk(kept));
    put(out, "\"");
}

// A picture's file extension as it may appear in a file name: letters and digits only, so a stored
// tag can never reach outside the Images folder.
QString imageExtension(const QByteArray &tag)
{
    QString ext;
    for (const char ch : tag)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
            ext += QLatin1Char(ch);
    return ext;
}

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

// What the cells of a page share: the row's height as text, and the alignment the cell before
// had (a cell of an unknown code keeps it).
struct RowWriting {
    char height[16];
    qsizetype heightSize = 0;
    QByteArrayView align = "", valign = "";
};

void appendCell(const CellTable &table, const TableCell &cell, QByteArray &out, RowWriting &row)
{
    qint64 width = 0;
    for (int c = cell.m_nMasterCol; c <= cell.areaLastCol(); ++c)
        width += std::max(table.colWidth(c), 0);
    char widthText[24];
    const qsizetype widthSize = std::to_chars(widthText, widthText + sizeof widthText, width).ptr - widthText;
    const QByteArrayView heightText(row.height, row.heightSize);

    switch (cell.horizontalAlign()) {
    case 0: row.align = "left"; break;
    case 1: row.align = "center"; break;
    case 2: row.align = "right"; break;
    default: break; // an unknown code keeps the previous cell's
    }
    switch (cell.verticalAlign()) {
    case 0: row.valign = "top"; break;
    case 1: row.valign = "center"; break;
    case 2: row.valign = "bottom"; break;
    default: break;
    }

    put(out, "<td width=\"");
    put(out, widthText, widthSize);
    put(out, "\" height=\"");
    put(out, heightText);
    put(out, "\" valign=\"");
    put(out, row.valign);
    put(out, "\" align=\"");
    put(out, row.align);
    put(out, "\" style=\"");
    if (cell.m_bRightLine) {
        put(out, "border-right-style: solid; border-right-width: ");
        appendNumber(out, cell.m_nRightLineWidth);
        put(out, ";");
    }
    put(out, " ");
    if (cell.m_bBottomLine) {
        put(out, "border-bottom-style: solid; border-bottom-width: ");
        appendNumber(out, cell.m_nBottomLineWidth);
        put(out, ";");
    }
    put(out, " padding: 0\" ");
    if (cell.m_nSpanCols > 0) {
        put(out, "colspan='");
        appendNumber(out, cell.m_nSpanCols + 1);
        put(out, "'");
    }
    put(out, " ");
    if (cell.m_nSpanRows > 0) {
        put(out, "rowspan='");
        appendNumber(out, cell.m_nSpanRows + 1);
        put(out, "'");
    }
    put(out, " ");
    if (cell.m_crBack != kNoBackground)
        appendBackground(out, cell.m_crBack);
    put(out, ">");

    put(out, "<span style='font-family:");
    int size = 10;
    bool bold = false;
    if (cell.m_pLogFont) {
        appendFaceName(out, cell.m_pLogFont->faceName());
        size = std::abs(cell.m_pLogFont->lfHeight) - 2;
        bold = cell.m_pLogFont->lfWeight == kWeightBold;
    }
    put(out, ";font-size:");
    appendNumber(out, size);
    if (bold)
        put(out, "pt; color:#");
    else
        put(out, "pt;color:#");
    appendColour(out, cell.m_crText);
    if (bold)
        put(out, ";font-weight:bold'>");
    else
        put(out, "'>");

    if (cell.m_nKind == CellKind::ImageNatural) {
        put(out, "<img border=\"0\" src=\"");
        const int index = imageIndexOf(table, cell);
        if (index >= 0) {
            put(out, "Images/voImage");
            appendNumber(out, index);
            put(out, ".");
            put(out, imageExtension(table.attachments().images[index].tag).toLatin1());
        }
        put(out, "\" width=\"");
        put(out, widthText, widthSize);
        put(out, "\" height=\"");
        put(out, heightText);
        put(out, "\">");
    } else if (cell.m_strText.isEmpty()) {
        put(out, "\xA1\xA1"); // the full-width blank
    } else {
        appendEscaped(out, cell.m_strText);
    }
    put(out, "</span></td>\r\n");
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
    rest.clear();
    RowWriting row;
    for (int r = table.fixedRowCount(); r < table.rowCount(); ++r) {
        const int height = table.rowHeight(r);
        row.heightSize = std::to_chars(row.height, row.height + sizeof row.height, height).ptr - row.height;
        put(rest, "<tr style='mso-height-source:userset;height:");
        appendNumber(rest, qint64(height) - 30);
        put(rest, "pt'>\r\n");
        for (int c = table.fixedColCount(); c < table.colCount(); ++c) {
            const TableCell *cell = table.cellAt(r, c);
            if (!cell || cell->m_bCovered)
                continue;
            appendCell(table, *cell, rest, row);
        }
        put(rest, "</tr>\r\n");
        if (out && rest.size() > kPieceBytes) {
            if (out->write(rest) != rest.size())
                return false;
            // The next piece is written into the same room.
            rest.resize(0);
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
    if (fileName.isEmpty())
        return false;
    QSaveFile page(fileName);
    if (!page.open(QIODevice::WriteOnly))
        return false;
    QByteArray rest;
    if (page.write(BuildHtmlHead(table)) < 0 || !BuildHtmlRows(table, &page, rest) || page.write(rest) < 0 ||
        page.write(BuildHtmlTail()) < 0) {
        page.cancelWriting();
        return false;
    }

    std::unique_lock lock(table.mutex());
    const QList<CellImageData> images = table.attachments().images;
    lock.unlock();
    if (!images.isEmpty()) {
        // Beside the page, whatever the process's current directory is; it is not changed.
        const QDir folder(QFileInfo(fileName).absoluteDir().filePath(QStringLiteral("Images")));
        if (!folder.mkpath(QStringLiteral("."))) {
            page.cancelWriting();
            return false;
        }
        for (int i = 0; i < images.size(); ++i) {
            QSaveFile picture(folder.filePath(QStringLiteral("voImage%1.%2").arg(i).arg(imageExtension(images[i].tag))));
            if (!picture.open(QIODevice::WriteOnly) || picture.write(images[i].bytes) != images[i].bytes.size() ||
                !picture.commit()) {
                page.cancelWriting();
                return false;
            }
        }
    }
    return page.commit();
}

} // namespace vorlyn
