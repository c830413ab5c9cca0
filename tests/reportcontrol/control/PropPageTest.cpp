// The property page as a designer meets it: opened by the control's Properties verb, filled from the
// control, each number checked against its range before anything is written, browse buttons.
#include "ControlFixture.h"

#include "tests/support/MessageRecorder.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

// The recorder is declared before control, so it is built before the control and destroyed after
// it. It answers the page's modal frames, message boxes and file dialogs.
class PropPage : public ::testing::Test {
protected:
    // Opens the page through the verb; `act` plays the user on the frame.
    void openPage(const std::function<void(QDialog *)> &act)
    {
        // The handler plays act while the frame is modal. If act leaves the frame open, for
        // example after a refused value, the handler returns Rejected so the modal still ends;
        // otherwise it returns the frame's own result.
        recorder.onModal([act](QDialog *frame) {
            act(frame);
            return frame->isVisible() ? int(QDialog::Rejected) : frame->result();
        });
        // The Properties verb opens the page, so the handler above runs inside this call. An
        // ASSERT here only leaves openPage, not the test.
        ASSERT_EQ(control.object->doVerb(OLEIVERB_PROPERTIES, control.host.get()), S_OK);
    }
    static QLineEdit *text(QDialog *frame, const char *name)
    {
        // Looks a field up by its object name.
        return frame->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // Clicking cmdOK runs the range checks, and a refused value keeps the frame visible.
    static void ok(QDialog *frame) { QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton); }

    testing_support::MessageRecorder recorder;
    Control control;
};

TEST_F(PropPage, ShowsTheControlsProperties)
{
    control.put(QStringLiteral("PrintHeaderText"), Variant("销售日报"));
    control.put(QStringLiteral("MultiSelect"), Variant(true));
    openPage([](QDialog *frame) {
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vorlyn Control 属性"));
        // Nothing set the counts, so 20 rows and 10 columns are the control's defaults.
        EXPECT_EQ(text(frame, "txtRows")->text(), QStringLiteral("20"));
        EXPECT_EQ(text(frame, "txtCols")->text(), QStringLiteral("10"));
        EXPECT_EQ(text(frame, "txtPrintHeaderText")->text(), QStringLiteral("销售日报"));
        EXPECT_TRUE(frame->findChild<QCheckBox *>(QStringLiteral("chkMultiSelect"))->isChecked());
        EXPECT_TRUE(frame->findChild<QCheckBox *>(QStringLiteral("chkRuler"))->isChecked());
        EXPECT_EQ(frame->findChild<QCheckBox *>(QStringLiteral("chkBorder3D"))->text(), QStringLiteral("3D边框"));
        EXPECT_EQ(text(frame, "txtRows")->property("dialogId"), QVariant(207));
    });
    EXPECT_EQ(recorder.modals().size(), 1u);
}

