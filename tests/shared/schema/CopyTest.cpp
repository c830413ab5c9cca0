// The copy statements that move rows between files, run on freshly created files: bills from a
// till to the server and to Misb, master data from the server down to a till, a shop-day through
// a report disk, and the positional inserts of the modem receiver.
#include "SchemaFixture.h"

#include "platform/db/Error.h"
#include "shared/schema/Exchange.h"

#include <QDir>

using schema::FileKind;

namespace {

// Each test gets three freshly created files from one set of install settings: the server's Mis in
// data, and the till's Mis and Misb in till01. The test's own working folder is swapped for till01
// and put back in TearDown.
class Copies : public SchemaFixture {
protected:
    void SetUp() override
    {
        QDir(dir_.path()).mkpath("data");
        QDir(dir_.path()).mkpath("till01");
        // The business date 2024-05-06, branch 0001 and site 01 set here are the values the bills
        // and where clauses below use. dataPath points the files at the server's data folder.
        schema::InstallSettings s;
        s.businessDate = "2024-05-06";
        s.branchCode = "0001";
        s.siteCode = "01";
        s.dataPath = pathOf("data");
        server_ = create(FileKind::ServerMis, "data/Mis", s);
        station_ = create(FileKind::StationMis, "till01/Mis", s);
        misb_ = create(FileKind::Misb, "till01/Misb", s);
        // The working folder is saved before it is changed, so TearDown can restore it and later
        // tests don't resolve relative names against till01.
        previous_ = QDir::currentPath();
        // The till runs in its program folder: "in Mis" names its own file there.
        QDir::setCurrent(pathOf("till01"));
    }

    // Runs after every test in this fixture, even one whose expectations failed, so each test
    // starts from the folder it had before SetUp.
    void TearDown() override { QDir::setCurrent(previous_); }

    // Two bills of the day at the till: 0001 settled, 0002 still open.
    void sellTwoBills()
    {
        // The positional values fill 记帐时间, 序号, 合计, 实收, 结算方式, 统计类别 and 结帐 in that order. 结转 is
        // always False, so every bill starts untransferred.
        const QString header = "insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,实收,结算方式,统计类别,"
                               "操作员,结帐,结转) values ('2024-05-06',?,?,'1',?,?,?,?,'1002',?,False)";
        // Bill 0001 is settled: 合计 and 实收 are both 12.5, and it is paid with 结算方式 01.
        station_.execute(header, {"09:15", "0001", 12.5, 12.5, "01", "1", true});
        // Bill 0002 is open, with 结帐 false and nothing yet received (实收 0, empty 结算方式). Copies of
        // settled bills must skip it.
        station_.execute(header, {"09:20", "0002", 3.2, 0, "", "", false});
        const QString line = "insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                             "成本小计,销售类别,销售类别2,操作员,库存统计,仓库编码,结帐) values "
                             "('2024-05-06',?,?,?,?,?,?,?,?,?,?,'零','零','1002',True,'00',?)";
        // Line totals are derived: 2.5 × 3 = 7.5 for 小计 and 优惠小计, and cost 1.8 × 3 = 5.4.
        station_.execute(line, {"09:15", "0001", "010001", 1.8, 2.5, 2.5, 3, 7.5, 7.5, 5.4, true});
        // The discount price differs from the unit price here: 小计 is 1.5 × 4 = 6, 优惠小计 is 1.25 × 4
        // = 5, and 成本小计 is 0.6 × 4 = 2.4.
        station_.execute(line, {"09:15", "0001", "020001", 0.6, 1.5, 1.25, 4, 6, 5, 2.4, true});
        station_.execute(line, {"09:20", "0002", "020005", 2.2, 3.2, 3.2, 1, 3.2, 3.2, 2.2, false});
    }

    // Builds the server file's path with backslash separators for use inside quoted "in '...'"
    // clauses. Unlike the till's "in Mis", it does not depend on the working folder.
    QString dataMis() const { return QDir::toNativeSeparators(pathOf("data")) + "\\Mis"; }

