// The About, support and tips windows: what they show from AppInfo and the tips file.
#include "tests/support/BackOffice.h"

#include <QPushButton>
#include <QTest>

#include "management/Forms.h"
#include "management/core/About.h"
#include "management/records/Globals.h"
#include "management/core/Jszc.h"
#include "management/core/Tip.h"
#include "platform/text/Gbk.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSet>

using namespace testing_support;

namespace {

// Form tests for the help windows, with their own settings path and with AppInfo texts that the
// windows' labels are matched against.
class HelpWindowsTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The per-user settings of this test only.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir(shop_.root()).filePath(QStringLiteral("settings")));
        // The leading and trailing spaces let the About test prove the name is shown untrimmed.
        AppInfo.UserName = QStringLiteral("  城东 Lumora 超市 ");
        AppInfo.FixedText = QStringLiteral("零售管理软件");
        AppInfo.SupportText = QStringLiteral("电话 010-12345678");
    }

    // The bytes are written unchanged, so the tests pass GBK-encoded text and the Tip form's
    // decoding of the file is what gets checked.
    void writeTips(const QByteArray &content)
    {
        QFile file(shop_.dataFolder() + QStringLiteral("/TIPOFDAY.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Reads the tip label; control() records a failure when the label is missing.
    static QString tipShown(Tip &tip) { return control<QLabel>(&tip, QStringLiteral("lblTipText"))->text(); }
};

// A substring match over every descendant label, so a label holding more text around the wanted
// words still counts; a form with no labels gives false.
bool anyLabelShows(QWidget *form, const QString &text)
{
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->text().contains(text))
            return true;
    return false;
}

} // namespace

