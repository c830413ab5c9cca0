#include "Fixture.h"
#include "platform/db/Files.h"
#include "tests/support/DurableWrites.h"
#include "tests/support/OtherWriter.h"

#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using namespace dbtest;
using db::Value;

class Transactions : public DbTest {};

TEST_F(Transactions, RollBackUnlessCommitted)
{
    db::Database mis = makeShop(QStringLiteral("Mis"));
    {
        db::Transaction t = mis.transaction();
        mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('1')"));
    }
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 0);
    {
        db::Transaction t = mis.transaction();
        mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('1')"));
        {
            db::Transaction inner = mis.transaction();
            mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('2')"));
        }
        {
            db::Transaction inner = mis.transaction();
            mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('3')"));
            inner.commit();
        }
        t.commit();
        EXPECT_FALSE(t.isActive());
        EXPECT_THROW(t.commit(), db::Error);
    }
    EXPECT_EQ(codes(mis, QStringLiteral("select 编码 from 商品信息 order by 编码")), QStringLiteral("1,3"));

    // An outer transaction that ends first takes its inner part with it; the next one starts clean.
    {
        auto outer = std::make_unique<db::Transaction>(mis.transaction());
        db::Transaction inner = mis.transaction();
        mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('4')"));
        outer.reset();
        EXPECT_EQ(errorOf([&] { inner.commit(); }), db::jet::NoTransaction);
    }
    db::Transaction again = mis.transaction();
    mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('5')"));
    again.commit();
    EXPECT_EQ(codes(mis, QStringLiteral("select 编码 from 商品信息 order by 编码")), QStringLiteral("1,3,5"));
}

TEST_F(Transactions, CoverTheAttachedFileOfTheSameConnection)
{
    db::Database mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}});
    db::Database till = makeShop(QStringLiteral("TillMis"));
    const QString fromServer = QStringLiteral("insert into 商品信息 select * from 商品信息 in '%1'").arg(path(QStringLiteral("Mis")));
    {
        // The LAN exchange's group: empty the till's table and fill it from the server in one step.
        db::Transaction t = till.transaction();
        till.execute(QStringLiteral("delete * from 商品信息"));
        till.execute(fromServer);
        till.execute(QStringLiteral("delete * from 商品信息 in '%1'").arg(path(QStringLiteral("Mis"))));
    }
    EXPECT_EQ(till.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 0);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 1);
    {
        db::Transaction t = till.transaction();
        till.execute(fromServer);
        till.execute(QStringLiteral("update 商品信息 in '%1' set 品名 = '香米'").arg(path(QStringLiteral("Mis"))));
        t.commit();
    }
    EXPECT_EQ(till.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("大米"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("香米"));
}

// A copy out of another file locks only the file it writes: the source stays open to its own writer
// meanwhile, and the commit syncs the one file without a super-journal. A write to the source all
// the same is one commit over both.
TEST_F(Transactions, OnTheirOwnFileLeaveTheFilesTheyReadToOthers)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    makeShop(QStringLiteral("TillMis")).close();
    testing_support::DurableWrites disk;
    const QString server = path(QStringLiteral("Mis"));
    const QString fromServer = QStringLiteral("insert into 商品信息 select * from 商品信息 in '%1'").arg(server);
    db::Database till = db::Database::open(path(QStringLiteral("TillMis")));
    db::Database other = db::Database::open(server);
    till.scalar(QStringLiteral("select count(*) from 商品信息 in '%1'").arg(server)); // attached before
    disk.reset();
    {
        db::Transaction t(till, db::TransactionLocks::OwnFile);
        // Under a lock on the server's file this write would wait for the commit below.
        other.execute(QStringLiteral("update 商品信息 set 品名 = '香米'"));
        till.execute(fromServer);
        t.commit();
    }
    EXPECT_EQ(disk.syncs(path(QStringLiteral("TillMis"))), 1);
    EXPECT_EQ(disk.syncs(server), 1) << "the other connection's own commit";
    EXPECT_EQ(disk.superJournals(), 0);
    EXPECT_EQ(till.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("香米"));

    disk.reset();
    {
        db::Transaction t(till, db::TransactionLocks::OwnFile);
        till.execute(QStringLiteral("delete from 商品信息"));
        till.execute(QStringLiteral("delete from 商品信息 in '%1'").arg(server));
        t.commit();
    }
    EXPECT_EQ(disk.syncs(path(QStringLiteral("TillMis"))), 1);
    EXPECT_EQ(disk.syncs(server), 1);
    EXPECT_EQ(disk.superJournals(), 1);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 0);

    // By default the transaction holds every file of the connection: the same copy commits over both.
    disk.reset();
    {
        db::Transaction t(till);
        till.execute(fromServer);
        t.commit();
    }
    EXPECT_EQ(disk.superJournals(), 1);
}

