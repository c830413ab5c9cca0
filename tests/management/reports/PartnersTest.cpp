// The supplier and customer reports, the customer debts with the settlement of a charged bill, and
// the high-debt analysis, on the fixture shop.
#include "tests/management/reports/ReportShop.h"

#include "management/storeops/batch/DailyPosting.h"
#include "platform/com/ControlHost.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// Adds helpers that read a customer's balance and its bill's 统计类别, close the day as a posting
// would, and settle a bill through the customer windows.
class PartnersTest : public ReportShop {
protected:
    QString owed(const char *account) const
    {
        // The account is passed as a bound value. The balance comes back as text, for example
        // "119.6".
        return shop_.scalar(QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号 = ?"), {QString::fromLatin1(account)});
    }
    QString category() const
    {
        // Reads the 统计类别 of customer 000001's bill; the tests that call it give that customer a
        // single bill.
        return shop_.scalar(QStringLiteral("select 统计类别 from 帐单头库 where 会员单位 = '000001'"));
    }
    // The daily posting has closed the day of the charged bill (2003-05-20): it is on the account,
    // and the posting noted it there.
    void postedThroughToday() const
    {
        // Moves the system date past 2003-05-20 and copies each category-6 bill of that day into
        // 会员签单记帐, using 会员单位 as the account and 实收 as the amount. This leaves the note a posting
        // would have left.
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容 = '2003-05-21' where 参数编码 = 'XTDATE'"));
        shop_.execute(QStringLiteral("insert into 会员签单记帐 (分店编码,记帐日期,POS_ID,序号,帐号,金额) "
                                     "select 分店编码,记帐日期,POS_ID,序号,会员单位,实收 from 帐单头库 "
                                     "where 统计类别 = '6' and 记帐日期 = '2003-05-20'"));
    }
    // Settles the bill of that number of customer A (帐号 000001) as a clerk does: 结算 pressed
    // twice in the customer's charged bills.
    void settle(const QString &number)
    {
        auto form = open(QStringLiteral("Khqkcx"));
        type(form.get(), "txtWm", "A");
        // The handler must be in place before cmdCx(0) opens the charged-bills window modally,
        // because it runs inside that window.
        recorder_.onModal([&](QDialog *bills) {
            // indexOf returns -1 when no row's fourth column holds the number, and the expectation
            // then reports that number.
            const qsizetype row = gridColumn(*bills, "grdQkxx", 3).indexOf(number);
            EXPECT_GE(row, 0) << number.toStdString();
            pickRow(bills, QStringLiteral("grdQkxx"), int(row));
            click(bills, "cmdCx(1)");
            // 结算 is pressed twice, as a clerk would. The tests below show that the second press
            // changes nothing.
            click(bills, "cmdCx(1)");
            return bills->result();
        });
        click(form.get(), "cmdCx(0)");
    }
};

TEST_F(PartnersTest, TheReportsTakeTheTypedTextsAsLiteralsInTheirSelect)
{
    struct Case {
        const char *what;
        const char *form;
        std::function<void(QDialog &)> criteria;
        const char *select;
        QStringList codes; // the first field of each record
    };
    // The expected SELECTs show the typed texts as literals: the padding spaces are trimmed, an
    // apostrophe is doubled, _ and % are enclosed in brackets so they match only themselves, and
    // the lower-case outside code arrives as 'C'.
    const Case cases[] = {
        {"every supplier", "Gyscx", [](QDialog &) {}, "select * from 供应商信息  order by 编码", {"0001", "0002", "0003", "0004"}},
        {"a category and an apostrophe in the name", "Gyscx",
         [](QDialog &f) {
             choose(f, "cboLb", "02 饮料类");
             // " 清泉' " reaches the SELECT as '%清泉''%'.
             type(&f, "txtMc", " 清泉' ");
         },
         "select * from 供应商信息 where  类别 = '02' and 供应商名称 like '%清泉''%' order by 编码", {"0002"}},
        {"wildcards typed stand for themselves", "Gyscx", [](QDialog &f) { type(&f, "txtSp", "_%"); },
         "select * from 供应商信息 where  主要供应商品 like '%[_][%]%' order by 编码", {}},
        {"an outside code typed in lower case", "Gyscx", [](QDialog &f) { type(&f, "txtWm", "xc"); },
         "select * from 供应商信息 where  外码 = 'C' order by 编码", {"0003"}},
        {"a level and a name", "Khcx",
         [](QDialog &f) {
             // The choice "二  级" becomes 客户级别 = '2' in the SELECT.
             choose(f, "cboJb", "二  级");
             // The apostrophe of Tom's is doubled to Tom''s, and the one matching customer, A, is
             // still found.
             type(&f, "txtMc", "Tom's");
         },
         "select * from 客户帐卡 where  客户级别 = '2' and 客户名称 like '%Tom''s%' order by 帐号", {"A"}},
        {"an account and goods", "Khcx",
         [](QDialog &f) {
             type(&f, "txtBm", "000002");
             type(&f, "txtSp", "x");
         },
         "select * from 客户帐卡 where  帐号 = '000002' and 主要销售商品 like '%x%' order by 帐号", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open(QString::fromUtf8(c.form));
        c.criteria(*form);
        FilledReport report;
        // Clearing before each query means only that query's messages are checked, and none are
        // allowed.
        recorder_.clear();
        query(*form, QStringLiteral("cmdCx(0)"), [&](QDialog &print) { report = filledReport(print); });
        EXPECT_EQ(recorder_.messageTexts(), QStringList());
        EXPECT_EQ(report.select, QString::fromUtf8(c.select));
        EXPECT_EQ(report.connection, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/Mis;Persist Security Info=False")
                                         .arg(shop_.dataFolder()));
        QStringList firsts;
        for (const QStringList &record : std::as_const(report.records))
            if (!record.join(QString()).isEmpty()) // no record: the range keeps one empty row
                firsts << record.value(0);
        EXPECT_EQ(firsts, c.codes);
    }
}

// The telephone, fax and goods columns of both reports hold their usual longest values whole, on
// paper as the report prints them.
TEST_F(PartnersTest, TheReportsPrintTelephonesAndGoodsWhole)
{
    // Gives every customer a telephone, fax and goods list of the usual longest length, and gives
    // supplier 0003 a second fax number.
    shop_.execute(QStringLiteral("update 客户帐卡 set 电话 = '0571-87001111', 传真 = '0571-87001112', "
                                 "主要销售商品 = '副食品、粮油、饮料类'"));
    shop_.execute(QStringLiteral("update 供应商信息 set 传真 = '0571-86223457' where 编码 = '0003'"));
    const struct {
        const char *form;
        QStringList whole;
    } cases[] = {
        {"Gyscx", {"0571-86223456", "0571-86223457", "洗涤用品、纸品、酒类"}},
        {"Khcx", {"0571-87001111", "0571-87001112", "副食品、粮油、饮料类"}},
    };
    // The temporary directory holds both PDFs and removes them when the test ends.
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const QString pdf = dir.filePath(QString::fromLatin1(c.form) + QStringLiteral(".pdf"));
        // The variable applies only for this case. The printed PDF is then read back from that
        // path.
        ScopedEnv printer("SHOP_REPORT_PDF", pdf);
        auto form = open(QString::fromLatin1(c.form));
        query(*form, QStringLiteral("cmdCx(0)"), [&](QDialog &print) {
            filledReport(print);
            // The report is filled first and then printed from inside the print window through the
            // report control's script.
            control<com::ControlHost>(&print, QStringLiteral("Vorlyn1"))->call(QStringLiteral("RunScript"), {com::Variant("Vorlyn.Print False")});
        });
        const QString printed = pdfText(pdf);
        for (const QString &value : c.whole)
            EXPECT_TRUE(printed.contains(value)) << value.toStdString() << " in\n" << printed.toStdString();
    }
}

TEST_F(PartnersTest, ABillIsSettledOnceInOneStep)
{
    postedThroughToday();
    auto form = open(QStringLiteral("Khqkcx"));
    // Before any code is typed the customer list is empty and cmdCx(0) is hidden.
    EXPECT_EQ(control<QTableView>(form.get(), "grdKhxx")->model()->rowCount(), 0);
    EXPECT_FALSE(control<QPushButton>(form.get(), "cmdCx(0)")->isVisible());
    // "*" lists every customer. The lower-case "a" then finds only 000001 and moves the focus into
    // the grid.
    type(form.get(), "txtWm", "*");
    EXPECT_EQ(gridColumn(*form, "grdKhxx", 1), (QStringList{"000001", "000002"}));
    type(form.get(), "txtWm", "a");
    EXPECT_EQ(gridColumn(*form, "grdKhxx", 1), QStringList{"000001"});
    EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("grdKhxx"));

