// Bill repair of one date: headers without lines and lines without a header go, complete bills and
// other dates stay.
#include "settings/Sos.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/FixedToday.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <utility>

using namespace setvane;

namespace {

using SosTest = SetvaneShop;

// Writes a header with only its date, serial and 结帐 set. 结转 is left to the table's default, which
// the expectations read back as False.
void addHeader(const TillShop &shop, const char *date, const char *serial)
{
    shop.onStation(QStringLiteral("insert into 帐单头库 (记帐日期,序号,结帐) values (?,?,True)"),
                   {QString::fromLatin1(date), QString::fromLatin1(serial)});
}

// Writes a bill line the same way, without a matching header.
void addLine(const TillShop &shop, const char *date, const char *serial, const char *goods)
{
    shop.onStation(QStringLiteral("insert into 帐单库 (记帐日期,序号,编码,结帐) values (?,?,?,True)"),
                   {QString::fromLatin1(date), QString::fromLatin1(serial), QString::fromLatin1(goods)});
}

} // namespace

// Expected result, as sorted by billsIn: on 2003-02-05, header 0002 and both lines of 0003 go,
// while bill 0001 keeps its header and two lines. Both orphans on 2003-02-06 remain.
TEST_F(SosTest, OrphansOfTheTypedDateGoOnBothSides)
{
    // 2003-02-05: bill 0001 whole, header 0002 without lines, lines of 0003 without a header.
    addHeader(*this, "2003-02-05", "0001");
    addLine(*this, "2003-02-05", "0001", "010001");
    addLine(*this, "2003-02-05", "0001", "010002");
    addHeader(*this, "2003-02-05", "0002");
    addLine(*this, "2003-02-05", "0003", "010001");
    addLine(*this, "2003-02-05", "0003", "010003");
    // Another date's orphans are left alone.
    addHeader(*this, "2003-02-06", "0002");
    addLine(*this, "2003-02-06", "0003", "010001");

    auto sos = show<Sos>();
    EXPECT_EQ(sos->windowTitle(), QStringLiteral("请确认系统当前日期："));
    type(sos.get(), "txtYear", QStringLiteral("2003"));
    // Enter moves the focus from year to month to day, then to cmdOk.
    pressEnter(sos.get(), "txtYear");
    EXPECT_EQ(sos->focusWidget()->objectName(), QStringLiteral("txtMonth"));
    type(sos.get(), "txtMonth", QStringLiteral("2"));
    pressEnter(sos.get(), "txtMonth");
    type(sos.get(), "txtDay", QStringLiteral("5"));
    pressEnter(sos.get(), "txtDay");
    EXPECT_EQ(sos->focusWidget()->objectName(), QStringLiteral("cmdOk"));
    // Enter on cmdOk runs the repair and accepts the dialog.
    QTest::keyClick(sos->focusWidget(), Qt::Key_Return);

    EXPECT_EQ(billsIn(QStringLiteral("Mis")),
              QStringList({QStringLiteral("2003-02-05 0001 True False"), QStringLiteral("2003-02-06 0002 True False"),
                           QStringLiteral("2003-02-05 0001 010001"), QStringLiteral("2003-02-05 0001 010002"),
                           QStringLiteral("2003-02-06 0003 010001")}));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("数据修复成功！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("数据修复"));
    EXPECT_EQ(sos->result(), QDialog::Accepted);
    EXPECT_FALSE(sos->isVisible());
}

TEST_F(SosTest, HeadersWithoutAnyLineAllGo)
{
    // Two headers and no lines make both of them orphans, so the date ends up with no bills.
    addHeader(*this, "2003-05-20", "0001");
    addHeader(*this, "2003-05-20", "0002");
    auto sos = show<Sos>();
    type(sos.get(), "txtYear", QStringLiteral("2003"));
    type(sos.get(), "txtMonth", QStringLiteral("05"));
    type(sos.get(), "txtDay", QStringLiteral("20"));
    // Typing and then clicking cmdOk works without moving the focus by Enter.
    click(sos.get(), "cmdOk");
    EXPECT_TRUE(billsIn(QStringLiteral("Mis")).isEmpty());
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("数据修复成功！"));
}

TEST_F(SosTest, ADateWithoutBillsChangesNothingAndStillCloses)
{
    // The date holds only an orphan line and no header. The repair refuses, which shows that a
    // line alone does not count as sales for the date.
    addLine(*this, "2003-05-20", "0003", "010001");
    // Fixes today for the prefilled boxes, so 2003-05-07 shows as 2003, 5 and 7.
    const testing_support::FixedToday today(QDate(2003, 5, 7));
    auto sos = show<Sos>();
    // Today without leading zeros.
    const std::pair<const char *, const char *> boxes[] = {{"txtYear", "2003"}, {"txtMonth", "5"}, {"txtDay", "7"}};
    for (const auto &[box, shown] : boxes)
        EXPECT_EQ(sos->findChild<QLineEdit *>(QString::fromLatin1(box))->text(), QString::fromLatin1(shown)) << box;
    type(sos.get(), "txtYear", QStringLiteral("2003"));
    type(sos.get(), "txtMonth", QStringLiteral("5"));
    type(sos.get(), "txtDay", QStringLiteral("20"));
    click(sos.get(), "cmdOk");
    // Unchanged: the orphan line is kept.
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), QStringList{QStringLiteral("2003-05-20 0003 010001")});
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无当前日期的销售信息，无法进行数据修复！"));
    // The dialog closes even though nothing was repaired.
    EXPECT_FALSE(sos->isVisible());
}

TEST_F(SosTest, NoDateIsToldAndTheYearBoxTakesTheFocus)
{
    auto sos = show<Sos>();
    type(sos.get(), "txtYear", QStringLiteral("2003"));
    type(sos.get(), "txtMonth", QStringLiteral("2"));
    // February has no 30th, so the date is refused.
    type(sos.get(), "txtDay", QStringLiteral("30"));
    click(sos.get(), "cmdOk");
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("日期信息输入错误！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【设置日期】"));
    // Unlike a refused repair, a bad date keeps the dialog open for another try.
    EXPECT_TRUE(sos->isVisible());
    EXPECT_EQ(sos->focusWidget()->objectName(), QStringLiteral("txtYear"));

    // Letters never reach a box.
    type(sos.get(), "txtDay", QStringLiteral("1a"));
    // The letter is dropped as it is typed, which leaves only the digit.
    EXPECT_EQ(sos->findChild<QLineEdit *>(QStringLiteral("txtDay"))->text(), QStringLiteral("1"));
    QTest::keyClick(sos.get(), Qt::Key_Escape);
    // Escape rejects the dialog, so its result tells a cancel apart from a repair.
    EXPECT_EQ(sos->result(), QDialog::Rejected);
}
