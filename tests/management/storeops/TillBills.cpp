/*
 * Test helpers that put till data in place. sellAtTill writes one bill straight into a till's own
 * Mis inside one transaction: a header row in 帐单头库 and a single line of goods 010001 in 帐单库,
 * sharing the date, time and number. dayRun fills an ExchangeRun with the data folder, the
 * business date and branch 0001.
 */
#include "tests/management/storeops/TillBills.h"

#include "platform/db/Database.h"

void sellAtTill(const QString &tillMis, const QString &date, const QString &number, double amount, bool settled, const db::Value &unit)
{
    db::Database d = db::Database::open(tillMis);
    db::Transaction t(d);
    // amount is written as both 合计 and 实收, and settled sets 结帐.
    d.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,会员单位,优惠级别,合计,实收,结算方式,统计类别,操作员,"
                             "结帐,结转) values (?,'09:15',?,?,'1',?,?,'01','1','1002',?,False)"),
              {date, number, unit, amount, amount, settled});
    d.execute(QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
                             "销售类别,操作员,库存统计,仓库编码,结帐) values (?,'09:15',?,'010001',1,?,?,1,?,?,1,'零',"
                             "'1002',True,'00',?)"),
              {date, number, amount, amount, amount, amount, settled});
    t.commit();
}

storeops::ExchangeRun dayRun(const QString &dataFolder, const char *date)
{
    storeops::ExchangeRun run;
    run.dataFolder = dataFolder;
    run.businessDate = QString::fromLatin1(date);
    run.branchCode = QStringLiteral("0001");
    return run;
}
