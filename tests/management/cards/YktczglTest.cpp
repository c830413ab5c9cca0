// Topping up stored-value cards: the booking, its log row and the receipt printed at once; amounts
// that book nothing; the card of the number in the box now; a till's payment meanwhile; the list by
// period and order, and the search for one card's top-ups.
#include "tests/management/cards/CardShop.h"

#include "management/records/Globals.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

using namespace testing_support;

namespace {

// The values given to addCard read here as number, stored balance, points balance, stored-value
// kind, points kind and holder, as the balances check later shows 50.00/0.00 for 600001. Card
// 600002 has only the points kind, so this form refuses it.
class YktczglTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        useReports();
        addCard({"600001", 50, 0, true, false, QStringLiteral("李明")});
        addCard({"600003", 10, 0, true, false, QStringLiteral("王五")});
        addCard({"600002", 0, 40, false, true, QStringLiteral("赵六")}); // points only
    }

    std::unique_ptr<QDialog> open() { return openForm(QStringLiteral("Yktczgl")); }

    QString text(QDialog &form, const char *box) { return control<QLineEdit>(&form, QString::fromUtf8(box))->text(); }

    // 充值, the card number and Enter: the look-up as the clerk moves on.
    void enterCard(QDialog &form, const QString &card)
    {
        // cmdYqk(0) is the 充值 button.
        click(&form, "cmdYqk(0)");
        type(&form, "txtKh", card);
        pressEnter(form);
        // This runs the events left from Enter, so the look-up has filled the boxes before the
        // caller checks them.
        QApplication::processEvents();
    }

    // The rows come in insertion order, and the last column holds the remark as it was stored.
    QList<QStringList> topUps(const QString &card) const
    {
        return rows(QStringLiteral("select 卡号,记帐日期,充值金额,操作员,备注 from 一卡通充值信息 where 卡号 = '%1' order by rowid")
                        .arg(card));
    }
};

// Enter leads the clerk from the amount to the remark, then to the save button, which Enter
// presses. The balance becomes 50 + 100 = 150.
TEST_F(YktczglTest, ATopUpIsBookedLoggedAndItsReceiptPrintedAtOnce)
{
    std::unique_ptr<QDialog> form = open();
    enterCard(*form, "600001");
    EXPECT_EQ(text(*form, "txtXm"), "李明");
    EXPECT_EQ(text(*form, "txtYe"), "50.00");
    EXPECT_EQ(text(*form, "txtFkrq"), "2003-01-01");
    EXPECT_EQ(focused(*form), "txtCze");
    typeKeys(form->focusWidget(), "100");
    pressEnter(*form);
    typeKeys(form->focusWidget(), "生日充值赠送保温杯一只另加积分");
    pressEnter(*form);
    EXPECT_EQ(focused(*form), "cmdYqk(1)");
    pressEnter(*form);

    EXPECT_EQ(balances("600001"), "150.00/0.00");
    // The remark is stored cut to its first ten characters (the typed one has fifteen), while the
    // receipt below shows it whole.
    EXPECT_EQ(topUps("600001"), (QList<QStringList>{{"600001", "2003-05-20", "100", "1001", "生日充值赠送保温杯一"}}));
    EXPECT_EQ(lastLog(), "一卡通充值管理：[600001][100.00]");
    ASSERT_FALSE(recorder_.messages().empty());
    EXPECT_EQ(recorder_.messages().back().text, "本次充值成功！\r\n\r\n请放入纸张打印充值回单！");
    EXPECT_EQ(recorder_.messages().back().title, "一卡通充值管理");
    // The receipt goes straight to the printer, with no print dialog, and comes out as one page.
    EXPECT_EQ(recorder_.printDialogs(), 0) << "printed without the print dialog";
    const QStringList pages = pdfPages(printedPdf());
    ASSERT_EQ(pages.size(), 1);
    for (const char *value : {"2003年05月20日", "600001", "李明", "100.00", "150.00", "生日充值赠送保温杯一只另加积分", "1001"})
        EXPECT_TRUE(pdfShows(pages[0], QString::fromUtf8(value))) << value << " in " << pages[0].toStdString();
    // Once the receipt is printed, the focus returns to the grid and the 充值 button is shown again.
    EXPECT_EQ(focused(*form), "grdYqk");
    EXPECT_TRUE(control<QWidget>(form.get(), "cmdYqk(0)")->isVisible());
}

