// Data maintenance: the ticked groups are emptied together or not at all, and compaction never
// leaves the shop without its main database.
#include "tests/support/BackOffice.h"

#include <QPushButton>
#include <QTest>

#include "management/core/Sjwh.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

using namespace testing_support;

namespace {

// Form tests for Sjwh against the demo shop's Mis database, with helpers to tick boxes, fill
// tables and count log rows.
class SjwhTest : public FormTest {
protected:
    // setChecked changes the tick without a mouse click; the form reads the boxes' states only
    // when cmdSjwh(0) is pressed.
    void tick(Sjwh &form, const char *box) { control<QCheckBox>(&form, QString::fromUtf8(box))->setChecked(true); }

    // Gives every table of the maintenance groups at least one row, so emptying shows.
    void fillTables()
    {
        db::Database db = shop_.mis();
        // These are the tables the maintenance groups empty; each one needs a row so that
        // emptying, or keeping, it can be seen in the counts.
        for (const char *table : {"成本统计总表", "帐单库", "帐单头库", "商品信息", "品种类别", "商品缺货附表",
                                  "供应商信息", "客户帐卡"}) {
            const QString name = QString::fromUtf8(table);
            // Tables that already have rows, such as the demo goods, are left as they are.
            if (db.scalar(QStringLiteral("select count(*) from ") + name).toInt() > 0)
                continue;
            // One row of defaults and empty texts: enough to be deleted.
            QStringList columns;
            db::Params values;
            // One value per column, by type: "1" for Text and Memo, null for a Counter so the
            // database numbers the row itself, and 0 for every other type.
            for (const db::ColumnInfo &c : db.columns(name)) {
                columns << c.name;
                if (c.type == db::ColumnType::Text || c.type == db::ColumnType::Memo)
                    values.emplace_back(QStringLiteral("1"));
                else if (c.type == db::ColumnType::Counter)
                    values.emplace_back(nullptr);
                else
                    values.emplace_back(0);
            }
            // One placeholder per value; a table of three columns gets "?,?,?".
            QStringList marks;
            for (std::size_t i = 0; i < values.size(); ++i)
                marks << QStringLiteral("?");
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(name, columns.join(u','), marks.join(u',')),
                       values);
        }
    }

    // Counts the operation-log rows, so a test can tell whether the form wrote one.
    int logCount() const { return int(shop_.logRows().size()); }
};

} // namespace

