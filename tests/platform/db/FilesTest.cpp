#include "Fixture.h"

#include "platform/db/Files.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

namespace {

using namespace dbtest;
using db::Value;

class Files : public DbTest {
protected:

    // A shop file with many rows, half of them deleted, so that compaction has work to do.
    void makeBigShop(const QString &name)
    {
        db::Database d = makeShop(name);
        db::Transaction t = d.transaction();
        for (int i = 0; i < 2000; ++i)
            d.execute(QStringLiteral("insert into 商品信息 (编码, 品名, 单价1) values (?, '一些商品', ?)"), {Value(QString::number(i)), Value(i)});
        t.commit();
        d.execute(QStringLiteral("delete * from 商品信息 where 单价1 >= 1000"));
    }
};

TEST_F(Files, ExclusiveProbeReportsAFileInUse)
{
    makeShop(QStringLiteral("Mis")).close();
    EXPECT_TRUE(db::canOpenExclusive(path(QStringLiteral("Mis."))));
    EXPECT_FALSE(db::canOpenExclusive(path(QStringLiteral("Nothing"))));
    {
        db::Database inUse = db::Database::open(path(QStringLiteral("Mis")));
        EXPECT_FALSE(db::canOpenExclusive(path(QStringLiteral("Mis"))));
        EXPECT_EQ(errorOf([&] { db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK.")); }), db::jet::InUse);
        EXPECT_EQ(errorOf([&] { db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2"))); }), db::jet::InUse);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("MisBAK"))));
    }
    // A file attached by another connection is in use as well.
    db::Database query = db::Database::create(path(QStringLiteral("Query")));
    query.scalar(QStringLiteral("select count(*) from 商品信息 in '%1'").arg(path(QStringLiteral("Mis"))));
    EXPECT_FALSE(db::canOpenExclusive(path(QStringLiteral("Mis"))));
    query.close();
    EXPECT_TRUE(db::canOpenExclusive(path(QStringLiteral("Mis"))));
}

TEST_F(Files, CompactionInPlaceShrinksTheFileAndKeepsTheRows)
{
    makeBigShop(QStringLiteral("Mis"));
    const qint64 before = QFileInfo(path(QStringLiteral("Mis"))).size();
    QFile stale(path(QStringLiteral("MisBAK")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left from an earlier attempt");
    stale.close();
    db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK."));
    EXPECT_LT(QFileInfo(path(QStringLiteral("Mis"))).size(), before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("MisBAK"))));
    db::Database d = db::Database::open(path(QStringLiteral("Mis")));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 1000);
    EXPECT_EQ(d.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '999'")), Value(db::Currency(999)));
}

TEST_F(Files, FailedCompactionLeavesTheOriginal)
{
    makeBigShop(QStringLiteral("Mis"));
    const QByteArray original = [&] {
        QFile f(path(QStringLiteral("Mis")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The temporary name is taken by a folder that cannot be deleted.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("MisBAK/x")));
    EXPECT_NE(errorOf([&] { db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK")); }), 0);
    EXPECT_EQ(errorOf([&] { db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("Mis.")); }), db::jet::BadFileName);
    // The temporary file cannot be written into a missing folder.
    EXPECT_NE(errorOf([&] { db::compactInPlace(path(QStringLiteral("Mis")), path(QStringLiteral("none/MisBAK"))); }), 0);
    QFile f(path(QStringLiteral("Mis")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    EXPECT_EQ(errorOf([&] { db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("MisBAK"))); }), db::jet::DatabaseExists);
}

TEST_F(Files, CopyWhileAnotherConnectionWritesIsConsistent)
{
    makeShop(QStringLiteral("Mis")).close();
    std::atomic<int> written{0};
    // A jthread: asked to stop and joined however the test body ends.
    std::jthread writer([&](std::stop_token stop) {
        reportFailures("writer", [&] {
            db::Database d = db::Database::open(path(QStringLiteral("Mis")));
            for (int i = 0; !stop.stop_requested() && i < 100000; ++i) {
                // Two rows in one transaction: a consistent copy never holds an odd count.
                db::Transaction t = d.transaction();
                d.execute(QStringLiteral("insert into 商品信息 (编码) values (?)"), {Value(QStringLiteral("a%1").arg(i))});
                d.execute(QStringLiteral("insert into 商品信息 (编码) values (?)"), {Value(QStringLiteral("b%1").arg(i))});
                t.commit();
                ++written;
            }
        });
        written = 1000; // ended: the copies need not wait for it
    });
    while (written < 20)
        std::this_thread::yield();
    for (int k = 0; k < 5; ++k) {
        reportFailures("copy", [&] {
            const QString copy = path(QStringLiteral("Mis2003-05-2%1").arg(k));
            db::copyDatabase(path(QStringLiteral("Mis")), copy);
            db::Database c = db::Database::open(copy);
            EXPECT_EQ(c.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from 商品信息")).toInt() % 2, 0);
            EXPECT_GE(c.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 40);
        });
    }
    writer.request_stop();
    writer.join();
}

TEST_F(Files, CopyReplacesAWholeFileOrReportsWhyNot)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    // A damaged target (a restore's usual reason) is replaced whole.
    QFile damaged(path(QStringLiteral("Mis2003-05-20")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, '\x07'));
    damaged.close();
    db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2003-05-20")));
    EXPECT_EQ(db::Database::open(path(QStringLiteral("Mis2003-05-20"))).scalar(QStringLiteral("select 品名 from 商品信息")).toString(),
              QStringLiteral("大米"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Mis2003-05-20-copy"))));

    EXPECT_EQ(errorOf([&] { db::copyDatabase(path(QStringLiteral("Mis2003-05-21")), path(QStringLiteral("Mis"))); }), db::jet::FileNotFound);
    EXPECT_EQ(errorOf([&] { db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("none/Mis"))); }), db::jet::BadPath);
    db::Database inUse = db::Database::open(path(QStringLiteral("Mis")));
    EXPECT_EQ(errorOf([&] { db::copyDatabase(path(QStringLiteral("Mis2003-05-20")), path(QStringLiteral("Mis"))); }),
              db::jet::PermissionDenied);
    EXPECT_EQ(inUse.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 1);
}

TEST_F(Files, FolderProbeAnswers)
{
    EXPECT_TRUE(db::folderReachable(dir.path(), 2000));
    EXPECT_FALSE(db::folderReachable(path(QStringLiteral("none")), 2000));
}

} // namespace
