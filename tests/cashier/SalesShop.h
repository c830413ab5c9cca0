// A till with a handful of goods, payment methods, member units and discount cards, its cashier
// logged in with every right at level 4, ready to open the sales window or its bill model.
#pragma once

#include "cashier/model/BillSession.h"
#include "tests/support/TillShop.h"

#include <QTime>

#include <memory>

struct GoodsRow {
    const char *code;
    const char *barcode;
    const char *mnemonic;
    const char *name;
    double prices[4];
    double packOf = 1;
    bool weighed = false;
};

class SalesShop : public TillShop {
public:
    // The till's records as they stand while the cashier 1001 sells on the business day.
    static void cashierAtWork(const QString &dataFolder);

protected:
    void SetUp() override;

    void addGoods(const GoodsRow &goods) const;
    // Marks a goods as the promotion timer does.
    void markSpecial(const QString &code, double price) const;
    void markGift(const QString &code, double quantity) const;

    // A bill model on the station, opened; its clock stands at `clock`.
    std::unique_ptr<till::BillSession> openSession(bool weighedLineExemption = true);

    // A column of the first line of goods `code` on the open bill (or of bill `number`).
    db::Value line(const QString &code, const char *column, const QString &number = {}) const;
    int lineCount(const QString &number = {}) const;
    db::Value header(const char *column, const QString &number = {}) const;

    QTime clock = QTime(10, 0);
};

// The goods every sales test has.
namespace goods {
constexpr const char *Cola = "100001";      // 10.00 / 9.50 / 9.00 / 8.50, barcode 6901234500012, mnemonic KL
constexpr const char *WaterCase = "100002"; // a pack of 24: "整"
constexpr const char *Apples = "200001";    // weighed, 9.80 a kilogram
constexpr const char *OpenPrice = "300001"; // sold at a price typed at the till
} // namespace goods
