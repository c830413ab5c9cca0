#include "cashier/BillTransfer.h"

#include "cashier/TillDatabase.h"
#include "cashier/Notice.h"
#include "cashier/TillSettings.h"
#include "cashier/TillSite.h"
#include "cashier/WriteOperationLog.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Exchange.h"

#include <QStringList>

#include <vector>

namespace till {
namespace {

// Failures that belong to the bill's own values: the server works, it just does not take this bill.
bool refusedBill(const db::Error &e)
{
    switch (e.number()) {
    case db::jet::FieldTooSmall:
    case db::jet::FieldRequired:
    case db::jet::ValidationRule:
    case db::jet::TypeMismatch:
    case db::jet::Overflow:
        return true;
    default:
        return false;
    }
}

void step(const StepHook &hook, CommitStep s)
{
    if (hook)
        hook(s);
}

// Logs a refused bill once a day: the log is moved to the server at the day closing.
// A bill of another day than the business date is named with its date.
void logRefusal(db::Database &station, const QString &date, const QString &number, const db::Error &e)
{
    const QString bill = date == TillSettings.BusinessDate ? number : date + QLatin1Char('-') + number;
    const QString text = QStringLiteral("【") + bill + QStringLiteral("】帐单结转被服务器拒绝：") + errorDetail(e);
    if (station.scalar(QStringLiteral("select count(*) from 操作日志 where 操作日期=? and 摘要=?"),
                       {TillSettings.BusinessDate, text})
            .toInt() == 0)
        WriteOperationLog(station, text);
}

} // namespace

TransferReport transferSettledBills(const QString &serverFolder, const StepHook &hook)
{
    TransferReport report;
    try {
        db::Database station = openStation();
        // Every settled bill the server lacks, whatever its date: one sold on a day the till had
        // closed already, or while it was offline over a closing, is sent like any other.
        struct Bill {
            QString date;
            QString number;
        };
        std::vector<Bill> bills;
        {
            db::Recordset rs = station.openRecordset(QStringLiteral(
                "select distinct 记帐日期,序号 from 帐单头库 where 结帐=True and 结转=False order by 记帐日期,序号"));
            for (; !rs.eof(); rs.moveNext())
                bills.push_back({rs.value(QStringLiteral("记帐日期")).toString(), rs.value(QStringLiteral("序号")).toString()});
        }
        if (bills.empty())
            return report;
        db::Database server = openServer(serverFolder);
        std::optional<db::Database> backup;
        try {
            backup = db::Database::open(programFolder() + QStringLiteral("/Misb"));
        } catch (const db::Error &e) {
            if (e.number() != db::jet::CannotFindFile)
                throw;
        }
        for (const Bill &bill : bills) {
            const exchange::BillCopy copy{TillSettings.BranchCode, TillSite.Code, bill.date};
            try {
                if (exchange::copySettledBill(server, station.path(), copy, bill.number) == exchange::BillCopyResult::Copied)
                    ++report.copied;
                else
                    ++report.alreadyThere;
            } catch (const db::Error &e) {
                if (!refusedBill(e))
                    throw;
                ++report.refused;
                if (!report.refusal)
                    report.refusal = e;
                logRefusal(station, bill.date, bill.number, e);
                continue;
            }
            step(hook, CommitStep::BillCopied);
            exchange::markTransferred(station, bill.date, bill.number);
            step(hook, CommitStep::BillMarked);
            if (backup)
                exchange::markTransferred(*backup, bill.date, bill.number);
        }
    } catch (const db::Error &e) {
        if (e.number() == db::jet::RecordLocked)
            report.serverBusy = true;
        else
            report.failure = e;
    }
    return report;
}

} // namespace till
