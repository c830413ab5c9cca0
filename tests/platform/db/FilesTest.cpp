#include "Fixture.h"

#include "platform/db/Connection_p.h"
#include "platform/db/Files.h"
#include "tests/support/DurableWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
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

    // A shop file larger than SQLite's page cache, so that a compaction's copy reaches its file
    // while it is being written.
    static constexpr int Rows = 20000;
    void makeLargeShop(const QString &name)
    {
        db::Database d = makeShop(name);
        d.execute(QStringLiteral("create table 帐单库 (行 long, 备注 text(200))"));
        db::Transaction t = d.transaction();
        const QString note = QString(150, QLatin1Char('x'));
        for (int i = 0; i < Rows; ++i)
            d.execute(QStringLiteral("insert into 帐单库 values (?, ?)"), {Value(i), Value(note + QString::number(i))});
        t.commit();
    }

    // A commit over the files `server` and `till` (the goods renamed in both), made by a child
    // process that stops dead before the sync `stop` picks. True when it stopped there.
    using StopAt = std::function<bool(testing_support::DurableWrites::Kind kind, const QString &file)>;
    static bool cutCommit(const QString &server, const QString &till, const StopAt &stop)
    {
        const pid_t child = fork();
        if (child == 0) {
            testing_support::DurableWrites disk;
            disk.beforeSync = [stop](testing_support::DurableWrites::Kind kind, const QString &file) {
                if (stop(kind, file))
                    _exit(0);
            };
            try {
                db::Database d = db::Database::open(server);
                const QString in = QStringLiteral(" in '%1'").arg(till);
                d.scalar(QStringLiteral("select count(*) from 商品信息") + in);
                db::Transaction t(d);
                d.execute(QStringLiteral("update 商品信息 set 品名 = '香米'"));
                d.execute(QStringLiteral("update 商品信息") + in + QStringLiteral(" set 品名 = '香米'"));
                t.commit();
            } catch (...) {
            }
            _exit(1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// A hung mount asked about at every commit: one probe hangs, and the callers wait for it in turn
// instead of leaving a blocked thread each.
TEST_F(Files, FolderProbeKeepsOneThreadForAFolderThatHangs)
{
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        std::atomic<int> probes{0};
    };
    auto gate = std::make_shared<Gate>();
    const db::FolderProbe previous = db::setFolderProbe([gate](const QString &) {
        ++gate->probes;
        std::unique_lock<std::mutex> g(gate->m);
        gate->cv.wait(g, [&] { return gate->open; }); // a stat() on a dead mount
        return true;
    });
    struct Restore {
        std::shared_ptr<Gate> gate;
        db::FolderProbe previous;
        ~Restore()
        {
            {
                std::lock_guard<std::mutex> g(gate->m);
                gate->open = true;
            }
            gate->cv.notify_all();
            db::setFolderProbe(previous);
        }
    } restore{gate, previous};

    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(db::folderReachable(dir.path(), 1));
    while (gate->probes.load() < 1)
        std::this_thread::yield(); // the probe's thread may start after the calls gave up
    EXPECT_EQ(gate->probes.load(), 1);
    // Another folder has a probe of its own.
    EXPECT_FALSE(db::folderReachable(path(QStringLiteral("other")), 1));
    while (gate->probes.load() < 2)
        std::this_thread::yield();
    EXPECT_FALSE(db::folderReachable(dir.path(), 1));
    EXPECT_EQ(gate->probes.load(), 2);
    {
        std::lock_guard<std::mutex> g(gate->m);
        gate->open = true;
    }
    gate->cv.notify_all();
    EXPECT_TRUE(db::folderReachable(dir.path(), 60000)); // the hung probe's answer, or a new one's
}

// A lock file this account cannot write (another account's file; here a folder of that name,
// which not even root can write) may be held: the file counts as in use, never as free.
TEST_F(Files, ALockFileThatCannotBeWrittenMeansInUse)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    makeShop(QStringLiteral("Backup"), {{"000009", "旧米", 1}}).close();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Mis-lock"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Mis-lock")));
    EXPECT_FALSE(db::canOpenExclusive(path(QStringLiteral("Mis"))));
    EXPECT_EQ(errorOf([&] { db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK")); }), db::jet::InUse);
    EXPECT_EQ(errorOf([&] { db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2"))); }), db::jet::InUse);
    EXPECT_EQ(errorOf([&] { db::copyDatabase(path(QStringLiteral("Backup")), path(QStringLiteral("Mis"))); }), db::jet::PermissionDenied);
    EXPECT_EQ(errorOf([&] { db::Database::open(path(QStringLiteral("Mis")), db::OpenMode::Exclusive); }), db::jet::InUse);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Mis2"))));
    EXPECT_EQ(db::Database::open(path(QStringLiteral("Mis"))).scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("大米"));
}

// A lock file that is there but cannot be opened (another account's file without rights for this
// one; here a link, which the lock never follows, whoever runs the test) may be what a restore on
// another station takes: a shared open that went on without its lock let that restore replace the
// file in use. The open fails instead, naming the lock file.
TEST_F(Files, ASharedOpenWhoseLockFileCannotBeOpenedFailsNamingIt)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    makeShop(QStringLiteral("Other"), {{"000009", "旧米", 1}}).close();
    const QString lock = path(QStringLiteral("Mis-lock"));
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), lock));
    const auto failure = [](auto &&f) -> QString {
        try {
            f();
        } catch (const db::Error &e) {
            return QString::number(e.number()) + u' ' + e.message();
        }
        return QStringLiteral("(opened)");
    };
    const QString opened = failure([&] { db::Database::open(path(QStringLiteral("Mis"))); });
    EXPECT_TRUE(opened.startsWith(QStringLiteral("70 "))) << opened.toStdString();
    EXPECT_TRUE(opened.contains(QStringLiteral("它的锁文件“%1”").arg(lock))) << opened.toStdString();
    // Naming the file in another database's SQL, and copying it, need its lock as well.
    db::Database other = db::Database::open(path(QStringLiteral("Other")));
    const QString attached = failure([&] {
        other.scalar(QStringLiteral("select count(*) from 商品信息 in '%1'").arg(path(QStringLiteral("Mis"))));
    });
    EXPECT_TRUE(attached.contains(QStringLiteral("锁文件"))) << attached.toStdString();
    const QString copied = failure([&] { db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Copy"))); });
    EXPECT_TRUE(copied.contains(QStringLiteral("锁文件"))) << copied.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere")))) << "the link was never written through";
}

// The temporary of a copy or a compaction is made afresh: a link planted under its name (or
// under the target's) is never written through.
TEST_F(Files, TemporariesAndTargetsAreNeverWrittenThroughALink)
{
    makeBigShop(QStringLiteral("Mis"));
    const QString victim = path(QStringLiteral("victim"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep me");
    v.close();
    auto plant = [&](const QString &name, const QString &to) { ASSERT_TRUE(QFile::link(to, path(name))); };

    plant(QStringLiteral("Mis2003-05-20-copy"), victim);
    db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2003-05-20")));
    plant(QStringLiteral("Compact-copy"), victim);
    db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Compact")));
    plant(QStringLiteral("MisBAK"), victim);
    db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK"));
    // A dangling link as the target of a compaction is a name taken, not a way to a new file.
    plant(QStringLiteral("Dangling"), path(QStringLiteral("made-through-link")));
    EXPECT_EQ(errorOf([&] { db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Dangling"))); }), db::jet::DatabaseExists);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("made-through-link"))));

    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("keep me"));
    for (const char *made : {"Mis2003-05-20", "Compact", "Mis"}) {
        EXPECT_FALSE(QFileInfo(path(QString::fromUtf8(made))).isSymLink()) << made;
        EXPECT_EQ(db::Database::open(path(QString::fromUtf8(made))).scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 1000) << made;
    }
}

// Opening or attaching a file that is no database leaves nothing beside it.
TEST_F(Files, LockFilesAppearOnlyBesideDatabases)
{
    QFile notes(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a database, but long enough to have a header of sixteen bytes");
    notes.close();
    EXPECT_EQ(errorOf([&] { db::Database::open(path(QStringLiteral("notes.txt"))); }), db::jet::UnrecognizedFormat);
    db::Database query = db::Database::create(path(QStringLiteral("Query")));
    EXPECT_EQ(errorOf([&] { query.scalar(QStringLiteral("select count(*) from t in '%1'").arg(path(QStringLiteral("notes.txt")))); }),
              db::jet::UnrecognizedFormat);
    EXPECT_TRUE(db::canOpenExclusive(path(QStringLiteral("notes.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("notes.txt-lock"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Query-lock"))));
}

// A copy takes the lock files of its source and of a target that is there, making them where
// none are, and takes away those it made: a backup, a second one of the day over it and a restore
// from it leave only the databases, while a lock file of a connection that has a file open stays.
TEST_F(Files, ACopyLeavesNoLockFileItMadeBehind)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    const auto lockOf = [&](const char *name) { return QFile::exists(path(QString::fromUtf8(name) + QStringLiteral("-lock"))); };
    ASSERT_TRUE(lockOf("Mis"));
    db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2003-05-20")));
    db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2003-05-20")));
    EXPECT_FALSE(lockOf("Mis2003-05-20")) << "the copy over a copy";
    db::copyDatabase(path(QStringLiteral("Mis2003-05-20")), path(QStringLiteral("Mis")));
    EXPECT_FALSE(lockOf("Mis2003-05-20")) << "a copy from it";
    EXPECT_TRUE(lockOf("Mis")) << "the lock file that was there stays";

    db::Database open = db::Database::open(path(QStringLiteral("Mis2003-05-20")));
    db::copyDatabase(path(QStringLiteral("Mis2003-05-20")), path(QStringLiteral("Other")));
    EXPECT_TRUE(lockOf("Mis2003-05-20")) << "the open connection's";
    EXPECT_FALSE(lockOf("Other"));
    EXPECT_EQ(open.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("大米"));
}

// A whole-file operation keeps every writer out by its use lock only while its lock file is the one
// under the name: once another program (or a user tidying the folder) takes it away or renames it,
// a writer makes a new one and gets in. Just before its step that cannot be undone (a compaction's
// rename, a copy's or a restore's replace) the operation stops then as one refused for a file in
// use, and the file keeps what that writer committed.
TEST_F(Files, AFileIsNeverReplacedUnderAWriterLetInByALockFileTakenAway)
{
    const struct {
        const char *what;
        std::function<void(const QString &mis, const QString &backup)> run;
    } operations[] = {
        {"a compaction in place", [](const QString &mis, const QString &) { db::compactInPlace(mis, QStringLiteral("MisBAK")); }},
        {"a compaction into a new file", [](const QString &mis, const QString &) { db::compactDatabase(mis, mis + QStringLiteral("2")); }},
        {"a copy over it", [](const QString &mis, const QString &backup) { db::copyDatabase(backup, mis); }},
        {"a restore over it", [](const QString &mis, const QString &backup) { db::copyDatabase(backup, mis, db::Source::Foreign); }},
    };
    const struct {
        const char *what;
        bool renamed;
    } ways[] = {{"lock file removed", false}, {"lock file renamed", true}};
    int n = 0;
    for (const auto &op : operations)
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(op.what) + ", " + way.what);
            const QString folder = QStringLiteral("case%1").arg(++n);
            ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
            makeShop(folder + QStringLiteral("/Mis"), {{"000001", "大米", 2.5}}).close();
            makeShop(folder + QStringLiteral("/Mis2003-05-20"), {{"000009", "旧米", 1}}).close();
            const QString mis = path(folder + QStringLiteral("/Mis")), lock = mis + QStringLiteral("-lock");
            bool written = false;
            const db::BeforeFinalStep before = db::setBeforeFinalStep([&] {
                if (std::exchange(written, true))
                    return;
                if (way.renamed)
                    ASSERT_TRUE(QFile::rename(lock, lock + QStringLiteral(".old")));
                else
                    ASSERT_TRUE(QFile::remove(lock));
                db::Database writer = db::Database::open(mis);
                writer.execute(QStringLiteral("insert into 商品信息 (编码, 品名) values ('000099', '新米')"));
            });
            const int error = errorOf([&] { op.run(mis, path(folder + QStringLiteral("/Mis2003-05-20"))); });
            db::setBeforeFinalStep(before);
            ASSERT_TRUE(written);
            EXPECT_EQ(error, db::jet::InUse);
            db::Database d = db::Database::open(mis);
            EXPECT_EQ(codes(d, QStringLiteral("select 编码 from 商品信息 order by 编码")).toStdString(), "000001,000099");
            EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
            for (const char *left : {"Mis2", "Mis2-copy", "MisBAK", "Mis-copy"})
                EXPECT_FALSE(QFileInfo::exists(path(folder + QLatin1Char('/') + QLatin1String(left)))) << left;
        }
}

// What a thread of this process is waiting for in the kernel, as it reports it ("wait_for_partner":
// an open of a pipe that no one writes), or nothing when the system does not tell.
QByteArray waitingFor(pid_t thread)
{
    QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(thread));
    if (!wchan.open(QIODevice::ReadOnly))
        return {};
    const QByteArray said = wchan.readAll().trimmed();
    return said == "0" ? QByteArray() : said;
}

// A list asks about names that another program may change at any moment: here a database and a
// pipe change places under the name again and again while the list asks about it. The file is
// judged through the one descriptor it is read by, opened without waiting, so the asking thread
// never waits on the pipe (the window's thread hung for good when no one ever wrote into it).
TEST_F(Files, AFileListNeverWaitsOnAPipePutUnderAName)
{
    makeShop(QStringLiteral("Mis")).close();
    const QByteArray name = QFile::encodeName(path(QStringLiteral("Mis"))), pipe = QFile::encodeName(path(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    std::atomic<pid_t> asking{0};
    std::atomic<bool> done{false};
    std::jthread list([&] {
        asking = ::gettid();
        for (int i = 0; i < 2000; ++i)
            db::isDatabase(path(QStringLiteral("Mis")));
        done = true;
    });
    while (asking == 0)
        std::this_thread::yield();
    bool pipeUnderName = false;
    int waits = 0;
    while (!done) {
        ASSERT_EQ(::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, pipe.constData(), RENAME_EXCHANGE), 0) << std::strerror(errno);
        pipeUnderName = !pipeUnderName;
        if (waitingFor(asking) == "wait_for_partner") {
            ++waits;
            // Let it go on: a writer's open ends the wait, wherever the pipe lies now.
            const int writer = ::open(pipeUnderName ? name.constData() : pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    EXPECT_EQ(waits, 0);
}

// Database files and their copies are for the shop's accounts (owner and group) only.
TEST_F(Files, FilesAreMadeForTheOwnerAndTheGroupOnly)
{
    const mode_t previous = ::umask(0022);
    makeBigShop(QStringLiteral("Mis"));
    db::copyDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Mis2003-05-20")));
    db::compactDatabase(path(QStringLiteral("Mis")), path(QStringLiteral("Compact")));
    db::compactInPlace(path(QStringLiteral("Mis")), QStringLiteral("MisBAK"));
    ::umask(previous);
    for (const char *name : {"Mis", "Mis-lock", "Mis2003-05-20", "Compact"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path(QString::fromUtf8(name))).constData(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0660u) << name;
    }
}

// A compaction killed at any of its steps leaves the file it compacts whole and the target absent or
// whole, and the next compaction goes through.
TEST_F(Files, AKilledCompactionLeavesEveryFileWhole)
{
    makeLargeShop(QStringLiteral("Mis"));
    const auto rowsIn = [](const QString &file) {
        db::Database d = db::Database::open(file);
        EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << file.toStdString();
        return d.scalar(QStringLiteral("select count(*) from 帐单库")).toInt();
    };
    const QString mis = path(QStringLiteral("Mis")), target = path(QStringLiteral("Mis2"));
    using Step = db::CompactionStep;
    const struct {
        const char *what;
        bool inPlace;
        Step step;
    } cases[] = {
        {"into a new file, while copying", false, Step::Copying},
        {"into a new file, copied", false, Step::Copied},
        {"into a new file, renamed", false, Step::Renamed},
        {"in place, while copying", true, Step::Copying},
        {"in place, copied", true, Step::Copied},
        {"in place, renamed", true, Step::Renamed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const db::CompactionHook killAt = [&c](Step s) {
                if (s == c.step)
                    ::kill(::getpid(), SIGKILL);
            };
            try {
                if (c.inPlace)
                    db::compactInPlace(mis, QStringLiteral("MisBAK"), killAt);
                else
                    db::compactDatabase(mis, target, killAt);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the compaction ended before its step, status " << status;

        EXPECT_EQ(rowsIn(mis), Rows);
        const QString temporary = c.inPlace ? path(QStringLiteral("MisBAK")) : target + QStringLiteral("-copy");
        EXPECT_EQ(QFile::exists(temporary), c.step != Step::Renamed);
        if (c.inPlace) {
            db::compactInPlace(mis, QStringLiteral("MisBAK"));
        } else {
            EXPECT_EQ(QFile::exists(target), c.step == Step::Renamed);
            if (c.step == Step::Renamed) {
                EXPECT_EQ(rowsIn(target), Rows);
            }
            QFile::remove(target);
            db::compactDatabase(mis, target);
            EXPECT_EQ(rowsIn(target), Rows);
        }
        EXPECT_FALSE(QFile::exists(temporary)) << "the next compaction clears what the killed one left";
    }

    // A hook that throws while the copy is written ends the compaction as a failure does.
    QFile::remove(target);
    const db::CompactionHook cut = [](Step s) {
        if (s == Step::Copying)
            throw std::runtime_error("cut");
    };
    EXPECT_THROW(db::compactDatabase(mis, target, cut), std::runtime_error);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-copy")));
    EXPECT_EQ(rowsIn(mis), Rows);
}

// A compaction in place killed while it writes its copy leaves the copy beside the file. The next
// compaction takes it away even when it cannot compact, because another connection has the file
// open; the copy of a compaction under way in another process stays, and that compaction ends whole.
TEST_F(Files, ACutCompactionGoesWhileTheFileIsInUseAndALiveOneStays)
{
    makeLargeShop(QStringLiteral("Mis"));
    const QString mis = path(QStringLiteral("Mis")), temporary = path(QStringLiteral("MisBAK"));
    const auto leftovers = [&] { return QFile::exists(temporary) || QFile::exists(temporary + QStringLiteral("-journal")); };
    const auto compactIn = [&](const db::CompactionHook &hook) {
        const pid_t child = fork();
        if (child == 0) {
            try {
                db::compactInPlace(mis, QStringLiteral("MisBAK"), hook);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        return child;
    };

    const pid_t cut = compactIn([](db::CompactionStep s) {
        if (s == db::CompactionStep::Copying)
            ::kill(::getpid(), SIGKILL);
    });
    ASSERT_GT(cut, 0);
    int status = 0;
    ASSERT_EQ(waitpid(cut, &status, 0), cut);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the compaction ended before it was cut, status " << status;
    ASSERT_TRUE(QFile::exists(temporary));
    {
        db::Database inUse = db::Database::open(mis);
        EXPECT_EQ(errorOf([&] { db::compactInPlace(mis, QStringLiteral("MisBAK")); }), db::jet::InUse);
        EXPECT_FALSE(leftovers()) << "the cut compaction's copy is gone although the file is in use";
        EXPECT_EQ(inUse.scalar(QStringLiteral("select count(*) from 帐单库")).toInt(), Rows);
    }

    // A compaction held in the middle of its copy until the parent lets it go on.
    int paused[2], goOn[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t live = compactIn([&](db::CompactionStep s) {
        char c = 'p';
        if (s == db::CompactionStep::Copying && (::write(paused[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1))
            _exit(2);
    });
    ASSERT_GT(live, 0);
    char c = 0;
    ASSERT_EQ(::read(paused[0], &c, 1), 1) << "the compaction never began its copy";
    EXPECT_EQ(errorOf([&] { db::compactInPlace(mis, QStringLiteral("MisBAK")); }), db::jet::InUse);
    EXPECT_TRUE(QFile::exists(temporary)) << "the copy of a compaction under way stays";
    ASSERT_EQ(::write(goOn[1], &c, 1), 1);
    ASSERT_EQ(waitpid(live, &status, 0), live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    for (int fd : {paused[0], paused[1], goOn[0], goOn[1]})
        ::close(fd);
    EXPECT_FALSE(leftovers());
    db::Database d = db::Database::open(mis);
    EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from 帐单库")).toInt(), Rows);
}

// A commit over two files cut off by a kill: before any journal names its super-journal (which
// nothing will ever remove), or once the first journal names it (needed for that journal's
// rollback). The clean-up removes the first only, and only once it is old enough not to be a
// commit under way; the files then open as they were before the commit.
TEST_F(Files, StaleSuperJournalsGoAndNeededOnesStay)
{
    makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}}).close();
    makeShop(QStringLiteral("TillMis"), {{"000001", "大米", 2.5}}).close();
    const auto killedCommit = [&](testing_support::DurableWrites::Kind stopAt) {
        return cutCommit(path(QStringLiteral("Mis")), path(QStringLiteral("TillMis")),
                         [stopAt](testing_support::DurableWrites::Kind kind, const QString &) { return kind == stopAt; });
    };
    const auto superJournals = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("Mis-mj*")}, QDir::Files);
    };
    ASSERT_TRUE(killedCommit(testing_support::DurableWrites::Kind::SuperJournal));
    const QStringList stale = superJournals();
    ASSERT_EQ(stale.size(), 1);
    EXPECT_EQ(db::removeStaleSuperJournals(dir.path()), 0) << "young: perhaps a commit under way";
    ASSERT_TRUE(killedCommit(testing_support::DurableWrites::Kind::Database));
    ASSERT_EQ(superJournals().size(), 2);
    const time_t hourAgo = time(nullptr) - 3600;
    for (const QString &name : superJournals()) {
        const utimbuf times{hourAgo, hourAgo};
        ASSERT_EQ(utime(QFile::encodeName(dir.filePath(name)).constData(), &times), 0);
    }
    EXPECT_EQ(db::removeStaleSuperJournals(dir.path()), 1);
    EXPECT_FALSE(superJournals().contains(stale.front()));
    EXPECT_EQ(superJournals().size(), 1) << "the one a journal names stays";

    for (const char *file : {"Mis", "TillMis"}) {
        db::Database d = db::Database::open(path(QString::fromLatin1(file)));
        EXPECT_EQ(d.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("大米")) << file;
    }
    EXPECT_TRUE(superJournals().isEmpty()) << "SQLite removes the needed one once it rolled back";
}

QStringList sweepLog;
void keepSweepLog(QtMsgType, const QMessageLogContext &, const QString &message) { sweepLog << message; }

// What stands in the data folder under a super-journal's name, or under the name of a journal one
// lists, and is no regular file of one link (a pipe, a link, a second link to it) is neither
// followed nor opened in a way that waits (a pipe held every start of the programs for good): it
// is left as it is, and the super-journal with it, and logged by its name. A stale super-journal
// beside them goes as ever.
TEST_F(Files, TheSweepLeavesAndLogsWhatIsNoPlainFileAndWaitsOnNothing)
{
    const QString data = path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const auto in = [&](const char *name) { return data + QLatin1Char('/') + QString::fromLatin1(name); };
    const auto plant = [&](const char *name, const char *journal) {
        testing_support::plantSuperJournal(in(name), {in(journal)}, 3600);
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(in("Mis-mj0000001A")).constData(), 0600), 0);
    testing_support::plantSuperJournal(path(QStringLiteral("Mis-mj0000002B")), {in("Mis-journal")}, 3600);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Mis-mj0000002B")), in("Mis-mj0000002B")));
    plant("Mis-mj0000003C", "Mis-journal");
    ASSERT_EQ(::link(QFile::encodeName(in("Mis-mj0000003C")).constData(), QFile::encodeName(in("second-name")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(in("Pipe-journal")).constData(), 0600), 0);
    plant("Mis-mj0000004D", "Pipe-journal");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Mis-mj0000002B")), in("Link-journal")));
    plant("Mis-mj0000005E", "Link-journal");
    plant("Mis-mj0000006F", "Mis-journal");

    sweepLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepSweepLog);
    const int removed = db::removeStaleSuperJournals(data);
    qInstallMessageHandler(previous);
    EXPECT_EQ(removed, 1);
    const QStringList left = QDir(data).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({QStringLiteral("Link-journal"), QStringLiteral("Mis-mj0000001A"), QStringLiteral("Mis-mj0000002B"),
                                 QStringLiteral("Mis-mj0000003C"), QStringLiteral("Mis-mj0000004D"), QStringLiteral("Mis-mj0000005E"),
                                 QStringLiteral("Pipe-journal"), QStringLiteral("second-name")}));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Mis-mj0000002B")))) << "the file a link names is not reached";
    const struct {
        const char *name, *why;
    } logged[] = {{"Mis-mj0000001A", "命名管道(FIFO)"}, {"Mis-mj0000002B", "符号链接"}, {"Mis-mj0000003C", "另有硬链接"},
                  {"Pipe-journal", "命名管道(FIFO)"}, {"Link-journal", "符号链接"}};
    EXPECT_EQ(sweepLog.size(), std::size(logged)) << sweepLog.join(QLatin1Char('\n')).toStdString();
    for (const auto &l : logged) {
        const QString name = QString::fromLatin1(l.name);
        EXPECT_EQ(sweepLog.filter(name).size(), 1) << l.name;
        EXPECT_TRUE(sweepLog.filter(name).value(0).contains(QString::fromUtf8(l.why))) << sweepLog.filter(name).value(0).toStdString();
    }
}

// A super-journal that lists a journal in another folder (a till's) stays: a folder of that path
// here is perhaps another PC's namesake or none, and the journal there may name it still. A commit
// over a server's file and a till's, cut once both journals named it and seen from another path
// (the shop's folder moved, as another PC reaches it), keeps its super-journal, so that both files
// roll back when the writer's view takes them up again.
TEST_F(Files, ASuperJournalListingAJournalElsewhereStays)
{
    const QString shop = path(QStringLiteral("shop"));
    for (const char *folder : {"/data", "/till"})
        ASSERT_TRUE(QDir().mkpath(shop + QString::fromLatin1(folder)));
    makeShop(QStringLiteral("shop/data/Mis"), {{"000001", "大米", 2.5}}).close();
    makeShop(QStringLiteral("shop/till/Mis"), {{"000001", "大米", 2.5}}).close();
    // Cut once both journals named its super-journal: before the till's file was synced.
    ASSERT_TRUE(cutCommit(shop + QStringLiteral("/data/Mis"), shop + QStringLiteral("/till/Mis"),
                          [](testing_support::DurableWrites::Kind kind, const QString &file) {
                              return kind == testing_support::DurableWrites::Kind::Database && file.contains(QLatin1String("/till/"));
                          }))
        << "the commit was not cut where planned";
    const auto superJournals = [](const QString &folder) { return QDir(folder).entryList({QStringLiteral("Mis-mj*")}, QDir::Files); };
    const QStringList cut = superJournals(shop + QStringLiteral("/data"));
    ASSERT_EQ(cut.size(), 1);
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().rename(shop, elsewhere));
    const QString moved = elsewhere + QStringLiteral("/data/") + cut.front();
    const time_t hourAgo = time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    ASSERT_EQ(utime(QFile::encodeName(moved).constData(), &times), 0);

    // Planted beside it, an hour old: journals of this folder only, which none names, go; one in a
    // folder that exists here but holds no journal stays, as does one in a folder that is not here.
    const QString data = elsewhere + QStringLiteral("/data");
    const struct {
        const char *name;
        QStringList journals;
        bool stays;
    } planted[] = {
        {"Mis-mj0000000A1", {data + QStringLiteral("/Mis-journal"), data + QStringLiteral("/His-journal")}, false},
        {"Mis-mj0000000B2", {data + QStringLiteral("/Mis-journal"), elsewhere + QStringLiteral("/till/Mis-journal")}, true},
        {"Mis-mj0000000C3", {data + QStringLiteral("/Mis-journal"), path(QStringLiteral("gone/Mis-journal"))}, true},
    };
    for (const auto &p : planted)
        testing_support::plantSuperJournal(data + QLatin1Char('/') + QString::fromLatin1(p.name), p.journals, 3600);
    EXPECT_EQ(db::removeStaleSuperJournals(data), 1);
    EXPECT_TRUE(QFileInfo::exists(moved)) << "the cut commit's super-journal, named by both journals";
    for (const auto &p : planted)
        EXPECT_EQ(QFileInfo::exists(data + QLatin1Char('/') + QString::fromLatin1(p.name)), p.stays) << p.name;
    for (const auto &p : planted)
        QFile::remove(data + QLatin1Char('/') + QString::fromLatin1(p.name));

    // Back where the writer saw them, both files are as they were before the commit, and SQLite
    // removes the super-journal once no journal names it.
    ASSERT_TRUE(QDir().rename(elsewhere, shop));
    for (const char *file : {"/till/Mis", "/data/Mis"}) {
        db::Database d = db::Database::open(shop + QString::fromLatin1(file));
        EXPECT_EQ(d.scalar(QStringLiteral("select 品名 from 商品信息")).toString(), QStringLiteral("大米")) << file;
        EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << file;
    }
    EXPECT_TRUE(superJournals(shop + QStringLiteral("/data")).isEmpty());
}

} // namespace
