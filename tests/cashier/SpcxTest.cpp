// The goods lookup: criteria typed as a cashier types them, the goods shown, and a search that finds
// nothing.
#include "cashier/Spcx.h"
#include "cashier/model/TillSettings.h"
#include "tests/cashier/SalesShop.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace till;

namespace {

// Drives the goods lookup window through its own widgets, on top of the sales goods.
class GoodsLookup : public SalesShop {
protected:
    // Reads column 0 of every row the grid shows, which is compared against goods codes.
    QStringList codesFound(Spcx &lookup)
    {
        auto *grid = lookup.findChild<QTableView *>(QStringLiteral("grdSpxx"));
        QStringList codes;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            codes << grid->model()->index(row, 0).data().toString();
        return codes;
    }

    void criteria(Spcx &lookup, const QString &code, const QString &from, const QString &to, int category = 0)
    {
        // newCriteria comes first so that the typed text replaces the previous search; F3 then
        // runs the search.
        lookup.newCriteria();
        QTest::keyClicks(lookup.findChild<QLineEdit *>(QStringLiteral("txtBm")), code);
        QTest::keyClicks(lookup.findChild<QLineEdit *>(QStringLiteral("txtDj")), from);
        QTest::keyClicks(lookup.findChild<QLineEdit *>(QStringLiteral("txtDj2")), to);
        lookup.findChild<QComboBox *>(QStringLiteral("cboPzlb"))->setCurrentIndex(category);
        QTest::keyClick(&lookup, Qt::Key_F3);
    }
};

TEST_F(GoodsLookup, FindsGoodsByCodeBarcodeMnemonicPriceAndCategory)
{
    onStation(QStringLiteral("insert into 品种类别 (编码,类别名称) values ('10','饮料'), ('20','生鲜')"));
    // Each goods is put in the category given by the first digit of its code plus 0: 100001 goes
    // in 10, 200001 in 20, and 300001 in 30, which has no name row.
    onStation(QStringLiteral("update 商品信息 set 品种类别 = substr(编码,1,1) || '0'"));
    Spcx lookup;
    lookup.show();
    auto *categories = lookup.findChild<QComboBox *>(QStringLiteral("cboPzlb"));
    // Three entries for two named categories, with the named ones from index 1 on.
    ASSERT_EQ(categories->count(), 3);
    EXPECT_EQ(categories->itemText(1), QStringLiteral("10 饮料"));

    struct Case {
        const char *code, *from, *to;
        int category;
        QStringList found;
    } cases[] = {
        {"100001", "", "", 0, {"100001"}},
        {"6900000000001", "", "", 0, {"100003", "100004"}},
        {"bg", "", "", 0, {"100003", "100004"}}, // typed in lower case
        {"", "10", "0", 0, {"100001", "100002"}},
        {"", "0", "9.8", 0, {"100003", "100004", "200001", "300001"}},
        {"", "5", "9.8", 0, {"100003", "100004", "200001"}},
        {"", "", "", 2, {"200001"}},
        {"", "", "", 0, {"100001", "100002", "100003", "100004", "200001", "300001"}},
        {"K'", "", "", 0, {"100001", "100002"}}, // the quote never reaches the search
    };
    // Price bounds are inclusive, and an upper bound of 0 leaves the top open: 10 to 0 finds cola
    // at 10 and the water case at 30.
    for (const Case &c : cases) {
        criteria(lookup, QString::fromLatin1(c.code), QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.category);
        EXPECT_EQ(codesFound(lookup), c.found) << c.code << c.from << c.to;
        EXPECT_EQ(lookup.findChild<QLineEdit *>(QStringLiteral("txtBm"))->text(), QString());
    }
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    // The header text of column 6 is compared with its spaces included.
    EXPECT_EQ(lookup.findChild<QTableView *>(QStringLiteral("grdSpxx"))->model()->headerData(6, Qt::Horizontal).toString(),
              QStringLiteral("单 价 "));
}

TEST_F(GoodsLookup, ASearchWithoutResultAsksToGoOnOrCloses)
{
    Spcx lookup;
    lookup.show();
    lookup.activateWindow();
    // The window must be active for the F3 key click to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lookup));
    // Answering Yes keeps the window open with focus back in the code field; answering No closes
    // it.
    recorder_.answerMessage(ui::Button::Yes);
    criteria(lookup, QStringLiteral("999999"), {}, {});
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("无所要查询的商品！\r\n\r\n是否继续？"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【商品查询】"));
    EXPECT_TRUE(lookup.isVisible());
    EXPECT_TRUE(lookup.findChild<QLineEdit *>(QStringLiteral("txtBm"))->hasFocus());
    recorder_.answerMessage(ui::Button::No);
    criteria(lookup, QStringLiteral("999999"), {}, {});
    EXPECT_FALSE(lookup.isVisible());
}

} // namespace
