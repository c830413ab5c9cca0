/*
 * Lays out a shop in a temporary folder through schema::layOutShop, with the tills, demo data and
 * shared addresses the options ask for. It then reads and writes the shop's Mis database. Each
 * helper opens a new db::Database for its call, so no connection is kept from one call to the
 * next. layOutAgain replaces folders_, and every helper after that works on the new shop.
 */
#include "tests/support/SeededShop.h"

#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"

#include <stdexcept>

namespace testing_support {

SeededShop::SeededShop(Options options) : options_(options)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // The first shop lies in "shop" under the temporary folder.
    layOutAgain(QStringLiteral("shop"));
}

void SeededShop::layOutAgain(const QString &name)
{
    schema::ShopOptions o;
    // A new name gives a sibling folder under the same temporary folder. The earlier shop stays on
    // disk until the object is destroyed.
    o.folder = dir_.filePath(name);
    o.tills = options_.tills;
    o.demo = options_.seeded;
    // Every layout starts on the fixed business date Today.
    o.businessDate = QString::fromLatin1(Today);
    if (options_.shared)
        o.shareRoot = dir_.path();
    folders_ = schema::layOutShop(o);
}

db::Database SeededShop::mis() const { return db::Database::open(misPath()); }

void SeededShop::execute(const QString &sql, const db::Params &params) const
{
    db::Database db = mis();
    db.execute(sql, params);
}

QString SeededShop::scalar(const QString &sql, const db::Params &params) const
{
    db::Database db = mis();
    return db.scalar(sql, params).toString();
}

int SeededShop::rowCount(const QString &table) const
{
    db::Database db = mis();
    // The table name is put in brackets, the quoted form of an identifier in this SQL, so names
    // that are not plain words also work.
    return int(db.scalar(QStringLiteral("select count(*) from [") + table + QStringLiteral("]")).toInt());
}

QList<QStringList> SeededShop::rows(const QString &sql) const
{
    db::Database db = mis();
    QList<QStringList> rows;
    // Every field of every row is converted with toString, in the order the SELECT gives them.
    for (db::Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i).toString();
        rows << row;
    }
    return rows;
}

std::vector<LogRow> SeededShop::logRows() const
{
    db::Database db = mis();
    db::Recordset rs = db.openRecordset(QStringLiteral("select * from 操作日志 order by 操作日期,操作时间"));
    std::vector<LogRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[QStringLiteral("操作日期")].toString(), rs[QStringLiteral("操作时间")].toString(),
                        rs[QStringLiteral("POS_ID")].toString(), rs[QStringLiteral("操作员")].toString(),
                        rs[QStringLiteral("摘要")].toString()});
    return rows;
}

void SeededShop::addLogRow(const LogRow &row) const
{
    execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,?,?,?,?)"),
            {row.date, row.time, row.posId, row.operatorCode, row.text});
}

void SeededShop::addOperator(const QString &code, const QString &name, const QString &password) const
{
    // Cashier level '1' is fixed. The password is stored as its hash at operator strength, so a
    // test logs in with the plain text it passed.
    execute(QStringLiteral("insert into 操作员表 (操作员,姓名,密码,收银级别) values (?,?,?,'1')"),
            {code, name, secret::hashPassword(password, secret::Strength::Operator)});
}

} // namespace testing_support
