// The hand-over of a shift as the cashier meets it: a day of bills on the server across payment
// categories, with a pre-settled bill, a card bill paid partly in cash and a gift line; the
// statistics window run for everyone or one operator; the three slips as the printer gets them;
// two tills computing at once in the server's file; the refusals.
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/Rctj.h"
#include "cashier/TillForms.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Files.h"
#include "platform/text/Gbk.h"
#include "settings/Restore.h"
#include "shared/schema/Schema.h"
#include "tests/cashier/CommitShop.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace till;

namespace {

// One bill as addToServer writes it to the server: a header row in 帐单头库 and one 帐单库 row for each
// entry of lines.
struct Bill {
    const char *site;
    const char *number;
    const char *operatorCode;
    const char *method; // 结算方式; empty while the bill is open
    // These go into 合计, 折扣, 实收, 分担金额 and 营业外收入, in that order.
    double total, discount, paid, cashPart, otherIncome;
    // Written to 帐单预结 on the header and on every line of the bill.
    bool presettled;
    std::vector<std::tuple<const char *, double, const char *>> lines; // goods, 小计, 销售类别
    // Defaults to the shift day that the slips are taken for. In sellTheDay only the last bill
    // overrides it, with the day before, and every expected total leaves that bill out.
    const char *date = "2003-05-20";
};

// Sets up a shop with five payment methods and three goods kinds, plus helpers that write whole
// bills to the server and open the statistics window.
class ShiftDay : public SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        // Printing to this port succeeds in these tests. The printer-failure test switches to
        // another port and then back to this one.
        ReceiptPrinter.Port = QStringLiteral("PRN");
        // The padding is trimmed: every slip centres the name in 32 columns, as in "
        // 星光超市            ".
        ReceiptTexts.ShopHeader = QStringLiteral("   星光超市   ");
        // A fixed clock, so the 打印时间 line reads 18:30:05 on every slip.
        TillPrinter::instance().setClock([] { return QTime(18, 30, 5); });
        TillOperator.MayReport = true;
        // Only the station's methods are cleared first; after the loop, both sides hold exactly
        // these five.
        onStation(QStringLiteral("delete from 结算方式"));
        // 零钞 shares statistics category 1 with 现金 and no bill uses it, so the audit slip expects
        // no row for it.
        for (const auto &[code, name, category] : {std::tuple{"01", "现金", "1"}, std::tuple{"02", "储值卡", "2"},
                                                   std::tuple{"04", "信用卡", "4"}, std::tuple{"06", "会员签单", "6"},
                                                   std::tuple{"07", "零钞", "1"}})
            onBoth(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values (?,?,?)"), {code, name, category});
        // No goods belong to 日用, so the income slip expects it at 0.00.
        for (const auto &[code, name] : {std::pair{"10", "饮料"}, std::pair{"20", "食品"}, std::pair{"30", "日用"}})
            onBoth(QStringLiteral("insert into 品种类别 (编码,类别名称) values (?,?)"), {code, name});
        onServer(QStringLiteral("insert into 商品信息 (编码,品名,品种类别) values ('100001','可乐','10'),('200001','饼干','20'),"
                                "('200002','赠品饼干','20')"));
        // The first digit of a goods code plus '0' gives its kind: 100001 becomes '10' (饮料), and
        // 200001 and 200002 become '20' (食品).
        onStation(QStringLiteral("update 商品信息 set 品种类别 = substr(编码,1,1) || '0'"));
    }

    // Writes the same row to the server and then to the station, so lookups match whichever file
    // the window reads.
    void onBoth(const QString &sql, const db::Params &params) const
    {
        onServer(sql, params);
        onStation(sql, params);
    }

    // Brings the base's onServer into scope with empty parameters as the default, so plain SQL
    // needs no list.
    void onServer(const QString &sql, const db::Params &params = {}) const { TillShop::onServer(sql, params); }