TEST_F(Transactions, TwoConnectionsWriteTheSameFileInTurn)
{
    makeShop(QStringLiteral("Mis")).close();
    db::Database a = db::Database::open(path(QStringLiteral("Mis")));
    db::Transaction held = a.transaction();
    a.execute(QStringLiteral("insert into 商品信息 (编码) values ('A')"));
    // The writer's write waits on a's lock; a commits while it waits, then the write goes
    // through. The writer opens its own connection (a connection belongs to one thread) and is
    // joined however the test body ends.
    std::atomic<bool> opened{false};
    std::jthread writer([&] {
        reportFailures("writer", [&] {
            db::Database b = db::Database::open(path(QStringLiteral("Mis")));
            opened = true;
            b.execute(QStringLiteral("insert into 商品信息 (编码) values ('B')"));
        });
        opened = true;
    });
    while (!opened)
        std::this_thread::yield();
    reportFailures("commit", [&] { held.commit(); });
    writer.join();
    EXPECT_EQ(codes(a, QStringLiteral("select 编码 from 商品信息 order by 编码")), QStringLiteral("A,B"));
}

TEST_F(Transactions, TwoProcessesWriteTheSameFile)
{
    makeShop(QStringLiteral("Mis")).close();
    const QString file = path(QStringLiteral("Mis"));
    auto writeRows = [&](const QString &prefix) {
        db::Database d = db::Database::open(file);
        for (int i = 0; i < 100; ++i) {
            db::Transaction t = d.transaction();
            d.execute(QStringLiteral("insert into 商品信息 (编码, 品名, 单价1) values (?, ?, 0)"),
                      {Value(prefix + QString::number(i)), Value(prefix)});
            d.execute(QStringLiteral("update 商品信息 set 单价1 = 单价1 + 1 where 编码 = ?"), {Value(prefix + QString::number(i))});
            t.commit();
        }
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            writeRows(QStringLiteral("c"));
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    reportFailures("parent", [&] { writeRows(QStringLiteral("p")); }); // the child is waited for in any case
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    db::Database d = db::Database::open(file);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 200);
    EXPECT_EQ(d.scalar(QStringLiteral("select sum(单价1) from 商品信息")), Value(db::Currency(200)));
}

TEST(OtherProgram, DISABLED_WritesWhenTold)
{
    testing_support::writeWhenTold();
}

// While a transaction of this process holds the file, whatever else the process does with the file
// (a second connection, another connection naming it, a copy, a compaction or an exclusive probe
// that is refused, a sweep of stale super-journals one of which lists the file) leaves that
// transaction's lock in place: another program's write waits for the commit, and both rows stay.
TEST_F(Transactions, WhatElseTheProcessDoesWithAFileKeepsItsTransactionsLock)
{
    SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM();
    makeShop(QStringLiteral("Mis")).close();
    makeShop(QStringLiteral("Other")).close();
    const QString file = path(QStringLiteral("Mis"));
    const struct {
        const char *name;
        std::function<void()> touch;
    } cases[] = {
        {"opened again", [&] { db::Database::open(file).close(); }},
        {"named in another file's statement",
         [&] {
             db::Database other = db::Database::open(path(QStringLiteral("Other")));
             other.scalar(QStringLiteral("select count(*) from 商品信息 in '%1'").arg(file));
         }},
        {"copied", [&] { db::copyDatabase(file, path(QStringLiteral("Copy"))); }},
        {"refused a compaction", [&] { EXPECT_EQ(errorOf([&] { db::compactInPlace(file, QStringLiteral("MisBAK")); }), db::jet::InUse); }},
        {"probed for exclusive use", [&] { EXPECT_FALSE(db::canOpenExclusive(file)); }},
        {"listed as a database", [&] { EXPECT_TRUE(db::isDatabase(file)); }},
        // A super-journal that lists a database, not a journal (no writer of SQLite's makes one),
        // stays as it is, and the sweep never opens the database: closing it would drop the lock.
        {"listed by a stale super-journal",
         [&] {
             const QString superJournal = path(QStringLiteral("Mis-mj00000070"));
             testing_support::plantSuperJournal(superJournal, {file}, 3600);
             EXPECT_EQ(db::removeStaleSuperJournals(dir.path()), 0);
             EXPECT_TRUE(QFileInfo::exists(superJournal));
             QFile::remove(superJournal);
         }},
    };

    testing_support::OtherWriter writer(file, QStringLiteral("商品信息"), QStringLiteral("编码"));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mine = QStringLiteral("A%1").arg(++n), theirs = QStringLiteral("B%1").arg(n);
        db::Database a = db::Database::open(file);
        db::Transaction t = a.transaction();
        a.execute(QStringLiteral("insert into 商品信息 (编码) values (?)"), {Value(mine)});
        c.touch();
        EXPECT_EQ(writer.tryInsert(theirs), "refused");
        EXPECT_EQ(errorOf([&] { t.commit(); }), 0);
        EXPECT_EQ(writer.insert(theirs), "inserted");
        EXPECT_EQ(a.scalar(QStringLiteral("select count(*) from 商品信息 where 编码 in (?, ?)"), {Value(mine), Value(theirs)}).toInt(), 2);
        EXPECT_EQ(a.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_TRUE(writer.finish());
}

} // namespace
