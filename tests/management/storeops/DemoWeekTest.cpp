// The demo shop as shopdb lays it out: its week of sales closed day by day through the daily
// posting, so that the statistics, the stock status and the report disk have the week on the
// first start, and the shop stands on its business date as a fresh layout does.
#include "management/storeops/batch/ReportDisk.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "tools/shopdb/DemoWeek.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr const char *Today = "2024-05-06";

QStringList column(db::Database &mis, const QString &sql, const db::Params &params = {})
{
    QStringList values;
    for (db::Recordset rs = mis.openRecordset(sql, params, db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
        values << rs.value(0).toString();
    return values;
}

TEST(DemoWeek, EveryDayIsPostedAndTheShopStandsOnItsBusinessDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    schema::ShopOptions options;
    options.folder = dir.filePath(QStringLiteral("demo"));
    options.tills = 2;
    options.demo = true;
    options.businessDate = QString::fromLatin1(Today);
    const schema::ShopFolders folders = schema::layOutShop(options);
    demoshop::postDemoWeek(folders, options.tills);

    db::Database mis = db::Database::open(folders.data + QStringLiteral("/Mis"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString(), Today);
    EXPECT_EQ(column(mis, QStringLiteral("select 记帐日期 from 收银日期信息 order by 编码")), (QStringList{Today, Today}));

    // Each day of the week has its income, equal to its bills, and its cost per category.
    QStringList week;
    for (int back = 7; back >= 1; --back)
        week << QDate::fromString(QString::fromLatin1(Today), Qt::ISODate).addDays(-back).toString(Qt::ISODate);
    EXPECT_EQ(column(mis, QStringLiteral("select 记帐日期 from 统计类别总表 order by 记帐日期")), week);
    EXPECT_EQ(column(mis, QStringLiteral("select distinct 记帐日期 from 成本统计总表 order by 记帐日期")), week);
    EXPECT_EQ(column(mis, QStringLiteral("select 记帐日期 from 统计类别总表 s where round(合计1+合计2, 2) <> "
                                         "(select round(sum(实收), 2) from 帐单头库 b where b.记帐日期 = s.记帐日期)")),
              QStringList());
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 帐单库 where 库存记帐 = False")).toInt(), 0);
    // Every line is sold at its list price, by the piece or by the pack, as the till marks it.
    EXPECT_EQ(column(mis, QStringLiteral("select distinct b.销售类别 || case when g.折合数量 > 1 then ' pack' else ' piece' end "
                                         "from 帐单库 b join 商品信息 g on g.编码 = b.编码 order by 1")),
              (QStringList{"整 pack", "零 piece"}));
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 帐单库 where 优惠价 <> 单价")).toInt(), 0);

    // The stock status follows the stock of every warehouse: two goods to buy, one overstocked,
    // and the customer's account carries its charged bill.
    EXPECT_EQ(column(mis, QStringLiteral("select 编码 || ' ' || 库存状态 from 库存管理 where 库存状态 <> '' order by 编码")),
              (QStringList{"010004 需购", "030002 需购", "040002 超储"}));
    EXPECT_EQ(column(mis, QStringLiteral("select 编码 from 库存管理 m where 库存量 <> "
                                         "(select sum(库存量) from 库存信息 i where i.编码 = m.编码)")),
              QStringList());
    EXPECT_GE(mis.scalar(QStringLiteral("select min(库存量) from 库存信息")).toDouble(), 0.0) << "no stock sold below zero";
    EXPECT_EQ(mis.scalar(QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号 = '000001'")).toCurrency(),
              mis.scalar(QStringLiteral("select sum(实收) from 帐单头库 where 统计类别 = '6'")).toCurrency());
    EXPECT_GT(mis.scalar(QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号 = '000001'")).toCurrency(), db::Currency(0));
    mis.close();

    // The day before the business date is whole: its report disk can be built.
    EXPECT_EQ(storeops::buildReportDisk(folders.data + QStringLiteral("/Mis"), QStringLiteral("0001"), week.last(),
                                        dir.filePath(storeops::reportDiskName(week.last()))),
              storeops::DiskBuild::Built);
}

} // namespace
