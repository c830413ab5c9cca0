// A raw SQLite connection for the floor of the till's benchmarks: prepared statements kept for
// the connection's life, plain exec and count.
#pragma once

#include "platform/db/Functions_p.h"

#include <QString>

#include <sqlite3.h>

#include <vector>

class Raw {
public:
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        // The schema's checks call the layer's functions: the floor pays for them too.
        db::registerFunctions(db_);
    }
    ~Raw()
    {
        for (sqlite3_stmt *s : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        statements_.push_back(s);
        return s;
    }
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    int count(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3 *db_ = nullptr;
    std::vector<sqlite3_stmt *> statements_;
};

