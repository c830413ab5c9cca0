// Where the posting meets the till: a real till of a shop laid out as shopdb does starts, logs in,
// settles a bill onto the server and ends its day through its own menu. Until then the posting's
// guard names the till; afterwards the day goes through and the bill lands in the statistics as
// the settlement flagged it.
#include "cashier/model/BillCommit.h"
#include "cashier/model/BillSession.h"
#include "cashier/Mainmenu.h"
#include "cashier/model/Settlement.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "management/storeops/batch/DailyPosting.h"
#include "tests/support/TillShop.h"

#include <QDialog>

using namespace till;

namespace {

class TillDay : public TillShop {
protected:
    TillDay() { demo_ = true; }

    // A bill of one goods, paid in cash, settled as the settlement window settles it.
    void sellABill()
    {
        BillSession bill(BillSession::Options{});
        bill.open();
        bill.enterGoods(QStringLiteral("020003"));
        bill.selectPayMethod(0);
        const QString cash = bill.payMethods()[0];
        SettlementRules rules;
        rules.delivery = bill.delivery();
        rules.mayRefund = TillOperator.MayRefund;
        rules.changeToCard = TillSettings.ChangeToCard;
        Settlement settlement(cash.back().digitValue(), bill.settlementLines(), rules);
        ASSERT_EQ(settlement.enter(db::Currency(10)), Settlement::Outcome::Commit);
        BillCommit commit(bill, settlement);
        ASSERT_TRUE(commit.commit({cash, {}, {}, {}}).committed) << recorder_.lastMessage().toStdString();
    }

    std::optional<storeops::OpenTill> openTill() const
    {
        db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
        return storeops::firstOpenTill(server, QString::fromLatin1(BusinessDay));
    }
};

TEST_F(TillDay, ThePostingWaitsForTheTillsDayEndAndPostsWhatItSettled)
{
    queueStart(QStringLiteral("1002"));
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(serverValue(QStringLiteral("select 操作员 || 操作员姓名 from 网络使用状态 where 编码='01'")).toString(),
              QStringLiteral("1002王丽"))
        << "the till's login marks its site in use";
    sellABill();
    const QString flagged = serverValue(QStringLiteral("select 帐单预结 from 帐单头库 where POS_ID='01'")).toString();

    const std::optional<storeops::OpenTill> before = openTill();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->code + QLatin1Char(' ') + before->info, QStringLiteral("01 前台收银"));

    // 我要下班 through the till's menu.
    recorder_.onModal([](QDialog *postj) {
        click(postj, "cmdOk(0)");
        return int(QDialog::Accepted);
    });
    click(session->menu.get(), "cmdMain(3)");
    EXPECT_EQ(serverValue(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码='01'")).toString(), QStringLiteral("2003-05-21"));
    EXPECT_FALSE(openTill()) << "every till has ended the day";

    storeops::PostingRun run;
    run.date = QString::fromLatin1(BusinessDay);
    run.branch = QStringLiteral("0001");
    run.dataFolder = data();
    run.programFolder = shop_.backOffice;
    const storeops::PostingReport report = storeops::postDay(run);
    ASSERT_EQ(report.outcome, storeops::PostingReport::Outcome::Posted)
        << (report.error ? report.error->detail().toStdString() : std::string());
    const QString column = flagged == QLatin1String("True") ? QStringLiteral("人民币2") : QStringLiteral("人民币1");
    EXPECT_EQ(serverValue(QStringLiteral("select %1 from 统计类别总表 where 记帐日期='2003-05-20'").arg(column)).toCurrency(),
              serverValue(QStringLiteral("select sum(实收) + sum(分担金额) from 帐单头库 where 记帐日期='2003-05-20'")).toCurrency());
    EXPECT_GT(serverValue(QStringLiteral("select 合计1 + 合计2 from 统计类别总表")).toCurrency(), db::Currency());
    EXPECT_EQ(serverValue(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString(), QStringLiteral("2003-05-21"));
}

} // namespace
