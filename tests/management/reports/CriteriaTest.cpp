// What the criteria forms share: the conditions built from list choices and typed texts (the
// exact WHERE texts and the values they bind, and the literal text handed to the report control),
// the date checks of each form, the Enter chain, and each query opening from its menu item.
#include "tests/management/reports/ReportShop.h"

#include "management/reports/ReportHandOver.h"
#include "management/reports/core/Conditions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace testing_support;
using namespace reports;

namespace {

// Turns bound values into strings, so a parameter list can be compared with a QStringList.
QStringList texts(const db::Params &params)
{
    QStringList t;
    for (const db::Value &v : params)
        t << v.toString();
    return t;
}

// billCondition puts its clauses in a fixed order, whatever fields a case sets: dates, shop, till,
// operator, times, posting, payment, pre-settled and returns. Each list value, date and time is
// bound as a parameter.
TEST(Conditions, BillConditionsInTheirOrder)
{
    struct Case {
        const char *what;
        BillCriteria criteria;
        const char *text;
        QStringList params;
    };
    // with copies the plain date range and applies one change, so each case differs from day only
    // by what it sets.
    const BillCriteria day{.begin = "2003-05-01", .end = "2003-05-31"};
    const auto with = [&](auto change) {
        BillCriteria c = day;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"the dates only, with the right", day, "where 记帐日期 >= ? and 记帐日期 <= ?", {"2003-05-01", "2003-05-31"}},
        {"every list and the times, without the right", with([](BillCriteria &c) {
             // A list choice is an index with its entry text, and the value bound is the entry's
             // first word: "0002 东门'店" binds "0002", so the apostrophe never reaches the SQL.
             // Times are trimmed, so " 09:00 " binds as "09:00".
             c.shop = {1, "0002 东门'店"};
             c.till = {2, "02 收银机02"};
             c.operatorList = {1, "1001 管理员"};
             c.fromTime = " 09:00 ";
             c.toTime = "12:00";
             // hidePresettled adds a fixed clause with no bound value; the right to see
             // pre-settled bills leaves it out.
             c.hidePresettled = true;
         }),
         "where 记帐日期 >= ? and 记帐日期 <= ? and 分店编码 = ? and POS_ID = ? and 操作员 = ? and 记帐时间 >= ? and 记帐时间 <= ? "
         "and 帐单预结 = False",
         {"2003-05-01", "2003-05-31", "0002", "02", "1001", "09:00", "12:00"}},
        {"the all entries add nothing", with([](BillCriteria &c) {
             // Index 0 is a list's all entry and adds no clause.
             c.shop = {0, "所有分店"};
             c.payment = {0, "所有结算方式"};
         }),
         "where 记帐日期 >= ? and 记帐日期 <= ?", {"2003-05-01", "2003-05-31"}},
        {"posted lines and a payment", with([](BillCriteria &c) {
             c.posting = Posting::Posted;
             c.payment = {3, "04 信用卡"};
             c.hidePresettled = true;
         }),
         "where 记帐日期 >= ? and 记帐日期 <= ? and 记帐 = True and 结算方式 = ? and 帐单预结 = False",
         {"2003-05-01", "2003-05-31", "04"}},
        {"lines not posted", with([](BillCriteria &c) { c.posting = Posting::NotPosted; }),
         "where 记帐日期 >= ? and 记帐日期 <= ? and 记帐 = False", {"2003-05-01", "2003-05-31"}},
        {"returns", with([](BillCriteria &c) {
             c.till = {1, "01 收银机01"};
             c.returnsOnly = true;
         }),
         "where 记帐日期 >= ? and 记帐日期 <= ? and POS_ID = ? and 数量 < 0", {"2003-05-01", "2003-05-31", "01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // text holds only placeholders; the values travel separately in params, in clause order.
        const Condition where = billCondition(c.criteria);
        EXPECT_EQ(where.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(texts(where.params()), c.params);
    }
}

// Goods, supplier and customer conditions begin "where" followed by two blanks, and an empty
// condition gives empty text and an empty literal. literalText inlines each value in quotes,
// doubling any apostrophe. Like patterns wrap the trimmed text in % and bracket % and _: " O'N% "
// becomes %O'N[%]%.
TEST(Conditions, GoodsAndPartnerConditionsStartWithTwoBlanksAfterWhere)
{
    struct Case {
        const char *what;
        Condition where;
        const char *text;
        QStringList params;
        const char *literal;
    };
    // With trimCodes false, codes bind exactly as typed, " 02" included. By default codes are
    // trimmed, and a box of blanks adds no clause.
    const Case cases[] = {
        {"no goods condition", goodsCondition({}), "", {}, ""},
        {"category, codes as typed, name, supplier",
         goodsCondition({.category = {2, "02 饮料"}, .fromCode = " 02", .toCode = "03 ", .trimCodes = false, .name = " O'N% ",
                         .supplierCode = "0002"}),
         "where  品种类别 = ? and 编码 >= ? and 编码 <= ? and 品名2 like ? and 供应商 = ?",
         {"02", " 02", "03 ", "%O'N[%]%", "0002"},
         "where  品种类别 = '02' and 编码 >= ' 02' and 编码 <= '03 ' and 品名2 like '%O''N[%]%' and 供应商 = '0002'"},
        {"codes trimmed, a box of blanks no condition, the short name",
         goodsCondition({.fromCode = "  ", .toCode = " 03 ", .name = "面", .nameField = "品名"}),
         "where  编码 <= ? and 品名 like ?", {"03", "%面%"}, "where  编码 <= '03' and 品名 like '%面%'"},
        {"a supplier category and an outside code", supplierCondition({.list = {2, "02 饮料类"}, .outsideCode = " B "}),
         "where  类别 = ? and 外码 = ?", {"02", "B"}, "where  类别 = '02' and 外码 = 'B'"},
        {"a customer's level, account and goods with an underscore",
         customerCondition({.list = {4, "四  级"}, .code = "000002", .goods = "a_b"}),
         "where  客户级别 = ? and 帐号 = ? and 主要销售商品 like ?", {"4", "000002", "%a[_]b%"},
         "where  客户级别 = '4' and 帐号 = '000002' and 主要销售商品 like '%a[_]b%'"},
        {"a name that is an apostrophe", customerCondition({.name = "'"}), "where  客户名称 like ?", {"%'%"},
         "where  客户名称 like '%''%'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.where.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(texts(c.where.params()), c.params);
        EXPECT_EQ(c.where.literalText(), QString::fromUtf8(c.literal));
    }
    // Non-text values are inlined bare: a number as typed, true as True, an empty value as Null.
    EXPECT_EQ(sqlLiteral(db::Value(3.5)), QStringLiteral("3.5"));
    EXPECT_EQ(sqlLiteral(db::Value(true)), QStringLiteral("True"));
    EXPECT_EQ(sqlLiteral(db::Value()), QStringLiteral("Null"));
}

class CriteriaTest : public ReportShop {};

// Tries every typed pair on every date-checking form. The expected message is built from the
// form's subject, which date is wrong, whether the form says 格式, and its hint. The box in error
// gets the focus.
TEST_F(CriteriaTest, EachFormChecksItsDatesWithItsOwnWords)
{
    struct Form {
        const char *name, *ok, *begin, *end, *title, *subject;
        bool format;
        const char *hint;
    };
    const Form forms[] = {
        {"Xscx", "cmdQuery(0)", "txtDate1", "txtDate2", "【销售查询】", "销售统计", true, "日期格式：[yyyy-mm-dd]"},
        {"Xsmxcx", "cmdQuery", "txtBegin", "txtEnd", "【销售明细查询】", "销售统计", true, "日期格式：[yyyy-mm-dd]"},
        {"Xshzcx", "cmdQuery(0)", "txtBegin", "txtEnd", "【销售汇总查询】", "销售统计", false, "日期格式：[yyyy-mm-dd]"},
        {"Xszhcx", "cmdQuery(0)", "txtBegin", "txtEnd", "【销售综合查询】", "销售统计", true, "日期格式：[yyyy-mm-dd]"},
        {"Zdcx", "cmdQuery(0)", "txtBegin", "txtEnd", "【帐单查询】", "销售统计", true, "正确格式：[yyyy-mm-dd]"},
        {"Thcx", "cmdQuery(0)", "txtBegin", "txtEnd", "【退货查询】", "退货统计", true, "日期格式：[yyyy-mm-dd]"},
    };
    struct Typed {
        const char *begin, *end;
        int message; // 0 none, 1 empty begin, 2 bad begin, 3 empty end, 4 bad end
        const char *shownBegin, *shownEnd;
    };
    // "2003*5*31" is also accepted and rewritten to 2003-05-31. Odd message numbers mean an empty
    // date and even numbers a bad one; 1 and 2 concern the begin date.
    const Typed typed[] = {
        // The date filter turns "." into "-" as it is typed; the check rewrites the dates.
        {"2003.5.1", "2003*5*31", 0, "2003-05-01", "2003-05-31"},
        {"2003-13-01", "2003-05-31", 2, "2003-13-01", "2003-05-31"},
        {"  ", "2003-05-31", 1, "", "2003-05-31"},
        {"2003-5-1", "", 3, "2003-5-1", ""},
        {"2003-5-1", "2003-02-30", 4, "2003-5-1", "2003-02-30"},
    };
    for (const Form &f : forms) {
        for (const Typed &t : typed) {
            SCOPED_TRACE(std::string(f.name) + " " + t.begin + " " + t.end);
            auto form = open(QString::fromLatin1(f.name));
            type(form.get(), QString::fromLatin1(f.begin), QString::fromLatin1(t.begin));
            type(form.get(), QString::fromLatin1(f.end), QString::fromLatin1(t.end));
            // Clearing after typing leaves only the messages raised by the OK click.
            recorder_.clear();
            click(form.get(), QString::fromLatin1(f.ok));
            const bool shown = !recorder_.modals().empty(); // the result form ran (and was closed)
            auto *begin = control<QLineEdit>(form.get(), QString::fromLatin1(f.begin));
            auto *end = control<QLineEdit>(form.get(), QString::fromLatin1(f.end));
            // The begin date is compared trimmed, so a box of blanks counts as empty.
            EXPECT_EQ(begin->text().trimmed(), QString::fromLatin1(t.shownBegin));
            EXPECT_EQ(end->text(), QString::fromLatin1(t.shownEnd));
            EXPECT_EQ(shown, t.message == 0);
            if (t.message == 0) {
                EXPECT_EQ(recorder_.messageTexts(), QStringList());
                continue;
            }
            const QString subject = QString::fromUtf8(f.subject);
            const QString which = t.message <= 2 ? QStringLiteral("开始") : QStringLiteral("结束");
            // On Xshzcx, where format is false, message 4 reads 销售统计结束日期输入错误！ with the hint after
            // a blank line; on Thcx, message 1 reads 请输入退货统计开始日期！.
            const QString expected = t.message % 2 == 1
                                         ? QStringLiteral("请输入%1%2日期！").arg(subject, which)
                                         : QStringLiteral("%1%2日期%3输入错误！\r\n\r\n%4")
                                               .arg(subject, which, f.format ? QStringLiteral("格式") : QString(),
                                                    QString::fromUtf8(f.hint));
            ASSERT_EQ(recorder_.messages().size(), 1u);
            EXPECT_EQ(recorder_.lastMessage(), expected);
            EXPECT_EQ(recorder_.messages()[0].title, QString::fromUtf8(f.title));
            EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);
            EXPECT_EQ(form->focusWidget(), t.message <= 2 ? begin : end);
        }
    }
}

TEST_F(CriteriaTest, ListsStartOnTheirAllEntryAndEnterLeadsToOk)
{
    // Each list starts on index 0, its all entry, and the begin date defaults to the fixture's
    // business date.
    auto form = open(QStringLiteral("Xshzcx"));
    auto *shops = control<QComboBox>(form.get(), "cboShop");
    QStringList entries;
    for (int i = 0; i < shops->count(); ++i)
        entries << shops->itemText(i);
    EXPECT_EQ(entries, (QStringList{"所有分店", "0001 总店", "0002 东门'店"}));
    EXPECT_EQ(shops->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(form.get(), "cboPos")->count(), 3); // the enabled tills only
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtBegin")->text(), QStringLiteral("2003-05-20"));

    QStringList order;
    // Enter moves the focus down the chain. Nine presses visit eight boxes and then OK, and the
    // press on OK runs the query once.
    shops->setFocus();
    for (int i = 0; i < 9; ++i) {
        QWidget *focused = form->focusWidget();
        ASSERT_NE(focused, nullptr);
        order << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Return);
    }
    EXPECT_EQ(order, (QStringList{"cboShop", "txtBegin", "txtEnd", "cboPos", "cboLb", "txtNo", "txtNo2", "txtPm", "cmdQuery(0)"}));
    EXPECT_EQ(recorder_.modals().size(), 1u) << "Enter on OK runs the query";
}

TEST_F(CriteriaTest, EveryQueryOpensFromItsMenuItem)
{
    // Each entry pairs a menu item with the form object it must open and a caption.
    expectMenuOpens({
        {"mnu40202", "Xscx", "销售查询"},        {"mnu40203", "Zdcx", "帐单查询"},
        {"mnu40204", "Thcx", "退货查询"},        {"mnu40301", "Xsmxcx", "销售明细查询"},
        {"mnu40302", "Xshzcx", "销售汇总查询"},  {"mnu40303", "Xszhcx", "销售综合查询"},
        {"mnuGyscx", "Gyscx", "供应商查询"},     {"mnuKhcx", "Khcx", "客户查询"},
        {"mnuKhqkmx", "Khqkcx", "客户欠款明细"}, {"mnuKhqkfx", "Khqkfx", "客户高额欠款分析"},
    });
}

} // namespace
