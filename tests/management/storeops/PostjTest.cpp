// 每日销售记帐 as the back office meets it: the guard naming a till that has not ended the day, the
// backup question, the check list, the bar, the messages of what the run went past, the business
// date in the status bar, the log rows and the copies; a failed run that is simply run again.
#include "tests/management/storeops/PostingShop.h"

#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "management/core/Rights.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

using namespace testing_support;

namespace {

// Fixture over PostingShop: each test runs as an operator holding every menu right, with the main
// window's status panel 2 starting at the business date, so a run can be seen to move it.
class PostjTest : public PostingShop {
protected:
    void SetUp() override
    {
        PostingShop::SetUp();
        CurrentOperator.Name = QStringLiteral("管理员");
        CurrentOperator.Rights = rights::allMenuRights();
        // The panel starts from AppInfo, so the first test can see it change while the form is
        // still open, and the second can see that a failed run leaves it alone.
        frame_.setPanelText(2, AppInfo.BusinessDate);
    }

    // Opens the form as the operator does, from its item in the main window's menu, and hands it
    // to `use` while it runs.
    void openForm(const std::function<void(QDialog *)> &use)
    {
        bool opened = false;
        // The recorder calls this handler when the form goes modal. The test drives the form
        // through `use` inside the modal loop, then hands back the form's result as the modal's
        // result.
        recorder_.onModal([&](QDialog *form) {
            opened = true;
            use(form);
            return form->result();
        });
        // `opened` is checked on its own, because runItem returning true does not by itself show
        // that the form was shown.
        EXPECT_TRUE(frame_.runItem(QStringLiteral("mnu618")));
        ASSERT_TRUE(opened) << "the menu item opens the form";
        // back() is the latest modal, so only the form this menu item opened can pass.
        EXPECT_EQ(recorder_.modals().back().objectName, QStringLiteral("Postj"));
    }

    // Joins each row's date and text with one space, e.g. "2003-12-28 近日志", so the whole log
    // compares as one ordered list.
    QStringList logTexts() const
    {
        QStringList texts;
        for (const LogRow &row : shop_.logRows())
            texts << row.date + QLatin1Char(' ') + row.text;
        return texts;
    }

    MDIFrm frame_{lumoraForms()};
};

TEST_F(PostjTest, TheGuardNamesTheTillThenTheRunTicksItsListAndMovesTheDate)
{
    shop_.execute(QStringLiteral("update 收银日期信息 set 记帐日期='2003-12-28'"));
    openForm([&](QDialog *form) {
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblDate"))->text(), QStringLiteral("2003-12-28"));
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblUser"))->text(), QStringLiteral("管理员"));
        // The first press comes while till 01 has not ended its day. It yields only the
        // Information guard message, and cmdOk stays visible so the operator can press again.
        click(form, QStringLiteral("cmdOk"));
        ASSERT_EQ(recorder_.messages().size(), 1u) << "no backup question before the guard passes";
        EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("收银机[01][前台收银]未进行下班操作！\r\n\r\n不能进行当日销售记帐！"));
        EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【每日销售记帐】"));
        EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);
        EXPECT_TRUE(control<QPushButton>(form, QStringLiteral("cmdOk"))->isVisible());

        // Moving the till dates to NextDay clears the guard. clear() drops the guard message, so
        // the next list starts with the backup question.
        setTillDates(QString::fromLatin1(NextDay));
        recorder_.clear();
        recorder_.answerMessage(ui::Button::Yes); // the backup before the posting
        click(form, QStringLiteral("cmdOk"));
        // The run reports two rows it went past, one with a missing stock record and one with a
        // missing member account, and still finishes.
        EXPECT_EQ(recorder_.messageTexts(),
                  (QStringList{QStringLiteral("请确认是否需要做记帐前的【数据备份】?"),
                               QStringLiteral("[二号仓库]无编码为[020001]的商品的库存信息，该商品不能进行记帐！"),
                               QStringLiteral("无帐号为[999999]的会员单位编码，该销售信息不能记帐！")}));
        EXPECT_EQ(recorder_.messages()[2].title, QStringLiteral("会员单位记帐"));
        // Only these twelve boxes are checked by the test; boxes 2 and 10 are not asserted either
        // way.
        for (int box : {0, 1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13})
            EXPECT_TRUE(control<QCheckBox>(form, QStringLiteral("chkPos(%1)").arg(box))->isChecked()) << box;
        EXPECT_EQ(control<QProgressBar>(form, QStringLiteral("bar"))->value(), 100);
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblJz"))->text(), QStringLiteral("记帐完毕，请按 [退出] 按钮返回！"));
        EXPECT_FALSE(control<QPushButton>(form, QStringLiteral("cmdOk"))->isVisible()) << "one run per opening";
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("cmdCancel"));
        EXPECT_EQ(frame_.panelText(2), QString::fromLatin1(NextDay)) << "at once, while the form is open";
        click(form, QStringLiteral("cmdCancel"));
        EXPECT_FALSE(form->isVisible());
    });

    EXPECT_EQ(AppInfo.BusinessDate, QString::fromLatin1(NextDay));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 成本1 from 统计类别总表")), QStringLiteral("102"));
    // The backup row and the start row carry the old date and the end row carries the new one, so
    // the date moves during the run.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("2003-10-15 近日志"), QStringLiteral("2003-12-28 每日销售记帐，记帐前数据备份！"),
                                       QStringLiteral("2003-12-28 【每日销售记帐】开始，帐务夜审开始，记帐日期：【2003-12-28】"),
                                       QStringLiteral("2003-12-29 【每日销售记帐】，帐务夜审结束，记帐日期：【2003-12-29】")}));
    for (const char *copy : {"/Mis2003-12-28", "/Mis2003-12-29"})
        EXPECT_TRUE(QFile::exists(shop_.backOfficeFolder() + QString::fromLatin1(copy))) << copy;
}

TEST_F(PostjTest, AFailedRunChangesNothingAndIsSimplyRunAgain)
{
    shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容='半年' where 参数编码='DBDBCSJ'"));
    // The snapshot is compared inside the form after the failure. An empty difference means the
    // run left no partial posting behind.
    const QStringList before = snapshot();
    openForm([&](QDialog *form) {
        // Answering No to the backup question makes that question message 0, so the error is
        // message 1 and the count is 2.
        recorder_.answerMessage(ui::Button::No);
        click(form, QStringLiteral("cmdOk"));
        ASSERT_EQ(recorder_.messages().size(), 2u);
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("系统错误：\r\n\r\n错误信息：[13][系统参数[DBDBCSJ]的内容[半年]不是有效的保留天数]"));
        EXPECT_EQ(recorder_.messages()[1].icon, ui::Icon::Warning);
        EXPECT_EQ(differences(before, snapshot()), QStringList());
        EXPECT_EQ(AppInfo.BusinessDate, QString::fromLatin1(Day));
        EXPECT_EQ(frame_.panelText(2), QString::fromLatin1(Day));
        // close() takes the title-bar path instead of cmdCancel.
        form->close();
        EXPECT_FALSE(form->isVisible()) << "closed from its title bar";
    });

    // With a valid number of days, a fresh opening runs through to NextDay. The earlier failure
    // left nothing for it to repeat.
    shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容='365' where 参数编码='DBDBCSJ'"));
    openForm([&](QDialog *form) {
        recorder_.answerMessage(ui::Button::No);
        click(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(AppInfo.BusinessDate, QString::fromLatin1(NextDay));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 库存量 from 库存信息 where 仓库='00' and 编码='010001'")), QStringLiteral("85"))
        << "taken off once";
}

} // namespace