    // Records how many messages exist right after the first 结算. Together with the single message
    // checked later, this shows the second press added none.
    int settled = 0;
    recorder_.onModal([&](QDialog *bills) {
        EXPECT_EQ(bills->windowTitle(), QStringLiteral("[Tom's机关食堂]欠款明细"));
        EXPECT_EQ(gridColumn(*bills, "grdQkxx", 3), QStringList{"0003"});
        // cmdCx(0) shows the lines of the picked bill, and cmdClose closes them before 结算 is
        // pressed.
        click(bills, "cmdCx(0)");
        EXPECT_EQ(gridColumn(*bills, "grdMx", 0), (QStringList{"050001", "010004"}));
        click(bills, "cmdClose");
        click(bills, "cmdCx(1)");
        settled = int(recorder_.messages().size());
        // The settled bill stays listed, with 1 in its ninth column.
        EXPECT_EQ(gridColumn(*bills, "grdQkxx", 8), QStringList{"1"}) << "the settled bill stays in the list";
        click(bills, "cmdCx(1)"); // a second press changes nothing
        return bills->result();
    });
    // Return in the customer grid opens the charged-bills window, inside which the handler above
    // runs.
    QTest::keyClick(control<QTableView>(form.get(), "grdKhxx"), Qt::Key_Return);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(recorder_.messageTexts(), QStringList{"该帐单结算完毕！"});
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("帐单结算"));
    EXPECT_EQ(category(), QStringLiteral("1"));
    // The balance drops by the bill's 26.1 exactly once: 119.6 - 26.1 = 93.5.
    EXPECT_EQ(owed("000001"), QStringLiteral("93.5")) << "119.6 less the bill's 26.1, once";
    EXPECT_EQ(gridColumn(*form, "grdKhxx", 3), QStringList{"93.5"}) << "the list shows the lowered amount";

    // The customer's bills are all settled: only the exit button.
    recorder_.onModal([](QDialog *bills) {
        // With every bill of the customer settled, the list is empty and only the exit button
        // remains.
        EXPECT_EQ(control<QTableView>(bills, "grdQkxx")->model()->rowCount(), 0);
        for (const char *hidden : {"cmdCx(0)", "cmdCx(1)", "cmdCx(2)"})
            EXPECT_FALSE(control<QPushButton>(bills, hidden)->isVisible()) << hidden;
        return bills->result();
    });
    click(form.get(), "cmdCx(0)");
}

