// The conditions of the query forms, built from what the criteria forms hold: pure functions of
// list choices and typed texts, so that one table of cases tests each of them.
//
// A condition keeps its text with a '?' for every typed value and the values in order: statements
// the forms run bind them. The SELECT handed to the report control is text; it takes the values
// written as SQL literals by the hand-over's one literal helper (literalText), so a typed apostrophe
// or wildcard is searched for and never changes the statement.
#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace reports {

class Condition {
public:
    // Appends a clause (" and 编码 >= ?"), with the value of its '?' when it has one.
    Condition &add(const QString &clause);
    Condition &add(const QString &clause, const db::Value &value);

    bool isEmpty() const { return text_.isEmpty(); }
    const QString &text() const { return text_; }
    const db::Params &params() const { return params_; }

    // A condition of " and" clauses as a WHERE clause: its first four characters (the leading
    // " and") replaced by "where ", which leaves two blanks before the first clause; nothing when
    // it has no clause.
    Condition asWhere() const;
    // The text with every value written as an SQL literal (sqlLiteral).
    QString literalText() const;

private:
    QString text_;
    db::Params params_;
};

// The value as an SQL literal of a statement handed over as text (the hand-over's one literal
// helper): a text in apostrophes with each apostrophe doubled, a number as written, Yes/No as True
// or False, null as Null.
QString sqlLiteral(const db::Value &value);

// The choice of a drop-down list whose first entry means "all" and whose other entries read
// "<code> <name>".
struct ListChoice {
    int index = 0;
    QString text;
};
// The code of the chosen entry: its leftmost `width` characters; empty for the "all" entry.
QString listCode(const ListChoice &choice, int width);

// A LIKE pattern of every text that contains `typed` literally: "%" on both sides, and each
// wildcard the user typed (% _ * ? # [) standing for itself.
QString containing(const QString &typed);

// 记帐 of the bill lines (the sales detail's "记帐信息" list).
enum class Posting { All, NotPosted, Posted };

// Conditions on the bill tables 帐单头库 and 帐单库.
struct BillCriteria {
    QString begin = {}; // "yyyy-mm-dd"
    QString end = {};
    ListChoice shop = {};          // 分店编码, 4 characters
    ListChoice till = {};          // POS_ID, 2 characters
    ListChoice operatorList = {};  // 操作员, 4 characters
    QString fromTime = {};         // 记帐时间 "hh:mm"; empty: none
    QString toTime = {};
    Posting posting = Posting::All;
    ListChoice payment = {};       // 结算方式, 2 characters
    bool returnsOnly = false; // lines with a negative quantity
    bool hidePresettled = false; // the operator lacks the right 帐单预结管理
};

// "where 记帐日期 >= ? and 记帐日期 <= ?", then in this order the shop, till and operator (when
// chosen), the times (when typed), 记帐, the payment method, the returns and the pre-settlement
// clause. Each query fills only the criteria it has.
Condition billCondition(const BillCriteria &criteria);

// Conditions on the goods 商品信息 of the main database.
struct GoodsCriteria {
    ListChoice category = {}; // 品种类别, 2 characters
    QString fromCode = {};    // as typed
    QString toCode = {};
    bool trimCodes = true; // the code boxes are trimmed (and a box of blanks is no condition)
    QString name = {};          // trimmed; a part of the name
    QString nameField = QStringLiteral("品名2");
    QString supplierCode = {};
};

// The category, codes, name and supplier clauses in this order, as a WHERE clause (asWhere).
Condition goodsCondition(const GoodsCriteria &criteria);

// The supplier and customer queries: a list, the outside code, the code, a part of the name and a
// part of the goods text; each typed value trimmed.
struct PartnerCriteria {
    ListChoice list = {};
    QString outsideCode = {};
    QString code = {};
    QString name = {};
    QString goods = {};
};
// Suppliers: " and 类别 = ?" (the entry's first two characters), 外码, 编码, 供应商名称 and
// 主要供应商品, as a WHERE clause.
Condition supplierCondition(const PartnerCriteria &criteria);
// Customers: " and 客户级别 = ?" (the list's index, 1 to 4), 外码, 帐号, 客户名称 and 主要销售商品,
// as a WHERE clause.
Condition customerCondition(const PartnerCriteria &criteria);

} // namespace reports
