/*
 * Names the report sections and fixes their write and read orders, and provides the text helpers
 * the encoder and reader share. Those helpers cut GBK texts to a byte cap, format and parse the
 * "row:col;" link-node text, build the combo-box markup text, and group per-cell fonts into
 * CellFont2 blocks. The read order differs from the write order: it adds the older CellFont
 * section and moves CellControl before CellImage and CellChart before CellMask.
 */
#include "reportcontrol/grid/file/ReportFileRecords.h"

#include "platform/text/Number.h"

#include <QHash>

#include <cstring>

namespace vorlyn {

CellPropertyRecord CellPropertyRecord::ownCell(int row, int col)
{
    CellPropertyRecord r;
    r.masterRow = quint16(row);
    r.masterCol = quint16(col);
    return r;
}

namespace {

constexpr ReportSectionName kTableProperty{ReportSection::TableProperty, "TableProperty", "StreamTableProperty"};
constexpr ReportSectionName kCellsProperty{ReportSection::CellsProperty, "CellsProperty", "StreamCellsProperty"};
constexpr ReportSectionName kCellsType{ReportSection::CellsType, "CellsType", "StreamCellsType"};
constexpr ReportSectionName kCellsRowHeight{ReportSection::CellsRowHeight, "CellsRowHeight", "StreamCellsRowHeight"};
constexpr ReportSectionName kCellsColWidth{ReportSection::CellsColWidth, "CellsColWidth", "StreamCellsColWidth"};
constexpr ReportSectionName kCellText{ReportSection::CellText, "CellText", "streamCellText"};
constexpr ReportSectionName kCellFont{ReportSection::CellFont, "CellFont", "streamCellFont"};
constexpr ReportSectionName kCellFont2{ReportSection::CellFont2, "CellFont2", "streamCellFont2"};
constexpr ReportSectionName kCellLine{ReportSection::CellLine, "CellLine", "streamCellLine"};
constexpr ReportSectionName kCellFormula{ReportSection::CellFormula, "CellFormula", "streamCellFormula"};
constexpr ReportSectionName kCellScript{ReportSection::CellScript, "CellScript", "streamCellScript"};
constexpr ReportSectionName kCellLinkNode{ReportSection::CellLinkNode, "CellLinkNode", "streamCellLinkNode"};
constexpr ReportSectionName kCellImage{ReportSection::CellImage, "CellImage", "streamCellImage"};
constexpr ReportSectionName kCellMask{ReportSection::CellMask, "CellMask", "streamCellMask"};
constexpr ReportSectionName kCellField{ReportSection::CellField, "CellField", "streamCellField"};
constexpr ReportSectionName kCellControl{ReportSection::CellControl, "CellControl", "streamCellControl"};
constexpr ReportSectionName kCellChart{ReportSection::CellChart, "CellChart", "streamCellChart"};
constexpr ReportSectionName kCellAlias{ReportSection::CellAlias, "CellAlias", "streamCellAlias"};
constexpr ReportSectionName kCellVoField{ReportSection::CellVoField, "CellVoField", "streamCellVoField"};
constexpr ReportSectionName kComboBoxData{ReportSection::CellInComboBoxData, "CellInComboBoxData", "streamComboBoxData"};
constexpr ReportSectionName kNotPrintCell{ReportSection::NotPrintCell, "NotPrintCell", "streamNotPrintCell"};
constexpr ReportSectionName kPropertyFormat{ReportSection::CellsPropertyFormat, "CellsPropertyFormat", "StreamCellsPropertyFormat"};
constexpr ReportSectionName kCellsURL{ReportSection::CellsURL, "CellsURL", "StreamCellsURL"};
constexpr ReportSectionName kGroup{ReportSection::Group, "Group", "StreamGroup"};
constexpr ReportSectionName kMultiRows{ReportSection::MultiRows, "MultiRows", "StreamMultiRows"};

} // namespace

// Follows the order in which encodeReportSections adds its sections.
const std::array<ReportSectionName, 24> kReportWriteOrder = {
    kTableProperty, kCellsProperty, kCellsType, kCellsRowHeight, kCellsColWidth, kCellText, kCellFont2, kCellLine,
    kCellFormula, kCellScript, kCellLinkNode, kCellImage, kCellMask, kCellField, kCellControl, kCellChart,
    kCellAlias, kCellVoField, kComboBoxData, kNotPrintCell, kPropertyFormat, kCellsURL, kGroup, kMultiRows,
};

const std::array<ReportSectionName, 25> kReportReadOrder = {
    kTableProperty, kCellsProperty, kCellsType, kCellsRowHeight, kCellsColWidth, kCellText, kCellFont,
    kCellFont2, kCellLine, kCellFormula, kCellScript, kCellLinkNode, kCellControl, kCellImage, kCellChart,
    kCellMask, kCellField, kCellAlias, kCellVoField, kComboBoxData, kNotPrintCell, kPropertyFormat, kCellsURL,
    kGroup, kMultiRows,
};

// The read order holds all 25 sections, so the linear search finds every value of ReportSection.
const ReportSectionName &reportSectionName(ReportSection section)
{
    for (const ReportSectionName &name : kReportReadOrder)
        if (name.section == section)
            return name;
    return kReportReadOrder.front(); // unreachable: every section is in the read order
}

// A text within the cap is returned unchanged. Otherwise the text is walked character by
// character, treating a byte 0x81–0xFE followed by a byte of at least 0x40 (other than 0x7F and
// 0xFF) as one two-byte character. The cut is made before the first character that would cross the
// cap. For example, with cap 2, "a" followed by a pair gives n = 1; the pair would need n = 3 > 2,
// so only "a" is kept.
QByteArray fitText(const QByteArray &text, int cap)
{
    if (text.size() <= cap)
        return text;
    int n = 0;
    while (n < cap) {
        const bool pair = quint8(text[n]) >= 0x81 && quint8(text[n]) <= 0xFE && n + 1 < text.size()
                          && quint8(text[n + 1]) >= 0x40 && quint8(text[n + 1]) != 0x7F && quint8(text[n + 1]) != 0xFF;
        const int step = pair ? 2 : 1;
        if (n + step > cap)
            break;
        n += step;
    }
    return text.left(n);
}

// Nodes {(2,3),(4,1)} give "2:3;4:1;". Each node ends with ';', so parseLinkNodes reads every one
// back.
QByteArray formatLinkNodes(const std::vector<CellAddress> &nodes)
{
    QByteArray text;
    for (const CellAddress &node : nodes)
        text += QByteArray::number(node.row) + ':' + QByteArray::number(node.col) + ';';
    return text;
}

// Scans piece by piece, from start to each ';'. A piece is used only when its first ':' lies after
// its first byte and before the ';'. Reading "2:3;:5;7:1" keeps (2,3), skips ":5", and ignores
// "7:1" because no ';' ends it. Pairs outside rows x cols are dropped.
std::vector<CellAddress> parseLinkNodes(const QByteArray &text, int rows, int cols)
{
    std::vector<CellAddress> nodes;
    qsizetype start = 0;
    for (qsizetype semicolon = text.indexOf(';'); semicolon >= 0; start = semicolon + 1, semicolon = text.indexOf(';', start)) {
        const qsizetype colon = text.indexOf(':', start);
        if (colon <= start || colon >= semicolon)
            continue;
        const char *base = text.constData();
        const qint64 row = text::leadingInteger(QByteArrayView(base + start, base + colon));
        const qint64 col = text::leadingInteger(QByteArrayView(base + colon + 1, base + semicolon));
        if (row >= 0 && row < rows && col >= 0 && col < cols)
            nodes.push_back({qint32(row), qint32(col)});
    }
    return nodes;
}

// Each row writes exactly columnCount cells tagged by column number. A short row is padded with
// empty cells, and a longer one is cut. Alias "A", 2 columns, hidden -1 and one row {"x"} give
// <COMBOBOX><CELL><CELLALIAS>A</CELLALIAS><COLCOUNT>2</COLCOUNT><HIDECOL>-1</HIDECOL><ROW><0>x</0><1></1></ROW></CELL></COMBOBOX>.
QByteArray buildComboBoxText(const std::vector<ComboListText> &lists)
{
    QByteArray text("<COMBOBOX>");
    for (const ComboListText &list : lists) {
        text += "<CELL><CELLALIAS>" + list.alias + "</CELLALIAS>";
        text += "<COLCOUNT>" + QByteArray::number(list.columnCount) + "</COLCOUNT>";
        text += "<HIDECOL>" + QByteArray::number(list.hiddenColumn) + "</HIDECOL>";
        for (const std::vector<QByteArray> &row : list.rows) {
            text += "<ROW>";
            for (int c = 0; c < list.columnCount; ++c) {
                const QByteArray tag = QByteArray::number(c);
                text += '<' + tag + '>' + (size_t(c) < row.size() ? row[size_t(c)] : QByteArray()) + "</" + tag + '>';
            }
            text += "</ROW>";
        }
        text += "</CELL>";
    }
    text += "</COMBOBOX>";
    return text;
}

std::vector<FontBlock> groupFontBlocks(const std::vector<CellFontUse> &uses)
{
    std::vector<FontBlock> blocks;
    // Maps each distinct font-and-colour key to its index in blocks, so a repeated font joins the
    // block created on its first use.
    QHash<QByteArray, size_t> blockOf; // the 60 font bytes and the colour
    for (const CellFontUse &use : uses) {
        // The key is the raw bytes of the font record followed by the raw bytes of the colour, so
        // two uses share a block only when both match byte for byte.
        QByteArray key(reinterpret_cast<const char *>(&use.font), sizeof use.font);
        key.append(reinterpret_cast<const char *>(&use.textColor), sizeof use.textColor);
        auto it = blockOf.constFind(key);
        if (it == blockOf.constEnd()) {
            it = blockOf.insert(key, blocks.size());
            blocks.push_back(FontBlock{use.font, use.textColor, {}});
        }
        blocks[*it].cells.push_back(use.cell);
    }
    return blocks;
}

} // namespace vorlyn
