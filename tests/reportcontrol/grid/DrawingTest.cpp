#include "GridFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/DrawingTools.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vorlyn;
using grid_test::makeGrid;
using grid_test::merge;
using grid_test::render;
using grid_test::savePng;

namespace {

void setText(CTableCtrl &grid, int row, int col, const QString &text, int kind = 0, int decimals = 0xFFFF)
{
    TableCell *cell = grid.CellRecordAt(row, col);
    cell->m_strText = text;
    cell->m_nKind = quint16(kind);
    cell->m_nFormatParam = quint16(decimals);
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++n;
    return n;
}

bool isRed(QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool isDark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
bool isInk(QColor c) { return c.lightness() < 200; }

QRect rectOf(CTableCtrl &grid, int row, int col)
{
    QRect rect;
    grid.CellRect(row, col, rect);
    return rect;
}

// The bounding box of pixels that pass the test.
QRect inkBox(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Drawing, FontRecordsBecomeQtFonts)
{
    CellFontRecord record;
    InitCellLogFont(record);
    const QFont song = toQFont(record);
    EXPECT_EQ(song.pixelSize(), 14);
    EXPECT_EQ(song.weight(), QFont::Normal);
    EXPECT_TRUE(QFontInfo(song).family().contains(QStringLiteral("CJK"))) << QFontInfo(song).family().toStdString();

    struct Case { qint32 height; qint32 weight; int pixels; int shown; } cases[] = {
        {-20, 700, 20, QFont::Bold}, {20, 0, 20, QFont::Normal}, {0, 400, 14, QFont::Normal},
        {std::numeric_limits<qint32>::min(), 5000, 0x7FFF, 1000},
    };
    for (const Case &c : cases) {
        record.lfHeight = c.height;
        record.lfWeight = c.weight;
        const QFont font = toQFont(record);
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.height;
        EXPECT_EQ(font.weight(), c.shown) << c.weight;
    }
    record.lfItalic = record.lfUnderline = record.lfStrikeOut = 1;
    const QFont marked = toQFont(record);
    EXPECT_TRUE(marked.italic() && marked.underline() && marked.strikeOut());
}

TEST(Drawing, BordersHaveTheirColourAndWidth)
{
    auto grid = makeGrid(6, 5, QSize(330, 170));
    TableCell *cell = grid->CellRecordAt(2, 2);
    cell->m_nRightLineWidth = 3;
    cell->m_crRightLine = rgb(255, 0, 0);
    cell->m_crBottomLine = rgb(0, 0, 255);
    grid->CellRecordAt(3, 3)->m_bRightLine = 0;
    grid->CellRecordAt(3, 3)->m_bBottomLine = 0;
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("borders"));

    // Column 2 covers x 90..149, row 2 covers y 44..67.
    const int y = 55;
    int red = 0;
    int first = -1;
    for (int x = 140; x <= 160; ++x)
        if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
            if (first < 0)
                first = x;
            ++red;
        }
    EXPECT_EQ(red, 3);
    EXPECT_GE(first, 147);
    EXPECT_LE(first, 149);
    EXPECT_EQ(image.pixelColor(120, 67), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(120, 68), QColor(Qt::white));
    // Neighbouring cells keep the default black one-pixel lines.
    EXPECT_EQ(image.pixelColor(209, y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(208, y), QColor(Qt::white));
    // A cell without lines shows none: the right edge of (3, 3) and its bottom edge.
    EXPECT_EQ(image.pixelColor(209, 80), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(180, 91), QColor(Qt::white));
}

TEST(Drawing, MergedAreaIsDrawnOnceOverItsWholeRectangle)
{
    auto grid = makeGrid(6, 6, QSize(390, 170));
    merge(*grid, 2, 2, 3, 4);
    setText(*grid, 2, 2, QStringLiteral("合计"));
    TableCell *master = grid->CellRecordAt(2, 2);
    master->m_nAlign = 0x0101; // centred both ways
    master->m_crBack = rgb(255, 255, 0);
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("merged_cells"));

