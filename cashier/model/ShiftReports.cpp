/*
 * Builds the shift report's work tables from the bills of one business date and turns them into
 * 32-column slip lines. buildShiftStatistics fills the tables in a fixed order, because each table
 * is made from the ones before it: 交班审核1, then 交班审核, then 收入日报11 and 收入日报1; separately 收入日报21 and
 * 收入日报2 from the bill lines; and last 收入日报3 from 交班审核. shiftAuditSlip and incomeSlip only read
 * those tables, so they must run after buildShiftStatistics on the same connection. A Filter made
 * by billsOf carries the date, and the operator when one is named, into every query that reads
 * bills.
 */
#include "cashier/model/ShiftReports.h"

#include "cashier/model/ReceiptTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/Amounts.h"
#include "shared/TextWidth.h"
#include "shared/schema/Schema.h"

namespace till {
namespace {

// The width of every slip line: rule() draws it, and head() centres the shop's name in it.
constexpr int SlipWidth = 32;

// The bills of the date, and of the operator when one is named. The code travels as a value.
struct Filter {
    QString sql;
    db::Params params;
};

// Returns a condition that starts with a blank and has no leading "where" or "and", so callers
// append it after either word. The date is always the first parameter, which changeOntoCards
// relies on. Example: ("帐单头库", "2003-05-20", "07") gives " 帐单头库.记帐日期=? and 帐单头库.操作员=?" with the
// parameters {"2003-05-20", "07"}.
Filter billsOf(const QString &table, const QString &date, const QString &operatorCode)
{
    Filter f{QStringLiteral(" %1.记帐日期=?").arg(table), {date}};
    if (!operatorCode.isEmpty()) {
        f.sql += QStringLiteral(" and %1.操作员=?").arg(table);
        f.params.push_back(operatorCode);
    }
    return f;
}

// The progress callback is optional; a box of -1 ticks no progress box.
void tell(const ShiftProgress &progress, int percent, int box = -1)
{
    if (progress)
        progress(percent, box);
}

// A null value, such as sum() over no rows, prints as 0.
QString amount(const db::Value &value) { return helpers::FormatAmount(value.isNull() ? db::Currency() : value.toCurrency(), 8, 2); }

QString rule() { return QString(SlipWidth, QLatin1Char('-')); }

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// An empty line, then the shop's name centred afresh in the slip's width.
QStringList head() { return {QString(), helpers::CenterText(ReceiptTexts.ShopHeader.trimmed(), SlipWidth)}; }

// Lines: the head, then the date in parentheses after six blanks followed by the slip's name, then
// the print time.
QStringList title(const QString &date, const QString &name, const QTime &printedAt)
{
    QStringList out = head();
    out << blanks(6) + QStringLiteral("(") + date + QStringLiteral(")") + name;
    out << QStringLiteral("  打印时间:") + printedAt.toString(QStringLiteral("hh:mm:ss"));
    return out;
}

// The operator label followed by six empty lines, the same tail that cashHandInSlip ends with.
QStringList signature()
{
    QStringList out{QStringLiteral("  操作员:")};
    for (int i = 0; i < 6; ++i)
        out << QString();
    return out;
}

// One table of names and amounts: its heading and a rule, a line per row (the name in `nameWidth`
// columns, `gap` blanks, the amount) and the total between rules.
QStringList amountTable(db::Recordset &rows, const QString &heading, const QString &name, const QString &value, int nameWidth,
                        int gap)
{
    // Reads the recordset to its end, so a caller cannot walk it again. A null amount prints as 0
    // and adds nothing to the total. Example: nameWidth 10 and gap 8 put 11 blanks after "  合
    // 计:".
    QStringList out{heading, rule()};
    db::Currency total;
    for (; !rows.eof(); rows.moveNext()) {
        const db::Value v = rows.value(value);
        out << QStringLiteral("  ") + helpers::FitToWidth(rows.value(name).toString(), nameWidth) + blanks(gap) + amount(v);
        if (!v.isNull())
            total += v.toCurrency();
    }
    // "合  计:" takes 7 of the name's columns.
    out << rule() << QStringLiteral("  合  计:") + blanks(nameWidth + gap - 7) + amount(total) << rule();
    return out;
}

// The change the bills of the filter put onto stored-value cards. The drawer holds it beside the
// takings, for the cash handed over paid the whole bill. The server's file has what it booked under
// each bill's key; a till's own file (offline) what each bill it settled put onto a card, so that
// the drawer adds up offline too. Nothing where the file keeps neither (an older version's).
db::Currency changeOntoCards(db::Database &mis, const Filter &headers)
{
    // The date comes first because the outer "记帐日期=?" is the first placeholder. Each statement
    // ends in "and", so the filter's condition completes the exists clause and the closing
    // parenthesis is added after it. The 找零转储记录 layout is tried first and matches on POS_ID, date
    // and serial; 帐单找零转储 matches on date and serial only.
    QString sql;
    db::Params params = {headers.params.front()};
    if (mis.hasColumn(QStringLiteral("找零转储记录"), QStringLiteral("金额")) &&
        mis.hasColumn(QStringLiteral("帐单头库"), QStringLiteral("POS_ID")))
        sql = QStringLiteral("select sum(金额) from 找零转储记录 where 记帐日期=? and exists (select * from 帐单头库 where "
                             "帐单头库.POS_ID=找零转储记录.POS_ID and 帐单头库.记帐日期=找零转储记录.记帐日期 and "
                             "帐单头库.序号=找零转储记录.序号 and");
    else if (mis.tableExists(QStringLiteral("帐单找零转储")))
        sql = QStringLiteral("select sum(金额) from 帐单找零转储 where 记帐日期=? and exists (select * from 帐单头库 where "
                             "帐单头库.记帐日期=帐单找零转储.记帐日期 and 帐单头库.序号=帐单找零转储.序号 and");
    else
        return {};
    // The filter's parameters follow, in the order of its placeholders inside the subquery.
    params.insert(params.end(), headers.params.begin(), headers.params.end());
    const db::Value sum = mis.scalar(sql + headers.sql + QStringLiteral(")"), params);
    return sum.isNull() ? db::Currency() : sum.toCurrency();
}

} // namespace

// True as soon as one header row of the date still has an empty 结算方式, whoever the operator is.
bool hasUnsettledBill(db::Database &mis, const QString &date)
{
    return !mis.openRecordset(QStringLiteral("select 记帐日期,结算方式 from 帐单头库 where 结算方式='' and 记帐日期=?"), {date})
                .eof();
}

// The progress steps run 20, 30, 40 (box 0), 50, 60 (box 1), 90 and 100 (boxes 2 and 3).
void buildShiftStatistics(db::Database &mis, const QString &date, const QString &operatorCode, const ShiftProgress &progress)
{
    schema::createShiftReportTables(mis);

    const Filter headers = billsOf(QStringLiteral("帐单头库"), date, operatorCode);
    // The takings of a payment method add the cash share to the amount received.
    mis.execute(QStringLiteral("insert into 交班审核1 (结算方式,合计,折扣合计,营业外合计) select 结算方式,sum(实收 + 分担金额) as "
                               "合计,sum(折扣) as 折扣合计,sum(营业外收入) as 营业外合计 from 帐单头库 where") +
                    headers.sql + QStringLiteral(" group by 结算方式"),
                headers.params);
    tell(progress, 20);

    const db::Value firstCash = mis.scalar(QStringLiteral("select 编码 from 结算方式 where 统计类别='1' order by 编码"));
    if (!firstCash.isNull())
        mis.execute(QStringLiteral("insert into 交班审核1 (结算方式,合计,折扣合计,营业外合计) values (?,0,0,0)"), {firstCash});
    tell(progress, 30);

    // The inner join with 结算方式 turns method codes into names and attaches each method's 统计类别; a
    // code missing from 结算方式 drops out here.
    mis.execute(QStringLiteral("insert into 交班审核 (结算方式,合计,折扣合计,营业外合计,统计类别) select 结算方式.结算方式,合计,"
                               "折扣合计,营业外合计,统计类别 from 交班审核1,结算方式 where 交班审核1.结算方式 = 结算方式.编码"));
    // A cash method without takings shows no line.
    mis.execute(QStringLiteral("delete from 交班审核 where 统计类别='1' and 合计=0"));
    tell(progress, 40, 0);

    // Subtotals per 统计类别 are staged in 收入日报11 so that the left join below can list every category,
    // including those without takings.
    mis.execute(QStringLiteral("insert into 收入日报11 (统计类别,小_计) select 统计类别,sum(合计) as 小_计 from 交班审核 group by "
                               "统计类别 order by 统计类别"));
    tell(progress, 50);
    // iif(isnull(...)) gives 0 to a category that the left join found no subtotal for.
    mis.execute(QStringLiteral("insert into 收入日报1 (统计类别,类别名称,小计) select 统计类别.统计类别,类别名称,"
                               "iif(isnull(小_计),0,小_计) as 小计 from 统计类别 left join 收入日报11 on 统计类别.统计类别 = "
                               "收入日报11.统计类别"));
    tell(progress, 60, 1);

    // The same date and operator filter, this time on the bill lines.
    const Filter lines = billsOf(QStringLiteral("帐单库"), date, operatorCode);
    // The inner join with 商品信息 leaves out lines whose goods code is not in 商品信息.
    mis.execute(QStringLiteral("insert into 收入日报21 (品种类别,合_计) select 品种类别,sum(小计) as 合_计 from 帐单库,商品信息 "
                               "where 帐单库.编码 = 商品信息.编码 and") +
                    lines.sql + QStringLiteral(" group by 品种类别"),
                lines.params);
    tell(progress, 90);
    // As with 收入日报1, every goods category appears, with 0 when it sold nothing.
    mis.execute(QStringLiteral("insert into 收入日报2 (编码,类别名称,合计) select 品种类别.编码,品种类别.类别名称,"
                               "iif(isnull(合_计),0,合_计) as 合计 from 品种类别 left join 收入日报21 on 品种类别.编码 = "
                               "收入日报21.品种类别"));

    // A single row: the discount and other-income totals of the methods left in 交班审核.
    mis.execute(QStringLiteral("insert into 收入日报3 (折扣,营业外收入) select sum(折扣合计) as 折扣,sum(营业外合计) as 营业外收入 "
                               "from 交班审核"));
    // Gifts are the lines sold as '送'; their sum is null when there are none, and that null is
    // stored as 0.
    const db::Value gifts = mis.scalar(QStringLiteral("select sum(小计) as 销售赠品 from 帐单库 where 销售类别='送' and") + lines.sql,
                                       lines.params);
    // The update fills the one row inserted just before it.
    mis.execute(QStringLiteral("update 收入日报3 set 销售赠品=?,找零转储值=?"),
                {gifts.isNull() ? db::Currency() : gifts.toCurrency(), changeOntoCards(mis, headers)});
    tell(progress, 100, 2);
    tell(progress, 100, 3);
}

// Empty when the last run left 交班审核 without rows.
QStringList shiftAuditSlip(db::Database &mis, const QString &date, const QTime &printedAt)
{
    db::Recordset rows = mis.openRecordset(QStringLiteral("select * from 交班审核 order by 统计类别"));
    if (rows.eof())
        return {};
    QStringList out = title(date, QStringLiteral("交班审核"), printedAt) << rule();
    // Names take 10 columns with an 8-blank gap, so the total's amount is printed after 11 blanks.
    out += amountTable(rows, QStringLiteral("  币  种") + blanks(14) + QStringLiteral("金  额"), QStringLiteral("结算方式"),
                       QStringLiteral("合计"), 10, 8);
    // Beside the takings, the change put onto cards, under the total's amount: the drawer holds
    // both.
    out << QStringLiteral("  找零转储值:") + blanks(7) + amount(mis.scalar(QStringLiteral("select 找零转储值 from 收入日报3")));
    return out + signature();
}

// Empty when 收入日报1 has no rows. 收入日报1 lists every 统计类别, so it is empty only when there are no
// categories or no run has filled it.
QStringList incomeSlip(db::Database &mis, const QString &date, const QTime &printedAt)
{
    db::Recordset kinds = mis.openRecordset(QStringLiteral("select * from 收入日报1 order by 统计类别"));
    if (kinds.eof())
        return {};
    QStringList out = title(date, QStringLiteral("收入日报"), printedAt) << rule();
    // Both tables give the name 20 columns and a gap of 1, so each total's amount follows 14
    // blanks.
    out += amountTable(kinds, QStringLiteral("   币  种") + blanks(14) + QStringLiteral("金  额"), QStringLiteral("类别名称"),
                       QStringLiteral("小计"), 20, 1);
    db::Recordset categories = mis.openRecordset(QStringLiteral("select 类别名称,合计 from 收入日报2 order by 编码"));
    out += amountTable(categories, QStringLiteral("   类  别") + blanks(14) + QStringLiteral("金  额"), QStringLiteral("类别名称"),
                       QStringLiteral("合计"), 20, 1);
    db::Recordset totals = mis.openRecordset(QStringLiteral("select * from 收入日报3"));
    // The totals block is printed only when 收入日报3 has its row.
    if (!totals.eof()) {
        out << QStringLiteral("  折    扣:") + amount(totals.value(QStringLiteral("折扣")));
        out << QStringLiteral("  营业外收入:") + amount(totals.value(QStringLiteral("营业外收入")));
        out << QStringLiteral("  销售赠品:") + amount(totals.value(QStringLiteral("销售赠品")));
        out << QStringLiteral("  找零转储值:") + amount(totals.value(QStringLiteral("找零转储值")));
    }
    out << rule();
    return out + signature();
}

// A fixed form that reads nothing from the file.
QStringList cashHandInSlip()
{
    QStringList out = head();
    out << QStringLiteral("      收 银 员 缴 款 报 告") << QString() << QStringLiteral("操作员:________ 日期:___________") << QString()
        << QStringLiteral("部  门:________ 班次:___________") << QStringLiteral("+----------+-------------------+")
        << QStringLiteral("|  人民币  |     合        计  |") << QStringLiteral("|----------|-------------------|");
    // arg pads each note to 6 columns on the left, so "0.50" becomes "  0.50". Each cell then
    // stays as wide as the 10 dashes of the border: a blank, 6 columns, the two columns of 元 and a
    // blank.
    for (const char *note : {"100.00", "50.00", "20.00", "10.00", "5.00", "2.00", "1.00", "0.50", "0.20", "0.10"})
        out << QStringLiteral("| %1元 |                   |").arg(QString::fromLatin1(note), 6)
            << QStringLiteral("|----------|-------------------|");
    out << QStringLiteral("| 总    计 |                   |") << QStringLiteral("+------------------------------+")
        << QStringLiteral("总 计:") << QStringLiteral("(大写)") << QString() << QStringLiteral("             点核:____________");
    // The same six empty lines that end the other slips.
    for (int i = 0; i < 6; ++i)
        out << QString();
    return out;
}

} // namespace till