TEST_F(HelpWindowsTest, AboutShowsTheShopNameExactlyAsStored)
{
    About about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于【Lumora管理系统】"));
    EXPECT_TRUE(anyLabelShows(&about, QStringLiteral("  城东 Lumora 超市 ")));
    EXPECT_EQ(control<QLabel>(&about, QStringLiteral("lblVersion"))->text(), QStringLiteral("Ver 2003.5"));
    QWidget *a = control<QWidget>(&about, QStringLiteral("A"));
    QWidget *b = control<QWidget>(&about, QStringLiteral("B"));
    // The two controls are compared only in size and position: equal sizes, with B offset from A.
    EXPECT_EQ(b->size(), a->size());
    EXPECT_GT(b->x(), a->x()) << "the etched shadow lies right of and below the frame";
    EXPECT_GT(b->y(), a->y());
    auto *ok = control<QPushButton>(&about, QStringLiteral("cmdOK"));
    EXPECT_EQ(ok->text(), QStringLiteral("确  定"));
    // Escape alone has to hide the dialog, without the OK button being pressed.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(HelpWindowsTest, SupportWindowShowsVersionFixedTextAndContact)
{
    Jszc support;
    support.show();
    EXPECT_EQ(support.windowTitle(), QStringLiteral("技术支持"));
    EXPECT_EQ(control<QLabel>(&support, QStringLiteral("lblVersion"))->text(), QStringLiteral("Ver 2003.5"));
    // The label is a fixed prefix followed by AppInfo.SupportText exactly as set in SetUp.
    EXPECT_EQ(control<QLabel>(&support, QStringLiteral("lblJszc1"))->text(), QStringLiteral("技术支持：电话 010-12345678"));
    EXPECT_TRUE(anyLabelShows(&support, QStringLiteral("零售管理软件")));
    EXPECT_TRUE(anyLabelShows(&support, QStringLiteral("Lumora管理系统")));
    click(&support, QStringLiteral("cmdOK"));
    EXPECT_FALSE(support.isVisible());
}

TEST_F(HelpWindowsTest, TipsComeFromTheFileOneALineInRandomOrder)
{
    // CRLF after every line, including the last; an empty tip made from the trailing line break
    // would fail the contains check inside the loop.
    writeTips(text::toGbk(QStringLiteral("第一条技巧\r\n第二条技巧\r\n第三条技巧\r\n")));
    Tip tip;
    tip.show();
    const QSet<QString> tips{QStringLiteral("第一条技巧"), QStringLiteral("第二条技巧"), QStringLiteral("第三条技巧")};
    // The first tip is counted from when the window opens, before any click.
    QSet<QString> seen{tipShown(tip)};
    EXPECT_TRUE(tips.contains(tipShown(tip)));
    // The 500 clicks only bound the loop; if one tip is never drawn, the loop ends and the
    // EXPECT_EQ below fails instead of the test hanging.
    for (int i = 0; i < 500 && seen.size() < 3; ++i) {
        click(&tip, QStringLiteral("cmdNextTip"));
        EXPECT_TRUE(tips.contains(tipShown(tip))) << tipShown(tip).toStdString();
        seen.insert(tipShown(tip));
    }
    EXPECT_EQ(seen, tips);
    EXPECT_TRUE(anyLabelShows(&tip, QStringLiteral("您知道吗？")));
    auto *startup = control<QCheckBox>(&tip, QStringLiteral("chkLoadTipsAtStartup"));
    // The startup box starts checked yet stays hidden from the operator.
    EXPECT_TRUE(startup->isChecked());
    EXPECT_FALSE(startup->isVisible());
}

TEST_F(HelpWindowsTest, EmptyTipsFileShowsAnEmptyTip)
{
    // An empty file exists but holds no lines, so both the first tip and the next one are empty
    // rather than the missing-file text.
    writeTips({});
    Tip tip;
    tip.show();
    EXPECT_EQ(tipShown(tip), QString());
    click(&tip, QStringLiteral("cmdNextTip"));
    EXPECT_EQ(tipShown(tip), QString());
}

// No tips file is written, so TIPOFDAY.TXT is absent from the data folder.
TEST_F(HelpWindowsTest, MissingTipsFileSaysHowToMakeOne)
{
    Tip tip;
    tip.show();
    EXPECT_EQ(tipShown(tip), QStringLiteral("TIPOFDAY.TXT 文件未找到？\r\n\r\n使用记事本，创建一个名为 TIPOFDAY.TXT "
                                            "的文本文件，其中每行一个技巧。 然后，放在应用程序所在目录下。"));
}

TEST_F(HelpWindowsTest, TipsSwitchedOffCloseTheWindowAtOnce)
{
    writeTips(text::toGbk(QStringLiteral("一条技巧\r\n")));
    {
        Tip tip;
        tip.show();
        // The check box cannot be clicked by the operator; its setting is what the program saved.
        control<QCheckBox>(&tip, QStringLiteral("chkLoadTipsAtStartup"))->click();
    }
    // The first window was destroyed at the end of the block above, so the cleared tick has been
    // saved by then, into the per-test settings path set up in SetUp.
    EXPECT_FALSE(Tip::showAtStartup());
    Tip tip;
    // qWait(0) lets pending events run, so a close the dialog queues for itself takes effect; a
    // dialog still visible afterwards returns Accepted, so the Rejected expected below shows that
    // the window shut itself.
    recorder_.onModal([](QDialog *dialog) {
        QTest::qWait(0);
        return dialog->isVisible() ? int(QDialog::Accepted) : dialog->result();
    });
    EXPECT_EQ(ui::runModal(&tip), int(QDialog::Rejected));
    EXPECT_FALSE(tip.isVisible());
}

namespace {

using FixedDialogs = FormTest;

// The dialogs whose forms have a fixed frame can be neither resized nor maximised.
TEST_F(FixedDialogs, KeepTheirSizeAndShowNoMaximiseBox)
{
    // Each name is looked up in the form registry, and SCOPED_TRACE labels any failure with the
    // form it came from.
    for (const char *name : {"Login", "Pass", "Backup", "Restore", "Sjwh", "Blackbox", "About", "Jszc"}) {
        SCOPED_TRACE(name);
        const forms::FormEntry *entry = forms::findForm(lumoraForms(), QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr);
        // The dialog is made with no parent and is owned by the unique_ptr, so it is destroyed
        // before the next name is tried.
        std::unique_ptr<QDialog> form(entry->create(nullptr));
        form->show();
        // Equal minimum and maximum sizes fix the size, and the shown size must match that fixed
        // size.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_EQ(form->size(), form->minimumSize());
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->isSizeGripEnabled());
    }
}

} // namespace