    const QRect area = rectOf(*grid, 2, 2); // (90, 44) - (269, 91)
    ASSERT_EQ(area, QRect(QPoint(90, 44), QPoint(269, 91)));
    // No inner grid lines: the column edges at x 149 and 209 and the row edge at y 67 stay yellow
    // away from the text.
    EXPECT_EQ(image.pixelColor(149, 50), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(209, 85), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 67), QColor(255, 255, 0));
    // Its own border runs along the area's right and bottom edges.
    EXPECT_EQ(image.pixelColor(269, 60), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(200, 91), QColor(Qt::black));
    // The text stands once, in the middle of the whole area.
    const QRect ink = inkBox(image, area.adjusted(1, 1, -2, -2), isDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), area.center().x(), 4);
    EXPECT_NEAR(ink.center().y(), area.center().y(), 4);
    EXPECT_LT(ink.width(), 60);
}

TEST(Drawing, MergedAreaScrolledPartlyOutOfViewKeepsItsText)
{
    auto grid = makeGrid(30, 20, QSize(400, 200));
    merge(*grid, 2, 2, 3, 6);
    setText(*grid, 2, 2, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    grid->CellRecordAt(2, 2)->m_crBack = rgb(200, 230, 255);
    grid->OnHScroll(ScrollCode::LineDown);
    grid->OnHScroll(ScrollCode::LineDown);
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("merged_scrolled_columns"));

    // Columns 1 and 2 are scrolled out: the area shows from column 3's place (x 30) to column 6.
    EXPECT_EQ(grid->TopLeftScrollCell().col, 3);
    const QRect shown(QPoint(30, 44), QPoint(30 + 4 * 60 - 1, 91));
    EXPECT_EQ(image.pixelColor(shown.right() - 3, 85), QColor(200, 230, 255));
    // The text continues where it would stand with the whole area visible: its start is cut off.
    const QRect ink = inkBox(image, shown.adjusted(0, 1, -2, -2), isDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.left(), 32);

    // Scrolling the master's row out of view keeps the area's lower row painted as well.
    grid->OnVScroll(ScrollCode::LineDown);
    grid->OnVScroll(ScrollCode::LineDown);
    grid->OnHScroll(ScrollCode::Top);
    const QImage rows = render(*grid);
    savePng(rows, QStringLiteral("merged_scrolled_rows"));
    EXPECT_EQ(grid->TopLeftScrollCell().row, 3);
    EXPECT_EQ(rows.pixelColor(150, 30), QColor(200, 230, 255));
}

TEST(Drawing, MergedAreaAcrossTheScrollBoundaryEndsAtTheFrozenEdge)
{
    // Row 1 and column 1 do not scroll; one area reaches from row 1 down into the scrolling rows,
    // another from column 1 right into the scrolling columns.
    auto grid = makeGrid(30, 12, QSize(400, 200));
    grid->structure().SetNotScrollCount(1, 1);
    merge(*grid, 1, 2, 3, 3);
    setText(*grid, 1, 2, QStringLiteral("冻结行"));
    grid->CellRecordAt(1, 2)->m_crBack = rgb(255, 200, 200);
    merge(*grid, 4, 1, 5, 2);
    setText(*grid, 4, 1, QStringLiteral("冻结列"));
    grid->CellRecordAt(4, 1)->m_crBack = rgb(200, 255, 200);
    QRect rect;
    ASSERT_TRUE(grid->CellRect(1, 2, rect));
    EXPECT_EQ(rect, QRect(QPoint(90, 20), QPoint(209, 91))); // unscrolled: the whole area

    // Rows 2 and 3 scrolled out: the area is row 1 alone, and the first scrolling row shown keeps
    // its own (table) background.
    grid->OnVScroll(ScrollCode::LineDown);
    grid->OnVScroll(ScrollCode::LineDown);
    grid->OnVScroll(ScrollCode::LineDown);
    ASSERT_TRUE(grid->CellRect(1, 2, rect));
    EXPECT_EQ(rect, QRect(QPoint(90, 20), QPoint(209, 43)));
    QImage image = render(*grid);
    savePng(image, QStringLiteral("merged_frozen_rows_scrolled"));
    EXPECT_EQ(image.pixelColor(200, 40), QColor(255, 200, 200));
    EXPECT_EQ(image.pixelColor(180, 55), QColor(Qt::white));

    // Column 2 scrolled out: the other area ends at the non-scrolling column's right edge.
    grid->OnVScroll(ScrollCode::Top);
    grid->OnHScroll(ScrollCode::LineDown);
    ASSERT_TRUE(grid->CellRect(4, 1, rect));
    EXPECT_EQ(rect, QRect(QPoint(30, 92), QPoint(89, 139)));
    image = render(*grid);
    savePng(image, QStringLiteral("merged_frozen_cols_scrolled"));
    EXPECT_EQ(image.pixelColor(60, 130), QColor(200, 255, 200));
    EXPECT_EQ(image.pixelColor(120, 130), QColor(Qt::white));
}