    // These handles open the three files from SetUp: server_ is data/Mis, station_ is till01/Mis
    // and misb_ is till01/Misb.
    db::Database server_, station_, misb_;
    QString previous_;
};

} // namespace

TEST_F(Copies, SettledBillsGoFromTheTillToTheServerAndAreMarked)
{
    sellTwoBills();
    // An offline bill of the day before waits for its own day's copy.
    station_.execute("insert into 帐单头库 (记帐日期,记帐时间,序号,合计,结帐,结转) values ('2024-05-05','18:00','0009',1,True,False)");
    const exchange::BillCopy copy{"0001", "01", "2024-05-06"};
    // Only bill 0001 qualifies. 0002 is unsettled and 0009 has another date, so the expected count
    // is 1.
    EXPECT_EQ(exchange::copySettledBills(server_, pathOf("till01/Mis"), copy), 1);
    exchange::markTransferred(station_, copy.businessDate);

    // The branch and POS codes come from the BillCopy values, not from the till's row, which has
    // no such columns.
    EXPECT_EQ(rowsOf(server_, "select 分店编码,POS_ID,序号,合计,实收,结算方式 from 帐单头库"),
              (QList<QStringList>{{"0001", "01", "0001", "12.5", "12.5", "01"}}));
    // Both lines of bill 0001 arrive with 库存记帐 False. The 优惠小计 of 5 from the discounted line is
    // kept.
    EXPECT_EQ(rowsOf(server_, "select 序号,编码,数量,优惠小计,仓库编码,库存记帐 from 帐单库 order by 编码"),
              (QList<QStringList>{{"0001", "010001", "3", "7.5", "00", "False"},
                                  {"0001", "020001", "4", "5", "00", "False"}}));
    // markTransferred sets 结转 only on bill 0001. The open bill 0002 and the other day's 0009 stay
    // False.
    EXPECT_EQ(rowsOf(station_, "select 序号,结转 from 帐单头库 order by 序号"),
              (QList<QStringList>{{"0001", "True"}, {"0002", "False"}, {"0009", "False"}}));
    // A second commit of the day copies nothing again.
    EXPECT_EQ(exchange::copySettledBills(server_, pathOf("till01/Mis"), copy), 0);
    // The line count stays at 2, so the repeated call added no duplicate lines either.
    EXPECT_EQ(server_.scalar("select count(*) from 帐单库").toInt(), 2);
}

TEST_F(Copies, ABranchOrSiteCodeIsAValueNotPartOfTheStatement)
{
    sellTwoBills();
    // Every field holds apostrophes. Because the date is matched as a whole value, the quoted text
    // after 2024-05-06 makes it equal no bill date, so nothing is copied.
    const exchange::BillCopy copy{"00'1", "0'", "2024-05-06' or ''='"};
    EXPECT_EQ(exchange::copySettledBills(server_, pathOf("till01/Mis"), copy), 0) << "no bill has that date";
    // A real date with apostrophes in the branch and site codes copies bill 0001, and the codes
    // are stored verbatim.
    EXPECT_EQ(exchange::copySettledBills(server_, pathOf("till01/Mis"), {"0'01", "0'", "2024-05-06"}), 1);
    EXPECT_EQ(rowsOf(server_, "select 分店编码,POS_ID,序号 from 帐单头库"), (QList<QStringList>{{"0'01", "0'", "0001"}}));
    // An apostrophe in the source file's folder name is expected to make the copy fail with
    // db::Error.
    EXPECT_THROW(exchange::copySettledBills(server_, pathOf("O'Brien/Mis"), {"0001", "01", "2024-05-06"}), db::Error);
}

