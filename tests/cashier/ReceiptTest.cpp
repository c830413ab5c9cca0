// Receipts and the drawer pulse as the printer gets them: the exact GBK bytes of a bill on 75 mm and
// 57 mm paper, copies, the reprint mark, the two price modes, and a printer that fails.
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillOperator.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/text/Gbk.h"
#include "tests/support/TillShop.h"
#include "tests/support/PtyPair.h"

#include <QLabel>
#include <QWidget>

using namespace till;

namespace {

// Each test starts from bill 0007 of the business day on a 75 mm printer at port PRN, with price
// mode "2", one address header, one footer and a foot note.
class Receipts : public TillShop {
protected:
    void SetUp() override
    {
        TillShop::SetUp();
        TillSettings.BusinessDate = QString::fromLatin1(BusinessDay);
        TillSettings.ReceiptPriceMode = QStringLiteral("2");
        TillSite.Code = QStringLiteral("01");
        TillOperator.Code = QStringLiteral("1001");
        ReceiptPrinter.Port = QStringLiteral("PRN");
        ReceiptPrinter.Paper = 75;
        ReceiptTexts.Header1 = QStringLiteral("地址：幸福路88号");
        ReceiptTexts.Footer2 = QStringLiteral("欢迎下次光临");
        ReceiptTexts.FootNote = QStringLiteral("谢谢惠顾！");
        // The clock stands at 10:35:59 but the stamp line shows only 10:35, so seconds never reach
        // the paper.
        TillPrinter::instance().setClock([] { return QTime(10, 35, 59); });

        goods(QStringLiteral("000001"), QStringLiteral("可口可乐"));
        goods(QStringLiteral("000002"), QStringLiteral("东北珍珠米特级散")); // the whole 16 columns
        goods(QStringLiteral("000003"), QStringLiteral("A赠品毛巾套装")); // 13 columns
        // Bill 0007: 3 at 2.50; 0.455 kg at 5.20 on special at 4.80; a gift towel.
        line(QStringLiteral("000001"), 2.5, 2.5, 3, 7.5, 7.5, QStringLiteral("零"));
        // In mode "2" this prints as price 4.8 and amount 2.2, taken from the charged 2.18 at one
        // decimal; mode "1" prints 5.2 and 2.4, taken from the gross 2.37.
        line(QStringLiteral("000002"), 5.2, 4.8, 0.455, 2.37, 2.18, QStringLiteral("特"));
        // A gift at price 0 prints as price 0.0 and amount 0, with its kind mark 送 after the
        // amount.
        line(QStringLiteral("000003"), 0, 0, 1, 0, 0, QStringLiteral("送"));
        // Another bill, and a line of this one whose goods has gone: neither is printed.
        line(QStringLiteral("000001"), 2.5, 2.5, 1, 2.5, 2.5, QStringLiteral("零"), QStringLiteral("0008"));
        line(QStringLiteral("999999"), 1, 1, 1, 1, 1, QStringLiteral("零"));
    }

    void goods(const QString &code, const QString &name) const
    {
        onStation(QStringLiteral("insert into 商品信息 (编码,品名,规格,单位) values (?,?,'','')"), {code, name});
    }

    // Inserts a line that is already settled (结帐 = 1) on the business day; every number passes
    // through db::Currency::fromDouble, and the bill defaults to 0007.
    void line(const QString &code, double price, double charged, double quantity, double amount, double chargedAmount,
              const QString &kind, const QString &bill = QStringLiteral("0007")) const
    {
        onStation(QStringLiteral("insert into 帐单库 (记帐日期,序号,编码,单价,优惠价,数量,小计,优惠小计,销售类别,结帐) "
                                 "values (?,?,?,?,?,?,?,?,?,1)"),
                  {QString::fromLatin1(BusinessDay), bill, code, db::Currency::fromDouble(price),
                   db::Currency::fromDouble(charged), db::Currency::fromDouble(quantity), db::Currency::fromDouble(amount),
                   db::Currency::fromDouble(chargedAmount), kind});
    }

    // The figures match the lines above: due 9.68 is 7.5 + 2.18 + 0, the discount 0.19 is the
    // gross 7.5 + 2.37 = 9.87 less 9.68, and 20 received leaves the printed change 10.32.
    static Receipt bill7()
    {
        Receipt r;
        r.Due = db::Currency::fromDouble(9.68); // net of the discount
        r.Discount = db::Currency::fromDouble(0.19);
        r.Received = db::Currency(20);
        r.PaymentMethod = QStringLiteral("人民币");
        r.BillSerial = QStringLiteral("0007");
        r.CopyCount = 1;
        return r;
    }