TEST(Drawing, NumberKindsAndTextColours)
{
    auto grid = makeGrid(8, 4, QSize(330, 220));
    for (int c = 1; c < 4; ++c)
        grid->structure().SetColWidth(c, 100);
    setText(*grid, 1, 1, QStringLiteral("-5"), 103, 2);  // red negative
    setText(*grid, 2, 1, QStringLiteral("-5"), 101, 2);  // plain negative
    setText(*grid, 3, 1, QStringLiteral("-1234567.891"), 104, 2);
    setText(*grid, 4, 1, QStringLiteral("0.256"), 132, 1);
    setText(*grid, 5, 1, QStringLiteral("1234.5"), 111, 2);
    grid->CellRecordAt(5, 1)->m_strFormat = QStringLiteral("¥");
    setText(*grid, 1, 2, QStringLiteral("红字"));
    grid->CellRecordAt(1, 2)->m_crText = rgb(255, 0, 0); // no font record: drawn black
    setText(*grid, 2, 2, QStringLiteral("红字"));
    grid->CellRecordAt(2, 2)->m_crText = rgb(255, 0, 0);
    grid->CellRecordAt(2, 2)->m_pLogFont = std::make_unique<CellFontRecord>();
    InitCellLogFont(*grid->CellRecordAt(2, 2)->m_pLogFont);
    setText(*grid, 3, 2, QString(), 203); // a financial cell with no text shows 0
    for (int r = 1; r <= 5; ++r)
        grid->CellRecordAt(r, 1)->m_nAlign = 2;
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("number_kinds"));

    auto inner = [&](int r, int c) { return rectOf(*grid, r, c).adjusted(1, 1, -2, -2); };
    EXPECT_GT(countPixels(image, inner(1, 1), isRed), 10);
    EXPECT_EQ(countPixels(image, inner(2, 1), isRed), 0);
    EXPECT_GT(countPixels(image, inner(2, 1), isDark), 10);
    EXPECT_GT(countPixels(image, inner(3, 1), isRed), 10);
    EXPECT_EQ(countPixels(image, inner(1, 2), isRed), 0);
    EXPECT_GT(countPixels(image, inner(2, 2), isRed), 10);
    EXPECT_GT(countPixels(image, inner(3, 2), isInk), 5);
    // Right alignment puts the number at the cell's right edge.
    const QRect ink = inkBox(image, inner(1, 1), isRed);
    EXPECT_GT(ink.right(), inner(1, 1).right() - 6);
}

TEST(Drawing, FocusMarkStandsOnTheCellItIsShownFor)
{
    auto grid = makeGrid(5, 5, QSize(330, 150));
    grid->DrawFocusMark(true, 3, 3);
    // Cell (3, 3) spans (150, 68) - (209, 91): the mark runs inside its right and bottom edges.
    QImage image = render(*grid);
    EXPECT_EQ(image.pixelColor(208, 80), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(180, 90), QColor(Qt::black));
    grid->DrawFocusMark(false, 3, 3);
    image = render(*grid);
    EXPECT_EQ(image.pixelColor(208, 80), QColor(Qt::white));
}