TEST_F(Copies, MisbTakesWholeBillsByPosition)
{
    sellTwoBills();
    // "in Mis" resolves against the working folder set in SetUp, so it reads till01/Mis. select *
    // with no column list only works because Misb and the till's Mis keep the same column order,
    // as LayoutTest checks.
    misb_.execute("insert into 帐单库 select * from 帐单库  in Mis where 记帐日期='2024-05-06' and 序号='0001'");
    misb_.execute("insert into 帐单头库 select * from 帐单头库 in Mis where 记帐日期='2024-05-06' and 序号='0001'");
    EXPECT_EQ(rowsOf(misb_, "select * from 帐单库 order by 编码"),
              rowsOf(station_, "select * from 帐单库 where 序号='0001' order by 编码"));
    EXPECT_EQ(rowsOf(misb_, "select * from 帐单头库"), rowsOf(station_, "select * from 帐单头库 where 序号='0001'"));
}

TEST_F(Copies, TheLanExchangeFillsEveryMasterTableOfATill)
{
    server_.execute("insert into 结算方式 (编码,结算方式,统计类别) values ('01','现金','1')");
    server_.execute("insert into 品种类别 (编码,类别名称,积分统计,库存统计) values ('01','食品',True,True)");
    server_.execute("insert into 商品信息 (编码,条码,助记码,品名,品名2,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,"
                    "品种类别,供应商,库存编码,积分统计,库存统计,送货服务费率,称重商品) values ('010001','6901234500017',"
                    "'FBM','方便面','红烧牛肉方便面','105g','袋',1,1.8,2.5,2.45,2.4,2.25,'01','0001','010001',True,True,0,"
                    "False)");
    server_.execute("insert into 网络站点 (编码,站点名称,站点信息,网络地址,启用,收银) values ('01','收银机01','前台收银',"
                    "?,True,True)",
                    {pathOf("till01")});
    // No column list is given, so the values fill 操作员, 折扣级别, 消费金额 and 折扣限额 by position.
    server_.execute("insert into 分级折扣 values ('1001','01',100,5)");
    server_.execute("insert into 一卡通信息 (卡号,密码,有效期,积分,优惠,优惠级别,备注,储值余额,积分余额) values "
                    "('8800000000001','$argon2id$x','2027-05-06',True,False,'','老顾客',200,50)");
    server_.execute("insert into 一卡通积分赠品信息 values ('01','保温杯',500,25,'')");
    server_.execute("insert into 促销时间表 values ('1','08:00','22:00','2024-05-01','2024-05-31','特价',0)");
    server_.execute("insert into 特价促销商品信息 values ('1','010001','方便面',2.5,1.99)");
    server_.execute("insert into 客户帐卡 (外码,帐号,客户名称,客户级别,帐号封锁) values ('A','000001','阳光机关食堂',2,False)");

    // What the till held before is replaced, group by group.
    station_.execute("insert into 结算方式 (编码,结算方式,统计类别) values ('09','旧的','1')");
    // Sets a promotion mark at the till that the exchange is expected to clear.
    station_.execute("update 商品信息 set 促销类别 = '特'");
    // Each group from sendOrder is sent in the order that list gives, reading from the server file
    // through its backslash path.
    for (exchange::Group group : exchange::sendOrder())
        exchange::sendGroup(station_, dataMis(), group);

    EXPECT_EQ(rowsOf(station_, "select * from 结算方式"), (QList<QStringList>{{"01", "现金", "1"}}));
    // These counts come from rows the server holds from its creation, since this test inserts none
    // into these three tables.
    EXPECT_EQ(station_.scalar("select count(*) from 系统参数信息").toInt(), 35);
    EXPECT_EQ(station_.scalar("select count(*) from 页眉页脚").toInt(), 10);
    EXPECT_EQ(station_.scalar("select count(*) from 统计类别").toInt(), 6);
    // Operator 1001 is not inserted by this test, yet it reaches the till from the server.
    EXPECT_EQ(rowsOf(station_, "select 操作员,收银级别,调整日期 from 操作员表"),
              (QList<QStringList>{{"1001", "1", "True"}}));
    EXPECT_EQ(rowsOf(station_, "select 编码,品名,单价1,促销类别,限购数量,促销单价,积分统计 from 商品信息"),
              (QList<QStringList>{{"010001", "方便面", "2.5", "", "0", "0", "True"}}));
    // The till's 网络站点 has four columns. The server's 网络地址 and 收银 are not carried.
    EXPECT_EQ(rowsOf(station_, "select * from 网络站点"), (QList<QStringList>{{"01", "收银机01", "前台收银", "True"}}));
    // The server's 积分余额 of 50 reaches the till as 0. 积分 arrives as True.
    EXPECT_EQ(rowsOf(station_, "select 卡号,积分,积分余额 from 一卡通信息"),
              (QList<QStringList>{{"8800000000001", "True", "0"}}));
    EXPECT_EQ(rowsOf(station_, "select * from 特价促销商品信息"),
              (QList<QStringList>{{"1", "010001", "方便面", "2.5", "1.99"}}));
    // The till's 客户帐卡 orders 帐号封锁 before 客户级别, which is the order select * returns here.
    EXPECT_EQ(rowsOf(station_, "select * from 客户帐卡"), (QList<QStringList>{{"A", "000001", "阳光机关食堂", "False", "2"}}));
    EXPECT_EQ(rowsOf(station_, "select * from 分级折扣"), (QList<QStringList>{{"1001", "01", "100", "5"}}));
}

