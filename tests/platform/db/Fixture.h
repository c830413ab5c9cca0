// A temporary folder with a small shop database for the database layer's tests.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace dbtest {

// The goods table as the shop keeps it (codes, names with a width, prices in currency, a flag).
inline db::TableDef goodsTable(const QString &name = QStringLiteral("商品信息"))
{
    using db::ColumnType;
    db::TableDef t;
    t.name = name;
    t.columns = {
        {QStringLiteral("编码"), ColumnType::Text, 6, true, {}},
        {QStringLiteral("条码"), ColumnType::Text, 13, false, {}},
        {QStringLiteral("品名"), ColumnType::Text, 10, false, {}},
        {QStringLiteral("单价1"), ColumnType::Currency, 0, false, {}},
        {QStringLiteral("库存统计"), ColumnType::YesNo, 0, false, {}},
        {QStringLiteral("折合数量"), ColumnType::Double, 0, false, db::Value(1.0)},
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("编码")}, true, true}};
    return t;
}

// Runs f and reports what it throws as a test failure: a worker thread's body, where an escaping
// exception would end the whole run.
inline void reportFailures(const char *who, const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        ADD_FAILURE() << who << ": " << e.number() << " " << e.message().toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << who << ": " << e.what();
    } catch (...) {
        ADD_FAILURE() << who << ": an unknown exception";
    }
}

// The Jet number of the Error that f throws; 0 when it throws none.
inline int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        return e.number();
    }
    return 0;
}

class DbTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // Creates a database file with the goods table and the given goods (code, name, price).
    db::Database makeShop(const QString &name, std::initializer_list<std::tuple<const char *, const char *, double>> goods = {})
    {
        db::Database d = db::Database::create(path(name));
        db::createTable(d, goodsTable());
        for (const auto &[code, title, price] : goods)
            d.execute(QStringLiteral("insert into 商品信息 (编码,品名,单价1,库存统计) values (?,?,?,True)"),
                      {db::Value(code), db::Value(title), db::Value(price)});
        return d;
    }

    // Codes of a query's rows in its order, joined by commas.
    static QString codes(db::Database &d, const QString &sql, const QString &field = QStringLiteral("编码"))
    {
        db::Recordset rs = d.openRecordset(sql);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs[field].toString();
        return out.join(QLatin1Char(','));
    }

    QTemporaryDir dir;
};

// Runs a test body with the current folder set to a folder and back.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

} // namespace dbtest
