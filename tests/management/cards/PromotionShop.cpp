/*
 * Helpers shared by the card and promotion tests. The add functions insert rows straight into the
 * shop's database, copying each goods' name and price from 商品信息 by its code. The rest open a form
 * found by name in the form list and drive it through its grids and keyboard focus.
 */
#include "tests/management/cards/PromotionShop.h"

#include "management/Forms.h"
#include "platform/db/Recordset.h"

#include <QAbstractItemView>
#include <QTest>

namespace testing_support {

// Inserts one row per window, its minimum included.
void PromotionTest::addWindows(std::initializer_list<Window> windows) const
{
    for (const Window &w : windows)
        shop_.execute(QStringLiteral("insert into 促销时间表 (序号,起始时间,终止时间,起始日期,终止日期,促销类别,最低限额) "
                                     "values (?,?,?,?,?,?,?)"),
                      {w.number, w.start, w.end, w.firstDate, w.lastDate, w.kind, w.minimum});
}

void PromotionTest::addSpecialGoods(const QString &window, const QString &code, double price) const
{
    // Name and 单价1 come from the goods row, with 单价1 stored as the original price; a code without
    // goods inserts nothing.
    shop_.execute(QStringLiteral("insert into 特价促销商品信息 (促销时间,编码,品名,原价,特价) select ?,编码,品名,单价1,? "
                                 "from 商品信息 where 编码 = ?"),
                  {window, price, code});
}

void PromotionTest::addBoughtGoods(const QString &window, const QString &code, int quantity) const
{
    shop_.execute(QStringLiteral("insert into 赠品促销商品信息 (促销时间,编码,品名,购买数量) select ?,编码,品名,? from 商品信息 "
                                 "where 编码 = ?"),
                  {window, quantity, code});
}

void PromotionTest::addGift(const QString &window, const QString &bought, const QString &code, int quantity) const
{
    shop_.execute(QStringLiteral("insert into 赠品促销赠品信息 (促销时间,购买商品,编码,品名,单价1,赠送数量) select ?,?,编码,品名,"
                                 "单价1,? from 商品信息 where 编码 = ?"),
                  {window, bought, quantity, code});
}

void PromotionTest::addBillGift(const QString &window, const QString &code, int quantity) const
{
    shop_.execute(QStringLiteral("insert into 帐单促销赠品信息 (促销时间,编码,品名,单价1,赠送数量) select ?,编码,品名,单价1,? "
                                 "from 商品信息 where 编码 = ?"),
                  {window, quantity, code});
}

std::unique_ptr<QDialog> PromotionTest::open(const QString &name) { return openForm(name); }

std::unique_ptr<QDialog> openForm(const QString &name)
{
    const forms::FormEntry *entry = forms::findForm(lumoraForms(), name);
    // A name not in the list fails the test and returns nullptr instead of a form.
    EXPECT_NE(entry, nullptr) << name.toStdString();
    if (!entry)
        return nullptr;
    std::unique_ptr<QDialog> form(entry->create(nullptr));
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get())) << "boxes lose their focus only in the active window";
    return form;
}

void pickFirst(QDialog &form, const QString &grid, const QString &first)
{
    auto *view = control<QAbstractItemView>(&form, grid);
    ASSERT_NE(view, nullptr);
    // Picks the first row whose first column matches; a grid with no such row fails the test.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, 0).data().toString() == first)
            return pickRow(&form, grid, row);
    ADD_FAILURE() << "no row " << first.toStdString() << " in " << grid.toStdString();
}

QStringList column(QDialog &form, const QString &grid, int column)
{
    auto *view = control<QAbstractItemView>(&form, grid);
    QStringList texts;
    // A grid that is not found gives an empty list.
    if (!view)
        return texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

void pressEnter(QDialog &form)
{
    QWidget *box = form.focusWidget();
    ASSERT_NE(box, nullptr);
    // Enter goes to whichever widget holds the focus, so the form's own handling of that box
    // decides what happens.
    QTest::keyClick(box, Qt::Key_Return);
}

// Returns an empty string when no widget in the form has the focus.
QString focused(QDialog &form) { return form.focusWidget() ? form.focusWidget()->objectName() : QString(); }

} // namespace testing_support