TEST_F(PartnersTest, ASettlementWhoseSecondStepFailsChangesNothing)
{
    postedThroughToday();
    // The trigger makes any update of 客户帐卡 abort with 客户帐卡只读. The test expects that text in the
    // message, and both the bill's 统计类别 and the balance unchanged.
    shop_.execute(QStringLiteral("create trigger 不许改 before update on 客户帐卡 begin select raise(abort, '客户帐卡只读'); end"));
    auto form = open(QStringLiteral("Khqkcx"));
    type(form.get(), "txtWm", "A");
    recorder_.onModal([](QDialog *bills) {
        click(bills, "cmdCx(1)");
        return bills->result();
    });
    click(form.get(), "cmdCx(0)");
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().contains(QStringLiteral("客户帐卡只读"))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(category(), QStringLiteral("6")) << "the bill is still charged";
    EXPECT_EQ(owed("000001"), QStringLiteral("119.6"));
}

// A charged bill comes off the account only once a posting has put it there, whichever comes first:
// settled before its day is posted it is re-marked only and the posting passes it over; settled
// after, its amount comes off once.
TEST_F(PartnersTest, ASettlementTakesOffOnlyWhatAPostingCharged)
{
    // A second charged bill for the same customer on 2003-05-20; add returns its 序号, which is used
    // to settle it later.
    const QString later = bills_->add({.date = "2003-05-20", .time = "17:00", .payment = "06", .category = "6",
                                       .memberUnit = "000001", .lines = {{"050001", 1, 9.8, 6}}});
    // Bill 0003 is settled before its day is posted, so only its 统计类别 changes and the balance
    // stays at 119.6.
    settle(QStringLiteral("0003"));
    EXPECT_EQ(owed("000001"), QStringLiteral("119.6")) << "the day is not posted: nothing of the bill is on the account";

    // Marks every till as past 2003-05-20, so the posting treats that day as ended.
    shop_.execute(QStringLiteral("update 收银日期信息 set 记帐日期 = '2003-05-21'")); // every till has ended the day
    storeops::PostingRun run;
    run.date = QString::fromLatin1(Today);
    run.branch = QStringLiteral("0001");
    run.dataFolder = shop_.dataFolder();
    run.programFolder = shop_.backOfficeFolder();
    storeops::PostingReport posted;
    {
        // The database handle exists only inside this block, around the posting.
        db::Database mis = shop_.mis();
        posted = storeops::postSales(mis, run);
    }
    ASSERT_EQ(posted.outcome, storeops::PostingReport::Outcome::Posted);
    // The posting charges only the bill still in category 6: 119.6 + 9.8 = 129.4. Bill 0003,
    // already re-marked, is passed over.
    EXPECT_EQ(owed("000001"), QStringLiteral("129.4")) << "the posting charges the bill still charged, 9.8, only";

    settle(later);
    // Settling the posted bill takes its 9.8 off again, and both bills end in category 1.
    EXPECT_EQ(owed("000001"), QStringLiteral("119.6"));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 序号,统计类别 from 帐单头库 where 会员单位 = '000001' order by 序号")),
              (QList<QStringList>{{"0003", "1"}, {later, "1"}}));
}

