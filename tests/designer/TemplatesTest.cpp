// Templates made, saved and reopened in the designer: a new report saved under a new name in the
// Report folder, and every template the build ships opened, saved and read back the same.
#include "tests/designer/DesignerFixture.h"

#include "management/reports/templates/InstalledTemplates.h"

#include "designer/VorlynCalls.h"

#include "tests/support/FormDriver.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {
namespace {

using vorlyn::ReportFileData;

// What a template carries: the table as a control shows it after opening each file, and the cell
// records with their borders and alignment and the line widths, as the files hold them.
void expectSameContent(const QString &original, const QString &copy)
{
    com::ControlHost first;
    first.create(ledgeron::vorlynProgId());
    first.set(QStringLiteral("FileName"), com::Variant(original));
    com::ControlHost second;
    second.create(ledgeron::vorlynProgId());
    second.set(QStringLiteral("FileName"), com::Variant(copy));
    EXPECT_EQ(describeTable(second), describeTable(first)) << copy.toStdString();

    const ReportFileData a = vorlyn::readReportFile(original);
    const ReportFileData b = vorlyn::readReportFile(copy);
    EXPECT_TRUE(a.cells == b.cells) << copy.toStdString() << ": cell records";
    auto linesOf = [](const ReportFileData &d) {
        QStringList lines;
        for (const auto &l : d.lines)
            lines << QStringLiteral("%1,%2 %3/%4 %5/%6")
                         .arg(l.cell.row)
                         .arg(l.cell.col)
                         .arg(l.rightWidth)
                         .arg(l.bottomWidth)
                         .arg(l.rightColor)
                         .arg(l.bottomColor);
        lines.sort();
        return lines;
    };
    EXPECT_EQ(linesOf(b), linesOf(a)) << copy.toStdString() << ": line widths";
}

class Templates : public DesignerTest {};

TEST_F(Templates, ANewReportIsSavedUnderANewNameAndLaterSavesGoThere)
{
    clickTool(QStringLiteral("New"));
    // 20 rows and 10 columns with the rulers.
    EXPECT_EQ(callInt(dispid::GetRowCount), 19);
    EXPECT_EQ(callInt(dispid::GetColCount), 9);
    // Headings merged across, a bold font, borders and a total formula.
    call(dispid::SetCell, {i2(1), i2(1), com::Variant("月度销售")});
    call(dispid::SetCell, {i2(3), i2(2), com::Variant("12")});
    call(dispid::SetCell, {i2(4), i2(2), com::Variant("30")});
    select(1, 1, 1, 4);
    trigger(main.get(), QStringLiteral("mnuMerge"));
    QFont heading(QStringLiteral("黑体"));
    heading.setPointSize(18);
    heading.setBold(true);
    recorder.answerFont(heading);
    trigger(main.get(), QStringLiteral("mnuFont"));
    select(3, 2, 5, 2);
    clickTool(QStringLiteral("Line"));
    click(main.get(), QStringLiteral("imgLine(1)"));
    select(3, 3, 5, 3);
    trigger(main.get(), QStringLiteral("mnuLedgerBody"));
    clickCell(5, 2);
    recorder.answerInput(QStringLiteral("SUM(B3:B4)"));
    trigger(main.get(), QStringLiteral("mnuFormula"));

    // Save on a table without a name asks for one in the Report folder and adds the extension.
    recorder.answerFile(reportFolder() + QStringLiteral("/月报"));
    clickTool(QStringLiteral("Save"));
    ASSERT_EQ(recorder.files().size(), 1u);
    EXPECT_EQ(recorder.files()[0].mode, ui::FileMode::Save);
    EXPECT_EQ(QFileInfo(recorder.files()[0].directory).canonicalFilePath(), QFileInfo(reportFolder()).canonicalFilePath());
    const QString saved = reportFolder() + QStringLiteral("/月报.vO");
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(main->fileName(), saved);
    EXPECT_EQ(panel(*main, 5), saved);
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();

    // A later Save writes there without asking.
    call(dispid::SetCell, {i2(6), i2(2), com::Variant("备注")});
    trigger(main.get(), QStringLiteral("mnuSave"));
    EXPECT_EQ(recorder.files().size(), 1u);

    // A fresh control opens the same cells.
    com::ControlHost fresh;
    fresh.create(ledgeron::vorlynProgId());
    fresh.set(QStringLiteral("FileName"), com::Variant(saved));
    const auto text = [&](int row, int col) {
        return fresh.call(dispid::GetCell, {i2(row), i2(col)}).converted(com::VT_BSTR).bstr();
    };
    EXPECT_EQ(fresh.call(dispid::GetRowCount).converted(com::VT_I4).i4(), 19);
    EXPECT_EQ(text(1, 1), QStringLiteral("月度销售"));
    EXPECT_EQ(text(5, 2), QStringLiteral("42"));
    EXPECT_EQ(text(6, 2), QStringLiteral("备注"));
    EXPECT_TRUE(fresh.call(dispid::IsCellMerge, {i2(1), i2(4)}).converted(com::VT_BOOL).boolean());
    EXPECT_EQ(fresh.call(dispid::GetCellFontName, {i2(1), i2(1)}).converted(com::VT_BSTR).bstr(), QStringLiteral("黑体"));
    EXPECT_EQ(fresh.call(dispid::GetCellFontSize, {i2(1), i2(1)}).converted(com::VT_I4).i4(), 18);
    EXPECT_EQ(fresh.call(dispid::GetCellFontStyle, {i2(1), i2(1)}).converted(com::VT_I4).i4(), 1);
    EXPECT_EQ(fresh.call(dispid::GetCellFormula, {i2(5), i2(2)}).converted(com::VT_BSTR).bstr(), QStringLiteral("SUM(B3:B4)"));
    EXPECT_EQ(fresh.call(dispid::GetCellType, {i2(4), i2(3)}).converted(com::VT_I4).i4(), 202) << "a ledger body cell";
    const ReportFileData file = vorlyn::readReportFile(saved);
    EXPECT_EQ(file.cells.at(std::size_t(2 * 9 + 1)).bottomLine, 1) << "B3 has its lines";

    // New forgets the name: Save asks again, and a cancelled dialog saves nothing.
    trigger(main.get(), QStringLiteral("mnuNew"));
    EXPECT_EQ(panel(*main, 5), QString());
    trigger(main.get(), QStringLiteral("mnuSave"));
    EXPECT_EQ(recorder.files().size(), 2u);
    EXPECT_EQ(main->fileName(), QString());
}

// 另存为 onto a template that is there, named with or without its extension, asks first: a no brings
// the dialog back and leaves the file as it was; a yes replaces it. The file is the template's
// whatever the case of its extension (the stock bills' end in ".vo", and the back office opens them
// by that name), never a second one beside it.
TEST_F(Templates, SaveAsAsksBeforeItReplacesATemplate)
{
    QDir().mkpath(reportFolder());
    const QString copy = reportFolder() + QStringLiteral("/incomecopy.vO");
    call(dispid::SetCell, {i2(1), i2(1), com::Variant("营业收入")});
    ASSERT_TRUE(callBool(dispid::SaveAs, {com::Variant(copy)}));
    const QByteArray before = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    call(dispid::SetCell, {i2(1), i2(1), com::Variant("另一张表")});

    recorder.answerFile(reportFolder() + QStringLiteral("/incomecopy"));
    recorder.answerMessage(ui::Button::No);
    trigger(main.get(), QStringLiteral("mnuSaveAs")); // the dialog comes again and is cancelled
    ASSERT_EQ(recorder.messages().size(), 1u);
    const ui::Message &question = recorder.messages()[0];
    EXPECT_EQ(question.text, QStringLiteral("“incomecopy.vO”已存在。\r\n\r\n要替换它吗？"));
    EXPECT_EQ(question.title, QStringLiteral("【另存为】"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, ui::Button::No);
    EXPECT_EQ(recorder.files().size(), 2u);
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before) << "a no replaces nothing";
    EXPECT_EQ(main->fileName(), QString());

    recorder.answerFile(copy);
    recorder.answerMessage(ui::Button::Yes);
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    EXPECT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(main->fileName(), copy);
    com::ControlHost fresh;
    fresh.create(ledgeron::vorlynProgId());
    fresh.set(QStringLiteral("FileName"), com::Variant(copy));
    EXPECT_EQ(fresh.call(dispid::GetCell, {i2(1), i2(1)}).converted(com::VT_BSTR).bstr(), QStringLiteral("另一张表"));

    // A stock bill's template, named without its extension.
    const QString bill = reportFolder() + QStringLiteral("/商品入库单.vo");
    const QString beside = reportFolder() + QStringLiteral("/商品入库单.vO");
    const QByteArray shipped = reports::templateFile(QStringLiteral("商品入库单.vo"));
    ASSERT_FALSE(shipped.isEmpty());
    {
        QFile f(bill);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shipped);
    }
    const auto billBytes = [&] {
        QFile f(bill);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    call(dispid::SetCell, {i2(1), i2(1), com::Variant("新的入库单")});
    const QString billQuestion = QStringLiteral("“商品入库单.vo”已存在。\r\n\r\n要替换它吗？");
    recorder.answerFile(reportFolder() + QStringLiteral("/商品入库单"));
    recorder.answerMessage(ui::Button::No);
    trigger(main.get(), QStringLiteral("mnuSaveAs")); // the dialog comes again and is cancelled
    ASSERT_EQ(recorder.messages().size(), 3u);
    EXPECT_EQ(recorder.messages()[2].text, billQuestion);
    EXPECT_EQ(recorder.messages()[2].title, QStringLiteral("【另存为】"));
    EXPECT_EQ(recorder.messages()[2].defaultButton, ui::Button::No);
    EXPECT_EQ(recorder.files().size(), 5u);
    EXPECT_EQ(billBytes(), shipped) << "a no replaces nothing";
    EXPECT_FALSE(QFileInfo::exists(beside)) << "and writes nothing beside it";
    EXPECT_EQ(main->fileName(), copy);

    recorder.answerFile(reportFolder() + QStringLiteral("/商品入库单"));
    recorder.answerMessage(ui::Button::Yes);
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    ASSERT_EQ(recorder.messages().size(), 4u);
    EXPECT_EQ(recorder.messages()[3].text, billQuestion);
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_EQ(main->fileName(), bill);
    com::ControlHost backOffice;
    backOffice.create(ledgeron::vorlynProgId());
    backOffice.set(QStringLiteral("FileName"), com::Variant(bill));
    EXPECT_EQ(backOffice.call(dispid::GetCell, {i2(1), i2(1)}).converted(com::VT_BSTR).bstr(), QStringLiteral("新的入库单"))
        << "the back office prints the new template";

    // A new name is saved without a question.
    recorder.answerFile(reportFolder() + QStringLiteral("/newcopy"));
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    EXPECT_EQ(recorder.messages().size(), 4u) << recorder.lastMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(reportFolder() + QStringLiteral("/newcopy.vO")));
}

