#include "management/reports/core/SalesStatistics.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Schema.h"

#include <map>

namespace reports {

using db::Currency;

namespace {

// An amount as a box shows it: rounded to cents.
Currency cents(Currency amount) { return Currency::parse(amount.toFixed(2)).value_or(Currency()); }

// The kind of a 统计类别 text "1" to "6" from 0 to 5; -1 for any other.
int kindIndex(const QString &kind)
{
    const QString k = kind.trimmed();
    return k.size() == 1 && k[0] >= QLatin1Char('1') && k[0] <= QLatin1Char('6') ? k[0].unicode() - '1' : -1;
}

// The column ending in 1, or the sum of those ending in 1 and 2: "(人民币1+人民币2)".
QString counted(const char *column, bool presettled)
{
    const QString c = QString::fromUtf8(column);
    return presettled ? QLatin1Char('(') + c + QStringLiteral("1+") + c + QStringLiteral("2)") : QLatin1Char('(') + c + QStringLiteral("1)");
}

const char *const Kinds[] = {"人民币", "储值卡", "充值卡", "信用卡", "支票", "会员签单"};

// The hour a bill's 记帐时间 falls in: hour h holds the stamps after (h-1):00 up to h:00, compared
// as text as the column compares them; 00:00, anything before it, anything after 24:00 and no stamp
// at all fall in no hour (0).
QString hourOfStamp()
{
    QString hour = QStringLiteral("case when 记帐时间 <= '00:00' then 0");
    for (int h = 1; h <= 24; ++h)
        hour += QStringLiteral(" when 记帐时间 <= '%1:00' then %2").arg(h, 2, 10, QLatin1Char('0')).arg(h);
    return hour + QStringLiteral(" else 0 end");
}

// The sums of a grouped statement by the group's number (hour or month) in its first column.
struct Sums {
    db::Value first;
    db::Value second;
};

void dayChart(db::Database &mis, const ChartQuery &q)
{
    BillCriteria c;
    c.begin = q.begin;
    c.end = q.end;
    c.shop = q.shop;
    c.till = q.till;
    c.hidePresettled = !q.presettled;
    const Condition bills = billCondition(c);
    // One statement per table sums every hour at once: the same sums as one statement per hour.
    const QString hour = hourOfStamp();
    std::map<int, Sums> takings;
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select %1,sum(实收),sum(分担金额) from 帐单头库 %2 group by %1")
                                                  .arg(hour, bills.text()),
                                              bills.params(), db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        takings[int(rs.value(0).toInt())] = {rs.value(1), rs.value(2)};
    std::map<int, db::Value> costs;
    if (q.withCost)
        for (db::Recordset rs = mis.openRecordset(
                 QStringLiteral("select %1,sum(成本小计) from 帐单库 %2 group by %1").arg(hour, bills.text()), bills.params(),
                 db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            costs[int(rs.value(0).toInt())] = rs.value(1);

    for (int h = 1; h <= 24; ++h) {
        // An hour whose 实收 or 分担金额 sums to nothing has no revenue.
        const auto t = takings.find(h);
        const Currency revenue = t == takings.end() || t->second.first.isNull() || t->second.second.isNull()
                                     ? Currency()
                                     : t->second.first.toCurrency() + t->second.second.toCurrency();
        if (q.withCost) {
            const auto c = costs.find(h);
            const Currency cost = c == costs.end() ? Currency() : c->second.toCurrency();
            mis.execute(QStringLiteral("update 日销售统计表 set 销售收入 = ?,销售成本 = ? where 统计时间 = ?"), {revenue, cost, h});
        } else {
            mis.execute(QStringLiteral("update 日销售统计表 set 销售收入 = ? where 统计时间 = ?"), {revenue, h});
        }
    }
    if (q.withCost)
        mis.execute(QStringLiteral("update 日销售统计表 set 销售毛利 = 销售收入 - 销售成本"));
}

void yearChart(db::Database &mis, const ChartQuery &q)
{
    // The months of the year are the dates whose first seven characters read "<year>-01" to
    // "<year>-12"; one statement sums them all (the range only narrows the rows read).
    Condition months;
    months.add(QStringLiteral("where 记帐日期 >= ?"), q.year + QStringLiteral("-01"))
        .add(QStringLiteral(" and 记帐日期 < ?"), q.year + QStringLiteral("-13"));
    if (q.shop.index > 0)
        months.add(QStringLiteral(" and 分店编码 = ?"), listCode(q.shop, 4));
    std::map<QString, Sums> sums;
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select left(记帐日期,7),sum%1,sum%2 from 统计类别总表 %3 "
                                                             "group by left(记帐日期,7)")
                                                  .arg(counted("合计", q.presettled), counted("成本", q.presettled), months.text()),
                                              months.params(), db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        sums[rs.value(0).toString()] = {rs.value(1), rs.value(2)};
    for (int m = 1; m <= 12; ++m) {
        const auto s = sums.find(QStringLiteral("%1-%2").arg(q.year).arg(m, 2, 10, QLatin1Char('0')));
        const Currency revenue = s == sums.end() ? Currency() : s->second.first.toCurrency();
        if (q.withCost) {
            const Currency cost = s == sums.end() ? Currency() : s->second.second.toCurrency();
            mis.execute(QStringLiteral("update 年销售统计表 set 销售收入 = ?,销售成本 = ? where 统计时间 = ?"), {revenue, cost, m});
        } else {
            mis.execute(QStringLiteral("update 年销售统计表 set 销售收入 = ? where 统计时间 = ?"), {revenue, m});
        }
    }
    if (q.withCost)
        mis.execute(QStringLiteral("update 年销售统计表 set 销售毛利 = 销售收入 - 销售成本"));
}

} // namespace

KindAmounts liveIncome(db::Database &mis, const Condition &bills)
{
    schema::createIncomeQueryTable(mis);
    mis.execute(QStringLiteral("insert into 临时收入查询1 (统计类别,小计,分担) select 统计类别,sum(实收),sum(分担金额) "
                               "from 帐单头库 %1 group by 统计类别")
                    .arg(bills.text()),
                bills.params());
    KindAmounts amounts;
    for (db::Recordset rs = mis.openRecordset(
             QStringLiteral("select 统计类别.统计类别,iif(isnull(小计),0,小计) as 合计 from 临时收入查询1 right join 统计类别 "
                            "on 临时收入查询1.统计类别=统计类别.统计类别"),
             {}, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        if (const int kind = kindIndex(rs.value(0).toString()); kind >= 0)
            amounts.kinds[size_t(kind)] = cents(rs.value(1).toCurrency());
    // The cash parts of every bill of the six kinds count as cash, whatever kind the bill is of.
    const db::Value shared = mis.scalar(QStringLiteral("select sum(分担) from 临时收入查询1 inner join 统计类别 "
                                                       "on 临时收入查询1.统计类别=统计类别.统计类别"));
    if (!shared.isNull())
        amounts.kinds[0] = cents(amounts.kinds[0] + shared.toCurrency());
    for (const Currency &kind : amounts.kinds)
        amounts.total += kind;
    return amounts;
}

KindAmounts postedIncome(db::Database &mis, const Condition &days, bool presettled)
{
    QStringList sums;
    for (const char *kind : Kinds)
        sums << QStringLiteral("sum") + counted(kind, presettled);
    sums << QStringLiteral("sum") + counted("合计", presettled);
    db::Recordset rs = mis.openRecordset(QStringLiteral("select %1 from 统计类别总表 %2").arg(sums.join(QLatin1Char(',')), days.text()),
                                         days.params(), db::RecordsetType::Snapshot);
    KindAmounts amounts;
    for (size_t k = 0; k < amounts.kinds.size(); ++k)
        amounts.kinds[k] = rs.value(int(k)).toCurrency();
    amounts.total = rs.value(int(amounts.kinds.size())).toCurrency();
    return amounts;
}

Currency postedCost(db::Database &mis, const Condition &days, bool presettled)
{
    return mis.scalar(QStringLiteral("select sum%1 from 成本统计总表 %2").arg(counted("成本", presettled), days.text()), days.params())
        .toCurrency();
}

QString incomeDetailSelect(bool presettled)
{
    QString select = QStringLiteral("select 记帐日期");
    for (const char *kind : Kinds)
        select += QStringLiteral(",%1 as %2").arg(counted(kind, presettled), QString::fromUtf8(kind));
    return select + QStringLiteral(",%1 as 合计,星期 from 统计类别总表 ").arg(counted("合计", presettled));
}

QString costDetailSelect(bool presettled)
{
    return QStringLiteral("select 分店编码,记帐日期,品种类别,iif(isnull(类别名称),'',类别名称) as 类别,%1 as 成本 "
                          "from 成本统计总表 left join 品种类别 on 成本统计总表.品种类别=品种类别.编码 ")
        .arg(counted("成本", presettled));
}

db::Recordset chartRows(db::Database &mis, const ChartQuery &q)
{
    if (q.period == ChartQuery::Month) {
        QString select = QStringLiteral("select 记帐日期,%1 as 合计").arg(counted("合计", q.presettled));
        if (q.withCost)
            select += QStringLiteral(",%1 as 成本,%2 as 毛利").arg(counted("成本", q.presettled), counted("毛利", q.presettled));
        Condition days;
        days.add(QStringLiteral("where left(记帐日期,7) = ?"), q.year + QLatin1Char('-') + q.month);
        if (q.shop.index > 0)
            days.add(QStringLiteral(" and 分店编码 = ?"), listCode(q.shop, 4));
        return mis.openRecordset(select + QStringLiteral(" from 统计类别总表 ") + days.text() + QStringLiteral(" order by 记帐日期"),
                                 days.params(), db::RecordsetType::Snapshot);
    }
    // The rows are written and read back under one lock of the file: another user's run waits.
    db::Transaction t(mis);
    if (q.period == ChartQuery::Day)
        dayChart(mis, q);
    else
        yearChart(mis, q);
    db::Recordset rows = mis.openRecordset(
        q.period == ChartQuery::Day ? QStringLiteral("select * from 日销售统计表 order by 统计时间")
                                    : QStringLiteral("select * from 年销售统计表 order by 统计时间"),
        {}, db::RecordsetType::Snapshot);
    t.commit();
    return rows;
}

} // namespace reports
