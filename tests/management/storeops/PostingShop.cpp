/*
 * Builds the shop of one business day for the posting tests. SetUp signs in, stores Day as the
 * business date, then puts goods, warehouses, stock, stock limits, accounts, discounts and log
 * rows in under one transaction. Then it moves the tills on to the next day and adds the day's
 * bills and lines, one statement each. run() reads the branch and folders from the application
 * globals at the moment it is called. snapshot() and differences() compare whole databases row by
 * row as sorted texts.
 */
#include "tests/management/storeops/PostingShop.h"

#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "platform/db/Recordset.h"

#include <QFile>

void PostingShop::SetUp()
{
    testing_support::signIn(shop_);
    AppInfo.BusinessDate = QString::fromLatin1(Day);
    db::Database db = shop_.mis();
    // The reference rows go in under this transaction and are committed together at the end of the
    // block.
    db::Transaction t(db);
    const auto exec = [&db](const char *sql) { db.execute(QString::fromUtf8(sql)); };
    // The stored date must equal Day: when it differs, the posting reports DateChanged instead of
    // posting.
    exec("update 系统参数信息 set 参数内容='2003-12-28' where 参数编码='XTDATE'");
    exec("insert into 商品信息 (编码,品名,品名2,品种类别,库存编码,折合数量,成本,单价1,库存统计) values "
         "('010001','可乐','可乐','01','010001',1,2.5,3,True),('010002','可乐箱','可乐箱','01','010001',6,30,36,True),"
         "('020001','毛巾','毛巾','02','020001',1,5,8,True),('030001','包装服务','包装服务','03','030001',1,1,2,False),"
         "('040001','礼盒','礼盒','04','040001',1,60,100,True),('050001','雨伞','雨伞','05','050001',1,20,30,True)");
    exec("insert into 仓库信息 (编码,仓库名称) values ('01','一号仓库'),('02','二号仓库')");
    exec("insert into 库存信息 (编码,仓库,库存量,品种类别) values ('010001','00',100,'01'),('010001','01',50,'01'),"
         "('020001','00',30,'02'),('020001','01',10,'02'),('040001','00',20,'04')");
    exec("insert into 库存管理 (编码,品种类别,最高库存量,最低库存量,库存量,库存状态,建议购货) values "
         "('010001','01',100,20,0,'',0),('020001','02',50,40,0,'',0),('040001','04',300,5,0,'',0),"
         "('050001','05',10,8,7,'超储',3)");
    exec("insert into 客户帐卡 (外码,帐号,客户名称,挂帐限额,挂帐金额,帐号封锁) values "
         "('A','000001','阳光机关食堂',5000,0,False),('B','000002','育才小学',300,150,False)");
    exec("insert into 优惠信息 (记帐日期,POS_ID,序号,应收金额,实收金额,优惠金额,一卡通) values "
         "('2003-12-28','09','9999',1,1,1,False),('2003-12-27','01','0001',20,18,2,False)");
    exec("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values ('2003-09-01','08:00:00','00','1001','旧日志'),"
         "('2003-10-15','08:00:00','00','1001','近日志')");
    t.commit();
    // Tills dated after Day count as having ended it; a till still dated Day makes the posting
    // report TillOpen.
    setTillDates(QString::fromLatin1(NextDay));

    const char *d = Day;
    // Fields in order are branch, date, till, number, kind, paid, shared, discount, presettled,
    // unit and card. The bill below, for example, totals 45.5 + 4.5 + 5 = 55.
    addBill({"0001", d, "01", "0001", "2", 80, 20});
    addLine({"0001", d, "01", "0001", "010002", "00", 2, 60});
    addBill({"0001", d, "01", "0002", "3", 45.5, 4.5, 5, false, "8800000000001", true});
    addLine({"0001", d, "01", "0002", "010001", "01", 3, 7.5});
    addLine({"0001", d, "01", "0002", "030001", "00", 1, 1, false});
    addBill({"0001", d, "02", "0001", "4", 30, 0, 2});
    addLine({"0001", d, "02", "0001", "020001", "02", 2, 10});
    addBill({"0001", d, "02", "0002", "5", 100, 0, 0, true});
    addLine({"0001", d, "02", "0002", "040001", "00", 1, 60, true, true});
    addBill({"0001", d, "01", "0003", "6", 200, 0, 0, false, "000001"});
    addLine({"0001", d, "01", "0003", "020001", "00", 4, 20});
    addBill({"0001", d, "01", "0004", "6", 50, 0, 0, false, "999999"});
    addLine({"0001", d, "01", "0004", "010001", "00", 1, 2.5});
    addBill({"0001", d, "02", "0003", "1", 12, 0, 0, true});
    addLine({"0001", d, "02", "0003", "010001", "00", 1, 2.5, true, true});
    addBill({"0001", d, "02", "0004", "6", 150, 0, 0, false, "000002"});
    addLine({"0001", d, "02", "0004", "030001", "00", 1, 1, false});
    // Another branch's bills of the day: their lines leave its stock, their takings are its own.
    addBill({"0002", d, "01", "0001", "1", 999, 0, 1});
    addLine({"0002", d, "01", "0001", "010001", "00", 1, 2.5});
    addBill({"0002", d, "01", "0002", "6", 70, 0, 0, false, "000001"});
    addLine({"0002", d, "01", "0002", "030001", "00", 1, 1, false});
    // Lines of the day already posted where they came from, and a bill of the day before.
    addLine({"0002", d, "03", "0001", "010001", "00", 5, 12.5, true, false, true});
    addBill({"0001", "2003-12-27", "01", "0009", "6", 40, 0, 0, false, "000001"});
    addLine({"0001", "2003-12-27", "01", "0009", "010001", "00", 1, 2.5});
}