TEST_F(Templates, AFailedSaveIsReportedInItsBox)
{
    recorder.answerFile(dir.filePath(QStringLiteral("no such folder/报表.vO")));
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("另存为"));
    EXPECT_TRUE(recorder.messages()[0].text.startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息[")))
        << recorder.messages()[0].text.toStdString();
    EXPECT_EQ(main->fileName(), QString()) << "the name of a file that was not written is not kept";
}

TEST_F(Templates, EveryShippedTemplateSavesAndReopensWithTheSameContent)
{
    const QStringList names = reports::templateNames();
    ASSERT_FALSE(names.isEmpty());
    reports::installTemplates(reportFolder());
    for (const QString &name : names) {
        const QString original = reportFolder() + QLatin1Char('/') + name;
        // Opened as a user opens it: through the open dialog, which starts in the Report folder.
        const std::size_t asked = recorder.files().size();
        recorder.answerFile(original);
        trigger(main.get(), QStringLiteral("mnuOpen"));
        ASSERT_EQ(recorder.files().size(), asked + 1) << name.toStdString();
        EXPECT_EQ(recorder.files().back().mode, ui::FileMode::Open);
        EXPECT_EQ(QFileInfo(recorder.files().back().directory).canonicalFilePath(), QFileInfo(reportFolder()).canonicalFilePath());
        EXPECT_EQ(main->fileName(), original);
        EXPECT_EQ(panel(*main, 5), original);
        const QString copy = dir.filePath(QStringLiteral("copy-") + QFileInfo(name).completeBaseName());
        recorder.answerFile(copy);
        trigger(main.get(), QStringLiteral("mnuSaveAs"));
        ASSERT_TRUE(QFileInfo::exists(copy + QStringLiteral(".vO"))) << name.toStdString();
        expectSameContent(original, copy + QStringLiteral(".vO"));
    }
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

} // namespace
} // namespace testing_support
