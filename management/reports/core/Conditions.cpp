/*
 * Builds parameterised SQL conditions from the criteria structs. A Condition collects clause text
 * containing '?' marks, plus the values for those marks in order. asWhere turns a chain of " and"
 * clauses into a WHERE clause. literalText writes the values in as literals through sqlLiteral.
 * billCondition begins with its own "where" and date clauses; goodsCondition and the two partner
 * conditions collect " and" clauses and convert them with asWhere.
 */
#include "management/reports/core/Conditions.h"

#include "platform/db/LikePattern.h"

namespace reports {

Condition &Condition::add(const QString &clause)
{
    text_ += clause;
    return *this;
}

Condition &Condition::add(const QString &clause, const db::Value &value)
{
    text_ += clause;
    params_.push_back(value);
    return *this;
}

// An empty condition yields an empty one with no values, so callers can append the result whatever
// the criteria were.
Condition Condition::asWhere() const
{
    Condition where;
    if (!isEmpty()) {
        where.text_ = QStringLiteral("where ") + text_.mid(4);
        where.params_ = params_;
    }
    return where;
}

QString sqlLiteral(const db::Value &value)
{
    // Text and Blob leave the switch and are quoted below. For example, O'Neil becomes 'O''Neil'.
    switch (value.type()) {
    case db::Value::Type::Null:
        return QStringLiteral("Null");
    case db::Value::Type::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::Value::Type::Integer:
    case db::Value::Type::Double:
    case db::Value::Type::Currency:
        return value.toString();
    case db::Value::Type::Text:
    case db::Value::Type::Blob:
        break;
    }
    QString text = value.toString();
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString Condition::literalText() const
{
    QString literal;
    size_t next = 0;
    // The scan runs over text_ alone, so a '?' inside a substituted value is never replaced again.
    // A '?' beyond the last value stays as it is. For example, " and 编码 >= ?" with "01" gives "
    // and 编码 >= '01'".
    for (const QChar c : text_) {
        if (c == QLatin1Char('?') && next < params_.size())
            literal += sqlLiteral(params_[next++]);
        else
            literal += c;
    }
    return literal;
}

// For example, the entry "0101 总店" with width 4 gives "0101"; index 0, the "all" entry, gives an
// empty string.
QString listCode(const ListChoice &choice, int width) { return choice.index > 0 ? choice.text.left(width) : QString(); }

QString containing(const QString &typed)
{
    return QLatin1Char('%') + db::likeLiteral(typed) + QLatin1Char('%');
}

Condition billCondition(const BillCriteria &c)
{
    Condition where;
    where.add(QStringLiteral("where 记帐日期 >= ?"), c.begin).add(QStringLiteral(" and 记帐日期 <= ?"), c.end);
    // Adds a clause only for a real entry, binding the code cut to the column's width.
    const auto list = [&where](const ListChoice &choice, int width, const char *clause) {
        if (choice.index > 0)
            where.add(QString::fromUtf8(clause), listCode(choice, width));
    };
    list(c.shop, 4, " and 分店编码 = ?");
    list(c.till, 2, " and POS_ID = ?");
    list(c.operatorList, 4, " and 操作员 = ?");
    // Times are bound trimmed, so the "hh:mm" text Xscx writes back is what the query compares.
    if (!c.fromTime.trimmed().isEmpty())
        where.add(QStringLiteral(" and 记帐时间 >= ?"), c.fromTime.trimmed());
    if (!c.toTime.trimmed().isEmpty())
        where.add(QStringLiteral(" and 记帐时间 <= ?"), c.toTime.trimmed());
    // Posting::All adds no clause; the other two compare 记帐 with a constant and bind no value.
    if (c.posting == Posting::NotPosted)
        where.add(QStringLiteral(" and 记帐 = False"));
    else if (c.posting == Posting::Posted)
        where.add(QStringLiteral(" and 记帐 = True"));
    list(c.payment, 2, " and 结算方式 = ?");
    if (c.returnsOnly)
        where.add(QStringLiteral(" and 数量 < 0"));
    if (c.hidePresettled)
        where.add(QStringLiteral(" and 帐单预结 = False"));
    return where;
}

Condition goodsCondition(const GoodsCriteria &c)
{
    Condition goods;
    // The category is matched on the first two characters of the chosen entry.
    if (c.category.index > 0)
        goods.add(QStringLiteral(" and 品种类别 = ?"), listCode(c.category, 2));
    // With trimCodes a box of blanks becomes empty and adds nothing; without it, the text is bound
    // exactly as typed.
    const auto code = [&](const QString &typed, const char *clause) {
        const QString value = c.trimCodes ? typed.trimmed() : typed;
        if (!value.isEmpty())
            goods.add(QString::fromUtf8(clause), value);
    };
    code(c.fromCode, " and 编码 >= ?");
    code(c.toCode, " and 编码 <= ?");
    // The column name comes from nameField and is inserted as text rather than bound; only the
    // pattern is bound.
    if (!c.name.trimmed().isEmpty())
        goods.add(QStringLiteral(" and %1 like ?").arg(c.nameField), containing(c.name.trimmed()));
    if (!c.supplierCode.isEmpty())
        goods.add(QStringLiteral(" and 供应商 = ?"), c.supplierCode);
    // Every clause here starts with " and", which asWhere replaces with "where ".
    return goods.asWhere();
}

namespace {

// The typed clauses the two partner queries share, after their list clause.
Condition partnerCondition(Condition where, const PartnerCriteria &c, const char *codeField, const char *nameField,
                           const char *goodsField)
{
    // where arrives by value with the list clause already in it; the typed values are added after
    // it.
    if (!c.outsideCode.trimmed().isEmpty())
        where.add(QStringLiteral(" and 外码 = ?"), c.outsideCode.trimmed());
    if (!c.code.trimmed().isEmpty())
        where.add(QStringLiteral(" and %1 = ?").arg(QString::fromUtf8(codeField)), c.code.trimmed());
    if (!c.name.trimmed().isEmpty())
        where.add(QStringLiteral(" and %1 like ?").arg(QString::fromUtf8(nameField)), containing(c.name.trimmed()));
    if (!c.goods.trimmed().isEmpty())
        where.add(QStringLiteral(" and %1 like ?").arg(QString::fromUtf8(goodsField)), containing(c.goods.trimmed()));
    return where.asWhere();
}

} // namespace

Condition supplierCondition(const PartnerCriteria &c)
{
    Condition where;
    // 类别 is matched on the chosen entry's first two characters.
    if (c.list.index > 0)
        where.add(QStringLiteral(" and 类别 = ?"), listCode(c.list, 2));
    return partnerCondition(where, c, "编码", "供应商名称", "主要供应商品");
}

Condition customerCondition(const PartnerCriteria &c)
{
    Condition where;
    // The level is bound as the entry's index written as text, so index 3 binds "3".
    if (c.list.index > 0)
        where.add(QStringLiteral(" and 客户级别 = ?"), QString::number(c.list.index));
    return partnerCondition(where, c, "帐号", "客户名称", "主要销售商品");
}

} // namespace reports
