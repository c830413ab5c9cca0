// A seeded shop with member cards and their records, the moves a clerk makes on the card forms, and
// what the tests read back: balances, records and the check the till makes of a card's password.
#pragma once

#include "tests/management/cards/PromotionShop.h"

#include "platform/db/Currency.h"
#include "tests/support/RegisteredControl.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A card as 一卡通信息 stores it; its password is its number unless given (a null text: none stored).
struct Card {
    QString number;
    double storedValue = 0;
    double points = 0;
    bool hasStoredValue = true;
    bool hasPoints = true;
    QString name = QStringLiteral("王芳");
    QString expires = QStringLiteral("2005-12-31");
    std::optional<QString> password = {};
};

class CardTest : public FormTest {
protected:
    // The report control registered for the test, the templates in the back office's Report
    // folder, and what a print without its dialog writes going to a PDF file of the test's own.
    void useReports();
    QString printedPdf() const { return reportDir_.filePath(QStringLiteral("printed.pdf")); }
    // A till's payment with stored value, as the till books it on the server.
    void tillPays(const QString &card, double amount, const QString &bill) const;

    void addCard(const Card &card) const;
    // Records of a card: a top-up, a bill's points, a purchase with stored value.
    void addTopUp(const QString &card, const QString &date, const QString &time, double amount) const;
    void addPoints(const QString &card, const QString &date, const QString &time, double points) const;
    void addPurchase(const QString &card, const QString &date, const QString &time, double amount) const;
    void addGift(const QString &code, const QString &name, double threshold, double price) const;

    // "<储值余额>/<积分余额>" of a card as the database holds them, two decimals each; "" when gone.
    QString balances(const QString &card) const;
    // The number of rows of a card in each record table: "<points> <top-ups> <purchases>".
    QString records(const QString &card) const;
    // Whether the till takes the password for the card (its check of a stored-value payment).
    bool tillTakes(const QString &card, const QString &password) const;

    QList<QStringList> rows(const QString &sql) const { return shop_.rows(sql); }
    // The text of the newest row of 操作日志; "" when there is none.
    QString lastLog() const;

private:
    QTemporaryDir reportDir_;
    std::unique_ptr<RegisteredReportControl> reportControl_;
    std::unique_ptr<ScopedEnv> pdf_;
};

} // namespace testing_support