TEST_F(Copies, DayClosingMovesTheLogAndOfflinePointsToTheServer)
{
    station_.execute("insert into 操作日志 values ('2024-05-06','09:00:01','01','1002','【Tillora：前台收银】登录成功！')");
    station_.execute("insert into 一卡通积分信息 values ('8800000000001','2024-05-06','09:15','01','0001',12.5,'1002')");
    // The server handle reads the till's file, because "in Mis" resolves against till01, the
    // working folder.
    server_.execute("insert into 操作日志 select * from 操作日志 in Mis");
    server_.execute("insert into 一卡通积分信息 select * from 一卡通积分信息 in Mis where 卡号='8800000000001'");
    EXPECT_EQ(rowsOf(server_, "select * from 操作日志"), rowsOf(station_, "select * from 操作日志"));
    EXPECT_EQ(rowsOf(server_, "select 卡号,序号,合计 from 一卡通积分信息"),
              (QList<QStringList>{{"8800000000001", "0001", "12.5"}}));
}

TEST_F(Copies, AShopDayTravelsByReportDiskAndByModemRecords)
{
    // The branch's posted day.
    server_.execute("insert into 帐单头库 values ('0001','2024-05-06','09:15','01','0001','',False,'1',12.5,0,12.5,0,0,"
                    "'01','1','1002',False)");
    server_.execute("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                    "成本小计,销售类别,操作员,库存统计,库存记帐,帐单预结,仓库编码) values ('0001','2024-05-06','09:15',"
                    "'01','0001','010001',1.8,2.5,2.5,5,12.5,12.5,9,'零','1002',True,True,False,'00')");
    // By position, 人民币1 and 合计1 are 12.5, 成本1 is 9 and 毛利1 is 3.5 (12.5 − 9). The last value is
    // 星期.
    server_.execute("insert into 统计类别总表 values ('0001','2024-05-06',12.5,0,0,0,0,0,0,0,0,0,0,0,12.5,0,9,0,3.5,0,'一')");
    server_.execute("insert into 成本统计总表 values ('0001','2024-05-06','01',9,0)");

    // The disk: a new file of SELECT ... INTO copies.
    const QString disk = pathOf("Mis2024-05-06sb");
    // The disk file is created and closed first, then reopened under the name without the trailing
    // dot.
    db::Database::create(disk + ".").close();
    db::Database d = db::Database::open(disk);
    const QString where = " in '" + dataMis() + "' where 分店编码='0001' and 记帐日期='2024-05-06'";
    for (const char *table : {"帐单头库", "帐单库", "统计类别总表", "成本统计总表"})
        d.execute(QString("select * into %1 from %1").arg(table) + where);
    d.execute("update 帐单库 set 记帐=True");
    d.close();

    // The head office replaces the shop-day from the disk, by position.
    QDir(dir_.path()).mkpath("head");
    db::Database head = create(FileKind::ServerMis, "head/Mis");
    for (const char *table : {"帐单头库", "帐单库", "统计类别总表", "成本统计总表"}) {
        // Deleting the branch's day first means a repeated import replaces that day instead of
        // adding to it.
        head.execute(QString("delete * from %1 where 分店编码='0001' and 记帐日期='2024-05-06'").arg(table));
        // The positional insert works because the head office file is also a ServerMis file with
        // the same column order as the disk tables.
        head.execute(QString("insert into %1 select * from %1 in '%2'").arg(table, disk));
    }
    for (const char *table : {"帐单头库", "统计类别总表", "成本统计总表"})
        EXPECT_EQ(rowsOf(head, QString("select * from %1").arg(table)), rowsOf(server_, QString("select * from %1").arg(table)))
            << table;
    EXPECT_EQ(rowsOf(head, "select 编码,数量,库存记帐,记帐 from 帐单库"),
              (QList<QStringList>{{"010001", "5", "True", "True"}}));

    // The modem receiver inserts header, income and cost rows by position, and names the line's columns.
    QDir(dir_.path()).mkpath("head2");
    db::Database modem = create(FileKind::ServerMis, "head2/Mis");
    // The 17 placeholders match the server header's 17 columns, so the modem path needs no column
    // list.
    modem.execute("insert into 帐单头库 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {"0001", "2024-05-06", "09:15", "01", "0001", "", false, "1", 12.5, 0, 12.5, 0, 0, "01", "1", "1002",
                   false});
    modem.execute("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                  "成本小计,销售类别,销售类别2,操作员,库存统计,库存记帐,帐单预结) values "
                  "('0001','2024-05-06','09:15','01','0001','010001',1.8,2.5,2.5,5,12.5,12.5,9,'零','零','1002',True,"
                  "True,False)");
    modem.execute("insert into 统计类别总表 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {"0001", "2024-05-06", 12.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12.5, 0, 9, 0, 3.5, 0, "一"});
    modem.execute("insert into 成本统计总表 values (?,?,?,?,?)", {"0001", "2024-05-06", "01", 9, 0});
    for (const char *table : {"帐单头库", "统计类别总表", "成本统计总表"})
        EXPECT_EQ(rowsOf(modem, QString("select * from %1").arg(table)), rowsOf(server_, QString("select * from %1").arg(table)))
            << table;
}

