/*
 * Tests the codec for report files. encodeReportSections turns a ReportFileData into one byte
 * stream per section, and decodeReportSections reads the streams back, noting rejected input in
 * problems or throwing ReportFileError. writeReportFile and readReportFile, and their memory
 * versions, store the streams as storage/stream pairs; the external gsf tool must list the same
 * pairs. The layout tests read little-endian fields at fixed offsets from each section. The reader
 * tests feed it short, damaged, oversized and self-contradicting streams. Helper tests cover
 * link-node text and grouping font blocks.
 */
#include "reportcontrol/grid/file/ReportFile.h"

#include "platform/text/Gbk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace vorlyn;

namespace {

// Text fields are stored as GBK bytes. The tests write their literals in UTF-8 and convert them
// here.
QByteArray gbkOf(const char *utf8)
{
    return text::toGbk(QString::fromUtf8(utf8));
}

// Starts from the defaults of InitCellLogFont and changes only the weight. The layout test expects
// 700 at the weight's offset in CellFont2.
CellFontRecord boldFont()
{
    CellFontRecord f;
    InitCellLogFont(f);
    f.lfWeight = kWeightBold;
    return f;
}

// A table of 3 rows and 3 columns (2 x 2 body cells) with one record in every section.
ReportFileData smallTable()
{
    // With 3 rows and 3 columns, the body holds the 2 x 2 cells (1,1) to (2,2). Row 0 and column 0
    // carry no cell records.
    ReportFileData d;
    d.header.m_nRows = 3;
    d.header.m_nCols = 3;
    d.header.m_bMultiSelect = 0;
    d.header.m_bFixedCellSelect = 0;
    // Five bytes long, so the header's script length is 5 and TableProperty is 142 + 5 bytes.
    d.tableScript = "Sub A";
    CellPropertyRecord master = CellPropertyRecord::ownCell(1, 1);
    // A span counts cells beyond the master, so spanCols 1 merges (1,1) with (1,2). The covered
    // copy keeps the master's address (1,1).
    master.spanCols = 1;
    CellPropertyRecord covered = master;
    covered.covered = 1;
    CellPropertyRecord fixed = CellPropertyRecord::ownCell(2, 1);
    fixed.fixed = 1;
    fixed.back = 0x00FF00;
    fixed.align = 0x0102;
    // Cell records run row by row: (1,1), (1,2), (2,1), (2,2).
    d.cells = {master, covered, fixed, CellPropertyRecord::ownCell(2, 2)};
    d.kinds = {{{2, 2}, 101}};
    d.rowHeights = {20, 24, 30};
    d.colWidths = {40, 80, 100};
    d.texts = {{{1, 1}, gbkOf("总计")}};
    d.fonts = {FontBlock{boldFont(), 0x0000FF, {{1, 1}, {2, 2}}}};
    d.lines = {{{2, 1}, 2, 1, 0, 0x123456}};
    d.formulas = {{{2, 2}, "B1+1"}};
    d.scripts = {{{2, 1}, "MsgBox 1"}};
    // formatLinkNodes gives "2:2;", whose length of 4 the layout test checks.
    d.linkNodes = {{{1, 2}, formatLinkNodes({{2, 2}})}};
    // Six image bytes, with a zero byte inside them, and a five-byte file name. Both counts show
    // up in the image record's size.
    d.images = {{{2, 1}, "bmp", 402, QByteArray("BM\x00\x01\x02\x03", 6), "a.bmp"}};
    d.masks = {{{2, 2}, "##.##"}};
    d.fields = {{{2, 2}, "qty"}};
    d.controls = {{{2, 2}, 1, 2, 3, 4, "OK", "Beep"}};
    d.charts = {{{1, 1}, 301, {{{2, 2}, 0xFF, 2.5, "x"}}}};
    d.aliases = {{{1, 1}, "TOTAL", ""}};
    d.fieldLinks = FieldLinksSection{2, 1, 2, 2, 1, "Provider=Microsoft.Jet.OLEDB.4.0", "select * from t",
                                     {{1, "NAME", "", gbkOf("名称")}}};
    d.comboBoxData = buildComboBoxText({{"TOTAL", 2, 1, {{"a", "1"}, {"b"}}}});
    d.notPrinted = {{2, 2}};
    d.formatParams = {{{2, 2}, 2}};
    d.urls = {{{2, 1}, 1, 0xFF, 10, 20, 300, 400, "http://x", "", "s"}};
    d.group = GroupRecord{2, 2, 2, 2, 0, 0, 1, 0, 0, 0};
    d.multiRows = MultiRowsRecord{1, 2, 0, 1, 0, 0, 0, "c", "t"};
    return d;
}

// Collects the encoder's pairs into a map keyed by section. Comparisons therefore ignore the order
// in which the sections come out.
std::map<ReportSection, QByteArray> sections(const ReportFileData &d)
{
    std::map<ReportSection, QByteArray> out;
    for (const auto &[section, bytes] : encodeReportSections(d))
        out[section] = bytes;
    return out;
}

// Reads width bytes little-endian from the highest byte down. For example, bytes 02 00 at the
// offset give 2. There is no bounds check, so callers make sure offset + width fits first.
quint64 le(const QByteArray &bytes, int offset, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes[offset + i]);
    return v;
}