    // The method code is passed twice: once as 结算方式, and once to a subquery that copies the
    // method's 统计类别. An empty method, as on an open bill, matches no row, so the category is left
    // null.
    void addToServer(const Bill &b) const
    {
        onServer(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,合计,折扣,实收,分担金额,营业外收入,"
                                "结算方式,统计类别,操作员,帐单预结) values ('0001',?,'10:00',?,?,?,?,?,?,?,?,"
                                "(select 统计类别 from 结算方式 where 编码=?),?,?)"),
                 {b.date, b.site, b.number, b.total, b.discount, b.paid, b.cashPart, b.otherIncome, b.method, b.method,
                  b.operatorCode, b.presettled});
        // Each line repeats the bill's date, till, number, operator and pre-settled flag, so
        // filters by day or operator select the same bills on lines as on headers.
        for (const auto &[goodsCode, amount, kind] : b.lines)
            onServer(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码,小计,销售类别,操作员,帐单预结) values "
                                    "('0001',?,?,?,?,?,?,?,?)"),
                     {b.date, b.site, b.number, goodsCode, amount, kind, b.operatorCode, b.presettled});
    }

    // The day: cash with a discount, a stored-value card with a cash share, a pre-settled bill with
    // a delivery fee and a gift line, a member account, another till's credit card bill by another
    // operator, and the day before.
    void sellTheDay() const
    {
        // Expected figures for the shift day: 现金 48+12=60, 储值卡 30, 信用卡 40, 会员签单 25, total 155. The
        // kinds are 饮料 50+10+25=85 and 食品 30+3+40=73, total 158. The gift line counts 3.
        const Bill day[] = {
            {"01", "0001", "1001", "01", 50, 2, 48, 0, 0, false, {{"100001", 50, "零"}}},
            {"01", "0002", "1001", "02", 30, 0, 20, 10, 0, false, {{"200001", 30, "零"}}},
            {"01", "0003", "1001", "01", 12, 0, 12, 0, 2, true, {{"100001", 10, "特"}, {"200002", 3, "送"}}},
            {"01", "0004", "1001", "06", 25, 0, 25, 0, 0, false, {{"100001", 25, "零"}}},
            {"02", "0001", "1002", "04", 40, 0, 40, 0, 0, false, {{"200001", 40, "零"}}},
            {"01", "0009", "1001", "01", 100, 0, 100, 0, 0, false, {{"100001", 100, "零"}}, "2003-05-19"},
        };
        // Headers and lines are written bill by bill, in array order.
        for (const Bill &b : day)
            addToServer(b);
        // Change the bills put onto cards: this till's cash bill and the other till's; a bill voided
        // since and the day before count for nothing.
        onServer(QStringLiteral("insert into 找零转储记录 (POS_ID,记帐日期,序号,卡号,金额) values ('01','2003-05-20','0001','8801',3.2),"
                                "('02','2003-05-20','0001','8802',1.5),('01','2003-05-20','0005','8801',2),"
                                "('01','2003-05-19','0009','8801',4)"));
    }

    // The window must be shown, because shown() checks visibility and Rctj's own checks run
    // against a live window.
    std::unique_ptr<Rctj> open()
    {
        auto window = std::make_unique<Rctj>();
        // The context is given before show(), so the window has its forms from the start.
        window->setTillContext({&tilloraForms(), {}});
        window->show();
        return window;
    }

    // The name must match an existing child; findChild gives null otherwise, and this line would
    // dereference it.
    static bool shown(QWidget *window, const char *name) { return window->findChild<QWidget *>(QString::fromLatin1(name))->isVisible(); }

    // Holds every line since printer_ was last cleared, which is why tests clear it before each
    // slip they compare.
    QStringList printed() const { return printer_.lines(); }
};

// 32 dashes, the width of every slip line.
const QString Rule = QStringLiteral("--------------------------------");

// Every slip ends with six empty lines after 操作员:, so expected slips append these.
QStringList sixEmpty() { return QStringList(6, QString()); }

