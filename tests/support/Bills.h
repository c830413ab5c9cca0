// Settled bills as the tills and the exchange leave them on the server: headers and lines of the
// server's layout in a shop's main database, for the tests of the queries and of the postings.
// A bill is told by its shop, date, till, operator, payment kind and lines; the builder adds up its
// amounts as a till does (合计 the lines' amounts, 实收 合计 less the discount, cost per line) and
// numbers the bills of a shop, date and till "0001", "0002", ... unless one is given.
//
//   Bills bills(shop.misPath());
//   bills.add({.date = "2003-05-20", .lines = {{"010001", 2, 3.5}, {"020001", -1, 2}}});
//   bills.add({.date = "2003-05-20", .till = "02", .presettled = true, .lines = {{"010002", 1, 8}}});
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <map>
#include <tuple>
#include <vector>

namespace testing_support {

struct BillLine {
    QString code = {};
    double quantity = 1; // negative for a returned quantity
    double price = 0;
    double cost = 0;     // per unit; the line's 成本小计 is cost × quantity
    QString salesKind = QStringLiteral("0");
    bool carried = false; // 记帐: the line went to the head office on a report disk
};

struct Bill {
    QString shop = QStringLiteral("0001");
    QString date = QStringLiteral("2003-05-20");
    QString time = QStringLiteral("10:00");
    QString till = QStringLiteral("01");
    QString number = {};                   // empty: the next of its shop, date and till
    QString operatorCode = QStringLiteral("1002");
    QString payment = QStringLiteral("01"); // 结算方式
    QString category = QStringLiteral("1"); // 统计类别: "6" charged to a customer's account
    QString memberUnit = {};                // the customer's 帐号 of a charged bill
    double discount = 0;
    double shared = 0; // 分担金额
    bool presettled = false;
    std::vector<BillLine> lines = {};
};

class Bills {
public:
    // Writes into the main database at that path.
    explicit Bills(const QString &misPath);

    // Adds the bill with its lines in one transaction; returns its number.
    QString add(const Bill &bill);
    // The bill's 实收 as the builder computes it.
    static double taken(const Bill &bill);

    // A till of the server's 网络站点, enabled and a till; a shop of 分店信息.
    void addTill(const QString &code, const QString &name);
    void addShop(const QString &code, const QString &name);

private:
    db::Database mis_;
    std::map<std::tuple<QString, QString, QString>, int> numbers_;
};

} // namespace testing_support
