#include "shared/schema/Exchange.h"
#include "shared/schema/Tables.h"

#include "platform/db/Recordset.h"

#include <QCryptographicHash>

namespace exchange {
namespace {

const QString Moves = QStringLiteral("操作日志转入");

// What the station's log rows up to `last` hold, read through `from` (an in clause naming the
// station's file, or empty on the station's own connection): their row numbers and every field,
// so that rows written after a batch was deleted, which may take its row numbers again, differ.
QString logCheck(db::Database &d, const QString &from, std::int64_t last)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (db::Recordset rs = d.openRecordset(QStringLiteral("select rowid,操作日期,操作时间,POS_ID,操作员,摘要 from 操作日志") + from
                                                + QStringLiteral(" where rowid<=? order by rowid"),
                                            {qint64(last)}, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        for (int i = 0; i < 6; ++i) {
            const db::Value v = rs.value(i);
            hash.addData(v.isNull() ? QByteArray("\\0") : v.toString().toUtf8().replace('\\', "\\\\"));
            hash.addData(QByteArray("\\1", 2));
        }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

LogBatch copyLog(db::Database &server, const QString &stationMis, const QString &site, const TablesCheck &check)
{
    const QString from = inFile(stationMis);
    // Named before the transaction, whose begin then write-locks the server's file alone.
    server.scalar(QStringLiteral("select count(*) from 操作日志") + from);
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    if (check)
        check({QStringLiteral("操作日志")});
    // A file of an earlier version lacks the notes: they start with this move.
    if (!server.tableExists(Moves))
        db::createTable(server, schema::tables::logMoves());
    {
        db::Recordset noted = server.openRecordset(QStringLiteral("select 行号,校验 from ") + Moves + QStringLiteral(" where POS_ID=?"),
                                                   {site}, db::RecordsetType::Snapshot);
        if (!noted.eof()) {
            const LogBatch before{site, noted.value(0).toInt(), noted.value(1).toString()};
            noted.close();
            // Copied by a move that was cut before the station deleted them.
            if (logCheck(server, from, before.last) == before.check)
                return before;
        }
    }
    LogBatch batch{site, server.scalar(QStringLiteral("select coalesce(max(rowid),0) from 操作日志") + from).toInt(), {}};
    server.execute(QStringLiteral("delete from ") + Moves + QStringLiteral(" where POS_ID=?"), {site});
    if (!batch.empty()) {
        batch.check = logCheck(server, from, batch.last);
        server.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) select 操作日期,操作时间,POS_ID,操作员,"
                                      "摘要 from 操作日志")
                           + from + QStringLiteral(" where rowid<=? order by rowid"),
                       {qint64(batch.last)});
        server.execute(QStringLiteral("insert into ") + Moves + QStringLiteral(" (POS_ID,行号,校验) values (?,?,?)"),
                       {site, qint64(batch.last), batch.check});
    }
    t.commit();
    return batch;
}

void forgetLog(db::Database &station, const LogBatch &batch)
{
    if (batch.empty() || logCheck(station, {}, batch.last) != batch.check)
        return;
    station.execute(QStringLiteral("delete from 操作日志 where rowid<=?"), {qint64(batch.last)});
}

void closeLog(db::Database &server, const LogBatch &batch)
{
    if (batch.empty())
        return;
    server.execute(QStringLiteral("delete from ") + Moves + QStringLiteral(" where POS_ID=? and 行号=? and 校验=?"),
                   {batch.site, qint64(batch.last), batch.check});
}

void moveLog(db::Database &server, db::Database &station, const QString &site)
{
    const LogBatch batch = copyLog(server, station.path(), site);
    if (batch.empty())
        return;
    {
        db::Transaction t(station);
        forgetLog(station, batch);
        t.commit();
    }
    closeLog(server, batch);
}

} // namespace exchange