TEST_F(PartnersTest, HighDebtsLieBetweenTheLowerBoundAndBelowTheUpper)
{
    struct Case {
        const char *lower, *upper;
        QStringList accounts;
    };
    // By these rows 000002 owes exactly 30 and 000001 owes 119.6. A lower bound of 30 keeps 000002
    // while 30.01 drops it, an upper bound of 119.6 drops 000001, crossed bounds leave nothing,
    // and "abc" sets no bound at all.
    const Case cases[] = {
        {"", "", {"000001", "000002"}},
        {"30", "", {"000001", "000002"}}, // the lower bound counts
        {"30.01", "", {"000001"}},
        {"", "119.6", {"000002"}},        // the upper one does not
        {"100", "50", {}},
        {"abc", "", {"000001", "000002"}}, // no number: no bound
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " " + c.upper);
        auto form = open(QStringLiteral("Khqkfx"));
        type(form.get(), "txtXx", QString::fromLatin1(c.lower));
        type(form.get(), "txtSx", QString::fromLatin1(c.upper));
        QStringList accounts;
        // Reads the account column of the result window's grid, in the order the window lists the
        // accounts.
        query(*form, QStringLiteral("cmdCx(0)"), [&](QDialog &result) { accounts = gridColumn(result, "DBGrid1", 1); });
        EXPECT_EQ(accounts, c.accounts);
    }
}

} // namespace