TEST_F(ShiftDay, TheTakingsOfEveryTillPerPaymentMethodAndTheSlipsAsPrinted)
{
    sellTheDay();
    auto window = open();
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("txtUser"))->text(), QStringLiteral("1001"));
    // txtUser starts with the logged-in operator 1001. Clearing it takes in every operator, so the
    // other till's credit-card bill by 1002 counts.
    type(window.get(), "txtUser", QString()); // everyone's takings
    click(window.get(), "cmdOK(0)");
    // Exactly one message: the window reports nothing else on a successful run.
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("交班工作完成，请打印当前报表！")});
    EXPECT_EQ(window->findChild<QProgressBar *>(QStringLiteral("Bar"))->value(), 100);
    // After a run covering everyone, all four chkPos boxes are expected to be ticked.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(window->findChild<QCheckBox *>(QStringLiteral("chkPos(%1)").arg(i))->isChecked()) << i;
    ASSERT_TRUE(shown(window.get(), "fraBb"));
    // Each run writes one 操作日志 row whose summary names the shift day.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"),
                          {QStringLiteral("【统计报表】交班日期：【2003-05-20】")})
                  .toInt(),
              1);

    click(window.get(), "cmdJb(0)");
    // 找零转储值 4.70 is 3.20 + 1.50. The voided bill 0005 and the day-before bill 0009 add nothing.
    const QStringList audit = QStringList{QString(), QStringLiteral("            星光超市            "),
                                          QStringLiteral("      (2003-05-20)交班审核"), QStringLiteral("  打印时间:18:30:05"), Rule,
                                          QStringLiteral("  币  种              金  额"), Rule,
                                          QStringLiteral("  现金                 60.00"),
                                          QStringLiteral("  储值卡               30.00"),
                                          QStringLiteral("  信用卡               40.00"),
                                          QStringLiteral("  会员签单             25.00"), Rule,
                                          QStringLiteral("  合  计:             155.00"), Rule,
                                          QStringLiteral("  找零转储值:           4.70"), QStringLiteral("  操作员:")} +
                              sixEmpty();
    EXPECT_EQ(printed(), audit);
    // The printer receives each line in GBK followed by CR LF, with nothing in between.
    QByteArray bytes;
    for (const QString &line : audit)
        bytes += text::toGbk(line) + "\r\n";
    EXPECT_EQ(printer_.bytes(), bytes);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("交班审核打印完成！"));

    printer_.clear();
    // The income slip uses wider columns than the audit slip, names cash 人民币, and lists 充值卡 and 支票
    // at 0.00 even without bills.
    click(window.get(), "cmdJb(1)");
    EXPECT_EQ(printed(), QStringList({QString(), QStringLiteral("            星光超市            "),
                                      QStringLiteral("      (2003-05-20)收入日报"), QStringLiteral("  打印时间:18:30:05"), Rule,
                                      QStringLiteral("   币  种              金  额"), Rule,
                                      QStringLiteral("  人民币                  60.00"),
                                      QStringLiteral("  储值卡                  30.00"),
                                      QStringLiteral("  充值卡                   0.00"),
                                      QStringLiteral("  信用卡                  40.00"),
                                      QStringLiteral("  支票                     0.00"),
                                      QStringLiteral("  会员签单                25.00"), Rule,
                                      QStringLiteral("  合  计:                155.00"), Rule,
                                      QStringLiteral("   类  别              金  额"), Rule,
                                      QStringLiteral("  饮料                    85.00"),
                                      QStringLiteral("  食品                    73.00"),
                                      QStringLiteral("  日用                     0.00"), Rule,
                                      QStringLiteral("  合  计:                158.00"), Rule,
                                      QStringLiteral("  折    扣:    2.00"), QStringLiteral("  营业外收入:    2.00"),
                                      QStringLiteral("  销售赠品:    3.00"), QStringLiteral("  找零转储值:    4.70"), Rule,
                                      QStringLiteral("  操作员:")}) +
                             sixEmpty());
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("收入日报打印完成！"));

    // The slips print as often as the cashier asks.
    printer_.clear();
    // A second print with no new run gives the same lines, so the computed figures outlive a
    // print.
    click(window.get(), "cmdJb(0)");
    EXPECT_EQ(printed(), audit);
}

