// The tables of each file kind, their column orders (positional copies rely on them), their
// declared types, widths and keys.
#include "SchemaFixture.h"

#include "shared/schema/OperatorRights.h"

#include "platform/db/Error.h"

using schema::FileKind;

namespace {

// One list serves the till's Mis and Misb, so the positional Misb copy in CopyTest finds the same
// order in both files.
const QStringList stationBillHeader = {"记帐日期", "记帐时间", "序号", "会员单位", "一卡通", "优惠级别",
                                       "合计", "折扣", "实收", "分担金额", "营业外收入", "结算方式",
                                       "统计类别", "操作员", "帐单预结", "结帐", "结转"};
// As with the header, both files must keep exactly this order for select * copies between them.
const QStringList stationBillLine = {"记帐日期", "记帐时间", "序号", "编码", "成本", "单价", "单价2", "单价3", "单价4",
                                     "优惠价", "数量", "小计", "优惠小计", "成本小计", "销售类别", "销售类别2", "操作员",
                                     "库存统计", "积分统计", "称重商品", "送货服务费率", "限购数量", "仓库编码", "结帐",
                                     "帐单预结", "结转"};

// One expected column order for a table in one kind of file.
struct Layout {
    FileKind kind;
    const char *table;
    QStringList columns;
};

// The column orders that copies without a column list and inserts by position depend on.
const Layout positionalLayouts[] = {
    {FileKind::StationMis, "系统参数信息", {"参数编码", "参数说明", "参数内容"}},
    {FileKind::ServerMis, "系统参数信息", {"参数编码", "参数说明", "参数内容"}},
    {FileKind::StationMis, "结算方式", {"编码", "结算方式", "统计类别"}},
    {FileKind::StationMis, "统计类别", {"统计类别", "类别名称"}},
    {FileKind::StationMis, "品种类别", {"编码", "类别名称"}},
    {FileKind::StationMis, "网络站点", {"编码", "站点名称", "站点信息", "启用"}},
    {FileKind::StationMis,
     "操作员表",
     {"操作员", "姓名", "密码", "销售管理", "收银管理", "收银级别", "收银报表", "收银作废", "收银退款", "收银变价",
      "票据重印", "调整日期"}},
    {FileKind::StationMis, "分级折扣", {"操作员", "折扣级别", "消费金额", "折扣限额"}},
    {FileKind::StationMis, "页眉页脚", {"项目", "说明"}},
    {FileKind::StationMis,
     "商品信息",
     {"编码", "条码", "助记码", "品名", "规格", "单位", "折合数量", "成本", "单价1", "单价2", "单价3", "单价4", "品种类别",
      "供应商", "促销类别", "限购数量", "促销单价", "积分统计", "库存统计", "送货服务费率", "称重商品"}},
    {FileKind::ServerMis,
     "帐单头库",
     {"分店编码", "记帐日期", "记帐时间", "POS_ID", "序号", "会员单位", "一卡通", "优惠级别", "合计", "折扣", "实收",
      "分担金额", "营业外收入", "结算方式", "统计类别", "操作员", "帐单预结"}},
    {FileKind::ServerMis,
     "统计类别总表",
     {"分店编码", "记帐日期", "人民币1", "人民币2", "储值卡1", "储值卡2", "充值卡1", "充值卡2", "信用卡1", "信用卡2",
      "支票1", "支票2", "会员签单1", "会员签单2", "合计1", "合计2", "成本1", "成本2", "毛利1", "毛利2", "星期"}},
    {FileKind::ServerMis, "成本统计总表", {"分店编码", "记帐日期", "品种类别", "成本1", "成本2"}},
    {FileKind::StationMis, "帐单头库", stationBillHeader},
    {FileKind::Misb, "帐单头库", stationBillHeader},
    {FileKind::StationMis, "帐单库", stationBillLine},
    {FileKind::Misb, "帐单库", stationBillLine},
};

// The tables every reader and writer names, per file.
const std::pair<FileKind, QStringList> namedTables[] = {
    {FileKind::ServerMis,
     {"Serial",       "系统参数信息", "网络站点",     "网络使用状态",   "收银日期信息",     "页眉页脚",
      "商品信息",     "品种类别",     "收发类别",     "结算方式",       "统计类别",         "仓库信息",
      "分店信息",     "供应商信息",   "供应商类别",   "客户帐卡",       "分级折扣",         "助记码信息",
      "操作日志",     "操作员表",     "帐单头库",     "帐单库",         "库存信息",         "库存管理",
      "入库单表头",   "入库单明细",   "出库单表头",   "出库单明细",     "调拨单表头",       "调拨单明细",
      "商品缺货附表", "统计类别总表", "成本统计总表", "优惠信息",       "一卡通信息",       "一卡通充值信息",
      "一卡通购物信息", "一卡通积分信息", "一卡通积分赠品信息", "促销时间表", "特价促销商品信息",
      "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息", "日销售统计表", "年销售统计表"}},
    {FileKind::StationMis,
     {"Serial",         "条码设备",       "电子计价称",       "打印机设置",       "系统参数信息",     "结算方式",
      "统计类别",       "品种类别",       "网络站点",         "操作员表",         "分级折扣",         "页眉页脚",
      "商品信息",       "一卡通信息",     "一卡通积分赠品信息", "客户帐卡",       "优惠卡信息",       "帐单头库",
      "帐单库",         "操作日志",       "一卡通积分信息",   "网络使用状态",     "收银日期信息",     "促销时间表",
      "特价促销商品信息", "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息"}},
    {FileKind::Misb, {"帐单头库", "帐单库"}},
    {FileKind::Query, {"商品信息", "出入调明细查询", "销售汇总查询", "销售明细查询", "库存数量汇总"}},
    {FileKind::His, {"助记码信息"}},
    {FileKind::Config, {"网络站点", "条码设备"}},
    {FileKind::ScaleGoods, {"商品信息"}},
};

// Each test opens at most one file per kind and only creates the kinds it touches.
class Layouts : public SchemaFixture {
protected:
    // Creates the file for a kind on first use, named kind plus the kind's number, and returns the
    // same handle afterwards.
    db::Database &file(FileKind kind)
    {
        auto &slot = files_[int(kind)];
        if (!slot.isOpen())
            slot = create(kind, QString("kind%1").arg(int(kind)));
        return slot;
    }

