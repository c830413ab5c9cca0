// The dialogs the control lends to scripts and designers, answered by the recorder, and the list of
// installed font families.
#include "ControlFixture.h"

#include "tests/support/MessageRecorder.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"

#include "platform/com/Font.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

using control_test::colour;

TEST(Dialogs, ColourAndFontChoicesAreAnsweredAndKept)
{
    // The recorder is made before the control and answers each dialog from its queue, in the order
    // the answers were given; the two calls below take one colour answer each.
    testing_support::MessageRecorder recorder;
    Control c;
    recorder.answerColour(QColor(0x12, 0x34, 0x56));
    recorder.answerColour(std::nullopt);
    // The colour offered is 0xFF; the chosen QColor(0x12, 0x34, 0x56) comes back with red in the
    // low byte: 0x56 << 16 | 0x34 << 8 | 0x12 = 0x563412.
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgColor"), {colour(0xFF)}).i4(), 0x563412); // as 0x00BBGGRR
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgColor"), {colour(0xFF)}).i4(), 0) << "cancelled";

    QFont bold(QStringLiteral("宋体"));
    bold.setPixelSize(20);
    bold.setWeight(QFont::Bold);
    // One font dialog takes two answers here, first the font and then a colour; GetDlgFontColor
    // reads the red answered second back as 0x0000FF.
    recorder.answerFont(bold);
    recorder.answerColour(QColor(0xFF, 0, 0));
    // The face, size -14 and black offered are replaced by the answers: the getters below report
    // the chosen font, and its 20 pixels read back as 20.
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgFont"), {Variant("宋体"), Variant(qint16(-14)), colour(0)}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontName")), Variant(QStringLiteral("宋体")));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontSize")), Variant(qint16(20)));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontColor")).i4(), 0x0000FF);
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontBold")), Variant(true));

    // A cancelled font dialog keeps the previous choice; weight 600 is not bold.
    recorder.answerFont(std::nullopt);
    // Returns False and leaves every Dlg getter on the earlier choice.
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgFont"), {Variant("Other"), Variant(qint16(12)), colour(0)}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontName")), Variant(QStringLiteral("宋体")));
    QFont demi(QStringLiteral("Demi"));
    demi.setPointSize(12);
    demi.setWeight(QFont::DemiBold);
    recorder.answerFont(demi);
    // No colour answer is queued for this call.
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgFont"), {Variant("Demi"), Variant(qint16(12)), colour(0x00FF00)}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontBold")), Variant(false));
    // A 12-point font reads back as 16, while the 20-pixel font above read back as 20, so this
    // getter does not return the point size that was set.
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontSize")), Variant(qint16(16)));
    EXPECT_EQ(c.call(QStringLiteral("GetDlgFontColor")).i4(), 0x00FF00) << "the colour declined keeps the one offered";
}

TEST(Dialogs, FileDialogShowsThePatternAndTheSaveFormDemandsNoFile)
{
    testing_support::MessageRecorder recorder;
    Control c;
    // The third argument picks the dialog's mode: True is recorded as Open and False as Save. The
    // second call has no file answer queued, so it returns an empty string.
    recorder.answerFile(QStringLiteral("/reports/a.vo"));
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgOpenFile"), {Variant(""), Variant("*.vo"), Variant(true)}),
              Variant(QStringLiteral("/reports/a.vo")));
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgOpenFile"), {Variant(""), Variant("*.vo"), Variant(false)}), Variant(QString()))
        << "cancelled";
    ASSERT_EQ(recorder.files().size(), 2u);
    EXPECT_EQ(recorder.files()[0].mode, ui::FileMode::Open);
    // The pattern is shown inside a labelled filter, and the same second argument is also recorded
    // as the dialog's directory.
    EXPECT_EQ(recorder.files()[0].filter, QStringLiteral("文件类型 (*.vo)"));
    EXPECT_EQ(recorder.files()[0].directory, QStringLiteral("*.vo"));
    EXPECT_EQ(recorder.files()[1].mode, ui::FileMode::Save);

    // The save dialog asks before a file there is replaced; a no shows the dialog again.
    QTemporaryDir dir;
    // An empty file is made at the chosen path so that the save dialog finds it already there.
    const QString there = dir.filePath(QStringLiteral("a.vo"));
    QFile file(there);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Answers are taken in order: the file, No to replacing it, which shows the dialog again, then
    // the file once more and Yes. The two earlier calls plus these two make four recorded file
    // dialogs.
    recorder.answerFile(there);
    recorder.answerMessage(ui::Button::No);
    recorder.answerFile(there);
    recorder.answerMessage(ui::Button::Yes);
    EXPECT_EQ(c.call(QStringLiteral("ShowDlgOpenFile"), {Variant(""), Variant("*.vo"), Variant(false)}), Variant(there));
    EXPECT_EQ(recorder.files().size(), 4u);
    // The question names only the file, not its folder, and is asked once for each pick.
    EXPECT_EQ(recorder.messageTexts(), QStringList(2, QStringLiteral("“a.vo”已存在。\r\n\r\n要替换它吗？")));

    // A name that differs from it only in the case of its extension names it, so that no second
    // file stands beside it; another case of the name itself is another file, as programs open it.
    const struct {
        const char *chosen;
        QString saved;
        bool asked;
    } cases[] = {{"a.VO", there, true}, {"A.vo", dir.filePath(QStringLiteral("A.vo")), false}};
    for (const auto &[chosen, saved, asked] : cases) {
        SCOPED_TRACE(chosen);
        // Clearing drops the files and messages of earlier cases, so each case is checked alone.
        recorder.clear();
        recorder.answerFile(dir.filePath(QString::fromLatin1(chosen)));
        // A Yes is queued only for the case that expects the question.
        if (asked)
            recorder.answerMessage(ui::Button::Yes);
        EXPECT_EQ(c.call(QStringLiteral("ShowDlgOpenFile"), {Variant(""), Variant("*.vo"), Variant(false)}), Variant(saved));
        EXPECT_EQ(recorder.messageTexts(),
                  asked ? QStringList{QStringLiteral("“a.vo”已存在。\r\n\r\n要替换它吗？")} : QStringList());
    }
}

