// The promotions planned here as a till meets them: windows and goods saved through the back
// office's forms, copied to a till's station file as the LAN exchange sends them, run by the till's
// promotion timer and read through the station's gift views.
#include "tests/management/cards/PromotionShop.h"

#include "cashier/model/PromotionWindow.h"
#include "cashier/model/Promotions.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Exchange.h"

#include <QComboBox>

using namespace testing_support;

namespace {

// The till's records are globals of its program: every test leaves them as it found them.
class PromotionContract : public PromotionTest {
protected:
    // Clears the till's globals after the base setup, so no test sees windows or settings that
    // another test left.
    void SetUp() override
    {
        PromotionTest::SetUp();
        forgetTill();
    }
    // Clears them again on leaving, so the next test starts from the same empty records.
    void TearDown() override { forgetTill(); }

    static void forgetTill()
    {
        // Resets to default-constructed values; the chained assignment gives all three windows the
        // same empty value.
        till::TillSettings = {};
        till::SpecialPriceWindow = till::GiftWindow = till::BillWindow = {};
    }

    // Saves a window through 促销时间 as the clerk types it.
    void planWindow(QDialog &form, const char *number, const char *kind, const char *begin, const char *end,
                    const char *minimum = "")
    {
        // The boxes are filled between clicking cmdHour(0) and cmdHour(2), and the second click
        // saves the window.
        click(&form, QStringLiteral("cmdHour(0)"));
        auto *kinds = control<QComboBox>(&form, QStringLiteral("cboCxlb"));
        // The kind is chosen by its shown text; a text not in the list makes findText return -1,
        // which leaves no kind selected.
        kinds->setCurrentIndex(kinds->findText(QString::fromUtf8(kind)));
        type(&form, QStringLiteral("txtXh"), QString::fromUtf8(number));
        // The minimum is typed only when one is given, as for the bill window's 200.
        if (*minimum)
            type(&form, QStringLiteral("txtLow"), QString::fromUtf8(minimum));
        const QString b = QString::fromUtf8(begin), e = QString::fromUtf8(end);
        // Times come as HH:MM and are split into hour and minute boxes: 14:00 gives 14 and 00.
        type(&form, QStringLiteral("txtBegin"), b.left(2));
        type(&form, QStringLiteral("txtBegin2"), b.mid(3));
        type(&form, QStringLiteral("txtEnd"), e.left(2));
        type(&form, QStringLiteral("txtEnd2"), e.mid(3));
        type(&form, QStringLiteral("txtDate1"), QString::fromLatin1(Today));
        type(&form, QStringLiteral("txtDate2"), QStringLiteral("2003-05-31"));
        click(&form, QStringLiteral("cmdHour(2)"));
    }

    // Enters a goods row into the window's list on a goods form.
    void enterGoods(QDialog &form, const char *windowGrid, const char *window, const char *codeBox, const char *code,
                    const char *valueBox, const char *value, const char *button)
    {
        pickFirst(form, QString::fromUtf8(windowGrid), QString::fromUtf8(window));
        type(&form, QString::fromUtf8(codeBox), QString::fromUtf8(code));
        type(&form, QString::fromUtf8(valueBox), QString::fromUtf8(value));
        click(&form, QString::fromUtf8(button));
    }

    // 促销类别, 促销单价 and 限购数量 of a goods in the till's station file.
    static QString mark(db::Database &station, const char *code)
    {
        // Reads the first row found for the code and joins the three values with single blanks, so
        // an empty kind shows as a leading blank, as in " 2.5 0".
        db::Recordset rs = station.openRecordset(QStringLiteral("select 促销类别,促销单价,限购数量 from 商品信息 where 编码 = ?"),
                                                 {code});
        return rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString() + QLatin1Char(' ') + rs.value(2).toString();
    }

    static QList<QStringList> rowsOf(db::Database &station, const QString &sql)
    {
        QList<QStringList> rows;
        // Collects every row of the query, each field as text in column order.
        for (db::Recordset rs = station.openRecordset(sql); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).toString();
            rows << row;
        }
        return rows;
    }
};

} // namespace

