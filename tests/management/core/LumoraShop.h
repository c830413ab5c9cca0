// A shop laid out by shopdb's layout in a temporary folder, and the back office started on it with
// its message boxes and modal windows answered by a recorder.
#pragma once

#include "management/core/Startup.h"
#include "platform/db/Database.h"
#include "shared/schema/Shop.h"
#include "tests/support/MessageRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

class QDialog;
class QWidget;

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join(QLatin1Char(' ')).toStdString(); }

class LumoraShop : public ::testing::Test {
public:
    // Types into the login or password dialog's boxes and clicks a button.
    static void type(QWidget *form, const char *box, const QString &text);
    static void click(QWidget *form, const char *button);
    // A driver for the login dialog: types the code and password, clicks OK; returns the result.
    static testing_support::MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password);

protected:
    static constexpr const char *Today = "2003-05-20";

    void SetUp() override;
    void TearDown() override;

    // Lays out another shop in a new folder of the temporary folder.
    schema::ShopFolders layOut(const QString &name);
    db::Database mis() const;
    void execute(const QString &sql, const db::Params &params = {}) const;
    QString scalar(const QString &sql, const db::Params &params = {}) const;
    // Adds an operator with the given password and no right at all.
    void addOperator(const QString &code, const QString &name, const QString &password) const;

    StartupOptions options() const;
    // Queues the splash window (closed at once) and the login dialog, which logs in with the code
    // and password typed as a user does.
    void queueStart(const QString &code = QStringLiteral("1001"), const QString &password = {});
    // Runs start-up; the session when the program goes on.
    std::unique_ptr<LumoraSession> start();

    QTemporaryDir dir_;
    schema::ShopFolders shop_;
    testing_support::MessageRecorder recorder_;
};