TEST(Dialogs, FontNamesListEveryInstalledFamilyOnce)
{
    Control c;
    // The result is one string of family names, each followed by a carriage return.
    const QString names = c.call(QStringLiteral("GetSystemAllFontName")).bstr();
    QString expected;
    // The expected text is built the same way: names in the font database's order, trimmed, blank
    // ones skipped, each ended by '\r'. Families "A" and " B " would give "A\rB\r".
    for (const QString &family : QFontDatabase::families())
        if (!family.trimmed().isEmpty())
            expected += family.trimmed() + u'\r';
    EXPECT_EQ(names, expected);
    // With no families installed the string is empty; otherwise it ends with a separator instead
    // of being joined.
    EXPECT_TRUE(names.isEmpty() || names.endsWith(u'\r'));
    // A second call returns the same text, so the list is not appended to across calls.
    EXPECT_EQ(c.call(QStringLiteral("GetSystemAllFontName")).bstr(), names);
}

// A font put into DefaultFont becomes the table's default face, height (in pixels) and weight; the
// face is cut to its field.
TEST(Dialogs, DefaultFontBecomesTheTablesDefaultFont)
{
    Control c;
    struct Case {
        QString face;
        qint64 size; // points in ten-thousandths
        qint16 weight;
        QString kept;
        // 1 when the weight given is bold: 700 yields 1 and 600 yields 0, the same rule as the
        // font dialog above.
        quint8 bold;
    } cases[] = {{QStringLiteral("黑体"), 90000, 700, QStringLiteral("黑体"), 1},
                 {QStringLiteral("Courier New"), 120000, 600, QStringLiteral("Courier New"), 0},
                 {QString(12, u'宋'), 90000, 400, QString(9, u'宋'), 0}};
    // The primary screen's logical dots per inch, rounded, turn points into the expected pixel
    // height; on a 96 dpi screen, 9 points gives 12 pixels.
    const qint64 ppi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    for (const Case &k : cases) {
        com::FontDesc desc;
        desc.name = k.face;
        desc.size = com::Cy{k.size};
        desc.weight = k.weight;
        c.put(QStringLiteral("DefaultFont"), Variant(DispatchPtr(std::make_shared<com::Font>(desc))));
        // The grid lock guards the table while its header is read. It is released at the end of
        // each pass, before the next put changes the table.
        auto lock = c.ctrl().grid().Lock();
        const vorlyn::TablePropertyRecord &header = c.ctrl().grid().table().header();
        EXPECT_EQ(header.fontName(), k.kept);
        // The size is first cut to whole points (120000 / 10000 = 12) and then scaled: 12 * ppi /
        // 72, which is 16 at 96 dpi.
        EXPECT_EQ(header.m_nFontHeight, quint16(k.size / 10000 * ppi / 72)) << k.face.toStdString();
        EXPECT_EQ(header.m_bFontBold, k.bold);
    }
    const Variant font = c.get(QStringLiteral("DefaultFont"));
    // The Font object read back still holds all 12 characters; only the table's own copy of the
    // face is cut.
    EXPECT_EQ(com::getProperty(font.dispatch(), QStringLiteral("Name")), Variant(QString(12, u'宋')));
}

} // namespace