// An amount that is no number above zero, or one past the range of an amount, is refused with its own
// reason and books nothing.
TEST_F(YktczglTest, AnAmountThatIsNoNumberAboveZeroOrTooLargeBooksNothingAndSaysWhy)
{
    // Values that are not plain numbers, such as full-width digits, exponent form, 0.004 (which is
    // not above zero at two decimals) and a huge negative number, all get the above-zero refusal.
    // Only the oversized positive values get the range refusal.
    std::unique_ptr<QDialog> form = open();
    const char *aboveZero = "充值金额输入错误！\r\n\r\n请输入大于零的金额";
    const char *tooLarge = "充值金额输入错误！\r\n\r\n充值金额超出了金额的范围";
    const struct {
        const char *typed;
        const char *balance; // afterwards
        const char *refusal = nullptr;
    } cases[] = {{"", "50.00", aboveZero},
                 {"abc", "50.00", aboveZero},
                 {"-5", "50.00", aboveZero},
                 {"0", "50.00", aboveZero},
                 {"0.004", "50.00", aboveZero},
                 {"-99999999999999999999", "50.00", aboveZero},
                 {"1e20", "50.00", aboveZero},
                 {"１２", "50.00", aboveZero},
                 {"1000000000000000", "50.00", tooLarge},
                 {"+99999999999999999999.5", "50.00", tooLarge},
                 {"12.345", "62.35"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        recorder_.clear();
        enterCard(*form, "600001");
        // Typed as pasted: the box takes any text.
        control<QLineEdit>(form.get(), "txtCze")->setText(QString::fromUtf8(c.typed));
        // cmdYqk(1) is the booking button; each case fetches the card afresh with enterCard, so
        // each refusal is checked against the same 50.00 balance.
        click(form.get(), "cmdYqk(1)");
        EXPECT_EQ(balances("600001"), QString::fromUtf8(c.balance) + "/0.00");
        if (c.refusal) {
            EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(focused(*form), "txtCze");
            // A refused amount leaves no top-up row.
            EXPECT_TRUE(topUps("600001").isEmpty());
            click(form.get(), "cmdYqk(2)");
        }
    }
    // Only the accepted 12.35 top-up remains, because every refused case booked nothing.
    EXPECT_EQ(topUps("600001"), (QList<QStringList>{{"600001", "2003-05-20", "12.35", "1001", ""}}));
}

TEST_F(YktczglTest, OnlyStoredValueCardsAndOnlyTheCardOfTheNumberInTheBoxNow)
{
    std::unique_ptr<QDialog> form = open();
    // 600002 has no stored-value kind, so looking it up is refused as if the number did not exist,
    // and the focus goes back to the number box.
    enterCard(*form, "600002");
    EXPECT_EQ(recorder_.lastMessage(), "无此一卡通卡号！");
    EXPECT_EQ(recorder_.messages().back().title, "一卡通充值管理");
    EXPECT_EQ(focused(*form), "txtKh");

    // Shown 600001, then changed to 600003 and booked with the mouse: 600003 gets the money.
    recorder_.clear();
    type(form.get(), "txtKh", "600001");
    pressEnter(*form);
    QApplication::processEvents();
    EXPECT_EQ(text(*form, "txtXm"), "李明");
    type(form.get(), "txtCze", "20");
    // The number is changed after the look-up but before booking. The booking follows the box as
    // it reads now: 600003 goes from 10 to 30, 600001 keeps 50, and the receipt names 600003's
    // holder.
    type(form.get(), "txtKh", "600003");
    click(form.get(), "cmdYqk(1)");
    QApplication::processEvents();
    EXPECT_EQ(balances("600001"), "50.00/0.00");
    EXPECT_EQ(balances("600003"), "30.00/0.00");
    EXPECT_TRUE(pdfShows(pdfPages(printedPdf()).value(0), "王五"));

    // Changed to a number without a stored-value card: nothing is booked.
    recorder_.clear();
    enterCard(*form, "600001");
    type(form.get(), "txtCze", "20");
    type(form.get(), "txtKh", "600002");
    click(form.get(), "cmdYqk(1)");
    EXPECT_EQ(recorder_.lastMessage(), "无此一卡通卡号！");
    EXPECT_EQ(balances("600001"), "50.00/0.00");
    // A count of 1 is the single 600003 top-up made above; the refused 600002 booking added no
    // row.
    EXPECT_EQ(rows("select count(*) from 一卡通充值信息 where 卡号 like '60000*'"), (QList<QStringList>{{"1"}}));
}

TEST_F(YktczglTest, ATillPaymentBetweenLookUpAndBookingIsKept)
{
    std::unique_ptr<QDialog> form = open();
    enterCard(*form, "600001");
    EXPECT_EQ(text(*form, "txtYe"), "50.00");
    // The till takes 30 after the form showed 50. Booking 100 gives 50 − 30 + 100 = 120, not the
    // 150 the shown balance would suggest.
    tillPays("600001", 30, "0007");
    type(form.get(), "txtCze", "100");
    click(form.get(), "cmdYqk(1)");
    EXPECT_EQ(balances("600001"), "120.00/0.00");
    EXPECT_TRUE(pdfShows(pdfPages(printedPdf()).value(0), "120.00"));
}

// A top-up that would carry the balance past the range of an amount is refused with a clear word
// and books nothing: the balance never wraps round to a negative one. One within the range goes.
TEST_F(YktczglTest, ATopUpPastTheRangeOfAnAmountIsRefused)
{
    // 9 000 000 000 000 000 000 ten-thousandths is a balance of 900 000 000 000 000. Adding the
    // same amount again would make 1.8e19 ten-thousandths, past the signed 64-bit range, whereas
    // adding 100 gives 9 000 000 000 001 000 000, which fits.
    shop_.execute(QStringLiteral("update 一卡通信息 set 储值余额 = ? where 卡号 = '600003'"),
                  {db::Currency::fromTenThousandths(9000000000000000000)});
    std::unique_ptr<QDialog> form = open();
    enterCard(*form, "600003");
    type(form.get(), "txtCze", "900000000000000");
    click(form.get(), "cmdYqk(1)");
    EXPECT_EQ(recorder_.lastMessage(), "充值后的储值余额超出了金额的范围，不能充值！");
    EXPECT_EQ(focused(*form), "txtCze");
    EXPECT_EQ(rows("select 储值余额 from 一卡通信息 where 卡号 = '600003'"), (QList<QStringList>{{"900000000000000"}}));
    EXPECT_TRUE(topUps("600003").isEmpty());
    // The refused top-up writes no log row of its own.
    EXPECT_FALSE(lastLog().startsWith(QStringLiteral("一卡通充值管理")));

    type(form.get(), "txtCze", "100");
    click(form.get(), "cmdYqk(1)");
    EXPECT_EQ(rows("select 储值余额 from 一卡通信息 where 卡号 = '600003'"), (QList<QStringList>{{"900000000000100"}}));
}

TEST_F(YktczglTest, AReceiptThatCannotBePrintedIsToldAndTheTopUpStaysBooked)
{
    // With the receipt template removed, printing fails only after the top-up is already booked.
    // That is why the message warns against booking it twice, and why the balance of 60 and the
    // log row stay.
    QFile::remove(shop_.backOfficeFolder() + "/Report/一卡通充值回单.vO");
    std::unique_ptr<QDialog> form = open();
    enterCard(*form, "600001");
    type(form.get(), "txtCze", "10");
    click(form.get(), "cmdYqk(1)");
    EXPECT_EQ(recorder_.lastMessage(), "充值回单打印失败！\r\n\r\n本次充值已记帐，请勿重复充值。");
    EXPECT_EQ(balances("600001"), "60.00/0.00");
    EXPECT_EQ(lastLog(), "一卡通充值管理：[600001][10.00]");
}

TEST_F(YktczglTest, TheListShowsTheLastDaysInTheChosenOrderAndFindsACardsTopUps)
{
    // The business date is moved so the top-ups fall just inside or just outside each period:
    // 2003-12-06 is 30 days back and 2003-12-05 is 31, and 2003-01-05 is 365 days back while
    // 2003-01-04 is one day more.
    AppInfo.BusinessDate = "2004-01-05";
    shop_.execute("delete from 一卡通充值信息");
    addTopUp("600003", "2004-01-05", "09:00", 5);
    addTopUp("600001", "2003-12-31", "09:00", 30); // the old year
    addTopUp("600001", "2003-12-06", "09:00", 20); // 30 days back
    addTopUp("600003", "2003-12-05", "09:00", 10); // 31 days back
    addTopUp("600001", "2003-01-05", "09:00", 40); // 365 days back
    addTopUp("600003", "2003-01-04", "09:00", 60);
    std::unique_ptr<QDialog> form = open();
    const auto dates = [&form] { return column(*form, "grdYqk", 1); };
    // As it opens: every top-up by card number, whatever the options show.
    EXPECT_EQ(column(*form, "grdYqk", 0), (QStringList{"600001", "600001", "600001", "600003", "600003", "600003"}));

    click(form.get(), "optDate(0)");
    // optDate(0) keeps only the business date.
    EXPECT_EQ(dates(), QStringList{"2004-01-05"});
    click(form.get(), "optDate(1)");
    // optDate(1) keeps the last 30 days, so 2003-12-05 drops out. The rows run by date.
    EXPECT_EQ(dates(), (QStringList{"2003-12-06", "2003-12-31", "2004-01-05"}));
    click(form.get(), "optDate(2)");
    // optDate(2) reaches back 365 days, including 2003-01-05 but not 2003-01-04.
    EXPECT_EQ(dates(), (QStringList{"2003-01-05", "2003-12-05", "2003-12-06", "2003-12-31", "2004-01-05"}));
    click(form.get(), "optPx(2)");
    // optPx(2) orders the same five rows by amount; 60 is left out because its date is outside the
    // period.
    EXPECT_EQ(column(*form, "grdYqk", 3), (QStringList{"5", "10", "20", "30", "40"}));

    recorder_.answerInput(QStringLiteral("600003"));
    // cmdYqk(3) asks for a card number and moves the grid to a row of that card.
    click(form.get(), "cmdYqk(3)");
    auto *grid = control<QTableView>(form.get(), "grdYqk");
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), "600003");
    const int row = grid->currentIndex().row();
    recorder_.answerInput(QStringLiteral("600009"));
    click(form.get(), "cmdYqk(3)");
    EXPECT_EQ(recorder_.lastMessage(), "无此卡充值明细！");
    EXPECT_EQ(recorder_.messages().back().title, "一卡通充值查询");
    // A card with no top-ups gets a message and leaves the current row where it was.
    EXPECT_EQ(grid->currentIndex().row(), row);
}

} // namespace