    // Indexed by int(kind), so every kind used here must convert to a value from 0 to 6.
    db::Database files_[7];
};

} // namespace

TEST_F(Layouts, PositionalTablesKeepTheirColumnOrder)
{
    for (const Layout &l : positionalLayouts) {
        SCOPED_TRACE(QString("%1 in %2").arg(l.table, schema::fileName(l.kind)).toStdString());
        // Compares the full ordered list, so an added, dropped or moved column fails.
        EXPECT_EQ(columnsOf(file(l.kind), l.table), l.columns);
    }
    // The server's bill lines: the 19 columns that the copies to the server fill come first.
    const QStringList lines = columnsOf(file(FileKind::ServerMis), "帐单库");
    // These 19 are the columns, in order, that the row-by-row collection in CopyTest names when it
    // inserts lines.
    EXPECT_EQ(lines.mid(0, 19),
              (QStringList{"分店编码", "记帐日期", "记帐时间", "POS_ID", "序号", "编码", "成本", "单价", "优惠价", "数量",
                           "小计", "优惠小计", "成本小计", "销售类别", "操作员", "库存统计", "库存记帐", "帐单预结",
                           "仓库编码"}));
    // These further columns are only required to exist, at any position after the first 19.
    for (const char *more : {"积分统计", "记帐", "销售类别2"})
        EXPECT_TRUE(lines.contains(more)) << more;
}

TEST_F(Layouts, TablesCopiedWholeHaveTheServersLayoutAtTheTill)
{
    for (const char *table : {"促销时间表", "特价促销商品信息", "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息",
                              "操作日志", "一卡通积分信息", "一卡通积分赠品信息", "页眉页脚", "分级折扣", "结算方式"}) {
        SCOPED_TRACE(table);
        // These tables are copied with select * between the server and the till, so their column
        // lists must be equal, order included.
        EXPECT_EQ(columnsOf(file(FileKind::StationMis), table), columnsOf(file(FileKind::ServerMis), table));
    }
}

TEST_F(Layouts, EveryFileHoldsTheTablesItsReadersName)
{
    for (const auto &[kind, tables] : namedTables) {
        db::Database &db = file(kind);
        for (const QString &t : tables)
            EXPECT_TRUE(db.tableExists(t)) << t.toStdString() << " in " << schema::fileName(kind).toStdString();
    }
    // The shop floor's codes, the till-only tables and the device rows stay where they belong.
    EXPECT_FALSE(file(FileKind::ServerMis).tableExists("优惠卡信息"));
    EXPECT_FALSE(file(FileKind::ServerMis).tableExists("打印机设置"));
    EXPECT_FALSE(file(FileKind::StationMis).tableExists("统计类别总表"));
}

TEST_F(Layouts, TheTillReadsItsGiftsThroughTwoSavedQueries)
{
    db::Database &station = file(FileKind::StationMis);
    station.execute("insert into 赠品促销赠品信息 (促销时间,购买商品,编码,品名,成本,单价1,单价2,单价3,单价4,赠送数量) "
                    "values ('1','010001','030005','香皂',2.8,4.5,4.4,4.3,4.0,1)");
    station.execute("insert into 帐单促销赠品信息 (促销时间,编码,品名,成本,单价1,单价2,单价3,单价4,赠送数量) "
                    "values ('2','030003','毛巾',8,12.8,12.5,12,11.5,2)");
    // The saved queries return what was stored in the two gift tables. 单价4 of 4.0 reads back as
    // "4".
    EXPECT_EQ(rowsOf(station, "select 促销时间,购买商品,编码,成本,单价1,单价2,单价3,单价4,赠送数量 from 赠品促销赠品库"),
              (QList<QStringList>{{"1", "010001", "030005", "2.8", "4.5", "4.4", "4.3", "4", "1"}}));
    EXPECT_EQ(rowsOf(station, "select 促销时间,编码,成本,单价1,单价2,单价3,单价4,赠送数量 from 帐单促销赠品库"),
              (QList<QStringList>{{"2", "030003", "8", "12.8", "12.5", "12", "11.5", "2"}}));
}