TEST_F(PropPage, NumbersOutsideTheirRangeAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *field;
        const char *typed;
        const char *message; // null: accepted by the check
    } cases[] = {
        {"txtRows", "10001", "请输入 0 到 10000 之间的整数。"},
        {"txtRows", "-1", "请输入 0 到 10000 之间的整数。"},
        {"txtRows", "十", "请输入一个整数。"},
        // The upper bound of Rows is checked like Cols' below; writing 10000 rows takes the grid long.
        {"txtRows", "0", nullptr},
        {"txtCols", "201", "请输入 0 到 200 之间的整数。"},
        {"txtCols", "200", nullptr},
        {"txtNotScrollRows", "11", "请输入 0 到 10 之间的整数。"},
        {"txtNotScrollRows", "10", nullptr},
        {"txtNotScrollCols", "0", nullptr},
    };
    // round grows with each case, so each run types a different footer: 第 1 页, 第 2 页 and so on. An
    // unchanged footer then shows that nothing from that run was written.
    int round = 0;
    for (const Case &k : cases) {
        recorder.clear();
        const Variant footerBefore = control.get(QStringLiteral("PrintFooterText"));
        bool stayedOpen = false;
        openPage([&](QDialog *frame) {
            text(frame, "txtPrintFooterText")->setText(QStringLiteral("第 %1 页").arg(++round));
            QLineEdit *field = text(frame, k.field);
            field->setText(QString::fromUtf8(k.typed));
            ok(frame);
            // This is read inside the handler, because the frame has closed by the time openPage
            // returns.
            stayedOpen = frame->isVisible();
            if (k.message) {
                // After a refusal, the focus goes back to the field holding the bad number.
                EXPECT_EQ(QApplication::focusWidget(), field) << k.field << " " << k.typed;
            }
        });
        const QString rangeText = k.message ? QString::fromUtf8(k.message) : QString();
        if (k.message) {
            // Exactly one message is shown, and it is the range or integer text.
            EXPECT_EQ(recorder.messageTexts(), QStringList{rangeText}) << k.field << " " << k.typed;
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(control.get(QStringLiteral("PrintFooterText")), footerBefore) << "nothing is written";
        } else {
            // An accepted value may still raise other messages, but none of them is one of the 请输入
            // prompts the check shows.
            for (const QString &m : recorder.messageTexts())
                EXPECT_FALSE(m.startsWith(QStringLiteral("请输入"))) << k.field << " " << k.typed;
        }
    }
    // The accepted counts are stored.
    EXPECT_EQ(control.get(QStringLiteral("Rows")), Variant(qint16(0)));
    EXPECT_EQ(control.get(QStringLiteral("Cols")), Variant(qint16(200)));
    // The grid counts one column more than the Cols property, so 200 gives 201.
    EXPECT_EQ(control.ctrl().grid().ColCount(), 201);
    EXPECT_EQ(control.get(QStringLiteral("NotScrollRows")), Variant(qint16(10)));
    EXPECT_EQ(control.ctrl().grid().NotScrollRows(), 10);
}

TEST_F(PropPage, ChangedFieldsAreWrittenWhenTheFrameIsClosedWithOk)
{
    int result = 0;
    // This handler closes the frame with OK itself and keeps the result for the check below.
    recorder.onModal([&](QDialog *frame) {
        frame->findChild<QCheckBox *>(QStringLiteral("chkBorder3D"))->setChecked(false);
        frame->findChild<QCheckBox *>(QStringLiteral("chkReadOnly"))->setChecked(true);
        // Every field is valid, so OK writes the two check boxes and the footer together and shows
        // no message.
        text(frame, "txtPrintFooterText")->setText(QStringLiteral("第 页"));
        ok(frame);
        result = frame->result();
        return result;
    });
    control.object->doVerb(OLEIVERB_PROPERTIES, control.host.get());
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(control.get(QStringLiteral("Border3D")), Variant(false));
    EXPECT_EQ(control.get(QStringLiteral("ReadOnly")), Variant(true));
    EXPECT_TRUE(control.ctrl().grid().ReadOnly());
    EXPECT_EQ(control.get(QStringLiteral("PrintFooterText")), Variant("第 页"));
}

TEST_F(PropPage, BrowseButtonsFillTheFileFields)
{
    // The recorder answers the next two file dialogs in order: the report file for the first
    // browse button, then the library for the second.
    recorder.answerFile(QStringLiteral("/shop/Report/日报.vO"));
    recorder.answerFile(QStringLiteral("/shop/lib/shop.vol"));
    openPage([](QDialog *frame) {
        QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("cmdBrowseFileName")), Qt::LeftButton);
        QTest::mouseClick(frame->findChild<QPushButton *>(QStringLiteral("cmdBrowseLibFileName")), Qt::LeftButton);
        EXPECT_EQ(text(frame, "txtFileName")->text(), QStringLiteral("/shop/Report/日报.vO"));
        EXPECT_EQ(text(frame, "txtDefaultLibFileName")->text(), QStringLiteral("/shop/lib/shop.vol"));
    });
    ASSERT_EQ(recorder.files().size(), 2u);
    // The filters come in the same order as the clicks.
    EXPECT_EQ(recorder.files()[0].filter, QStringLiteral("通用报表文件 (*.vO)"));
    EXPECT_EQ(recorder.files()[1].filter, QStringLiteral("自定义函数库文件 (*.vol)"));
    // The handler never presses OK, so the frame is still visible and openPage reports Rejected.
    // The browsed name therefore never reaches FileName.
    EXPECT_EQ(control.get(QStringLiteral("FileName")), Variant("")) << "cancelled: nothing written";
}

} // namespace