storeops::PostingRun PostingShop::run() const
{
    storeops::PostingRun r;
    r.date = AppInfo.BusinessDate;
    r.branch = AppInfo.BranchCode;
    r.dataFolder = AppInfo.DataPath;
    r.programFolder = AppInfo.ProgramFolder;
    r.log = [](db::Database &mis, const QString &text) { WriteLog(mis, text); };
    return r;
}

QStringList PostingShop::snapshot() const
{
    // The log keeps its rows but drops the clock-time field, so the same posting gives the same
    // texts on any run.
    db::Database db = shop_.mis();
    QStringList rows;
    for (const QString &table : db.tableNames()) {
        if (table == QStringLiteral("助记码信息"))
            continue; // the installed dictionary, thousands of rows no posting touches
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from [%1]").arg(table)); !rs.eof(); rs.moveNext()) {
            QStringList row{table};
            for (int i = 0; i < rs.fieldCount(); ++i)
                if (rs.fieldName(i) != QStringLiteral("操作时间"))
                    row << rs.value(i).toString();
            rows << row.join(QLatin1Char('|'));
        }
    }
    // Sorting makes the comparison independent of the order the engine returns rows in.
    rows.sort();
    return rows;
}

// Uses contains, so duplicate rows are not counted. An expected list holding one row twice still
// matches an actual list holding it once. Each lookup scans the whole other list.
QStringList PostingShop::differences(const QStringList &expected, const QStringList &actual)
{
    QStringList d;
    for (const QString &row : expected)
        if (!actual.contains(row))
            d << QLatin1Char('-') + row;
    for (const QString &row : actual)
        if (!expected.contains(row))
            d << QLatin1Char('+') + row;
    return d;
}

void PostingShop::setTillDates(const QString &date) const
{
    // There is no where clause, so every till gets the same date.
    shop_.execute(QStringLiteral("update 收银日期信息 set 记帐日期=?"), {date});
}

void PostingShop::addBill(const Bill &b) const
{
    // Amounts become Currency before binding. The stored total is paid + shared + discount, and
    // 结算方式 is "0" followed by the kind, e.g. kind "6" gives "06".
    const db::Currency paid = db::Currency::fromDouble(b.paid), shared = db::Currency::fromDouble(b.shared),
                       discount = db::Currency::fromDouble(b.discount);
    // Every bill gets the time '10:00' and operator '1002'. Bills therefore differ only by branch,
    // date, till and number.
    shop_.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,合计,折扣,实收,分担金额,"
                                 "结算方式,统计类别,操作员,帐单预结) values (?,?,'10:00',?,?,?,?,?,?,?,?,?,?,'1002',?)"),
                  {b.branch, b.date, b.pos, b.number, b.unit, b.card, paid + shared + discount, discount, paid, shared,
                   QStringLiteral("0") + QString::fromLatin1(b.kind), b.kind, b.presettled});
}

void PostingShop::addLine(const Line &l) const
{
    // Quantity and cost are bound as Currency like the bill amounts.
    shop_.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,数量,成本小计,库存统计,帐单预结,"
                                 "库存记帐,仓库编码) values (?,?,'10:00',?,?,?,?,?,?,?,?,?)"),
                  {l.branch, l.date, l.pos, l.number, l.goods, db::Currency::fromDouble(l.quantity),
                   db::Currency::fromDouble(l.cost), l.keepsStock, l.presettled, l.posted, l.warehouse});
}

void PostingShop::touch(const QString &path)
{
    QFile f(path);
    // Opening WriteOnly truncates an existing file. On failure the ASSERT ends this function at
    // once, without writing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old copy");
}