// A cash bill of 10.00 paid with 13.20, the change of 3.20 put onto a card as the settlement offers
// it: the drawer holds 13.20, 现金 stays the takings, 10.00, and the line beside them says what went
// onto the card, so that the two add up to the drawer.
TEST_F(ShiftDay, TheChangePutOntoACardHasItsLineSoThatTheDrawerAddsUp)
{
    // Change-to-card settlement needs all three settings in place before the session opens.
    TillSettings.ChangeToCard = true;
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.CurrentDataPath = data();
    // The card starts at a balance of 0, so the 3.2 checked below can come only from this bill's
    // change.
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,储值余额) values ('8801','2003-12-31',True,0)"));
    {
        // The session is scoped so that it is gone before the window reads the bills.
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        CommitShop::Payment paid(0, "13.20", {}, QStringLiteral("8801"), "3.20");
        ASSERT_TRUE(CommitShop::settle(*session, paid).committed);
    }
    ASSERT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8801'")).toString(), QStringLiteral("3.2"));
    auto window = open();
    click(window.get(), "cmdOK(0)");
    click(window.get(), "cmdJb(0)");
    // 现金 10.00 plus 找零转储值 3.20 equals the 13.20 in the drawer, and the total stays 10.00.
    QByteArray tail;
    for (const QString &line : {QStringLiteral("  现金                 10.00"), Rule, QStringLiteral("  合  计:              10.00"), Rule,
                                QStringLiteral("  找零转储值:           3.20"), QStringLiteral("  操作员:")})
        tail += text::toGbk(line) + "\r\n";
    EXPECT_TRUE(printer_.bytes().contains(tail)) << printed().join(QLatin1Char('\n')).toStdString();
    printer_.clear();
    click(window.get(), "cmdJb(1)");
    // The income slip carries the same two figures in its own column widths.
    EXPECT_TRUE(printed().contains(QStringLiteral("  人民币                  10.00")));
    EXPECT_TRUE(printed().contains(QStringLiteral("  找零转储值:    3.20"))) << printed().join(QLatin1Char('\n')).toStdString();

    // Offline the till's own file says what its bills put onto cards: the drawer adds up there too.
    window.reset();
    printer_.clear();
    // Points the data path at a directory that holds no server file, so the window falls back to
    // the till's own file; the same tail is expected.
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    window = open();
    click(window.get(), "cmdOK(0)");
    click(window.get(), "cmdJb(0)");
    EXPECT_TRUE(printer_.bytes().contains(tail)) << printed().join(QLatin1Char('\n')).toStdString();
}

