/*
 * Builds and runs the statements that copy rows between a server's Mis and a till's, always naming
 * the other file through an in clause from inFile. Each master-data group maps, through tablesOf,
 * to its tables and the insert that refills each; sendGroup empties and refills them in the till
 * inside transactions, in the order sendOrder gives. Settled bills go the other way:
 * copySettledBills or copySettledBill insert lines and then headers on the server, and
 * markTransferred sets 结转 on the till afterwards. codeInStationFile turns the database layer's
 * finding about a foreign file into a message for the operator.
 */
#include "shared/schema/Exchange.h"

#include "platform/db/Error.h"
#include "platform/db/Files.h"


namespace exchange {

// The clause starts with a space so it can be appended straight after a table name: for D:\pos\Mis
// it gives " in 'D:\pos\Mis'". The path is quoted rather than bound, so an apostrophe would end
// the quote early; the check throws before any statement is built.
QString inFile(const QString &path)
{
    if (path.contains(QLatin1Char('\'')))
        throw db::badFileNameError(path);
    return QStringLiteral(" in '") + path + QStringLiteral("'");
}

namespace {

// Pairs a till table with the statement that refills it from the server's file; sendGroup deletes
// the table's rows first, so the insert always lands in an empty table.
struct TableCopy {
    const char *table;
    const char *insert; // "%1" stands for the in clause naming the server's file
};

// The tables of each group with the insert that refills them at the till, in the order they run.
std::vector<TableCopy> tablesOf(Group group)
{
    // Inserts without a column list (parameters, pay methods, categories, sites, operators, tiers,
    // receipt texts and the promotion tables' select *) depend on the till's table having exactly
    // the selected columns in that order; those that name columns leave the till's other columns
    // to their defaults.
    switch (group) {
    case Group::Parameters:
        return {{"系统参数信息", "insert into 系统参数信息 select 参数编码,参数说明,参数内容 from 系统参数信息%1"}};
    case Group::PayMethods:
        return {{"结算方式", "insert into 结算方式 select 编码,结算方式,统计类别 from 结算方式%1"},
                {"统计类别", "insert into 统计类别 select 统计类别,类别名称 from 统计类别%1"}};
    case Group::Categories:
        return {{"品种类别", "insert into 品种类别 select 编码,类别名称 from 品种类别%1"}};
    case Group::Goods:
        // The till's promotion columns start empty; the till fills them from the promotion tables.
        return {{"商品信息", "insert into 商品信息 (编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,"
                             "品种类别,供应商,促销类别,限购数量,促销单价,积分统计,库存统计,送货服务费率,称重商品) select "
                             "编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,品种类别,供应商,'',0,0,"
                             "积分统计,库存统计,送货服务费率,称重商品 from 商品信息%1"}};
    case Group::Sites:
        return {{"网络站点", "insert into 网络站点 select 编码,站点名称,站点信息,启用 from 网络站点%1"}};
    case Group::Operators:
        return {{"操作员表", "insert into 操作员表 select 操作员,姓名,密码,销售管理,收银管理,收银级别,收银报表,收银作废,"
                             "收银退款,收银变价,票据重印,调整日期 from 操作员表%1"},
                {"分级折扣", "insert into 分级折扣 select 操作员,折扣级别,消费金额,折扣限额 from 分级折扣%1"}};
    case Group::ReceiptTexts:
        return {{"页眉页脚", "insert into 页眉页脚 select 项目,说明 from 页眉页脚%1"}};
    case Group::Cards:
        return {{"一卡通信息", "insert into 一卡通信息 (卡号,密码,有效期,积分,优惠,优惠级别,备注) select 卡号,密码,有效期,"
                               "积分,优惠,优惠级别,备注 from 一卡通信息%1"}};
    case Group::PointsGifts:
        return {{"一卡通积分赠品信息", "insert into 一卡通积分赠品信息 (编码,赠品名称,累计购物,赠品单价,备注) select 编码,"
                                       "赠品名称,累计购物,赠品单价,备注 from 一卡通积分赠品信息%1"}};
    case Group::Promotions:
        return {{"促销时间表", "insert into 促销时间表 select * from 促销时间表%1"},
                {"特价促销商品信息", "insert into 特价促销商品信息 select * from 特价促销商品信息%1"},
                {"赠品促销商品信息", "insert into 赠品促销商品信息 select * from 赠品促销商品信息%1"},
                {"赠品促销赠品信息", "insert into 赠品促销赠品信息 select * from 赠品促销赠品信息%1"},
                {"帐单促销赠品信息", "insert into 帐单促销赠品信息 select * from 帐单促销赠品信息%1"}};
    case Group::Customers:
        return {{"客户帐卡", "insert into 客户帐卡 (外码,帐号,客户名称,帐号封锁,客户级别) select 外码,帐号,客户名称,帐号封锁,"
                             "客户级别 from 客户帐卡%1"}};
    }
    // Reached only for a value outside the enumerators; the empty list makes sendGroup do nothing
    // and groupTables return nothing.
    return {};
}

// The statements of the server's copy of a till's settled bills: the branch code, the till's site
// code and the date are bound.
const char *const CopyLines =
    "insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
    "销售类别,操作员,库存统计,帐单预结,仓库编码) select ?,记帐日期,记帐时间,?,序号,编码,成本,单价,优惠价,数量,小计,"
    "优惠小计,成本小计,销售类别,操作员,库存统计,帐单预结,仓库编码 from 帐单库%1 where 记帐日期=? and 结帐=True and "
    "结转=False";
// The three ? bind in order to branch code, site code (written to POS_ID) and date, matching the
// Params both copy functions build; only till rows settled (结帐) and not yet transferred (结转) are
// taken, so a bill already marked is not copied again by these statements.
const char *const CopyHeaders =
    "insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,分担金额,"
    "营业外收入,结算方式,统计类别,操作员,帐单预结) select ?,记帐日期,记帐时间,?,序号,会员单位,一卡通,优惠级别,合计,折扣,"
    "实收,分担金额,营业外收入,结算方式,统计类别,操作员,帐单预结 from 帐单头库%1 where 记帐日期=? and 结帐=True and "
    "结转=False";

} // namespace

// readAsData's empty result means the file carries only plain data, giving an empty message;
// otherwise the kind chooses the text, and a Definition named like the table itself means the
// table is defined differently, rather than carrying an extra definition.
QString codeInStationFile(db::Database &d, const db::ForeignFile &file, const QStringList &tables, const db::Database &layout)
{
    const std::optional<db::ForeignCode> code = d.readAsData(file, tables, layout);
    if (!code)
        return {};
    switch (code->kind) {
    case db::ForeignCode::Kind::View:
        return QStringLiteral("[%1]是视图，不是数据表").arg(code->table);
    case db::ForeignCode::Kind::Trigger:
        return QStringLiteral("数据表[%1]带有触发器[%2]").arg(code->table, code->name);
    case db::ForeignCode::Kind::Index:
        return QStringLiteral("数据表[%1]带有索引[%2]").arg(code->table, code->name);
    case db::ForeignCode::Kind::Definition:
        break;
    }
    if (code->name == code->table)
        return QStringLiteral("数据表[%1]的定义不是本系统的").arg(code->table);
    return QStringLiteral("数据表[%1]带有本系统没有的定义[%2]").arg(code->table, code->name);
}

// The bill and log tables come first, then every group's tables in send order, so a group of two
// or five tables adds all of them.
QStringList tillTables()
{
    QStringList tables = {QStringLiteral("帐单头库"), QStringLiteral("帐单库"), QStringLiteral("操作日志")};
    for (Group group : sendOrder())
        tables << groupTables(group);
    return tables;
}

const std::vector<Group> &sendOrder()
{
    // Built once, on the first call. The order differs from the enumerators' numbering: Goods,
    // numbered 3, is sent ninth, after Cards and PointsGifts.
    static const std::vector<Group> order = {Group::Parameters,  Group::PayMethods, Group::Categories,
                                             Group::Sites,       Group::Operators,  Group::ReceiptTexts,
                                             Group::Cards,       Group::PointsGifts, Group::Goods,
                                             Group::Promotions,  Group::Customers};
    return order;
}

QStringList groupTables(Group group)
{
    QStringList tables;
    for (const TableCopy &copy : tablesOf(group))
        tables << QString::fromUtf8(copy.table);
    return tables;
}

void sendGroup(db::Database &till, const QString &serverMis, Group group, const TablesCheck &check)
{
    // Built first, so a path with an apostrophe throws before any transaction is opened or any row
    // deleted.
    const QString from = inFile(serverMis);
    // The operator pair goes together: a till must never hold operators without their tiers. The
    // till's file alone is write-locked: the server's is only read.
    const bool together = group == Group::Operators;
    std::optional<db::Transaction> pair;
    if (together) {
        // For the operator pair the check runs once, with both table names, inside the one shared
        // transaction.
        pair.emplace(till, db::TransactionLocks::OwnFile);
        if (check)
            check(groupTables(group));
    }
    for (const TableCopy &copy : tablesOf(group)) {
        std::optional<db::Transaction> one;
        if (!together) {
            // Every other table gets a transaction of its own: in PayMethods, 结算方式 is committed
            // before 统计类别 is replaced, so a failure on the second leaves the first already
            // refilled.
            one.emplace(till, db::TransactionLocks::OwnFile);
            if (check)
                check({QString::fromUtf8(copy.table)});
        }
        // Delete and insert share a transaction: if the insert throws, the commit below is skipped
        // and the delete is not committed.
        till.execute(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(copy.table)));
        till.execute(QString::fromUtf8(copy.insert).arg(from));
        if (one)
            one->commit();
    }
    if (pair)
        pair->commit();
}

