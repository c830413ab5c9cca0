// The offline date confirmation: valid dates only, and never a date whose bill numbers this till
// has given already.
#include "cashier/Datesz.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "tests/support/FixedToday.h"
#include "tests/support/TillShop.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <utility>

using namespace till;

namespace {

class DateConfirmation : public TillShop {
protected:
    // Every test starts offline: the data path names an "unplugged" folder in the test directory,
    // and the till code is 01, which the server rows in the last test are matched against.
    void SetUp() override
    {
        TillShop::SetUp();
        TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
        TillSite.Code = QStringLiteral("01");
    }

    // Types the date into a fresh window and clicks 确定; the window's result.
    int confirm(const char *year, const char *month, const char *day)
    {
        // A fresh window per call, so nothing typed by an earlier confirmation carries over.
        Datesz datesz;
        datesz.show();
        type(&datesz, "txtYear", QString::fromLatin1(year));
        type(&datesz, "txtMonth", QString::fromLatin1(month));
        type(&datesz, "txtDay", QString::fromLatin1(day));
        click(&datesz, "cmdOK(0)");
        // A refused date is expected to send the focus back to the year box for retyping.
        if (datesz.result() != QDialog::Accepted) {
            EXPECT_EQ(datesz.focusWidget(), datesz.findChild<QLineEdit *>(QStringLiteral("txtYear")));
        }
        return datesz.result();
    }

    // Writes `count` settled bill headers on `date` into the Mis at `file`, numbered from 0001
    // with four zero-padded digits: count 3 gives 0001, 0002 and 0003. With count 0 the file is
    // only opened.
    void bills(const QString &file, const QString &date, int count) const
    {
        db::Database db = db::Database::open(file);
        for (int n = 1; n <= count; ++n)
            db.execute(QStringLiteral("insert into 帐单头库 (记帐日期,序号,结帐) values (?,?,1)"),
                       {date, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))});
    }
};

