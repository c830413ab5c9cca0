/*
 * Fills the seven days before the shop's business date with demo sales and closes each through the
 * daily posting, oldest day first. For each day, one transaction moves XTDATE to that day, seeds
 * the stock on the first day only, adds the day's sales and moves every till's 记帐日期 to the next
 * day. After the commit, the posting runs for that day and the FDBM branch. The business date is
 * read once at the start, so each day is an offset from it.
 */
#include "tools/shopdb/DemoWeek.h"

#include "management/storeops/batch/DailyPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "shared/schema/DemoShop.h"

#include <QDate>

namespace demoshop {

namespace {

QString parameter(db::Database &mis, const char *code)
{
    return mis.scalar("select 参数内容 from 系统参数信息 where 参数编码 = ?", {QString::fromLatin1(code)}).toString();
}

} // namespace

void postDemoWeek(const schema::ShopFolders &folders, int tills)
{
    db::Database mis = db::Database::open(folders.data + "/Mis");
    const QString businessDate = parameter(mis, "XTDATE");
    const QDate today = QDate::fromString(businessDate, "yyyy-MM-dd");
    // With business date D, back = 7 posts D−7 and sets the tills to D−6, and back = 1 posts D−1
    // and sets them to D.
    for (int back = 7; back >= 1; --back) {
        const QString day = today.addDays(-back).toString("yyyy-MM-dd");
        {
            // The shop stands on the day: its sales are in, and every till has ended it.
            db::Transaction t(mis);
            mis.execute("update 系统参数信息 set 参数内容 = ? where 参数编码 = 'XTDATE'", {day});
            if (back == 7)
                schema::setDemoWeekStock(mis);
            // Gets the original business date and the offset, not the day being posted.
            schema::addDemoSales(mis, businessDate, back, tills);
            mis.execute("update 收银日期信息 set 记帐日期 = ?", {today.addDays(1 - back).toString("yyyy-MM-dd")});
            t.commit();
        }
        storeops::PostingRun run;
        run.date = day;
        run.branch = parameter(mis, "FDBM");
        run.dataFolder = folders.data;
        run.programFolder = folders.backOffice;
        const storeops::PostingReport report = storeops::postSales(mis, run);
        // Any outcome other than Posted throws. It throws the report's own error if there is one,
        // else an error numbered 0 that names the day. Days posted earlier stay posted.
        if (report.outcome != storeops::PostingReport::Outcome::Posted)
            throw report.error ? *report.error
                               : db::Error(0, QString("the posting of the demo day %1 was refused").arg(day));
    }
}

} // namespace demoshop