int copySettledBills(db::Database &server, const QString &stationMis, const BillCopy &copy)
{
    const QString from = inFile(stationMis);
    const db::Params values{copy.branchCode, copy.siteCode, copy.businessDate};
    // Lines go first, then headers, both in this one transaction; only the header count is
    // returned, and the line count from the first execute is dropped.
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    server.execute(QString::fromUtf8(CopyLines).arg(from), values);
    const int headers = server.execute(QString::fromUtf8(CopyHeaders).arg(from), values);
    t.commit();
    return headers;
}

BillCopyResult copySettledBill(db::Database &server, const QString &stationMis, const BillCopy &copy,
                               const QString &number)
{
    const QString from = inFile(stationMis);
    const QString oneBill = QStringLiteral(" and 序号=?");
    // number is the fourth parameter, binding to the 序号=? appended to each copy statement.
    const db::Params values{copy.branchCode, copy.siteCode, copy.businessDate, number};
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    // The header decides whether the bill is on the server. Parameters here follow this where
    // clause's order, date before site code, unlike the copy statements; nothing has been written
    // yet when this returns AlreadyThere.
    const bool there = server
                           .scalar(QStringLiteral("select count(*) from 帐单头库 where 分店编码=? and 记帐日期=? and "
                                                  "POS_ID=? and 序号=?"),
                                   {copy.branchCode, copy.businessDate, copy.siteCode, number})
                           .toInt() > 0;
    if (there)
        return BillCopyResult::AlreadyThere;
    server.execute(QString::fromUtf8(CopyLines).arg(from) + oneBill, values);
    try {
        // If this throws DuplicateKey, the lines inserted just above belong to this transaction,
        // which is left uncommitted on that return.
        server.execute(QString::fromUtf8(CopyHeaders).arg(from) + oneBill, values);
    } catch (const db::Error &e) {
        // Another writer put the header there since the test above: its lines came with it.
        if (e.number() != db::jet::DuplicateKey)
            throw;
        return BillCopyResult::AlreadyThere;
    }
    t.commit();
    return BillCopyResult::Copied;
}

void markTransferred(db::Database &station, const QString &businessDate, const QString &number)
{
    // Lines first, then headers, with no transaction of its own; the 结转=False filter means a
    // repeated call changes nothing more.
    for (const char *table : {"帐单库", "帐单头库"})
        station.execute(QStringLiteral("update %1 set 结转=True where 记帐日期=? and 序号=? and 结帐=True and 结转=False")
                            .arg(QString::fromUtf8(table)),
                        {businessDate, number});
}

void markTransferred(db::Database &station, const QString &businessDate)
{
    for (const char *table : {"帐单库", "帐单头库"})
        station.execute(QStringLiteral("update %1 set 结转=True where 记帐日期=? and 结帐=True and 结转=False")
                            .arg(QString::fromUtf8(table)),
                        {businessDate});
}

} // namespace exchange
