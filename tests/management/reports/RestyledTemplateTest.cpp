// A shipped template restyled in the designer and saved over itself still prints its query: its
// aliases and field names stay, and the back office's report shows the new fonts, colours and lines.
#include "tests/management/reports/ReportShop.h"

#include "designer/Main.h"
#include "designer/VorlynCalls.h"
#include "platform/com/ControlHost.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>

using namespace testing_support;

namespace {

class RestyledTemplate : public ReportShop {};

TEST_F(RestyledTemplate, TheSalesSummaryStillFillsWithTheNewFontsAndLines)
{
    // The test overwrites the shipped summary template in place, and the back office's query later
    // loads the overwritten file.
    const QString summary = shop_.backOfficeFolder() + QStringLiteral("/Report/商品销售汇总表.vO");
    {
        // The inner block ends the designer before the back office opens the saved template.
        ScopedEnv programFolder("SHOP_PROGRAM_DIR", shop_.backOfficeFolder());
        ledgeron::Main designer;
        designer.resize(1000, 700);
        designer.show();
        com::ControlHost &vorlyn = *designer.vorlyn();
        ledgeron::VorlynCalls calls(vorlyn);
        calls.setFileName(summary);
        // This lets the control load the file before any cell is measured.
        QApplication::processEvents();

        // The column headings B3:G3: a bold black face, a grey background, a thick outline.
        auto *grid = vorlyn.controlWindow()->findChild<QAbstractScrollArea *>(QStringLiteral("grid"));
        // The control fills x, y, width and height through the by-reference arguments; the
        // returned point lies half a width right of x and half a height above y.
        const auto middle = [&](int row, int col) {
            qint16 x = 0, y = 0, w = 0, h = 0;
            vorlyn.call(120, {com::Variant(qint16(row)), com::Variant(qint16(col)), com::Variant::ref(&x),
                              com::Variant::ref(&y), com::Variant::ref(&w), com::Variant::ref(&h)});
            return QPoint(x + w / 2, y - h / 2);
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middle(3, 2));
        // A click on B3 and a shift-click on G3 select the range, which is checked as the start
        // and end cell names joined.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, middle(3, 7));
        ASSERT_EQ(calls.selectStartCell() + calls.selectEndCell(), QStringLiteral("B3G3"));
        QFont heading(QStringLiteral("黑体"));
        heading.setPointSize(14);
        heading.setBold(true);
        // The recorder answers the font dialog that mnuFont opens, so the bold 14-point face is
        // applied to the selection.
        recorder_.answerFont(heading);
        trigger(&designer, "mnuFont");
        recorder_.answerColour(QColor(0xC0, 0xC0, 0xC0));
        click(&designer, "BackColor");
        // The end of the test expects this outline as widths of 2 at the selection's bottom-right
        // cell.
        click(&designer, "Line");
        click(&designer, "imgLine(3)");
        // Saved over itself, once the designer has asked.
        recorder_.answerFile(summary);
        recorder_.answerMessage(ui::Button::Yes);
        trigger(&designer, "mnuSaveAs");
        EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("“商品销售汇总表.vO”已存在。\r\n\r\n要替换它吗？")});
        // The recorder is cleared so the later message check sees only the back office's messages.
        recorder_.clear();
    }

    auto form = open(QStringLiteral("Xshzcx"));
    FilledReport report;
    vorlyn::ReportFileData printed;
    QString face;
    int style = 0;
    int back = 0;
    // Everything is read inside drive because the print form exists only while it runs modally.
    query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &print) {
        report = filledReport(print);
        auto *control = print.findChild<com::ControlHost *>(QStringLiteral("Vorlyn1"));
        ledgeron::VorlynCalls calls(*control);
        // Cell (3,4) lies in the restyled headings; its bold face is expected back as style 1.
        face = calls.cellFontName(3, 4);
        style = calls.cellFontStyle(3, 4);
        back = calls.cellBkColor(3, 7);
        const QString copy = shop_.backOfficeFolder() + QStringLiteral("/printed.vO");
        // The filled report is saved to a copy and parsed, so the line widths come from the file.
        calls.saveAs(copy);
        printed = vorlyn::readReportFile(copy);
    });
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
    // These fields, records, headings and totals equal those the summary test gets from the
    // template before restyling.
    EXPECT_EQ(report.fields, (QStringList{"编码", "品名", "规格", "单位", "数量小计", "金额小计"}));
    EXPECT_EQ(report.records.size(), 5);
    EXPECT_EQ(report.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
    EXPECT_EQ(report.totals, (QStringList{"合    计", "12", "67.2"}));
    EXPECT_EQ(face, QStringLiteral("黑体"));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(back, 0xC0C0C0);
    bool thickCorner = false;
    // Only the cell (3,7) with bottom and right widths of 2 counts as the thick outline.
    for (const auto &line : printed.lines)
        thickCorner = thickCorner || (line.cell.row == 3 && line.cell.col == 7 && line.bottomWidth == 2 && line.rightWidth == 2);
    EXPECT_TRUE(thickCorner) << "the headings' outline is 2 wide";
}

} // namespace
