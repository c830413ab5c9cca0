// The work file the loader and fill benchmarks read, and their floor: a sales work table 销售明细 of
// n lines (number, code, name, quantity, category in 500 categories), made once per size, and a
// SELECT over it stepped with sqlite3 alone, every column read as text.
#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <map>
#include <memory>

// The CPU time of the calling thread, in seconds: on a loaded machine the two sides of a ratio wait
// for a core differently, so the ratio of CPU times is printed beside that of wall times.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class SalesWorkFile {
public:
    static constexpr int kCategories = 500;

    explicit SalesWorkFile(int n) : path_(dir_.path() + QStringLiteral("/Query"))
    {
        db::Database db = db::Database::create(path_);
        db.execute(QStringLiteral("create table 销售明细 (序号 long, 编码 text(13), 品名 text(30), 数量 long, 类别 text(10))"));
        db::Transaction tx(db);
        for (int i = 0; i < n; ++i)
            db.execute(QStringLiteral("insert into 销售明细 values (?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i % 997),
                        i % 12 + 1, QStringLiteral("类别%1").arg(qint64(i) * kCategories / n, 3, 10, QLatin1Char('0'))});
        tx.commit();
    }

    // One file per size for the whole run.
    static SalesWorkFile &ofSize(int n)
    {
        static std::map<int, std::unique_ptr<SalesWorkFile>> files;
        auto &file = files[n];
        if (!file)
            file = std::make_unique<SalesWorkFile>(n);
        return *file;
    }

    QString path() const { return path_; }
    QString connection() const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(path_);
    }

    // The floor: a SELECT of four columns stepped to its end or up to `limit` rows, each column
    // read as text; the rows read.
    int readWithSqlite(const char *select, int limit = std::numeric_limits<int>::max()) const
    {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(path_.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, select, -1, &st, nullptr);
        qint64 chars = 0;
        int rows = 0;
        for (; rows < limit && sqlite3_step(st) == SQLITE_ROW; ++rows)
            for (int c = 0; c < 4; ++c)
                chars += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c)).size();
        benchmark::DoNotOptimize(chars);
        sqlite3_finalize(st);
        sqlite3_close(h);
        return rows;
    }

private:
    QTemporaryDir dir_;
    QString path_;
};