TEST_F(Copies, GiftLinesComeFromTheStationsSavedQueries)
{
    station_.execute("insert into 赠品促销赠品信息 (促销时间,购买商品,编码,品名,成本,单价1,单价2,单价3,单价4,赠送数量) "
                     "values ('1','010001','030005','香皂',2.8,4.5,4.4,4.3,4.0,1)");
    // n multiplies the gift quantity per bought item. Here 赠送数量 1 × 2 gives quantity 2, 小计 4.5 × 2
    // = 9 and cost 2.8 × 2 = 5.6.
    const int n = 2;
    // The select reads the saved query 赠品促销赠品库, not the 赠品促销赠品信息 table filled above. 单价1 fills
    // both 单价 and 优惠价, and the line is marked 送.
    station_.execute(QString("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
                             "操作员,单价2,单价3,单价4,销售类别) select '2024-05-06','09:15','0001',编码,成本,单价1,单价1,"
                             "赠送数量*%1,单价1*赠送数量*%1,单价1*赠送数量*%1,成本*赠送数量*%1,'1002',单价2,单价3,单价4,'送' "
                             "from 赠品促销赠品库 where 促销时间='1' and 购买商品='010001'")
                         .arg(n));
    // 结帐 is not in the column list and reads back False.
    EXPECT_EQ(rowsOf(station_, "select 编码,数量,小计,成本小计,销售类别,结帐 from 帐单库"),
              (QList<QStringList>{{"030005", "2", "9", "5.6", "送", "False"}}));
}