TEST(Drawing, BackgroundsAndTheTableBackground)
{
    auto grid = makeGrid(5, 4, QSize(300, 150));
    grid->CellRecordAt(2, 2)->m_crBack = rgb(0, 128, 0);
    grid->SetTableBkColor(rgb(255, 255, 0));
    const QImage image = render(*grid);
    EXPECT_EQ(image.pixelColor(120, 55), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(60, 55), QColor(255, 255, 0));
    EXPECT_EQ(grid->CellRecordAt(2, 2)->m_crBack, rgb(0, 128, 0));
    EXPECT_EQ(grid->CellRecordAt(2, 1)->m_crBack, rgb(255, 255, 0));
    // Past the table: the table background.
    EXPECT_EQ(image.pixelColor(295, 145), QColor(255, 255, 0));
}

TEST(Drawing, LongTextWrapsAndEndsInAnEllipsis)
{
    auto grid = makeGrid(4, 3, QSize(300, 120));
    grid->structure().SetRowHeight(1, 64);
    grid->structure().SetColWidth(1, 100);
    setText(*grid, 1, 1, QStringLiteral("商品名称很长需要换行显示的一段文字还有更多更多的内容"));
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("wrapped_text"));
    const QRect cell = rectOf(*grid, 1, 1);
    // Ink stays inside the cell (short of column B's own border) and fills more than one line.
    EXPECT_EQ(countPixels(image, QRect(cell.right() + 2, cell.top() + 1, 40, cell.height() - 3), isDark), 0);
    const QRect ink = inkBox(image, cell.adjusted(1, 1, -2, -2), isDark);
    EXPECT_GT(ink.height(), 30);
}

// A cell with room for one line: a text wider than it shows its start and an ellipsis on that line,
// inside the cell; a number that fits is drawn whole.
TEST(Drawing, ALineTooWideForAOneLineCellEndsInAnEllipsis)
{
    auto grid = makeGrid(4, 3, QSize(300, 120));
    grid->structure().SetRowHeight(1, 24);
    grid->structure().SetRowHeight(2, 24);
    grid->structure().SetColWidth(1, 80);
    setText(*grid, 1, 1, QStringLiteral("商品名称很长需要换行显示的一段文字"));
    setText(*grid, 2, 1, QStringLiteral("65532"));
    const QImage image = render(*grid);
    const QRect cell = rectOf(*grid, 1, 1);
    const QRect ink = inkBox(image, cell.adjusted(1, 1, -2, -2), isDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.height(), cell.height() - 2);
    // The ellipsis ends the line near the cell's right edge, and nothing crosses into column B.
    EXPECT_GT(ink.right(), cell.right() - 20);
    const QRect next = rectOf(*grid, 1, 2);
    EXPECT_EQ(countPixels(image, next.adjusted(1, 1, -2, -2), isDark), 0);
    // The number is drawn whole: its ink starts at the left and is narrower than the cell.
    const QRect numberCell = rectOf(*grid, 2, 1);
    const QRect number = inkBox(image, numberCell.adjusted(1, 1, -2, -2), isDark);
    ASSERT_FALSE(number.isEmpty());
    EXPECT_LT(number.left(), numberCell.left() + 8);
    EXPECT_LT(number.right(), numberCell.right() - 10);
}