    // Each line, blank ones included, becomes its GBK bytes plus CR LF, which is the byte stream
    // the printer is expected to receive.
    static QByteArray gbk(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += text::toGbk(l) + "\r\n";
        return bytes;
    }
};

// The exact 75 mm bill as it leaves the port: separator, goods lines, totals, payment method, then
// a stamp of date, site 01, operator 1001, bill 0007 and time, then footer and foot note, two
// blank lines, and the address and column headings last.
const QStringList Bill7On75mm = {
    QStringLiteral("--------------------------------------"),
    QStringLiteral("可口可乐           2.5      3    7.5"),
    QStringLiteral("东北珍珠米特级散   4.8  0.455    2.2特"),
    QStringLiteral("A赠品毛巾套装      0.0      1      0送"),
    QStringLiteral("--------------------------------------"),
    QStringLiteral("应收:      9.68   折扣:0.19"),
    QStringLiteral("实收:     20.00   找零:10.32"),
    QStringLiteral("------------------结算方式:人民币"),
    QStringLiteral("2003-05-20-01-1001-0007  10:35"),
    QStringLiteral("欢迎下次光临"),
    QStringLiteral("谢谢惠顾！"),
    QString(),
    QString(),
    QStringLiteral("地址：幸福路88号"),
    QStringLiteral("  品     名       单价   数量   金额"),
};

TEST_F(Receipts, ABillOn75mmPaperByteForByte)
{
    TillPrinter::instance().PrintReceipt(bill7(), tellerFor(nullptr));
    // The streamed text appears only if a message was shown, and it names that message in the
    // failure.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(printer_.bytes(), gbk(Bill7On75mm));
}

TEST_F(Receipts, ABillOn57mmPaperPutsMarksOnALineOfTheirOwn)
{
    // On 57 mm the rule is 32 dashes instead of 38, names are cut to 12 columns, and a kind mark
    // drops to its own line at the right edge.
    ReceiptPrinter.Paper = 57;
    Receipt r = bill7();
    // Stored-to-card and delivery-fee amounts appear only in this test, each on its own line after
    // the stamp, with two decimals.
    r.StoredToCard = db::Currency(10);
    r.DeliveryFee = db::Currency::fromDouble(2.5);
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    const QStringList expected = {
        QStringLiteral("--------------------------------"),
        QStringLiteral("可口可乐       2.5      3    7.5"),
        QStringLiteral("东北珍珠米特   4.8  0.455    2.2"),
        QStringLiteral("                              特"),
        QStringLiteral("A赠品毛巾套    0.0      1      0"), // 装 would straddle column 12
        QStringLiteral("                              送"),
        QStringLiteral("--------------------------------"),
        QStringLiteral("应收:      9.68   折扣:0.19"),
        QStringLiteral("实收:     20.00   找零:10.32"),
        QStringLiteral("------------结算方式:人民币"),
        QStringLiteral("2003-05-20-01-1001-0007  10:35"),
        QStringLiteral("本次储值金额:10.00"),
        QStringLiteral("含送货服务费:2.50"),
        QStringLiteral("欢迎下次光临"),
        QStringLiteral("谢谢惠顾！"),
        QString(),
        QString(),
        QStringLiteral("地址：幸福路88号"),
        QStringLiteral("  品 名      单价   数量   金额"),
    };
    EXPECT_EQ(printer_.bytes(), gbk(expected));
}

TEST_F(Receipts, ListPricesPrintTheGrossTotalAndTheSameChange)
{
    // Mode "1" prints list prices: the special line shows 5.2, and its gross amount 2.37 shows as
    // 2.4.
    TillSettings.ReceiptPriceMode = QStringLiteral("1");
    Receipt r = bill7();
    r.Due = db::Currency::fromDouble(9.87); // the gross total
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    const QStringList lines = printer_.lines();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("东北珍珠米特级散   5.2  0.455    2.4特"));
    EXPECT_EQ(lines[5], QStringLiteral("应收:      9.87   折扣:0.19"));
    // The change stays 10.32, which is 20 − (9.87 − 0.19), the same as with net prices.
    EXPECT_EQ(lines[6], QStringLiteral("实收:     20.00   找零:10.32"));
}

TEST_F(Receipts, CopiesReprintsAndUnknownPaper)
{
    Receipt r = bill7();
    // Zero copies print nothing and ask nothing.
    r.CopyCount = 0;
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    EXPECT_TRUE(printer_.bytes().isEmpty());

    r.CopyCount = 2;
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    // Two copies give two identical receipts and a single prompt between them, titled 结算打印.
    EXPECT_EQ(printer_.bytes(), gbk(Bill7On75mm) + gbk(Bill7On75mm));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("按任一键打印下一份………"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("结算打印"));

    // Clearing the captured bytes lets each step compare only its own output.
    printer_.clear();
    r.CopyCount = 1;
    r.IsReprint = true;
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    QStringList reprint = Bill7On75mm;
    // The reprint mark goes in at index 11, after the foot note and before the two blank lines.
    reprint.insert(11, QStringLiteral("       ***** 票 据 重 印 *****        "));
    EXPECT_EQ(printer_.bytes(), gbk(reprint));

    printer_.clear();
    // A width that is neither 75 nor 57 leaves only the footer, foot note, blank lines and
    // address, with no goods, totals, stamp or column headings.
    ReceiptPrinter.Paper = 80;
    r.IsReprint = false;
    TillPrinter::instance().PrintReceipt(r, tellerFor(nullptr));
    EXPECT_EQ(printer_.lines(), (QStringList{QStringLiteral("欢迎下次光临"), QStringLiteral("谢谢惠顾！"), QString(), QString(),
                                             QStringLiteral("地址：幸福路88号")}));
}