// Comparing the encoded bytes catches any difference. The per-field checks after it show which
// field differs.
void expectSame(const ReportFileData &a, const ReportFileData &b)
{
    EXPECT_EQ(sections(a), sections(b)); // the header and every record, byte for byte
    EXPECT_EQ(a.tableScript, b.tableScript);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_EQ(a.rowHeights, b.rowHeights);
    EXPECT_EQ(a.colWidths, b.colWidths);
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.fonts, b.fonts);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.formulas, b.formulas);
    EXPECT_EQ(a.scripts, b.scripts);
    EXPECT_EQ(a.linkNodes, b.linkNodes);
    EXPECT_EQ(a.images, b.images);
    EXPECT_EQ(a.masks, b.masks);
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.controls, b.controls);
    EXPECT_EQ(a.charts, b.charts);
    EXPECT_EQ(a.aliases, b.aliases);
    EXPECT_EQ(a.fieldLinks, b.fieldLinks);
    EXPECT_EQ(a.comboBoxData, b.comboBoxData);
    EXPECT_EQ(a.notPrinted, b.notPrinted);
    EXPECT_EQ(a.formatParams, b.formatParams);
    EXPECT_EQ(a.urls, b.urls);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.multiRows, b.multiRows);
}

// The streams `gsf list` shows, as "storage/stream" lines in name order.
std::string gsfListing(const QString &path)
{
    QProcess gsf;
    gsf.start(QStringLiteral("gsf"), {QStringLiteral("list"), path});
    gsf.waitForFinished();
    // A failed run reports the tool's error output with the test failure.
    EXPECT_EQ(gsf.exitCode(), 0) << gsf.readAllStandardError().constData();
    QStringList entries;
    for (const QString &line : QString::fromUtf8(gsf.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1Char('f')))
            entries << line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
    entries.sort();
    return entries.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Every section gets one record from smallTable, so each section's layout is checked at its own
// offsets.
TEST(ReportFileLayout, RecordsOfASmallTableByOffset)
{
    const auto s = sections(smallTable());
    struct Field { ReportSection section; int offset; int width; quint64 value; } fields[] = {
        // TableProperty: the 142-byte header, then the script
        {ReportSection::TableProperty, 0, 2, 3},          // m_nRows
        {ReportSection::TableProperty, 2, 2, 3},          // m_nCols
        {ReportSection::TableProperty, 8, 2, 1},          // m_nLineWidth
        {ReportSection::TableProperty, 10, 4, 0},         // m_crLine
        {ReportSection::TableProperty, 14, 4, 0},         // reserved
        {ReportSection::TableProperty, 45, 2, 5},         // m_nScriptLength
        {ReportSection::TableProperty, 47, 4, 0xFFFFFF},  // m_crBack
        {ReportSection::TableProperty, 51, 4, 0xE5CCCECB}, // "宋体" in GBK: CB CE CC E5
        {ReportSection::TableProperty, 55, 1, 0},
        {ReportSection::TableProperty, 75, 2, 14},        // m_nFontHeight
        {ReportSection::TableProperty, 77, 1, 0},         // m_bFontBold
        {ReportSection::TableProperty, 78, 2, 2002},      // m_dateFirst
        {ReportSection::TableProperty, 80, 2, 12},
        {ReportSection::TableProperty, 82, 2, 31},
        {ReportSection::TableProperty, 84, 2, 2002},      // m_dateSecond
        {ReportSection::TableProperty, 88, 2, 1},
        {ReportSection::TableProperty, 120, 4, 1},        // m_bHeaderSelect
        {ReportSection::TableProperty, 124, 4, 0},        // m_bMultiSelect
        {ReportSection::TableProperty, 128, 4, 1},        // m_bKeepFlag
        {ReportSection::TableProperty, 132, 4, 1},        // m_bPrintCellBackColor
        {ReportSection::TableProperty, 136, 4, 0},        // m_bFixedCellSelect
        {ReportSection::TableProperty, 140, 2, 3},        // m_nVersion
        {ReportSection::TableProperty, 142, 4, 0x20627553}, // "Sub A"
        // CellsProperty: the second record, the covered cell of the merge
        {ReportSection::CellsProperty, 18, 2, 1},  // m_nMasterRow
        {ReportSection::CellsProperty, 20, 2, 1},  // m_nMasterCol
        {ReportSection::CellsProperty, 22, 2, 0},  // m_nSpanRows
        {ReportSection::CellsProperty, 24, 2, 1},  // m_nSpanCols
        {ReportSection::CellsProperty, 26, 1, 1},  // m_bCovered
        {ReportSection::CellsProperty, 27, 1, 0},  // m_bFixed
        {ReportSection::CellsProperty, 28, 1, 1},  // m_bBottomLine
        {ReportSection::CellsProperty, 29, 1, 1},  // m_bRightLine
        {ReportSection::CellsProperty, 30, 4, 0xFFFFFF},
        {ReportSection::CellsProperty, 36 + 9, 1, 1},        // third record: fixed
        {ReportSection::CellsProperty, 36 + 12, 4, 0x00FF00}, // its back colour
        {ReportSection::CellsProperty, 36 + 16, 2, 0x0102},   // its alignment
        {ReportSection::CellsType, 0, 4, 2},
        {ReportSection::CellsType, 4, 4, 2},
        {ReportSection::CellsType, 8, 4, 101},
        {ReportSection::CellsRowHeight, 4, 4, 24},
        {ReportSection::CellsColWidth, 8, 4, 100},
        {ReportSection::CellText, 0, 4, 1},
        {ReportSection::CellText, 4, 4, 1},
        {ReportSection::CellText, 8, 4, 4},  // "总计" is four GBK bytes
        // CellFont2: the LOGFONT, the colour, the count, zero, the cells
        {ReportSection::CellFont2, 0, 4, 14},   // height
        {ReportSection::CellFont2, 16, 4, 700}, // weight
        {ReportSection::CellFont2, 23, 1, 134}, // character set
        {ReportSection::CellFont2, 28, 4, 0xE5CCCECB},
        {ReportSection::CellFont2, 60, 4, 0x0000FF},
        {ReportSection::CellFont2, 64, 2, 2},
        {ReportSection::CellFont2, 66, 2, 0},
        {ReportSection::CellFont2, 68, 4, 0x00010001}, // (1, 1)
        {ReportSection::CellFont2, 72, 4, 0x00020002}, // (2, 2)
        {ReportSection::CellLine, 0, 4, 0x00010002},   // row 2, column 1
        {ReportSection::CellLine, 4, 2, 2},
        {ReportSection::CellLine, 6, 2, 1},
        {ReportSection::CellLine, 12, 4, 0x123456},
        {ReportSection::CellLinkNode, 8, 4, 4},        // "2:2;"
        {ReportSection::CellImage, 8, 4, 0x00706D62},  // "bmp" and its zero
        {ReportSection::CellImage, 12, 4, 402},
        {ReportSection::CellImage, 16, 4, 6},
        {ReportSection::CellImage, 26, 4, 5},          // the file name's count
        {ReportSection::CellControl, 0, 4, 0x00020002},
        {ReportSection::CellControl, 4, 2, 1},         // top
        {ReportSection::CellControl, 6, 2, 2},         // left
        {ReportSection::CellControl, 8, 2, 3},         // height
        {ReportSection::CellControl, 10, 2, 4},        // width
        {ReportSection::CellControl, 12, 4, 0},        // reserved
        {ReportSection::CellControl, 36, 2, 0x4B4F},   // "OK"
        {ReportSection::CellControl, 38, 1, 0},
        {ReportSection::CellControl, 56, 2, 4},        // script length
        {ReportSection::CellChart, 4, 2, 301},
        {ReportSection::CellChart, 6, 4, 0},           // chart text 1, empty
        {ReportSection::CellChart, 46, 2, 0},          // index of the last point
        {ReportSection::CellChart, 48, 4, 0x00020002}, // the point's data cell
        {ReportSection::CellChart, 52, 4, 0xFF},
        {ReportSection::CellChart, 56, 8, 0x4004000000000000}, // 2.5
        {ReportSection::CellChart, 64, 1, 'x'},
        {ReportSection::CellAlias, 8, 4, 5},
        {ReportSection::CellAlias, 17, 4, 0},          // empty description
        {ReportSection::CellVoField, 0, 4, 2},         // record range
        {ReportSection::CellVoField, 4, 4, 1},
        {ReportSection::CellVoField, 8, 4, 2},
        {ReportSection::CellVoField, 12, 4, 2},
        {ReportSection::CellVoField, 16, 1, 1},        // DatabaseActive
        {ReportSection::CellVoField, 17, 4, 32},       // the connection string's count
        {ReportSection::NotPrintCell, 0, 4, 2},
        {ReportSection::CellsPropertyFormat, 8, 4, 2},
        {ReportSection::CellsURL, 4, 2, 1},            // open type
        {ReportSection::CellsURL, 6, 2, 0xFF},         // open style
        {ReportSection::CellsURL, 12, 2, 300},
        {ReportSection::CellsURL, 16, 2, 8},           // address length
        {ReportSection::CellsURL, 18, 2, 0},           // tip length
        {ReportSection::CellsURL, 20, 2, 1},           // script length
        {ReportSection::CellsURL, 22, 1, 'h'},
        {ReportSection::Group, 6, 2, 2},
        {ReportSection::Group, 10, 1, 1},              // print flag
        {ReportSection::MultiRows, 2, 2, 2},
        {ReportSection::MultiRows, 5, 1, 1},           // print flag
        {ReportSection::MultiRows, 10, 4, 1},          // the connection string's count
    };
    // The ASSERT stops the loop before le could read past the end of a section that came out
    // short.
    for (const Field &f : fields) {
        const QByteArray &bytes = s.at(f.section);
        ASSERT_LE(f.offset + f.width, bytes.size()) << reportSectionName(f.section).storage << " @" << f.offset;
        EXPECT_EQ(le(bytes, f.offset, f.width), f.value) << reportSectionName(f.section).storage << " @" << f.offset;
    }
    // CellsProperty uses 18 bytes per body cell, 4 cells in all. CellFont2 has a 68-byte head and
    // then 4 bytes per cell. Each text-bearing section adds its texts' byte counts to a fixed
    // head.
    struct Size { ReportSection section; int bytes; } sizes[] = {
        {ReportSection::TableProperty, 142 + 5},
        {ReportSection::CellsProperty, 4 * 18},
        {ReportSection::CellsType, 12},
        {ReportSection::CellsRowHeight, 3 * 4},
        {ReportSection::CellsColWidth, 3 * 4},
        {ReportSection::CellText, 12 + 4},
        {ReportSection::CellFont2, 68 + 2 * 4},
        {ReportSection::CellLine, 16},
        {ReportSection::CellImage, 20 + 6 + 4 + 5},
        {ReportSection::CellControl, 58 + 4},
        {ReportSection::CellChart, 48 + 36},
        {ReportSection::CellAlias, 8 + 4 + 5 + 4},
        {ReportSection::CellVoField, 17 + 4 + 32 + 4 + 15 + 4 + 4 + 4 + 4 + 4 + 4},
        {ReportSection::NotPrintCell, 8},
        {ReportSection::CellsPropertyFormat, 12},
        {ReportSection::CellsURL, 22 + 8 + 1},
        {ReportSection::Group, 15},
        {ReportSection::MultiRows, 10 + 4 + 1 + 4 + 1},
    };
    for (const Size &z : sizes)
        EXPECT_EQ(s.at(z.section).size(), z.bytes) << reportSectionName(z.section).storage;
    // The first four bytes of the section are skipped. The rest is the combo box list as tagged
    // text, and a missing value in a row is written as an empty element.
    EXPECT_EQ(s.at(ReportSection::CellInComboBoxData).mid(4),
              "<COMBOBOX><CELL><CELLALIAS>TOTAL</CELLALIAS><COLCOUNT>2</COLCOUNT><HIDECOL>1</HIDECOL>"
              "<ROW><0>a</0><1>1</1></ROW><ROW><0>b</0><1></1></ROW></CELL></COMBOBOX>");
    // smallTable fills every list, so all sections are written except the older CellFont, which is
    // left out.
    EXPECT_EQ(s.size(), 24u); // every section but the older CellFont
}

TEST(ReportFileLayout, EverySectionReadsBackAndOtherReadersSeeTheStorages)
{
    // The file goes into a temporary directory, which is removed with it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.vO"));
    const ReportFileData written = smallTable();
    writeReportFile(path, written);
    const ReportFileData read = readReportFile(path);
    // A clean read reports no problems. The joined list is printed if it does.
    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join(QLatin1Char('\n')).toStdString();
    expectSame(written, read);
    // The stored link text must parse back to the one node (2,2) within the table's bounds.
    EXPECT_EQ(parseLinkNodes(read.linkNodes[0].text, read.rows(), read.cols()), (std::vector<CellAddress>{{2, 2}}));

    QStringList expected;
    // The storage/stream names in write order must be exactly what the outside tool finds in the
    // file.
    for (const ReportSectionName &name : kReportWriteOrder)
        expected << QStringLiteral("%1/%2").arg(QLatin1String(name.storage), QLatin1String(name.stream));
    expected.sort();
    EXPECT_EQ(gsfListing(path), expected.join(QLatin1Char('\n')).toStdString());
}

TEST(ReportFileLayout, AnEmptyTableHasFiveSections)
{
    // No lists are filled, so only the header, the cell records, the two size sections and an
    // empty CellsPropertyFormat come out.
    ReportFileData d;
    d.header.m_nRows = 20;
    d.header.m_nCols = 10;
    const auto s = sections(d);
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(s.at(ReportSection::TableProperty).size(), 142);
    // The body is 19 x 9 cells because row 0 and column 0 are left out, at 18 bytes each.
    EXPECT_EQ(s.at(ReportSection::CellsProperty).size(), 19 * 9 * 18);
    EXPECT_EQ(s.at(ReportSection::CellsRowHeight).size(), 20 * 4);
    EXPECT_EQ(s.at(ReportSection::CellsColWidth).size(), 10 * 4);
    EXPECT_EQ(s.at(ReportSection::CellsPropertyFormat).size(), 0);
    // The cells a caller leaves out are written as plain cells of their own position.
    EXPECT_EQ(le(s.at(ReportSection::CellsProperty), 18 * 10, 4), 0x00020002u);

    // One row: no body cells, an empty CellsProperty and no CellsPropertyFormat.
    d.header.m_nRows = 1;
    const auto one = sections(d);
    EXPECT_EQ(one.at(ReportSection::CellsProperty).size(), 0);
    EXPECT_EQ(one.count(ReportSection::CellsPropertyFormat), 0u);

    // Records with empty texts never reach a file: a reader would stop at them.
    d.header.m_nRows = 20;
    // An empty text, an alias with an empty name and a field-link section with nothing set add no
    // section, so the count stays at 5.
    d.texts = {{{1, 1}, ""}};
    d.aliases = {{{1, 1}, "", "no name"}};
    d.fieldLinks = FieldLinksSection{};
    EXPECT_EQ(sections(d).size(), 5u);
}

TEST(ReportFileLayout, TextsAreCutToTheirCapsBetweenCharacters)
{
    ReportFileData d;
    d.header.m_nRows = 3;
    d.header.m_nCols = 3;
    // 12000 bytes of script are read back as 10239, and the header's script length agrees with
    // that.
    d.tableScript = QByteArray(12000, 's');
    // Two texts sit just under and at the 10240-byte mark. The third is 5120 two-byte GBK
    // characters, exactly 10240 bytes.
    d.texts = {{{1, 1}, QByteArray(10239, 'a')}, {{1, 2}, QByteArray(10240, 'b')}, {{2, 1}, gbkOf("中").repeated(5120)}};
    d.aliases = {{{1, 1}, QByteArray(100, 'n'), QByteArray(150, 'd')}};
    d.urls = {{{1, 1}, 0, 0xFF, 0, 0, 0, 0, QByteArray(1500, 'u'), "", ""}};
    d.controls = {{{1, 1}, 0, 0, 0, 0, QByteArray(25, 'c'), ""}};
    const ReportFileData read = readReportMemory(writeReportMemory(d));
    EXPECT_EQ(read.header.m_nScriptLength, 10239);
    EXPECT_EQ(read.tableScript, QByteArray(10239, 's'));
    ASSERT_EQ(read.texts.size(), 3u);
    EXPECT_EQ(read.texts[0].text.size(), 10239);
    EXPECT_EQ(read.texts[1].text, QByteArray(10239, 'b'));
    // The cap is 10239 bytes, which would split a character. The cut falls back to 10238 bytes,
    // which is 5119 whole characters.
    EXPECT_EQ(read.texts[2].text, gbkOf("中").repeated(5119)); // 10238 bytes: no half character
    // Names and descriptions are cut to 99 bytes, URL addresses to 1023 and control captions to
    // 19.
    EXPECT_EQ(read.aliases[0].name, QByteArray(99, 'n'));
    EXPECT_EQ(read.aliases[0].description, QByteArray(99, 'd'));
    EXPECT_EQ(read.urls[0].address, QByteArray(1023, 'u'));
    EXPECT_EQ(read.controls[0].caption, QByteArray(19, 'c'));
}

namespace {

// A header section for a table of rows x cols, with nothing else.
QByteArray headerOf(int rows, int cols)
{
    // Only the size fields are set. The header is the first pair the encoder returns.
    ReportFileData d;
    d.header.m_nRows = quint16(rows);
    d.header.m_nCols = quint16(cols);
    return encodeReportSections(d).front().second;
}

// Appends each value in host byte order. This matches the file's little-endian fields on
// little-endian hosts.
QByteArray i32s(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (qint32 v : values)
        out.append(reinterpret_cast<const char *>(&v), 4);
    return out;
}

// Builds a text-style record: row, column and byte count as 32-bit values, then the bytes
// themselves.
QByteArray textRecord(qint32 row, qint32 col, const QByteArray &text)
{
    return i32s({row, col, qint32(text.size())}) + text;
}

} // namespace

TEST(ReportFileReading, ShortAndDamagedSections)
{
    // The header cut after its counts: the rest takes the defaults of a new table.
    ReportFileData d = decodeReportSections({{ReportSection::TableProperty, headerOf(5, 4).left(8)}});
    EXPECT_EQ(d.rows(), 5);
    EXPECT_EQ(d.cols(), 4);
    EXPECT_EQ(d.header.m_nFontHeight, 14);
    EXPECT_EQ(d.header.m_crBack, 0xFFFFFFu);
    EXPECT_EQ(d.header.fontName(), QStringLiteral("宋体"));
    EXPECT_EQ(d.header.m_bFixedCellSelect, 1u);
    EXPECT_EQ(d.header.m_nVersion, 3);
    EXPECT_TRUE(d.cells.empty());     // no CellsProperty: the grid's defaults stand
    EXPECT_TRUE(d.rowHeights.empty()); // likewise the sizes
    EXPECT_TRUE(d.problems.isEmpty());

    // Cell text records: one outside the table is left out, an empty one ends the section.
    d = decodeReportSections({{ReportSection::TableProperty, headerOf(5, 4)},
                              {ReportSection::CellText, textRecord(1, 1, "a") + textRecord(999, 1, "far") + textRecord(2, 2, "b")
                                                            + textRecord(3, 3, "") + textRecord(4, 3, "after")}});
    EXPECT_EQ(d.texts, (std::vector<CellTextRecord>{{{1, 1}, "a"}, {{2, 2}, "b"}}));
    EXPECT_EQ(d.problems.size(), 1);

    // A count longer than the stream, or negative, ends the section after what was sound.
    for (qint32 count : {1000, -1}) {
        // The second record claims 1000 bytes when 2 remain, or -1. Either way only the first
        // record is kept, and the section is reported as damaged.
        d = decodeReportSections({{ReportSection::TableProperty, headerOf(5, 4)},
                                  {ReportSection::CellScript, textRecord(1, 1, "ok") + i32s({2, 2, count}) + "xy"}});
        EXPECT_EQ(d.scripts, (std::vector<CellTextRecord>{{{1, 1}, "ok"}})) << count;
        EXPECT_TRUE(d.problems.join(QString()).contains(QStringLiteral("CellScript: damaged"))) << count;
    }

    // A text ends at its first zero byte.
    d = decodeReportSections({{ReportSection::TableProperty, headerOf(5, 4)},
                              {ReportSection::CellText, textRecord(1, 1, QByteArray("ab\0cd", 5))}});
    // The five stored bytes hold a zero at index 2, so only "ab" is kept.
    EXPECT_EQ(d.texts[0].text, "ab");

    // Sizes: values the stream does not hold are 0, values beyond the rows are not read.
    d = decodeReportSections({{ReportSection::TableProperty, headerOf(3, 2)},
                              {ReportSection::CellsRowHeight, i32s({20, 21})},
                              {ReportSection::CellsColWidth, i32s({30, 31, 32, 33})}});
    EXPECT_EQ(d.rowHeights, (std::vector<quint32>{20, 21, 0}));
    EXPECT_EQ(d.colWidths, (std::vector<quint32>{30, 31}));

    // A border record cut short applies with zeros; a format parameter it cannot hold reads as 0.
    QByteArray line(10, '\0');
    line[0] = 1, line[2] = 1, line[4] = 3;
    d = decodeReportSections({{ReportSection::TableProperty, headerOf(3, 3)},
                              {ReportSection::CellLine, line},
                              {ReportSection::CellsPropertyFormat, i32s({1, 1, -1, 1, 2, 0xFFFF, 2, 1, 70000, 2, 2, 4})}});
    EXPECT_EQ(d.lines, (std::vector<CellLineRecord>{{{1, 1}, 3, 0, 0, 0}}));
    EXPECT_EQ(d.formatParams, (std::vector<FormatParamRecord>{{{1, 1}, 0}, {{1, 2}, 0}, {{2, 1}, 0}, {{2, 2}, 4}}));
}

TEST(ReportFileReading, HostileHeaderIsRefusedBeforeAnythingIsBuilt)
{
    try {
        // The header alone claims about 4.3 billion cells. The reader must throw, and its message
        // must name the row count.
        decodeReportSections({{ReportSection::TableProperty, headerOf(65535, 65535)}});
        FAIL() << "a header of 65535 x 65535 cells was accepted";
    } catch (const ReportFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("65535 rows"))) << e.message().toStdString();
    }
    // Beyond 65 536 cells the file must bring a record for each body cell: a few bytes of header
    // claiming millions of cells are refused before anything is laid out.
    const auto refused = [](quint16 rows, quint16 cols, std::optional<QByteArray> records) {
        // The counts lead the header: a small table's header with other counts costs nothing to make.
        QByteArray header = headerOf(2, 2);
        // The first four bytes of the header are the 16-bit row and column counts, so they are
        // overwritten in place.
        std::memcpy(header.data(), &rows, 2);
        std::memcpy(header.data() + 2, &cols, 2);
        ReportSectionStreams streams{{ReportSection::TableProperty, header}};
        if (records)
            streams[ReportSection::CellsProperty] = *records;
        try {
            decodeReportSections(streams);
            return QString();
        } catch (const ReportFileError &e) {
            return e.message();
        }
    };
    // Encoding a 300 x 300 table gives 299 x 299 cell records of 18 bytes each, which serves as a
    // full CellsProperty stream.
    ReportFileData d;
    d.header.m_nRows = 300;
    d.header.m_nCols = 300;
    const QByteArray records = sections(d).at(ReportSection::CellsProperty);
    // 2048 x 2048 is 4,194,304 cells. Without records the message says the file does not hold
    // them, and 300 x 300 worth of records is still too short.
    EXPECT_TRUE(refused(2048, 2048, std::nullopt).contains(QStringLiteral("does not hold their cells")));
    EXPECT_FALSE(refused(2048, 2048, records).isEmpty());
    EXPECT_FALSE(refused(300, 300, records.chopped(1)).isEmpty()) << "one byte short";
    // Exactly 299 x 299 records for a 300 x 300 header are accepted, and one byte fewer is
    // refused.
    EXPECT_EQ(refused(300, 300, records), QString()) << "every cell's record is there";
    // 256 x 256 = 65 536 is the largest count accepted without records, and 257 x 256 with an
    // empty stream is refused.
    EXPECT_EQ(refused(256, 256, std::nullopt), QString()) << "65 536 cells need no records";
    EXPECT_FALSE(refused(257, 256, QByteArray()).isEmpty());
    // Bytes that are not a compound file, and a path that does not exist, both throw instead of
    // returning empty data.
    EXPECT_THROW(readReportMemory("<html>404 Not Found</html>"), ReportFileError);
    EXPECT_THROW(readReportFile(QStringLiteral("/no/such/report.vO")), ReportFileError);
}