TEST_F(PromotionContract, TheTillRunsTheWindowThatEndsFirstAndMarksItsGoods)
{
    {
        // Each form lives in its own block, so it is closed before the next form opens.
        std::unique_ptr<QDialog> form = open(QStringLiteral("Cxtime"));
        planWindow(*form, "1", "特价", "14:00", "16:00");
        planWindow(*form, "2", "特价", "10:00", "12:00");
        planWindow(*form, "3", "赠品", "09:00", "21:00");
        planWindow(*form, "4", "帐单", "09:00", "21:00", "200");
    }
    {
        std::unique_ptr<QDialog> form = open(QStringLiteral("Hoursales"));
        enterGoods(*form, "grdCxhour", "1", "txtTjbm", "010001", "txtTjtj", "2", "cmdTj(0)");
        enterGoods(*form, "grdCxhour", "2", "txtTjbm", "010002", "txtTjtj", "6.5", "cmdTj(0)");
        enterGoods(*form, "grdCxhour", "2", "txtTjbm", "020005", "txtTjtj", "3", "cmdTj(0)");
    }
    {
        std::unique_ptr<QDialog> form = open(QStringLiteral("Zpcx"));
        enterGoods(*form, "grdCxhour", "3", "txtZpcxbm", "020003", "txtZpcxsl", "3", "cmdZpcx(0)");
        enterGoods(*form, "grdCxhour", "3", "txtZpbm", "020001", "txtZpsl", "1", "cmdZp(0)");
    }
    {
        std::unique_ptr<QDialog> form = open(QStringLiteral("Billsales"));
        enterGoods(*form, "grdCxBill", "4", "txtZpbm", "040001", "txtZpsl", "2", "cmdZp(0)");
    }
    // The one box expected is the gift form's, shown on opening because window 3 has no bought
    // goods yet.
    ASSERT_EQ(recorder_.messageTexts(), QStringList({QStringLiteral("未设置购买商品，请先设置购买商品，再设置赠送商品！")}));

    db::Database station = db::Database::open(shop_.folders().tills.front() + QStringLiteral("/Mis"));
    // Copies the promotion group from the back office's database into the first till's station
    // file.
    exchange::sendGroup(station, shop_.misPath(), exchange::Group::Promotions);
    // The business date falls within the windows' dates, which start from Today.
    till::TillSettings.BusinessDate = QString::fromLatin1(Today);
    till::Promotions::clearMarks(station); // as the sales window opens
    till::Promotions timer(station);

    // At 09:50 window 2 (10:00-12:00) is chosen over window 1 (14:00-16:00) because it ends first,
    // but it does not run yet. Gift window 3 (09:00-21:00) already runs and marks its bought goods
    // with quantity 3.
    timer.tick(QStringLiteral("09:50")); // the first tick reloads
    EXPECT_EQ(till::SpecialPriceWindow.Number, QStringLiteral("2")) << "of two special windows, the one ending first";
    EXPECT_FALSE(till::SpecialPriceWindow.Running);
    EXPECT_EQ(till::SpecialPriceWindow.StartTime + QLatin1Char('-') + till::SpecialPriceWindow.EndTime, QStringLiteral("10:00-12:00"));
    EXPECT_TRUE(till::GiftWindow.Running);
    EXPECT_EQ(till::GiftWindow.Number, QStringLiteral("3"));
    EXPECT_EQ(mark(station, "020003"), QStringLiteral("赠 2.8 3"));
    EXPECT_EQ(till::BillWindow.Number, QStringLiteral("4"));
    EXPECT_EQ(till::BillWindow.MinimumAmount, db::Currency(200));

    timer.tick(QStringLiteral("10:00"));
    EXPECT_TRUE(till::SpecialPriceWindow.Running);
    // From 10:00 window 2 runs, and its goods carry the special prices entered for them.
    EXPECT_EQ(mark(station, "010002"), QStringLiteral("特 6.5 0"));
    EXPECT_EQ(mark(station, "020005"), QStringLiteral("特 3 0"));
    EXPECT_EQ(mark(station, "010001"), QStringLiteral(" 2.5 0")) << "window 1 waits for window 2 to end";

    // Settlement finds the gifts through the station's views, by window and bought goods.
    EXPECT_EQ(rowsOf(station, QStringLiteral("select 促销时间,购买商品,编码,成本,单价1,单价2,单价3,单价4,赠送数量 from 赠品促销赠品库")),
              (QList<QStringList>{{"3", "020003", "020001", "0.6", "1.5", "1.47", "1.42", "1.35", "1"}}));
    // The bill gift view lists window 4's gift with its prices and quantity 2.
    EXPECT_EQ(rowsOf(station, QStringLiteral("select 促销时间,编码,成本,单价1,单价2,单价3,单价4,赠送数量 from 帐单促销赠品库")),
              (QList<QStringList>{{"4", "040001", "2.3", "3.5", "3.43", "3.33", "3.15", "2"}}));
}