// The till's files restored from its second copy Misb or from the server after a day of bills that
// put change onto cards: what each bill put on comes back with it, so that offline the two slips
// say of that change what they said before the restore, and the drawer still adds up.
TEST_F(ShiftDay, ARestoreOfSalesBringsBackWhatTheBillsPutOntoCards)
{
    TillSettings.ChangeToCard = true;
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.CurrentDataPath = data();
    // Makes the till write each bill to its second copy Misb as well.
    TillSettings.BackupBills = QStringLiteral("Y");
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,储值余额) values ('8801','2003-12-31',True,0),"
                            "('8802','2003-12-31',True,0)"));
    // A Misb of an earlier version, which takes the table with the first bill; and the backups of
    // the day before, which each restore starts from.
    db::Database::open(station() + QStringLiteral("/Misb")).execute(QStringLiteral("drop table 帐单找零转储"));
    // Copies are taken before any bill. Both restores below are expected to succeed after them and
    // to bring back the change figures.
    db::copyDatabase(station() + QStringLiteral("/Mis"), station() + QStringLiteral("/Mis_bak"));
    db::copyDatabase(station() + QStringLiteral("/Misb"), station() + QStringLiteral("/Misb_bak"));
    {
        auto session = openSession();
        // In cash 3.20 onto one card, then nothing; by credit card 4.50 onto another.
        for (const CommitShop::Payment &paid :
             {CommitShop::Payment(0, "13.20", {}, QStringLiteral("8801"), "3.20"), CommitShop::Payment(0, "10"),
              CommitShop::Payment(3, "14.50", {}, QStringLiteral("8802"), "4.50")}) {
            // Each payment settles its own one-cola bill.
            session->enterGoods(QString::fromLatin1(goods::Cola));
            ASSERT_TRUE(CommitShop::settle(*session, paid).committed);
        }
    }
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    // The lines of the change put onto cards on the two slips the offline till prints.
    const auto changeLines = [&] {
        // Each call runs the statistics afresh and prints both slips, keeping only their change
        // lines.
        printer_.clear();
        auto window = open();
        click(window.get(), "cmdOK(0)");
        click(window.get(), "cmdJb(0)");
        click(window.get(), "cmdJb(1)");
        QByteArray lines;
        // Splitting on '\n' leaves each '\r' in place, so the kept lines still end in "\r\n".
        for (const QByteArray &line : printer_.bytes().split('\n'))
            if (line.contains(text::toGbk(QStringLiteral("找零转储值"))))
                lines += line + '\n';
        return lines;
    };
    const QByteArray before = changeLines();
    // 3.20 + 4.50 = 7.70. The exact-cash bill adds nothing. There are two lines because the audit
    // and income slips each print one, with different spacing.
    ASSERT_EQ(before, text::toGbk(QStringLiteral("  找零转储值:           7.70\r\n  找零转储值:    7.70\r\n")));

    const struct {
        const char *from;
        bool fromServer;
    } sources[] = {{"Misb", false}, {"the server", true}};
    // Both restores run in turn on the same station files, one after the other.
    for (const auto &source : sources) {
        SCOPED_TRACE(source.from);
        // Cleared so that the assertion below sees only the restore's message.
        recorder_.clear();
        {
            // The dialog is scoped so that it is closed before the slips are printed again.
            setvane::Restore dialog;
            dialog.show();
            // Restoring from the server takes optRest(1), the server's data path and till 01.
            if (source.fromServer) {
                click(&dialog, "optRest(1)");
                type(&dialog, "txtPath", data());
                type(&dialog, "txtPos", QStringLiteral("01"));
            }
            click(&dialog, "cmdRestore");
        }
        ASSERT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("【Lumora管理系统】数据恢复成功！")});
        // After each restore, the offline slips must give exactly the lines they gave before.
        EXPECT_EQ(changeLines(), before);
    }
}

TEST_F(ShiftDay, EnterOnASlipButtonPrintsThatSlipRatherThanComputingAgain)
{
    sellTheDay();
    auto window = open();
    click(window.get(), "cmdOK(0)");
    ASSERT_TRUE(shown(window.get(), "fraBb"));
    printer_.clear();
    // Enter on the slip button must print. The message list shows the compute message once,
    // followed by the print message.
    pressEnter(window.get(), "cmdJb(0)");
    EXPECT_EQ(recorder_.messageTexts(),
              QStringList({QStringLiteral("交班工作完成，请打印当前报表！"), QStringLiteral("交班审核打印完成！")}));
    ASSERT_FALSE(printed().isEmpty());
    // Index 2 is the title line, after the empty first line and the shop header.
    EXPECT_EQ(printed().at(2), QStringLiteral("      (2003-05-20)交班审核"));
}