TEST(Drawing, ZeroSizedRowsColumnsAndClientDrawSafely)
{
    auto grid = makeGrid(5, 5, QSize(300, 150));
    grid->structure().SetColWidth(2, 0);
    grid->structure().SetRowHeight(2, 0);
    setText(*grid, 2, 2, QStringLiteral("hidden"));
    grid->CellRecordAt(2, 2)->m_nAlign = 0x0101;
    setText(*grid, 1, 1, QStringLiteral("x"));
    // The shading of selected cells without width stays off their neighbours.
    grid_test::focusGrid(*grid);
    grid->SetCurCell(3, 2);
    grid->SelectRange(2, 2, 3, 2);
    const QImage shaded = render(*grid);
    EXPECT_EQ(countPixels(shaded, QRect(QPoint(80, 45), QPoint(88, 66)), isInk), 0);
    EXPECT_EQ(grid->GetCellTextHeight(2, 2) > 0, true);
    EXPECT_EQ(CTableCtrl::MeasureTextLines(250, 14, QRect(QPoint(0, 0), QPoint(100, 20))), 54);
    EXPECT_EQ(CTableCtrl::MeasureTextLines(250, 14, QRect(QPoint(5, 0), QPoint(5, 20))), 1);
    EXPECT_EQ(CTableCtrl::MeasureTextLines(250, 14, QRect(QPoint(9, 0), QPoint(5, 20))), 1);
    EXPECT_EQ(CTableCtrl::MeasureTextLines(nullptr, QStringLiteral("x"), QRect(0, 0, 10, 10)), 0);

    CTableCtrl empty;
    empty.resize(200, 100);
    QImage image(200, 100, QImage::Format_RGB32);
    empty.viewport()->render(&image);
}

TEST(Drawing, AutomaticRowHeightsGrowRowsToTheirText)
{
    auto grid = makeGrid(5, 3, QSize(300, 200));
    setText(*grid, 2, 1, QStringLiteral("第一行\n第二行\n第三行"));
    EXPECT_FALSE(grid->structure().SetAutoAdjustTable(2));
    EXPECT_FALSE(grid->structure().SetAutoAdjustTable(-1));
    EXPECT_TRUE(grid->structure().SetAutoAdjustTable(1));
    EXPECT_TRUE(grid->AutoRowHeight());
    render(*grid);
    EXPECT_GT(grid->structure().GetRowHeight(2), 24);
    EXPECT_EQ(grid->structure().GetRowHeight(3), 24);
    const int grown = grid->structure().GetRowHeight(2);
    setText(*grid, 2, 1, QStringLiteral("短"));
    render(*grid);
    EXPECT_EQ(grid->structure().GetRowHeight(2), grown); // rows only grow

    // Growing every row at once, a merged area's need shared by its rows.
    auto all = makeGrid(6, 3, QSize(300, 200));
    merge(*all, 2, 1, 3, 1);
    setText(*all, 2, 1, QStringLiteral("一\n二\n三\n四\n五"));
    setText(*all, 4, 2, QStringLiteral("一\n二"));
    const int need = all->GetCellTextHeight(2, 1);
    EXPECT_EQ(all->GetRowMaxHeight(3, true), need - 24);
    EXPECT_EQ(all->GetRowMaxHeight(6, true), -1);
    EXPECT_TRUE(all->structure().SetAutoAdjustTable(0x11));
    EXPECT_EQ(all->structure().GetRowHeight(3), need - 24);
    EXPECT_EQ(all->structure().GetRowHeight(4), all->GetCellTextHeight(4, 2));
    EXPECT_EQ(all->structure().GetRowHeight(5), 24);
    EXPECT_FALSE(all->structure().SetAutoAdjustTable(0x12));
}

