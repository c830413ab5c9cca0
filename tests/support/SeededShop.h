// A shop laid out as shopdb lays one out, in a temporary folder: the server files, the back office's
// folder and a till, seeded with goods, people, payment methods and stock (or bare, with only the
// rows a new installation has), and the few reads and writes tests make on its main database.
#pragma once

#include "platform/db/Database.h"
#include "shared/schema/Shop.h"

#include <QTemporaryDir>

#include <vector>

namespace testing_support {

// A row of 操作日志.
struct LogRow {
    QString date;
    QString time;
    QString posId;
    QString operatorCode;
    QString text;
    bool operator==(const LogRow &) const = default;
};

class SeededShop {
public:
    // The business date every shop starts on.
    static constexpr const char *Today = "2003-05-20";

    struct Options {
        bool seeded = true; // the demo shop's goods and people; false: a new installation
        int tills = 1;
        bool shared = false; // the sites' 网络地址 as share addresses under root() ("\\shop\till01")
    };

    SeededShop() : SeededShop(Options{}) {}
    explicit SeededShop(Options options);

    const schema::ShopFolders &folders() const { return folders_; }
    QString dataFolder() const { return folders_.data; }
    QString backOfficeFolder() const { return folders_.backOffice; }
    // The temporary folder the shop lies in, for further files of a test.
    QString root() const { return dir_.path(); }
    // Lays out a fresh shop of the same kind in a new folder and works on it from now on.
    void layOutAgain(const QString &name);

    QString misPath() const { return folders_.data + QStringLiteral("/Mis"); }
    // A new connection to the server's main database.
    db::Database mis() const;
    void execute(const QString &sql, const db::Params &params = {}) const;
    QString scalar(const QString &sql, const db::Params &params = {}) const;
    int rowCount(const QString &table) const;
    // The rows of a SELECT, each field as text.
    QList<QStringList> rows(const QString &sql) const;

    std::vector<LogRow> logRows() const; // by date and time
    void addLogRow(const LogRow &row) const;
    // Adds an operator with the given password and no right at all.
    void addOperator(const QString &code, const QString &name, const QString &password) const;

private:
    QTemporaryDir dir_;
    Options options_;
    schema::ShopFolders folders_;
};

} // namespace testing_support