TEST_F(Layouts, ColumnsDeclareTheTypesTheirValuesNeed)
{
    struct Case {
        FileKind kind;
        const char *table;
        const char *column;
        db::ColumnType type;
        int width;
    };
    // Width is 0 for the non-text types and the declared size for Text.
    const Case cases[] = {
        {FileKind::ServerMis, "帐单库", "数量", db::ColumnType::Currency, 0},
        {FileKind::ServerMis, "帐单头库", "实收", db::ColumnType::Currency, 0},
        {FileKind::ServerMis, "统计类别总表", "毛利2", db::ColumnType::Currency, 0},
        {FileKind::ServerMis, "一卡通信息", "储值余额", db::ColumnType::Currency, 0},
        {FileKind::ServerMis, "商品信息", "折合数量", db::ColumnType::Double, 0},
        {FileKind::ServerMis, "操作员表", "查询/打印", db::ColumnType::YesNo, 0},
        {FileKind::ServerMis, "网络站点", "编码", db::ColumnType::Text, 2},
        {FileKind::ServerMis, "页眉页脚", "说明", db::ColumnType::Text, 36},
        {FileKind::ServerMis, "统计类别总表", "星期", db::ColumnType::Text, 2},
        {FileKind::ServerMis, "入库单表头", "记帐单号", db::ColumnType::Long, 0},
        {FileKind::StationMis, "打印机设置", "打印纸", db::ColumnType::Integer, 0},
        {FileKind::StationMis, "商品信息", "促销单价", db::ColumnType::Currency, 0},
        {FileKind::Config, "条码设备", "回车换行", db::ColumnType::YesNo, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1.%2").arg(c.table, c.column).toStdString());
        bool found = false;
        for (const db::ColumnInfo &info : file(c.kind).columns(c.table))
            if (info.name == c.column) {
                found = true;
                EXPECT_EQ(info.type, c.type);
                EXPECT_EQ(info.width, c.width);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(Layouts, TextWiderThanItsColumnIsRefusedWithJetsNumber)
{
    db::Database &server = file(FileKind::ServerMis);
    // The character is double-byte, so 18 of them fill exactly the 36 columns of 说明.
    const QString fits = QString(18, QChar(0x5B57));  // 18 double-byte characters: 36 columns
    const QString tooWide = fits + "x";               // 37 columns
    server.execute("update 页眉页脚 set 说明 = ? where 项目 = '页眉1'", {fits});
    try {
        server.execute("update 页眉页脚 set 说明 = ? where 项目 = '页眉2'", {tooWide});
        FAIL() << "a 37-column text went into a 36-column column";
    } catch (const db::Error &e) {
        // The failing update is refused with Jet's field-too-small number, not some other error.
        EXPECT_EQ(e.number(), db::jet::FieldTooSmall);
    }
    db::Recordset rs = server.openRecordset("select * from 操作员表");
    rs.edit();
    rs.setValue("姓名", "欧阳小明明"); // 10 columns into 8
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the error number and rethrows, so EXPECT_THROW still sees
                // db::Error.
                rs.update();
            } catch (const db::Error &e) {
                EXPECT_EQ(e.number(), db::jet::FieldTooSmall);
                throw;
            }
        },
        db::Error);
    // 页眉1 holds the fitting text, and 页眉2 is still empty because the refused update changed
    // nothing.
    EXPECT_EQ(rowsOf(server, "select 说明 from 页眉页脚 where 项目 in ('页眉1','页眉2') order by 项目"),
              (QList<QStringList>{{fits}, {""}}));
}

TEST_F(Layouts, AStockBillNumberIsGivenOncePerDate)
{
    db::Database &server = file(FileKind::ServerMis);
    const QString insert = "insert into %1 (记帐日期,记帐单号,制单) values (?,?,'1001')";
    for (const char *table : {"入库单表头", "出库单表头", "调拨单表头"}) {
        SCOPED_TRACE(table);
        // The same bill number on two different dates is accepted, so the key covers both date and
        // number.
        server.execute(insert.arg(table), {"2024-05-06", 4});
        server.execute(insert.arg(table), {"2024-05-07", 4});
        try {
            // A repeat of date and number must raise DuplicateKey in each of the three header
            // tables.
            server.execute(insert.arg(table), {"2024-05-06", 4});
            ADD_FAILURE() << "a second bill 4 of the same date was stored";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.number(), db::jet::DuplicateKey);
        }
        // Exactly the two accepted rows remain, and neither has 记帐 set.
        EXPECT_EQ(rowsOf(server, QString("select 记帐 from %1").arg(table)), (QList<QStringList>{{""}, {""}}));
    }
}