TEST_F(Copies, TheStationRestoreTakesTheServersBillsBack)
{
    server_.execute("insert into 帐单头库 values ('0001','2024-05-06','09:15','01','0001','',False,'1',12.5,0,12.5,0,0,"
                    "'01','1','1002',False)");
    server_.execute("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                    "成本小计,销售类别,操作员,库存统计,帐单预结,仓库编码) values ('0001','2024-05-06','09:15','01','0001',"
                    "'010001',1.8,2.5,2.5,5,12.5,12.5,9,'零','1002',True,False,'00')");
    // This takes back only the rows of this till's POS_ID 01 for the day. The server file is found
    // by its full path.
    const QString from = " in '" + dataMis() + "' where 记帐日期 = '2024-05-06' and POS_ID= '01'";
    // 结帐 and 结转 are written as literal True, so restored lines count as settled and already
    // transferred and are not sent back again.
    station_.execute("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,销售类别,"
                     "操作员,积分统计,库存统计,结帐,帐单预结,结转,仓库编码) select 记帐日期,记帐时间,序号,编码,成本,单价,"
                     "优惠价,数量,小计,优惠小计,成本小计,销售类别,操作员,积分统计,库存统计,True,帐单预结,True,仓库编码 "
                     "from 帐单库" + from);
    station_.execute("insert into 帐单头库 (记帐日期,记帐时间,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,分担金额,"
                     "营业外收入,结算方式,统计类别,操作员,结帐,帐单预结,结转) select 记帐日期,记帐时间,序号,会员单位,一卡通,"
                     "优惠级别,合计,折扣,实收,分担金额,营业外收入,结算方式,统计类别,操作员,True,帐单预结,True from 帐单头库" +
                     from);
    EXPECT_EQ(rowsOf(station_, "select 序号,合计,结帐,结转 from 帐单头库"), (QList<QStringList>{{"0001", "12.5", "True", "True"}}));
    EXPECT_EQ(rowsOf(station_, "select 编码,数量,结帐,结转 from 帐单库"), (QList<QStringList>{{"010001", "5", "True", "True"}}));
}