TEST(ReportFileReading, MergedAreasThatContradictThemselvesAreSplit)
{
    // A 4 x 4 table (3 x 3 body cells); each case gives the body's records and what must remain.
    auto cell = [](int mr, int mc, int sr, int sc, int covered) {
        CellPropertyRecord r;
        r.masterRow = quint16(mr), r.masterCol = quint16(mc), r.spanRows = quint16(sr), r.spanCols = quint16(sc);
        r.covered = quint8(covered);
        return r;
    };
    // A plain cell names itself as master with no span and is not covered.
    auto own = [&](int r, int c) { return cell(r, c, 0, 0, 0); };
    struct Case { const char *what; std::vector<CellPropertyRecord> stored, kept; } cases[] = {
        {"a sound 2 x 2 area stays",
         {cell(1, 1, 1, 1, 0), cell(1, 1, 1, 1, 1), own(1, 3), cell(1, 1, 1, 1, 1), cell(1, 1, 1, 1, 1), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {cell(1, 1, 1, 1, 0), cell(1, 1, 1, 1, 1), own(1, 3), cell(1, 1, 1, 1, 1), cell(1, 1, 1, 1, 1), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
        {"covered flags follow the area",
         {cell(1, 1, 0, 1, 1), cell(1, 1, 0, 1, 0), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {cell(1, 1, 0, 1, 0), cell(1, 1, 0, 1, 1), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
        {"an area reaching past the table",
         {own(1, 1), own(1, 2), cell(1, 3, 5, 5, 0), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {own(1, 1), own(1, 2), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
        {"a master outside the table and one below its cell",
         {cell(900, 1, 0, 0, 1), cell(3, 3, 0, 0, 1), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {own(1, 1), own(1, 2), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
        {"an area one of whose cells belongs elsewhere",
         {cell(1, 1, 0, 2, 0), cell(1, 1, 0, 2, 1), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {own(1, 1), own(1, 2), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
        {"a cell naming a master that does not name itself",
         {own(1, 1), cell(1, 1, 0, 1, 1), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)},
         {own(1, 1), own(1, 2), own(1, 3), own(2, 1), own(2, 2), own(2, 3), own(3, 1), own(3, 2), own(3, 3)}},
    };
    // Each stored body is encoded, decoded and compared. A problem must be reported exactly when
    // the reader changed something.
    for (const Case &c : cases) {
        ReportFileData d;
        d.header.m_nRows = 4;
        d.header.m_nCols = 4;
        d.cells = c.stored;
        const ReportFileData read = decodeReportSections({{ReportSection::TableProperty, headerOf(4, 4)},
                                                          {ReportSection::CellsProperty, sections(d).at(ReportSection::CellsProperty)}});
        EXPECT_EQ(read.cells, c.kept) << c.what;
        EXPECT_EQ(read.problems.isEmpty(), c.stored == c.kept) << c.what;
    }

    // A short stream: the cells it does not reach are plain cells, and an area it cut is split.
    ReportFileData d;
    d.header.m_nRows = 4;
    d.header.m_nCols = 4;
    d.cells = cases[0].stored;
    // 18 * 3 + 5 bytes give three whole records and five bytes of the fourth. Cells (2,1) onward
    // read as plain cells, and the area at (1,1) loses covered cells, so its master is split too.
    const QByteArray cut = sections(d).at(ReportSection::CellsProperty).left(18 * 3 + 5);
    const ReportFileData read = decodeReportSections({{ReportSection::TableProperty, headerOf(4, 4)}, {ReportSection::CellsProperty, cut}});
    EXPECT_EQ(read.cells[0], own(1, 1));
    EXPECT_EQ(read.cells[4], own(2, 2));
}

TEST(ReportFileReading, ListSectionsSkipWhatLiesOutsideTheTable)
{
    ReportFileData d = smallTable();
    // The chart at (9,9) lies outside the table. The chart at (2,2) has one point at (9,1) outside
    // the table and one at (1,2) inside it.
    d.charts = {{{1, 1}, 302, {}}, {{9, 9}, 301, {{{1, 1}, 1, 1, "p"}}}, {{2, 2}, 303, {{{9, 1}, 2, 2, "q"}, {{1, 2}, 3, 3, "r"}}}};
    d.fonts = {FontBlock{boldFont(), 1, {{1, 1}, {40, 1}}}};
    d.defaultFont = FontBlock{boldFont(), 2, {}};
    // Row 50 puts the field-link range outside the table, and the field on column 77 lies outside
    // it too.
    d.fieldLinks->firstRow = 50;
    d.fieldLinks->fields.push_back({77, "FAR", "", ""});
    d.oldFonts.clear();
    auto s = sections(d);
    // An older CellFont section beside CellFont2: both are read, the mapping applies CellFont2 last.
    QByteArray oldFont = QByteArray::fromHex("0100020044332211") + QByteArray::fromHex("0e00") + QByteArray::fromHex("01")
                         + QByteArray::fromHex("0500") + "Arial";
    ReportSectionStreams streams(s.begin(), s.end());
    streams[ReportSection::CellFont] = oldFont + QByteArray::fromHex("01000100000000000000000000");
    const ReportFileData read = decodeReportSections(streams);

    // The chart at (9,9) is dropped whole. The chart at (2,2) keeps only its point inside the
    // table.
    ASSERT_EQ(read.charts.size(), 2u); // a chart of no points, then one whose first point lay outside
    EXPECT_TRUE(read.charts[0].points.empty());
    EXPECT_EQ(read.charts[1].kind, 303);
    EXPECT_EQ(read.charts[1].points, (std::vector<ChartPointRecord>{{{1, 2}, 3, 3, "r"}}));
    // The block with an empty cell list is the default font. Inside the real block, the cell at
    // row 40 is dropped.
    ASSERT_EQ(read.fonts.size(), 1u); // the default font's block is skipped
    EXPECT_EQ(read.fonts[0].cells, (std::vector<CellAddress>{{1, 1}}));
    // The range is reset to -1 on every side. Only the field inside the table is kept.
    EXPECT_EQ(read.fieldLinks->firstRow, -1); // a range reaching outside is dropped whole
    EXPECT_EQ(read.fieldLinks->lastCol, -1);
    EXPECT_EQ(read.fieldLinks->fields.size(), 1u);
    EXPECT_EQ(read.oldFonts, (std::vector<OldCellFontRecord>{{{1, 2}, 0x11223344, 14, 1, "Arial"}}));
}

TEST(ReportFileReading, FontFaceWithoutTerminatorEndsInItsField)
{
    ReportFileData d = smallTable();
    // Fills every byte of the face name, so no zero byte ends it.
    std::memset(d.fonts[0].font.lfFaceName, 'F', sizeof d.fonts[0].font.lfFaceName);
    const ReportFileData read = readReportMemory(writeReportMemory(d));
    // Only 31 bytes come back, so the face name ends inside its field.
    EXPECT_EQ(QByteArray(read.fonts[0].font.lfFaceName), QByteArray(31, 'F'));
}

TEST(ReportFileHelpers, LinkNodeTexts)
{
    // The table is 20 x 10. A pair counts only when ";" follows it and it lies inside the table.
    struct Case { const char *text; std::vector<CellAddress> nodes; } cases[] = {
        {"1:1;2:2", {{1, 1}}},           // the piece after the last ";" is ignored
        {"1:1;2:2;", {{1, 1}, {2, 2}}},
        {"999:1;3:4;", {{3, 4}}},        // a pair outside a 20 x 10 table
        {":5;x:2;", {{0, 2}}},           // nothing before ":" is no pair; no digits read as 0
        {" 3:4junk;-1:2;", {{3, 4}}},
        {"", {}},
        {"99999999999999999999:1;", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseLinkNodes(c.text, 20, 10), c.nodes) << c.text;
    EXPECT_EQ(formatLinkNodes({{1, 2}, {10, 3}}), "1:2;10:3;");
}

TEST(ReportFileHelpers, FontBlocksGroupByAllSixtyBytesAndColour)
{
    // Two fonts that differ only in a byte after the face name's zero still make separate blocks,
    // because all sixty bytes are compared.
    CellFontRecord a = boldFont();
    CellFontRecord b = a;
    b.lfFaceName[30] = 'z'; // after the terminating zero: a font of its own all the same
    // Blocks come out in the order their first cell appears. The same font with another colour, 5,
    // makes a block of its own.
    const auto blocks = groupFontBlocks({{{1, 1}, a, 0}, {{1, 2}, b, 0}, {{2, 1}, a, 0}, {{2, 2}, a, 5}});
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].cells, (std::vector<CellAddress>{{1, 1}, {2, 1}}));
    EXPECT_EQ(blocks[1].cells, (std::vector<CellAddress>{{1, 2}}));
    EXPECT_EQ(blocks[2].textColor, 5u);

    // A block of more cells than its 16-bit count holds is written as several.
    ReportFileData d;
    d.header.m_nRows = 300;
    d.header.m_nCols = 300;
    FontBlock big{a, 0, {}};
    // 299 x 299 = 89 401 cells, which is more than a 16-bit count can hold.
    for (int r = 1; r < 300; ++r)
        for (int c = 1; c < 300; ++c)
            big.cells.push_back({r, c});
    d.fonts = {big};
    const auto written = sections(d);
    // The table has more than 65 536 cells, so CellsProperty must come with CellFont2, or the
    // reader would refuse the header.
    const ReportFileData read = decodeReportSections({{ReportSection::TableProperty, headerOf(300, 300)},
                                                      {ReportSection::CellsProperty, written.at(ReportSection::CellsProperty)},
                                                      {ReportSection::CellFont2, written.at(ReportSection::CellFont2)}});
    // The cells are split over two blocks, and none of them is lost.
    ASSERT_EQ(read.fonts.size(), 2u);
    EXPECT_EQ(read.fonts[0].cells.size() + read.fonts[1].cells.size(), big.cells.size());
}

TEST(ReportFileWriting, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    // The folder does not exist, so the save throws.
    EXPECT_THROW(writeReportFile(dir.filePath(QStringLiteral("no/folder/x.vO")), smallTable()), ReportFileError);

    const QString path = dir.filePath(QStringLiteral("x.vO"));
    writeReportFile(path, smallTable());
    ReportFileData huge;
    huge.header.m_nRows = 65535;
    huge.header.m_nCols = 65535;
    // 65535 x 65535 cells cannot be saved. The failed save throws and leaves the earlier file
    // readable with its old texts.
    EXPECT_THROW(writeReportFile(path, huge), ReportFileError);
    EXPECT_EQ(readReportFile(path).texts, smallTable().texts);
}
