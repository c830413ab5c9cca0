/*
 * Writes rows of 操作日志. The overload taking a Tell runs testNetwork, opens the Mis at
 * CurrentDataPath and passes it to the overload taking an open Mis, which inserts the business
 * date, the current time as hh:mm:ss, the site code, the operator code and the text.
 * WriteOperationLogOnce counts matching rows first and inserts only when it finds none.
 */
#include "cashier/model/WriteOperationLog.h"

#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "shared/TextWidth.h"

#include <QTime>

namespace till {

void WriteOperationLog(const QString &text, const Tell &tell)
{
    // Runs before CurrentDataPath is read on the next line.
    testNetwork();
    try {
        db::Database mis = openMisIn(TillSettings.CurrentDataPath);
        WriteOperationLog(mis, text);
    } catch (...) {
        tell({QStringLiteral("未知错误！！！\r\n\r\n错误信息：") + errorDetail(std::current_exception()),
              QStringLiteral("登录日志")});
    }
}

namespace {

// Both the insert and the count in WriteOperationLogOnce use this cut text, so the count compares
// texts exactly as they were stored.
QString logText(const QString &text) { return helpers::CutToWidth(text, 255); }

} // namespace

void WriteOperationLog(db::Database &mis, const QString &text)
{
    mis.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,?,?,?,?)"),
                {TillSettings.BusinessDate, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), TillSite.Code,
                 TillOperator.Code, logText(text)});
}

QString loggedBill(const QString &date, const QString &number)
{
    // Example: date D other than the business date with number 0007 gives "D-0007"; on the
    // business date it gives just "0007".
    return date == TillSettings.BusinessDate ? number : date + QLatin1Char('-') + number;
}

bool WriteOperationLogOnce(db::Database &mis, const QString &text)
{
    // Only rows of the business date and this site count, so the same text can be logged again the
    // next day or by another till.
    if (mis.scalar(QStringLiteral("select count(*) from 操作日志 where 操作日期=? and POS_ID=? and 摘要=?"),
                   {TillSettings.BusinessDate, TillSite.Code, logText(text)})
            .toInt() > 0)
        return false;
    WriteOperationLog(mis, text);
    return true;
}

} // namespace till
