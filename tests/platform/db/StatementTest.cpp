// The connection's reuse of prepared statements and translations, and its contracts: a statement
// taken again after the schema changed or after it failed, a connection used by its own thread only.
#include "Fixture.h"

#include "platform/db/Connection_p.h"

#include <sqlite3.h>

#include <thread>

namespace {

using namespace dbtest;
using db::Value;

class Statements : public DbTest {};

TEST_F(Statements, AreTakenAgainAfterTheTableChangedUnderThem)
{
    db::Database mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}});
    const QString insert = QStringLiteral("insert into 帐单库 values (?, ?)");
    const QString total = QStringLiteral("select max(小计) from 帐单库");
    mis.execute(QStringLiteral("create table 帐单库 (编码 text(6), 小计 currency)"));
    mis.execute(insert, {Value("000001"), Value(2.5)});
    EXPECT_EQ(mis.scalar(total), Value(db::Currency::fromTenThousandths(25000)));

    // Dropped and made again with a text where the amount was: the same texts run against it.
    mis.execute(QStringLiteral("drop table 帐单库"));
    mis.execute(QStringLiteral("create table 帐单库 (编码 text(6), 小计 text(8))"));
    mis.execute(insert, {Value("000001"), Value("两元五")});
    EXPECT_EQ(mis.scalar(total), Value("两元五"));

    // Altered by another connection: this one notices when SQLite prepares its statement again.
    {
        db::Database other = db::Database::open(path(QStringLiteral("Mis")));
        other.execute(QStringLiteral("drop table 帐单库"));
        other.execute(QStringLiteral("create table 帐单库 (编码 text(6), 小计 currency, 数量 double)"));
        other.execute(QStringLiteral("insert into 帐单库 values ('000002', 7.25, 1)"));
    }
    EXPECT_EQ(mis.scalar(total), Value(db::Currency::fromTenThousandths(72500)));
    EXPECT_EQ(errorOf([&] { mis.execute(insert, {Value("000003"), Value(1)}); }), db::jet::FieldCountMismatch);
    mis.execute(QStringLiteral("alter table 帐单库 drop column 数量"));
    mis.execute(insert, {Value("000003"), Value(1)});
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 帐单库")).toInt(), 2);
}

TEST_F(Statements, AStatementThatFailedRunsAgain)
{
    db::Database mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}});
    const QString insert = QStringLiteral("insert into 商品信息 (编码, 品名) values (?, ?)");
    EXPECT_EQ(errorOf([&] { mis.execute(insert, {Value("000001"), Value("重复")}); }), db::jet::DuplicateKey);
    EXPECT_EQ(errorOf([&] { mis.execute(insert, {Value("000002"), Value("这个名字太长太长了")}); }), db::jet::FieldTooSmall);
    mis.execute(insert, {Value("000002"), Value("小米")});
    EXPECT_EQ(errorOf([&] { mis.scalar(QStringLiteral("select 品名 from 商品信息 where 编码 = ?"), {}); }), db::jet::TooFewParameters);
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 商品信息 where 编码 = ?"), {Value("000002")}), Value("小米"));
    // A failed transaction leaves the cached statements usable for the next one.
    {
        db::Transaction t = mis.transaction();
        mis.execute(insert, {Value("000003"), Value("黑米")});
        EXPECT_EQ(errorOf([&] { mis.execute(insert, {Value("000003"), Value("黑米")}); }), db::jet::DuplicateKey);
    }
    mis.execute(insert, {Value("000003"), Value("黑米")});
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 商品信息 order by 编码")), QStringLiteral("000001,000002,000003"));
}

TEST_F(Statements, AConnectionServesOnlyTheThreadThatOpenedIt)
{
    db::Database mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}});
    db::Recordset rs = mis.openRecordset(QStringLiteral("商品信息"));
    int fromOther = 0, recordsetFromOther = 0;
    std::jthread([&] {
        fromOther = errorOf([&] { mis.scalar(QStringLiteral("select count(*) from 商品信息")); });
        recordsetFromOther = errorOf([&] { rs.requery(); });
    }).join();
    EXPECT_EQ(fromOther, db::jet::General);
    EXPECT_EQ(recordsetFromOther, db::jet::General);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 1);
}

// A file another program holds locked gives its own error when a dynaset opens on it, not a
// read-only snapshot that fails later with 3027.
TEST_F(Statements, ADynasetOnABusyFileReportsTheLock)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    db::Database mis = db::Database::open(path(QStringLiteral("Mis")));
    mis.connection()->busyTimeoutMs = 50;
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(QStringLiteral("Mis"))).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { mis.openRecordset(QStringLiteral("select * from 商品信息")); }), db::jet::RecordLocked);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    db::Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息"));
    EXPECT_TRUE(rs.updatable());
}

} // namespace
