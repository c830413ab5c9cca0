// The discount tiers form on the demo shop: the checks of 增加 in their order for the operator on
// show, tiers voided at once, and the buttons as the operators and their tiers change.
#include "tests/support/EditingForms.h"

#include "management/masterdata/Fjzkgl.h"

#include <QCoreApplication>
#include <QTableView>

using namespace testing_support;

namespace {

class DiscountTierFormTest : public FormTest {
protected:
    // Puts the operator list on the operator, as a click does.
    static void pickOperator(QDialog &form, const QString &code)
    {
        // Scans column 0 for the code and picks the first match. A missing operator adds a
        // non-fatal failure, so the test goes on with the operator already shown.
        auto *view = control<QTableView>(&form, QStringLiteral("grdUser"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdUser"), row);
        ADD_FAILURE() << "no operator " << code.toStdString();
    }

    // Fills level, amount and limit and saves with cmdTj(0). refused and stored add what each
    // outcome expects.
    static EditingCase tier(const QString &what, const QString &level, const QString &amount, const QString &limit)
    {
        EditingCase c;
        c.what = what;
        c.typed = {{QStringLiteral("txtTjbm"), level}, {QStringLiteral("txtTjpm"), amount}, {QStringLiteral("txtTjyj"), limit}};
        c.save = QStringLiteral("cmdTj(0)");
        return c;
    }
    static EditingCase refused(const QString &what, const QString &level, const QString &amount, const QString &limit,
                               const QString &message, const QString &focused)
    {
        EditingCase c = tier(what, level, amount, limit);
        c.message = message;
        c.icon = ui::Icon::Information;
        // The focus goes to the box whose check refused the value.
        c.focused = focused;
        return c;
    }
    static EditingCase stored(const QString &what, const QString &level, const QString &amount, const QString &limit,
                              QList<QStringList> rows)
    {
        EditingCase c = tier(what, level, amount, limit);
        // After a save the focus returns to the level box, ready for the next tier.
        c.focused = QStringLiteral("txtTjbm");
        // The operator is the case name's first four characters, so "1002 third tier" reads 1002's
        // tiers sorted by level.
        c.rowsQuery = QStringLiteral("select 折扣级别,消费金额,折扣限额 from 分级折扣 where 操作员 = '%1' order by 折扣级别")
                          .arg(what.left(4));
        c.rows = std::move(rows);
        return c;
    }
};

} // namespace

TEST_F(DiscountTierFormTest, AddChecksInOrderAndWritesNoLog)
{
    const QString level = QStringLiteral("txtTjbm"), amount = QStringLiteral("txtTjpm"), limit = QStringLiteral("txtTjyj");
    // 01 is a tier 1002 already has, with a valid amount and limit, so only the duplicate check
    // can refuse it.
    EditingCase taken = refused("1002 level taken", "01", "200", "5", "折扣级别输入重复！", level);
    taken.alsoCheck = [this] { EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("分级折扣管理")); };
    EditingForm form;
    form.make = [] { return std::make_unique<Fjzkgl>(); };
    form.bringToRecord = [this](QDialog &dialog, const EditingCase &c) {
        pickOperator(dialog, c.what.left(4));
        // This insert comes after the operator's tiers are on show. The form's list lacks 04, so
        // only the table can refuse it.
        if (c.what.endsWith(QStringLiteral("meanwhile")))
            shop_.execute(QStringLiteral("insert into 分级折扣 values ('1002', '04', 900, 60)"));
    };
    // Each refused case has one bad field and valid others, so its message and focus name the
    // check that caught it. None of them leaves a row, which is why the third tier expects 1002's
    // two installed tiers plus 03.
    runEditingCases(shop_, recorder_, form,
                    {
                        refused("1002 one character", "1", "100", "5", "请输入[2位]折扣级别！", level),
                        refused("1002 amount 0", "03", "0", "5", "消费金额输入错误！", amount),
                        refused("1002 negative amount", "03", "-5", "5", "消费金额输入错误！", amount),
                        refused("1002 amount no number", "03", "1.2.3", "5", "消费金额输入错误！", amount),
                        refused("1002 limit 0", "03", "200", "0", "折扣限额输入错误！", limit),
                        refused("1002 limit empty", "03", "200", "", "折扣限额输入错误！", limit),
                        taken,
                        stored("1002 third tier", "03", "800", "50.5",
                               {{"01", "100", "5"}, {"02", "500", "30"}, {"03", "800", "50.5"}}),
                        // Not in the list on show, but the table's key holds it: the same refusal.
                        refused("1002 a tier another PC entered meanwhile", "04", "1000", "70", "折扣级别输入重复！", level),
                        // Tier codes are the operator's own.
                        stored("1001 the code another operator has", "01", "100", "2", {{"01", "100", "2"}}),
                    });
}

TEST_F(DiscountTierFormTest, TiersAreVoidedAtOnce)
{
    const std::size_t logBefore = shop_.logRows().size();
    Fjzkgl form;
    form.show();
    // 1001 is the operator on show when the form opens.
    EXPECT_FALSE(control<QWidget>(&form, "cmdTj(1)")->isVisible()) << "1001 has no tier";
    pickOperator(form, "1002");
    EXPECT_EQ(control<QTableView>(&form, "DBGrid1")->model()->rowCount(), 2);
    // The void acts on the current tier, 01, and asks nothing, leaving 02.
    click(&form, "cmdTj(1)");
    EXPECT_TRUE(recorder_.messages().empty()) << "nothing asked";
    EXPECT_EQ(shop_.scalar("select 折扣级别 from 分级折扣 where 操作员 = '1002'"), "02");
    click(&form, "cmdTj(1)");
    EXPECT_EQ(shop_.scalar("select count(*) from 分级折扣 where 操作员 = '1002'"), "0");
    // The void button stays visible while 1002 is chosen. A further click is made with no tier
    // left before 1003 is picked.
    EXPECT_TRUE(control<QWidget>(&form, "cmdTj(1)")->isVisible()) << "until another operator is chosen";
    click(&form, "cmdTj(1)");
    pickOperator(form, "1003");
    EXPECT_FALSE(control<QWidget>(&form, "cmdTj(1)")->isVisible());
    EXPECT_EQ(shop_.logRows().size(), logBefore) << "no log row";

    // With no operators at all, neither the add nor the void button is shown.
    shop_.execute("delete from 操作员表");
    Fjzkgl empty;
    empty.show();
    EXPECT_FALSE(control<QWidget>(&empty, "cmdTj(0)")->isVisible());
    EXPECT_FALSE(control<QWidget>(&empty, "cmdTj(1)")->isVisible());
}

// 作废 shows with an operator's tiers in its own place: 增加 stays where the operator's mouse is.
TEST_F(DiscountTierFormTest, AddKeepsItsPlaceWhenVoidShows)
{
    Fjzkgl form;
    form.show();
    QWidget *add = control<QWidget>(&form, "cmdTj(0)");
    ASSERT_FALSE(control<QWidget>(&form, "cmdTj(1)")->isVisible()) << "1001 has no tier";
    const QPoint before = add->mapTo(&form, QPoint());
    pickOperator(form, "1002");
    ASSERT_TRUE(control<QWidget>(&form, "cmdTj(1)")->isVisible());
    // The void button was just shown; the layout must be applied before the add button's position
    // is read again.
    QCoreApplication::processEvents(); // the layout places what was shown
    EXPECT_EQ(add->mapTo(&form, QPoint()), before);
}