TEST_F(ShiftDay, OneOperatorsTakingsLeaveOutTheCashMethodsWithoutTakings)
{
    sellTheDay();
    auto window = open();
    // The padded code is expected to select operator 1002 alone, so only the credit-card bill
    // counts.
    type(window.get(), "txtUser", QStringLiteral(" 1002 "));
    click(window.get(), "cmdOK(0)");
    click(window.get(), "cmdJb(0)");
    const QStringList audit = printed();
    // This guards the mid() below against a short slip.
    ASSERT_GT(audit.size(), 9);
    // Rows start at index 7. Only 信用卡 appears, because the audit slip drops methods without
    // takings.
    EXPECT_EQ(audit.mid(7, 3), QStringList({QStringLiteral("  信用卡               40.00"), Rule,
                                            QStringLiteral("  合  计:              40.00")}));

    printer_.clear();
    click(window.get(), "cmdJb(1)");
    const QStringList income = printed();
    // The income slip keeps 人民币 at 0.00 even though the audit slip dropped it.
    EXPECT_TRUE(income.contains(QStringLiteral("  人民币                   0.00")));
    EXPECT_TRUE(income.contains(QStringLiteral("  信用卡                  40.00")));
    EXPECT_TRUE(income.contains(QStringLiteral("  饮料                     0.00")));
    EXPECT_TRUE(income.contains(QStringLiteral("  食品                    40.00")));
    EXPECT_TRUE(income.contains(QStringLiteral("  销售赠品:    0.00"))) << "no gift lines: 0, not blank";
    // 1.50 comes from till 02's bill 0001, which was 1002's.
    EXPECT_TRUE(income.contains(QStringLiteral("  找零转储值:    1.50"))) << "the operator's own bills' change";

    // An operator without any bill: nothing per payment method, and the slip says so.
    type(window.get(), "txtUser", QStringLiteral("9999"));
    // Operator 9999 has no bills, so the run leaves nothing to print.
    click(window.get(), "cmdOK(0)");
    printer_.clear();
    click(window.get(), "cmdJb(0)");
    // Nothing reaches the printer, and the slip button stays enabled for a retry.
    EXPECT_TRUE(printer_.bytes().isEmpty());
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无统计报表信息，请按【确定】统计后重新打印！"));
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("cmdJb(0)"))->isEnabled());
}

TEST_F(ShiftDay, TwoTillsComputingAtOnceInTheServersFileKeepTheirOwnFigures)
{
    sellTheDay();
    auto first = open();
    auto second = open();
    type(second.get(), "txtUser", QStringLiteral("1002"));
    // The first window runs for 1001, because it kept the prefilled operator.
    click(first.get(), "cmdOK(0)");  // 1001's takings
    click(second.get(), "cmdOK(0)"); // 1002's, built while the first window still shows its own
    click(first.get(), "cmdJb(0)");
    const QStringList firsts = printed();
    printer_.clear();
    click(second.get(), "cmdJb(0)");
    const QStringList seconds = printed();
    // 115.00 is 1001's 60 + 30 + 25, untouched by the second run for 1002, whose total is 40.
    EXPECT_TRUE(firsts.contains(QStringLiteral("  合  计:             115.00"))) << firsts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seconds.contains(QStringLiteral("  合  计:              40.00"))) << seconds.join(QLatin1Char('\n')).toStdString();

    // Nothing of either run stays in the shared file.
    first.reset();
    // Only after both windows are destroyed must the shift report tables be gone from the server's
    // Mis.
    second.reset();
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    for (const db::TableDef &t : schema::shiftReportTables())
        EXPECT_FALSE(server.tableExists(t.name)) << t.name.toStdString();
}

