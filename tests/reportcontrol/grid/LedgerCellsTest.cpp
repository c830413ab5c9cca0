// Ledger cells as data and as drawn: amounts in capital numerals, the digit text of the ledger,
// how many columns a width holds, the rules and labels on an image, and a ledger printed to PDF.
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/ReportPages.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/cells/LedgerCells.h"

#include "tests/support/PdfText.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace vorlyn;

namespace {

TEST(LedgerCells, AmountsInCapitals)
{
    const std::pair<const char *, const char *> cases[] = {
        {"10", "壹拾元整"},
        {"101", "壹佰零壹元整"},
        {"1001", "壹仟零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"100000", "壹拾万元整"},
        {"1000001", "壹佰万零壹元整"},
        {"10000100", "壹仟万零壹佰元整"},
        {"10001000", "壹仟万壹仟元整"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"101000000", "壹亿零壹佰万元整"},
        {"10.05", "壹拾元零伍分"},
        {"1.5", "壹元伍角整"},
        {"1.55", "壹元伍角伍分"},
        {"0.5", "伍角整"},
        {"0.05", "零伍分"},
        {"-12.5", "负壹拾贰元伍角整"},
        {"999999999.99", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"0", "零元整"},
        {"0.00", "零元整"},
        {"-0", "零元整"},
        {"abc", "零元整"},
        {"", ""},
        // Rounded to two decimals, half away from zero, before the whole part is taken.
        {"1.999", "贰元整"},
        {"0.995", "壹元整"},
        {"1.005", "壹元零壹分"},
        {"-0.5", "负伍角整"},
        {"0.004", "零元整"},
        {"-0.004", "零元整"},
        {"12 箱", "壹拾贰元整"},
        // Whole parts of ten digits and more: the leading digits count the 亿.
        {"1234567890", "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整"},
        {"1000000000", "壹拾亿元整"},
        {"20000000001.5", "贰佰亿零壹元伍角整"},
    };
    for (const auto &[text, capitals] : cases)
        EXPECT_EQ(AmountToCapitals(QString::fromUtf8(text)), QString::fromUtf8(capitals)) << text;
}

TEST(LedgerCells, DigitCapitalsAndLedgerDigitText)
{
    const std::pair<const char *, const char *> capitals[] = {
        {"1", "壹"}, {"5", "伍"}, {"9", "玖"}, {"9.9", "玖"}, {"0", ""}, {"10", ""}, {"-3", ""}, {"x", ""},
    };
    for (const auto &[text, capital] : capitals)
        EXPECT_EQ(DigitToCapital(QString::fromUtf8(text)), QString::fromUtf8(capital)) << text;

    const std::pair<const char *, const char *> digits[] = {
        {"1234.5", "123450"}, {"0", "000"}, {"", "000"}, {"abc", "000"}, {"-5.25", "-525"},
        {"-0.5", "-050"}, {"1.999", "200"}, {"0.995", "100"}, {"12345678901.23", "1234567890123"},
    };
    for (const auto &[text, ledger] : digits)
        EXPECT_EQ(LedgerDigitText(QString::fromUtf8(text)), QString::fromUtf8(ledger)) << text;
}

TEST(LedgerCells, ColumnsAWidthHolds)
{
    // Columns are laid from the right; one whose left edge reaches the cell's left edge is lost.
    const std::pair<int, int> cases[] = {
        {0, 0},  {15, 0}, {16, 1},  {30, 1},   {31, 2},   {105, 6},  {106, 7},
        {120, 7}, {121, 8}, {150, 9}, {151, 10}, {165, 10}, {166, 11}, {400, 11},
    };
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(LedgerColumnCount(40, 40 + width), columns) << width;
}

// The colour of the painted column at x, probed at a middle row above the text.
QColor at(const QImage &image, int x) { return image.pixelColor(x, 2); }

TEST(LedgerCells, RulesAndDigitsOnAnImage)
{
    // A cell 121 wide holds eight columns: 分 .. the 十万 column with its thick rule.
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect cell(10, 0, 121, 40);
    const int right = 10 + 121;
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        DrawLedgerDigits(painter, cell, QStringLiteral("-5.25"));
    }
    const QColor blue(30, 40, 119);
    EXPECT_EQ(at(image, right - 15), blue);          // thin rule left of 分
    EXPECT_EQ(at(image, right - 30), QColor(Qt::red)); // the decimal point
    EXPECT_EQ(at(image, right - 75), blue);          // thick, between the hundreds and the thousands
    EXPECT_EQ(at(image, right - 76), blue);
    EXPECT_EQ(at(image, right - 120), blue);         // thick, the eighth column's edge
    EXPECT_EQ(at(image, right - 16), QColor(Qt::white));
    // Digits 5, 2, 5 and the sign stand in the four columns from the right; the fifth is empty.
    auto inked = [&](int k) {
        for (int x = right - 15 * k + 2; x < right - 15 * (k - 1) - 1; ++x)
            for (int y = 5; y < 35; ++y)
                if (image.pixelColor(x, y) == QColor(Qt::black))
                    return true;
        return false;
    };
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(inked(k)) << k;
    EXPECT_FALSE(inked(5));

    // 120 wide: seven columns, no rule right of the cell's left edge.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawLedgerHeader(painter, QRect(10, 0, 120, 40));
    }
    EXPECT_EQ(at(image, 130 - 105), blue);
    for (int x = 10; x < 130 - 105; ++x)
        EXPECT_EQ(at(image, x), QColor(Qt::white)) << x;
}

TEST(LedgerCells, LedgerKindsPrintToPdf)
{
    CellTable t;
    {
        std::lock_guard lock(t.mutex());
        t.reset(4, 3, 1, 1);
        t.setColWidth(1, 200);
        t.setColWidth(2, 300);
        t.cellAt(1, 1)->m_nKind = CellKind::LedgerHeader;
        t.setCellText(2, 1, QStringLiteral("98765.43"));
        t.cellAt(2, 1)->m_nKind = CellKind::LedgerDigits;
        t.setCellText(3, 2, QStringLiteral("101.5"));
        t.cellAt(3, 2)->m_nKind = CellKind::CapitalAmount;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ledger.pdf"));
    ASSERT_TRUE(PrintTableToPdf(t, pdf));
    const QStringList pages = testing_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // (The PDF's text map gives 角 and 十 back as radicals: the test reads around them.)
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("壹佰零壹元伍")));
    EXPECT_FALSE(testing_support::pdfShows(pages[0], QStringLiteral("101.5")));
    for (const char *label : {"亿千百", "万千百", "元", "分"})
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QString::fromUtf8(label))) << label;
    // One digit to a column: the amount's digits, each on its own.
    for (const char *digit : {"9", "8", "7", "6", "5", "4", "3"})
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QString::fromUtf8(digit))) << digit;
    EXPECT_FALSE(testing_support::pdfShows(pages[0], QStringLiteral("98765.43")));
}

} // namespace