TEST_F(DateConfirmation, OpensOnTodayAndTakesOnlyValidDates)
{
    // Pins today's date so the boxes the window fills in can be checked.
    const testing_support::FixedToday today(QDate(2003, 5, 7));
    Datesz datesz;
    EXPECT_EQ(datesz.windowTitle(), QStringLiteral("请确认系统当前日期："));
    // Today without leading zeros.
    const std::pair<const char *, const char *> boxes[] = {{"txtYear", "2003"}, {"txtMonth", "5"}, {"txtDay", "7"}};
    for (const auto &[box, shown] : boxes)
        EXPECT_EQ(datesz.findChild<QLineEdit *>(QString::fromLatin1(box))->text(), QString::fromLatin1(shown)) << box;

    // Only digits go in.
    datesz.show();
    // Non-digits are dropped as they are typed, so "2a0-0.3" becomes 2003.
    type(&datesz, "txtYear", QStringLiteral("2a0-0.3"));
    EXPECT_EQ(datesz.findChild<QLineEdit *>(QStringLiteral("txtYear"))->text(), QStringLiteral("2003"));

    // 30 February 2003 does not exist: one warning, titled 【设置日期】.
    EXPECT_EQ(confirm("2003", "2", "30"), QDialog::Rejected);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("日期信息输入错误！"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【设置日期】"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Warning);
    // An empty year and the year 3 are refused as well; only the first refusal's message is
    // checked.
    EXPECT_EQ(confirm("", "2", "3"), QDialog::Rejected);
    EXPECT_EQ(confirm("3", "2", "3"), QDialog::Rejected);

    EXPECT_EQ(confirm("2003", "2", "3"), QDialog::Accepted);
    // The accepted date is stored zero-padded as yyyy-MM-dd, so 2003, 2 and 3 give 2003-02-03.
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-02-03"));
}

TEST_F(DateConfirmation, EnterLeadsFromYearToMonthToDayToConfirm)
{
    Datesz datesz;
    datesz.show();
    type(&datesz, "txtYear", QStringLiteral("2004"));
    pressEnter(&datesz, "txtYear");
    EXPECT_EQ(datesz.focusWidget(), datesz.findChild<QLineEdit *>(QStringLiteral("txtMonth")));
    type(&datesz, "txtMonth", QStringLiteral("2"));
    pressEnter(&datesz, "txtMonth");
    // 2004 is a leap year, so 29 February is accepted.
    type(&datesz, "txtDay", QStringLiteral("29"));
    pressEnter(&datesz, "txtDay");
    pressEnter(&datesz, "cmdOK(0)");
    EXPECT_EQ(datesz.result(), QDialog::Accepted);
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2004-02-29"));
}

TEST_F(DateConfirmation, ADateWhoseBillNumbersWereGivenAlreadyIsRefused)
{
    const QString stationMis = station() + QStringLiteral("/Mis");
    const QString misb = station() + QStringLiteral("/Misb");
    bills(stationMis, QStringLiteral("2003-05-20"), 2);
    bills(misb, QStringLiteral("2003-05-20"), 2);
    // Misb holds three bills of 05-19 that the station's Mis no longer has.
    bills(misb, QStringLiteral("2003-05-19"), 3); // the day was sold, closed and cleared from Mis

    // The date the till sells on goes on with bill 0003.
    EXPECT_EQ(confirm("2003", "5", "20"), QDialog::Accepted);
    // A later date starts again at 0001 and clashes with nothing.
    EXPECT_EQ(confirm("2003", "5", "21"), QDialog::Accepted);
    EXPECT_TRUE(recorder_.messages().empty());

    // 05-19 lies before 05-20, on which this till already has bills, so it is refused even though
    // 05-21 was accepted just before.
    EXPECT_EQ(confirm("2003", "5", "19"), QDialog::Rejected);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("本收银机已有【2003-05-20】的帐单，不能把日期调回到【2003-05-19】！"));
    // The refusal leaves the date of the last accepted confirmation in place.
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-05-21"));

    // Misb holds bills of the day that the station's Mis lost: new bills would take their numbers.
    bills(misb, QStringLiteral("2003-05-20"), 0);
    // The station's Mis now goes only to 0001 on 05-20 while Misb goes to 0002, so the next bill
    // number would repeat 0002.
    db::Database(db::Database::open(stationMis)).execute(QStringLiteral("delete from 帐单头库 where 序号 = '0002'"));
    EXPECT_EQ(confirm("2003", "5", "20"), QDialog::Rejected);
    EXPECT_EQ(recorder_.lastMessage(),
              QStringLiteral("本机备份帐单已有本收银机【2003-05-20】的帐单到【0002】号，本机只到【0001】号：帐单号会重复，请另选日期！"));
}

TEST_F(DateConfirmation, TheServerCountsWhenItCanBeReachedAgain)
{
    TillSettings.DataPath = data();
    // Only the 05-22 row belongs to this till (POS_ID 01); the 05-23 row is till 02's.
    onServer(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号) values ('0001','2003-05-22','01','0005')"));
    onServer(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号) values ('0001','2003-05-23','02','0005')"));
    // The server's bill 0005 of this till on 05-22 refuses that date, as the offline copies would.
    EXPECT_EQ(confirm("2003", "5", "22"), QDialog::Rejected);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("服务器已有本收银机【2003-05-22】的帐单到【0005】号")));
    // The server's 05-22 bills also make 05-21 a step back, so it is refused.
    EXPECT_EQ(confirm("2003", "5", "21"), QDialog::Rejected);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("本收银机已有【2003-05-22】的帐单，不能把日期调回到【2003-05-21】！"));
    // The other till's bills are its own.
    EXPECT_EQ(confirm("2003", "5", "23"), QDialog::Accepted);
}

TEST_F(DateConfirmation, ExitRejects)
{
    Datesz datesz;
    datesz.show();
    // cmdOK(1) is the exit button, the second of the cmdOK pair.
    click(&datesz, "cmdOK(1)");
    EXPECT_EQ(datesz.result(), QDialog::Rejected);
}

} // namespace