TEST_F(Copies, TheLanExchangeCollectsATillsDayRowByRow)
{
    sellTwoBills();
    station_.execute("update 帐单头库 set 帐单预结=True where 序号='0001'");
    // A copy the till made at settlement, which the collection replaces.
    server_.execute("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计) values ('0001','2024-05-06','01','0001',1)");
    server_.execute("delete * from 帐单头库 where 分店编码='0001' and 记帐日期='2024-05-06' and POS_ID='01'");
    server_.execute("delete * from 帐单库 where 分店编码='0001' and 记帐日期='2024-05-06' and POS_ID='01'");
    // Only settled bills of the day are read, so 0002 is skipped. The recordset stays open for
    // editing as it moves.
    for (db::Recordset h = station_.openRecordset("select * from 帐单头库 where 结帐 = True and 记帐日期='2024-05-06'");
         !h.eof(); h.moveNext()) {
        // Values go in as plain text; 帐单预结 is the one Boolean written between apostrophes.
        server_.execute(QString("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,"
                                "实收,分担金额,营业外收入,结算方式,统计类别,操作员,帐单预结) values ('0001','%1','%2','01','%3',"
                                "'%4',%5,'%6',%7,%8,%9,%10,%11,'%12','%13','%14','%15')")
                            .arg(h["记帐日期"].toString(), h["记帐时间"].toString(), h["序号"].toString(),
                                 h["会员单位"].toString(), h["一卡通"].toString(), h["优惠级别"].toString(),
                                 h["合计"].toString(), h["折扣"].toString(), h["实收"].toString())
                            .arg(h["分担金额"].toString(), h["营业外收入"].toString(), h["结算方式"].toString(),
                                 h["统计类别"].toString(), h["操作员"].toString(), h["帐单预结"].toString()));
        // Each header is marked 结转 through the same recordset right after its insert, so a bill is
        // only marked once its header has been sent.
        h.edit();
        h.setValue("结转", true);
        h.update();
    }
    // Lines are filtered by 结帐 alone, and only bill 0001's two lines are settled.
    for (db::Recordset l = station_.openRecordset("select * from 帐单库 where 记帐日期='2024-05-06' and 结帐 = True");
         !l.eof(); l.moveNext())
        server_.execute(QString("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,"
                                "优惠小计,成本小计,销售类别,操作员,库存统计,库存记帐,帐单预结,仓库编码) values ('0001','%1','%2',"
                                "'01','%3','%4',%5,%6,%7,%8,%9,%10,%11,'%12','%13',%14,False,%15,'%16')")
                            .arg(l["记帐日期"].toString(), l["记帐时间"].toString(), l["序号"].toString(),
                                 l["编码"].toString(), l["成本"].toString(), l["单价"].toString(), l["优惠价"].toString(),
                                 l["数量"].toString(), l["小计"].toString())
                            .arg(l["优惠小计"].toString(), l["成本小计"].toString(), l["销售类别"].toString(),
                                 l["操作员"].toString(), l["库存统计"].toString(), l["帐单预结"].toString(),
                                 l["仓库编码"].toString()));

    EXPECT_EQ(rowsOf(server_, "select POS_ID,序号,合计,帐单预结 from 帐单头库"),
              (QList<QStringList>{{"01", "0001", "12.5", "True"}}));
    EXPECT_EQ(server_.scalar("select count(*) from 帐单头库 where 帐单预结 = True").toInt(), 1);
    // 成本小计 5.4 and 2.4 are the till's values from sellTwoBills, copied as text.
    EXPECT_EQ(rowsOf(server_, "select 编码,成本小计,库存统计,库存记帐,仓库编码 from 帐单库 order by 编码"),
              (QList<QStringList>{{"010001", "5.4", "True", "False", "00"}, {"020001", "2.4", "True", "False", "00"}}));
    EXPECT_EQ(rowsOf(station_, "select 序号,结转 from 帐单头库 order by 序号"),
              (QList<QStringList>{{"0001", "True"}, {"0002", "False"}}));
}

