/*
 * Encodes database rows as fixed-width text records for the modem transfer and decodes them back.
 * Each section (bill headers, bill lines, income and cost statistics) has a layout of fields whose
 * widths add up to the record width. encode joins the fields in layout order, decode cuts a record
 * by the same widths, and a section's name line is its table name. toWire and fromWire turn lines
 * into GBK bytes ending in a carriage return and back.
 */
#include "management/storeops/batch/ModemRecords.h"

#include "platform/db/Currency.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "shared/Amounts.h"
#include "shared/TextWidth.h"

namespace storeops::modem {
namespace {

enum class Kind {
    Text,    // cut and padded to the width; blanks around it dropped on receipt
    Code,    // a text that must fit its width: cutting it would name another row
    Fixed,   // stored with exactly the width (an empty value travels as blanks)
    Amount,  // 10 columns, 2 decimals
    Flag,    // "1" or "0"
    One,     // the constant "1" of the bill-line record, read by nobody
};

struct Field {
    const char *column; // nullptr for One
    Kind kind;
    int width;
};

// Every amount field has this width. FormatAmount starts its text with '*' when a value does not
// fit, and encodeField refuses such a value.
constexpr int AmountWidth = 10;

Field text(const char *c, int w) { return {c, Kind::Text, w}; }
Field fixed(const char *c, int w) { return {c, Kind::Fixed, w}; }
Field amount(const char *c) { return {c, Kind::Amount, AmountWidth}; }
Field flag(const char *c) { return {c, Kind::Flag, 1}; }

// The field order is the wire order, because encode and decode both walk it: changing an entry
// changes the record format at both ends. Example: the headers add up to
// 4+10+5+2+4+13+1+1+5×10+2+1+4+1 = 98 columns, and cost to 4+10+2+10+10 = 36.
const std::vector<Field> &layout(Section section)
{
    static const std::vector<Field> headers = {
        text("分店编码", 4), fixed("记帐日期", 10), fixed("记帐时间", 5), text("POS_ID", 2), fixed("序号", 4),
        text("会员单位", 13), flag("一卡通"), fixed("优惠级别", 1), amount("合计"), amount("折扣"), amount("实收"),
        amount("分担金额"), amount("营业外收入"), text("结算方式", 2), fixed("统计类别", 1), fixed("操作员", 4),
        flag("帐单预结")};
    static const std::vector<Field> lines = {
        text("分店编码", 4), fixed("记帐日期", 10), fixed("记帐时间", 5), text("POS_ID", 2), fixed("序号", 4),
        {"编码", Kind::Code, 6}, amount("成本"), amount("单价"), amount("优惠价"), amount("数量"), amount("小计"),
        amount("优惠小计"), amount("成本小计"), text("销售类别", 3), text("销售类别2", 3), fixed("操作员", 4),
        flag("库存统计"), {nullptr, Kind::One, 1}, flag("帐单预结")};
    static const std::vector<Field> income = {
        text("分店编码", 4), fixed("记帐日期", 10), amount("人民币1"), amount("人民币2"), amount("储值卡1"),
        amount("储值卡2"), amount("充值卡1"), amount("充值卡2"), amount("信用卡1"), amount("信用卡2"), amount("支票1"),
        amount("支票2"), amount("会员签单1"), amount("会员签单2"), amount("合计1"), amount("合计2"), amount("成本1"),
        amount("成本2"), amount("毛利1"), amount("毛利2"), fixed("星期", 2)};
    static const std::vector<Field> cost = {text("分店编码", 4), fixed("记帐日期", 10), text("品种类别", 2), amount("成本1"),
                                            amount("成本2")};
    switch (section) {
    case Section::Headers:
        return headers;
    case Section::Lines:
        return lines;
    case Section::Income:
        return income;
    case Section::Cost:
        break;
    }
    // Cost, and any value the switch does not name, gets the cost layout.
    return cost;
}

QString encodeField(const Field &f, const db::Value &v)
{
    // One has no column, so an empty name stands in for it in refusals.
    const QString column = QString::fromUtf8(f.column ? f.column : "");
    switch (f.kind) {
    case Kind::One:
        return QStringLiteral("1");
    case Kind::Flag:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Amount: {
        const QString s = helpers::FormatAmount(v.toCurrency(), AmountWidth, 2);
        if (s.startsWith(QLatin1Char('*')))
            throw RecordRefused(column, QStringLiteral("金额%1超出10位").arg(v.toString()));
        return s;
    }
    case Kind::Code:
        // A code wider than its field is refused rather than cut.
        if (helpers::DisplayWidth(v.toString()) > f.width)
            throw RecordRefused(column, QStringLiteral("[%1]超过%2位").arg(v.toString()).arg(f.width));
        return helpers::FitToWidth(v.toString(), f.width);
    case Kind::Text:
        return helpers::FitToWidth(v.toString(), f.width);
    case Kind::Fixed: {
        const QString s = v.toString();
        // An empty value travels as a full width of blanks, which decodeField turns back into an
        // empty string.
        if (s.isEmpty())
            return QString(f.width, QLatin1Char(' '));
        // Any other value must have exactly the width: for example, a 3-column 序号 in its 4-wide
        // field is refused.
        if (helpers::DisplayWidth(s) != f.width)
            throw RecordRefused(column, QStringLiteral("[%1]不是%2位").arg(s).arg(f.width));
        return s;
    }
    }
    return {};
}

db::Value decodeField(const Field &f, const QString &piece)
{
    switch (f.kind) {
    case Kind::Flag:
        // Anything but exactly "1", blanks included, reads as false.
        return db::Value(piece == QLatin1String("1"));
    case Kind::Amount: {
        const QString t = piece.trimmed();
        // An amount that Currency::parse rejects falls back to the number it starts with.
        if (const std::optional<db::Currency> c = db::Currency::parse(t))
            return db::Value(*c);
        return db::Value(db::Currency::fromDouble(text::leadingNumber(t))); // "**********" is 0
    }
    case Kind::Fixed:
        // A field of only blanks comes back empty; any other piece is kept untrimmed, as it was
        // sent.
        return db::Value(piece.trimmed().isEmpty() ? QString() : piece);
    case Kind::Text:
    case Kind::Code:
    case Kind::One:
        break;
    }
    // Text and Code come back trimmed. One never arrives here, because decode skips fields without
    // a column.
    return db::Value(piece.trimmed());
}

} // namespace

RecordRefused::RecordRefused(QString field, QString reason)
    : std::runtime_error((field + QLatin1Char(' ') + reason).toStdString()), field_(std::move(field)), reason_(std::move(reason))
{
}

QString tableOf(Section section)
{
    switch (section) {
    case Section::Headers:
        return QStringLiteral("帐单头库");
    case Section::Lines:
        return QStringLiteral("帐单库");
    case Section::Income:
        return QStringLiteral("统计类别总表");
    case Section::Cost:
        break;
    }
    return QStringLiteral("成本统计总表");
}

std::optional<Section> sectionOf(const QString &line)
{
    // A line names a section only when it equals the table name exactly, with no trimming.
    for (Section s : Sections)
        if (line == tableOf(s))
            return s;
    return std::nullopt;
}

QString endLine() { return QStringLiteral("发送完成"); }

int recordWidth(Section section)
{
    int width = 0;
    for (const Field &f : layout(section))
        width += f.width;
    return width;
}

std::vector<QString> fieldsOf(Section section)
{
    std::vector<QString> fields;
    // One is left out, so that this list lines up, entry for entry, with the values decode
    // returns.
    for (const Field &f : layout(section))
        if (f.column)
            fields.push_back(QString::fromUtf8(f.column));
    return fields;
}

QString encode(Section section, const std::function<db::Value(const QString &column)> &value)
{
    QString record;
    for (const Field &f : layout(section))
        record += encodeField(f, f.column ? value(QString::fromUtf8(f.column)) : db::Value());
    return record;
}

std::vector<db::Value> decode(Section section, const QString &record)
{
    std::vector<db::Value> values;
    // Columns count from 1. Each field advances the position by its width even without a column,
    // so One still takes up its place in the record.
    int column = 1;
    for (const Field &f : layout(section)) {
        if (f.column)
            values.push_back(decodeField(f, helpers::MidByWidth(record, column, f.width, QStringLiteral("L"))));
        column += f.width;
    }
    return values;
}

QByteArray toWire(const QString &line) { return text::toGbk(line) + '\r'; }

QString fromWire(const QByteArray &bytes)
{
    QByteArray b = bytes;
    // Every trailing CR and LF is dropped, so lines ending in CRLF read the same as lines ending
    // in CR.
    while (b.endsWith('\r') || b.endsWith('\n'))
        b.chop(1);
    return text::fromGbk(b);
}

} // namespace storeops::modem