TEST_F(ShiftDay, AnOpenBillOfAnyTillSendsTheCashierToBillEntry)
{
    sellTheDay();
    // An open bill on till 03: an empty method and nothing paid.
    addToServer({"03", "0001", "1003", "", 10, 0, 0, 0, 0, false, {{"100001", 10, "零"}}});
    auto window = open();
    click(window.get(), "cmdOK(0)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("【2003-05-20】存在未结帐单，不能进行交班！！！\r\n\r\n"
                                                      "请作废所有【未结帐单】后再进行【交班】操作。"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【统计报表】"));
    // The window hides itself and opens Zdgl as the only modal, without writing to 操作日志.
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(recorder_.modals().size(), 1u);
    EXPECT_EQ(recorder_.modals()[0].objectName, QStringLiteral("Zdgl"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
}

TEST_F(ShiftDay, WithoutPrintingNoSlipIsOfferedAndTheBlankHandInFormPrintsWhole)
{
    sellTheDay();
    // Printing is disabled before the window opens, and chkPrint is expected to mirror that.
    TillSettings.PrintEnabled = false;
    auto window = open();
    EXPECT_FALSE(window->findChild<QCheckBox *>(QStringLiteral("chkPrint"))->isChecked());
    click(window.get(), "cmdOK(0)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("[未接打印机，报表暂时无法打印！]"));
    // Without printing, the run completes but the slip buttons in fraBb stay hidden.
    EXPECT_FALSE(shown(window.get(), "fraBb"));

    // Ticking chkPrint writes straight back to TillSettings.PrintEnabled.
    click(window.get(), "chkPrint");
    EXPECT_TRUE(TillSettings.PrintEnabled);
    click(window.get(), "cmdOK(0)");
    ASSERT_TRUE(shown(window.get(), "fraBb"));
    // cmdJb(2) prints the blank hand-in form, which needs no figures.
    click(window.get(), "cmdJb(2)");
    const QStringList form = printed();
    // 2 leading lines, 8 header lines, 20 denomination lines, 6 total and signature lines, then
    // the 6 empty ones.
    ASSERT_EQ(form.size(), 2 + 8 + 20 + 6 + 6);
    EXPECT_EQ(form.mid(2, 8), QStringList({QStringLiteral("      收 银 员 缴 款 报 告"), QString(),
                                           QStringLiteral("操作员:________ 日期:___________"), QString(),
                                           QStringLiteral("部  门:________ 班次:___________"),
                                           QStringLiteral("+----------+-------------------+"),
                                           QStringLiteral("|  人民币  |     合        计  |"),
                                           QStringLiteral("|----------|-------------------|")}));
    EXPECT_EQ(form[10], QStringLiteral("| 100.00元 |                   |"));
    EXPECT_EQ(form[12], QStringLiteral("|  50.00元 |                   |"));
    EXPECT_EQ(form[28], QStringLiteral("|   0.10元 |                   |"));
    EXPECT_EQ(form.mid(30, 6), QStringList({QStringLiteral("| 总    计 |                   |"),
                                            QStringLiteral("+------------------------------+"), QStringLiteral("总 计:"),
                                            QStringLiteral("(大写)"), QString(), QStringLiteral("             点核:____________")}));

    // Unticking chkPrint hides the slip buttons again.
    click(window.get(), "chkPrint");
    EXPECT_FALSE(shown(window.get(), "fraBb"));
}

TEST_F(ShiftDay, APrinterThatFailsIsReportedAndTheSlipCanBePrintedAgain)
{
    sellTheDay();
    // A port that fails; printing goes back to PRN afterwards.
    ReceiptPrinter.Port = QStringLiteral("LPT9");
    auto window = open();
    click(window.get(), "cmdOK(0)");
    click(window.get(), "cmdJb(0)");
    // The failure is shown as an error message with an empty title, and the button stays enabled
    // so the slip can be printed again.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息["))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().back().title, QString());
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("cmdJb(0)"))->isEnabled());
    ReceiptPrinter.Port = QStringLiteral("PRN");
    click(window.get(), "cmdJb(0)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("交班审核打印完成！"));
}

TEST_F(ShiftDay, OfflineTheStatisticsCoverTheTillsOwnBills)
{
    // These bills sit in the server file, which the unplugged data path cannot reach.
    sellTheDay(); // on the server, out of reach
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    // Set before settling, so the bill is written to the station's own file.
    TillSettings.CurrentDataPath = station();
    ASSERT_TRUE(CommitShop::settle(*session, {}).committed);
    auto window = open();
    // On open, the first message warns that only this till's bills are counted.
    EXPECT_EQ(recorder_.messageTexts().front(), QStringLiteral("网络已被断开，当前报表只统计本机帐单！"));
    click(window.get(), "cmdOK(0)");
    click(window.get(), "cmdJb(0)");
    // Only the one cola bill of 10.00 counts; none of the server's bills appear.
    EXPECT_TRUE(printed().contains(QStringLiteral("  现金                 10.00"))) << printed().join(QLatin1Char('\n')).toStdString();
}

} // namespace
