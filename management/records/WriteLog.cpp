/*
 * Both overloads write the same 操作日志 row; the one without a connection opens the main database for
 * that single insert and hands it to the other, which binds the five values in column order.
 */
#include "management/records/WriteLog.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"

#include <QTime>

void WriteLog(const QString &text)
{
    db::Database mis = openMis();
    WriteLog(mis, text);
}

void WriteLog(db::Database &mis, const QString &text)
{
    mis.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,?,?,?,?)"),
                {AppInfo.BusinessDate, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), SiteInfo.Code,
                 CurrentOperator.Code, text});
}