TEST_F(SjwhTest, OpensWithNothingTicked)
{
    Sjwh form;
    form.show();
    const QList<QCheckBox *> boxes = form.findChildren<QCheckBox *>();
    // The form has 14 check boxes in all, and none of them starts ticked.
    EXPECT_EQ(boxes.size(), 14);
    for (QCheckBox *box : boxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(control<QCheckBox>(&form, QStringLiteral("chkYssj"))->text(), QStringLiteral("压缩数据"));
    // cmdSjwh(1) is the default button, so Enter presses it rather than cmdSjwh(0), the one that
    // runs the maintenance.
    EXPECT_TRUE(control<QPushButton>(&form, QStringLiteral("cmdSjwh(1)"))->isDefault());
}

// With no box ticked the run still shows the done message and writes one log row, yet deletes
// nothing; the goods count at the end shows that.
TEST_F(SjwhTest, NothingTickedStillLogsAndReports)
{
    fillTables();
    const int before = logCount();
    Sjwh form;
    form.show();
    click(&form, QStringLiteral("cmdSjwh(0)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("【Lumora管理系统】数据维护完毕！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据维护】"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
    ASSERT_EQ(logCount(), before + 1);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("数据维护！"));
    EXPECT_GT(shop_.rowCount(QStringLiteral("商品信息")), 0);
}

TEST_F(SjwhTest, GoodsGroupEmptiesCategoriesAndShortagesToo)
{
    fillTables();
    Sjwh form;
    form.show();
    // The goods group covers three tables; the other groups' tables keep their rows.
    tick(form, "chkSpxx");
    click(&form, QStringLiteral("cmdSjwh(0)"));
    for (const char *table : {"商品信息", "品种类别", "商品缺货附表"})
        EXPECT_EQ(shop_.rowCount(QString::fromUtf8(table)), 0) << table;
    for (const char *table : {"成本统计总表", "帐单库", "供应商信息", "客户帐卡"})
        EXPECT_GT(shop_.rowCount(QString::fromUtf8(table)), 0) << table;
    EXPECT_TRUE(control<QCheckBox>(&form, QStringLiteral("chkSpxx"))->isChecked()) << "the ticks stay";
}

TEST_F(SjwhTest, FailureHalfWayLeavesEveryTableAsItWas)
{
    fillTables();
    const int goods = shop_.rowCount(QStringLiteral("商品信息"));
    const int costs = shop_.rowCount(QStringLiteral("成本统计总表"));
    const int lines = shop_.rowCount(QStringLiteral("帐单库"));
    shop_.mis().execute(QStringLiteral("drop table 帐单头库")); // the last table of the last group
    // The drop runs before the count, so it adds nothing to the log count the test compares
    // against.
    const int before = logCount();

    Sjwh form;
    form.show();
    tick(form, "chkCb");
    tick(form, "chkSpxx");
    tick(form, "chkZdk");
    click(&form, QStringLiteral("cmdSjwh(0)"));

    // Exactly one message: the warning, and no done message after it.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("操作不能正常进行！\r\n\r\n错误信息[")))
        << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据维护】"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    // The goods and costs groups ran before the failing table, so their unchanged counts show that
    // their deletes were undone as well.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("商品信息")), goods);
    EXPECT_EQ(shop_.rowCount(QStringLiteral("成本统计总表")), costs);
    EXPECT_EQ(shop_.rowCount(QStringLiteral("帐单库")), lines);
    EXPECT_EQ(logCount(), before) << "nothing is logged after a failure";
}

TEST_F(SjwhTest, CompactionAloneKeepsEveryRow)
{
    fillTables();
    const int goods = shop_.rowCount(QStringLiteral("商品信息"));
    const int parameters = shop_.rowCount(QStringLiteral("系统参数信息"));
    Sjwh form;
    form.show();
    // Only compaction is ticked, so every table must come back with all of its rows.
    tick(form, "chkYssj");
    click(&form, QStringLiteral("cmdSjwh(0)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("【Lumora管理系统】数据维护完毕！")});
    EXPECT_EQ(shop_.rowCount(QStringLiteral("商品信息")), goods);
    EXPECT_EQ(shop_.rowCount(QStringLiteral("系统参数信息")), parameters);
    // The temporary MisBAK copy is gone once compaction has finished.
    EXPECT_FALSE(QFile::exists(shop_.dataFolder() + QStringLiteral("/MisBAK")));
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("数据维护！"));
}

TEST_F(SjwhTest, CompactionWhileAnotherPcHasTheDatabaseOpenIsRefused)
{
    fillTables();
    const int goods = shop_.rowCount(QStringLiteral("商品信息"));
    // This connection stays open through the click, like a till still using the database, and is
    // what makes the form refuse to compact.
    db::Database till = shop_.mis();
    const int before = logCount();
    Sjwh form;
    form.show();
    tick(form, "chkYssj");
    click(&form, QStringLiteral("cmdSjwh(0)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("数据库正在被其它程序所使用，请稍候进行压缩操作！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据维护】"));
    // After the refusal the main database file is still in place and still holds its rows, and
    // nothing is logged.
    EXPECT_TRUE(QFile::exists(shop_.misPath()));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("商品信息")), goods);
    EXPECT_EQ(logCount(), before);
}

TEST_F(SjwhTest, CompactionThatFailsHalfWayKeepsTheMainDatabase)
{
    fillTables();
    const int goods = shop_.rowCount(QStringLiteral("商品信息"));
    // A stale temporary that cannot be cleared away: the compaction cannot complete.
    ASSERT_TRUE(QDir(shop_.dataFolder()).mkpath(QStringLiteral("MisBAK/locked")));
    Sjwh form;
    form.show();
    tick(form, "chkYssj");
    click(&form, QStringLiteral("cmdSjwh(0)"));
    // A single warning, and the main database is still present and readable with the same goods
    // count.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    ASSERT_TRUE(QFile::exists(shop_.misPath()));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("商品信息")), goods);
}