TEST_F(Receipts, AReceiptThatCannotBePrintedIsToldAndCanBePrintedAgain)
{
    ReceiptPrinter.Port = QStringLiteral("COM4");
    // SHOP_COM4 points COM4 at a device path that does not exist, so opening the port fails.
    testing_support::ScopedEnv gone("SHOP_COM4", QStringLiteral("/dev/shop-printer-unplugged"));
    TillPrinter::instance().PrintReceipt(bill7(), tellerFor(nullptr));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // The failure is reported once, under 【结算打印】, with error number 57 after the 未知错误 prefix.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息[57]")))
        << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【结算打印】"));

    // Back on PRN the same bill prints in full, so the failed attempt leaves nothing that blocks
    // the next one.
    ReceiptPrinter.Port = QStringLiteral("PRN");
    TillPrinter::instance().PrintReceipt(bill7(), tellerFor(nullptr));
    EXPECT_EQ(printer_.bytes(), gbk(Bill7On75mm));

    recorder_.clear();
    Receipt none = bill7();
    // Bill 0099 has no lines in the store, and printing it reports error number 3021.
    none.BillSerial = QStringLiteral("0099");
    TillPrinter::instance().PrintReceipt(none, tellerFor(nullptr));
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息[3021]")));
}

TEST_F(Receipts, TheDrawerPulseAndWhatTheCashierSees)
{
    QWidget form;
    // openCashDrawer finds the label on the given form by its object name lblMess and writes its
    // result there.
    auto *lblMess = new QLabel(&form);
    lblMess->setObjectName(QStringLiteral("lblMess"));
    openCashDrawer(&form);
    // On PRN these five bytes are the whole output, and no message is shown.
    EXPECT_EQ(printer_.bytes(), QByteArray("\x1B\x70\x00\x3C\xFF", 5));
    EXPECT_EQ(lblMess->text(), QStringLiteral("钱箱已开启！"));
    EXPECT_TRUE(recorder_.messages().empty());

    // After a failed print the drawer still opens.
    printer_.clear();
    ReceiptPrinter.Port = QStringLiteral("COM4");
    {
        testing_support::ScopedEnv gone("SHOP_COM4", QStringLiteral("/dev/shop-printer-unplugged"));
        TillPrinter::instance().PrintReceipt(bill7(), tellerFor(nullptr));
        openCashDrawer(&form);
    }
    // Both the print and the drawer attempt fail on the missing port, giving two messages; the
    // second comes from the drawer.
    ASSERT_EQ(recorder_.messages().size(), 2u);
    EXPECT_EQ(recorder_.lastMessage(),
              QStringLiteral("打印机输出错误，请检查打印机是否连接正常\r\n\r\n或\r\n\r\n打印机已处于打印状态！"));
    EXPECT_EQ(recorder_.messages()[1].title, QStringLiteral("打开钱箱"));
    EXPECT_TRUE(lblMess->text().isEmpty());
    ReceiptPrinter.Port = QStringLiteral("LPT1");
    openCashDrawer(&form);
    // LPT1 fails too, with a message carrying error number 52.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("错误信息：[52]")));
    ReceiptPrinter.Port = QStringLiteral("PRN");
    openCashDrawer(&form);
    // printer_ was cleared before the failures, so getting exactly DrawerPulse shows that none of
    // the failed attempts wrote to PRN.
    EXPECT_EQ(printer_.bytes(), printer::DrawerPulse);
}

TEST_F(Receipts, ASerialPrinterGetsTheReceiptThroughItsPort)
{
    // A pseudo-terminal pair is bound as COM2, so whatever is written to that port can be read
    // back from the other end.
    testing_support::PtyPair pty;
    pty.bindCom(2);
    ReceiptPrinter.Port = QStringLiteral("COM2");
    ReceiptPrinter.Settings = QStringLiteral("19200,N,8,1");
    ReceiptPrinter.Handshaking = QStringLiteral("0");
    TillPrinter::instance().PrintReceipt(bill7(), tellerFor(nullptr));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    const QByteArray expected = gbk(Bill7On75mm);
    // Reads exactly as many bytes as the 75 mm bill has and compares them as a whole.
    EXPECT_EQ(pty.receive(expected.size()), expected);
}

} // namespace