// A report as the back office prints one: a merged title, headings, amounts and a total.
TEST(Drawing, ReportSampleCentresItsTitleAlignsAmountsAndRulesHeadingAndTotal)
{
    auto grid = makeGrid(10, 5, QSize(420, 280));
    grid->structure().SetRowHeight(1, 36);
    merge(*grid, 1, 1, 1, 4);
    setText(*grid, 1, 1, QStringLiteral("商品销售汇总表"));
    TableCell *title = grid->CellRecordAt(1, 1);
    title->m_nAlign = 0x0101;
    title->m_pLogFont = std::make_unique<CellFontRecord>();
    InitCellLogFont(*title->m_pLogFont);
    title->m_pLogFont->lfHeight = 20;
    title->m_pLogFont->lfWeight = 700;
    const char *heads[] = {"商品编码", "商品名称", "数量", "金额"};
    for (int c = 1; c <= 4; ++c) {
        setText(*grid, 2, c, QString::fromUtf8(heads[c - 1]));
        grid->CellRecordAt(2, c)->m_nAlign = 0x0101;
        grid->CellRecordAt(2, c)->m_crBack = rgb(220, 220, 220);
    }
    grid->structure().SetColWidth(2, 120);
    grid->structure().SetColWidth(4, 80);
    const char *rows[][4] = {{"000101", "矿泉水", "24", "36"},
                             {"000102", "方便面", "10", "-25.5"},
                             {"000103", "洗发水", "3", "1234.56"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 1; c <= 4; ++c)
            setText(*grid, 3 + r, c, QString::fromUtf8(rows[r][c - 1]));
        setText(*grid, 3 + r, 3, QString::fromUtf8(rows[r][2]), 101, 0);
        setText(*grid, 3 + r, 4, QString::fromUtf8(rows[r][3]), 104, 2);
        grid->CellRecordAt(3 + r, 3)->m_nAlign = 0x0102;
        grid->CellRecordAt(3 + r, 4)->m_nAlign = 0x0102;
    }
    setText(*grid, 6, 1, QStringLiteral("合计"));
    setText(*grid, 6, 4, QStringLiteral("1245.06"), 111, 2);
    grid->CellRecordAt(6, 4)->m_strFormat = QStringLiteral("¥");
    grid->CellRecordAt(6, 4)->m_nAlign = 0x0102;
    for (int c = 1; c <= 4; ++c) {
        grid->CellRecordAt(6, c)->m_nBottomLineWidth = 2;
        grid->CellRecordAt(2, c)->m_nBottomLineWidth = 2;
    }
    grid_test::focusGrid(*grid);
    grid->SetCurCell(4, 2);
    grid->SelectRange(3, 1, 4, 2);
    grid->DrawFocusMark(true, 4, 2);
    const QImage image = render(*grid);
    savePng(image, QStringLiteral("report"));
    EXPECT_GT(countPixels(image, rectOf(*grid, 4, 4).adjusted(1, 1, -2, -2), isRed), 10) << "the loss is red";

    // The title stands in the middle of the merged heading, across the four columns.
    const QRect heading = rectOf(*grid, 1, 1);
    EXPECT_EQ(heading.right(), rectOf(*grid, 1, 4).right()) << "the title cell covers its merged area";
    const QRect titleInk = inkBox(image, heading.adjusted(1, 1, -2, -2), isInk);
    ASSERT_FALSE(titleInk.isEmpty());
    EXPECT_LE(std::abs(titleInk.center().x() - heading.center().x()), 3);
    EXPECT_LE(std::abs(titleInk.center().y() - heading.center().y()), 3);

    // Amounts and quantities stand against the right edge of their cells, whatever their length.
    for (int r = 3; r <= 6; ++r) {
        SCOPED_TRACE(r);
        const QRect amount = rectOf(*grid, r, 4);
        const QRect ink = inkBox(image, amount.adjusted(1, 1, -2, -3), [](QColor c) { return isInk(c) || isRed(c); });
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.right(), amount.right() - 8);
        EXPECT_GT(ink.left() - amount.left(), amount.right() - ink.right()) << "more room on the left";
    }

    // A heavy line under the headings and under the total, across all four columns.
    for (int r : {2, 6}) {
        SCOPED_TRACE(r);
        const QRect left = rectOf(*grid, r, 1);
        const QRect right = rectOf(*grid, r, 4);
        const QRect underline(left.left() + 2, left.bottom() - 1, right.right() - left.left() - 4, 3);
        int darkColumns = 0;
        for (int x = underline.left(); x <= underline.right(); ++x)
            darkColumns += countPixels(image, QRect(x, underline.top(), 1, underline.height()), isDark) >= 2;
        EXPECT_GE(darkColumns, underline.width() * 9 / 10);
    }
    // ... and none under an ordinary line of the body.
    const QRect body = rectOf(*grid, 4, 3);
    EXPECT_LT(countPixels(image, QRect(body.left() + 2, body.bottom() - 1, body.width() - 4, 3), isDark), body.width());
}

} // namespace