TEST_F(Copies, TheReportFormsFillQueryFromTheServer)
{
    server_.execute("insert into 商品信息 (编码,条码,品名,品名2,规格,单位,单价1,供应商) values "
                    "('010001','6901234500011','方便面','红烧牛肉味油炸方便面五连包','105g*5','袋',12.5,'0001')");
    server_.execute("insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,采购员,备注,记帐) values "
                    "('2024-05-06',1,'0001','010001',9,20,180,'赵建国','首批','1001')");
    // Parameters fill 序号, 数量, 小计 and 成本小计: 2 × 12.5 = 25 and 2 × 9 = 18.
    server_.execute("insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码,成本,单价,数量,小计,成本小计,帐单预结) values "
                    "('0001','2024-05-06','01',?,'010001',9,12.5,?,?,?,False)",
                    {"0001", 2, 25, 18});
    // 1.5 × 12.5 = 18.75 and 1.5 × 9 = 13.5.
    server_.execute("insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码,成本,单价,数量,小计,成本小计,帐单预结) values "
                    "('0001','2024-05-06','01',?,'010001',9,12.5,?,?,?,False)",
                    {"0002", 1.5, 18.75, 13.5});
    // Stock is split over warehouses 00 and 01, 5.5 and 20, so the summary must add them.
    for (const auto &[warehouse, quantity] : {std::pair{"00", 5.5}, std::pair{"01", 20.0}})
        server_.execute("insert into 库存信息 (仓库,编码,品种类别,库存量) values (?,'010001','01',?)", {warehouse, quantity});

    db::Database query = create(FileKind::Query, "Query");
    const QString mis = " in '" + dataMis() + "' ";
    query.execute("insert into 商品信息 (编码,条码,品名,规格,单位,单价1,供应商) select 编码,条码,品名2,规格,单位,单价1,供应商 "
                  "from 商品信息" + mis);
    // len(记帐) > 0 keeps only posted receipt lines. This one has 记帐 '1001'.
    query.execute("insert into 出入调明细查询 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,采购员,备注) select 记帐日期,"
                  "记帐单号,记帐单位,编码,单价,数量,小计,采购员,备注 from 入库单明细" + mis + "where len(记帐) > 0");
    // The same date on both ends gives a one-day range. Only bills with 帐单预结 False for item 010001
    // count.
    const QString bills = mis + "where 记帐日期 >='2024-05-06' and 记帐日期 <='2024-05-06' and 帐单预结 = False and "
                                "编码 = '010001'";
    query.execute("insert into 销售明细查询 (序号,编码,单价,成本,数量,金额,成本小计) select 序号,编码,单价,成本,数量,小计,"
                  "成本小计 from 帐单库" + bills);
    // The sums over both bills are 数量 2 + 1.5 = 3.5, 小计 25 + 18.75 = 43.75 and 成本小计 18 + 13.5 =
    // 31.5.
    query.execute("insert into 销售汇总查询 (编码,数量小计,金额小计,成本小计) select 编码,sum(数量) as 数量小计,sum(小计) as "
                  "金额小计,sum(成本小计) as 成本 from 帐单库" + bills + " group by 编码");
    // 43.75 − 31.5 = 12.25.
    query.execute("update 销售汇总查询 set 销售毛利 = 金额小计 - 成本小计");
    // 12.25 × 100 / 43.75 = 28. iif divides by 1 when 金额小计 is 0, so a zero-sales row gets a margin
    // rate of 0 × 100 instead of a division by zero.
    query.execute("update 销售汇总查询 set 销售毛利率 = 销售毛利 * 100/iif(金额小计=0,1,金额小计)");
    // 5.5 + 20 = 25.5, summed over every warehouse for 010001.
    query.execute("insert into 库存数量汇总 (编码,库存量) select 编码,sum(库存量) as 库存 from 库存信息" + mis + "group by 编码");

    EXPECT_EQ(rowsOf(query, "select 记帐单号,品名,单价,数量,小计,采购员,备注 from 出入调明细查询 left join 商品信息 on "
                            "出入调明细查询.编码 = 商品信息.编码"),
              (QList<QStringList>{{"1", "红烧牛肉味油炸方便面五连包", "9", "20", "180", "赵建国", "首批"}}));
    EXPECT_EQ(rowsOf(query, "select 序号,品名,数量,金额,成本小计 from 销售明细查询,商品信息 where 销售明细查询.编码 = "
                            "商品信息.编码 order by 序号"),
              (QList<QStringList>{{"0001", "红烧牛肉味油炸方便面五连包", "2", "25", "18"},
                                  {"0002", "红烧牛肉味油炸方便面五连包", "1.5", "18.75", "13.5"}}));
    EXPECT_EQ(rowsOf(query, "select 数量小计,金额小计,成本小计,销售毛利,round(销售毛利率,2) from 销售汇总查询"),
              (QList<QStringList>{{"3.5", "43.75", "31.5", "12.25", "28"}}));
    EXPECT_EQ(rowsOf(query, "select 编码,库存量 from 库存数量汇总"), (QList<QStringList>{{"010001", "25.5"}}));
}
