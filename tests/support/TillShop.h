// A shop with one till laid out by shopdb's layout in a temporary folder, the till's records reset,
// its printer captured, its message boxes, modal windows and shell requests recorded.
#pragma once

#include "cashier/Startup.h"
#include "platform/db/Database.h"
#include "shared/schema/Shop.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrinterCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class QWidget;

class TillShop : public ::testing::Test {
public:
    // Types into a box of the window as a user does (the old text replaced) and clicks a button
    // (testing_support's driver, by the names the till's tests write).
    static void type(QWidget *form, const char *box, const QString &text);
    static void click(QWidget *form, const char *button);
    static void pressEnter(QWidget *form, const char *widget);
    // A driver for the login dialog: types the code and password, clicks 确定; returns the result.
    static testing_support::MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password);

protected:
    static constexpr const char *BusinessDay = "2003-05-20";

    // Lays out a fresh shop (again, in a new folder, when called again) and resets the records.
    void SetUp() override;

public:
    QString station() const { return shop_.tills.front(); }
    QString data() const { return shop_.data; }
    void onStation(const QString &sql, const db::Params &params = {}) const;
    void onServer(const QString &sql, const db::Params &params = {}) const;
    db::Value stationValue(const QString &sql, const db::Params &params = {}) const;
    db::Value serverValue(const QString &sql, const db::Params &params = {}) const;
    // Adds a cashier with a password, on the server and the till, with the right 调整日期 or not.
    void addCashier(const QString &code, const QString &name, const QString &password, bool mayAdjustDate) const;
    // Points the till's data path at a folder without the server's Mis.
    void goOffline() const;

protected:
    till::TillStartOptions options() const;
    // Queues the splash window (closed at once) and the login with the code and password.
    void queueStart(const QString &code = QStringLiteral("1001"), const QString &password = {});
    std::unique_ptr<till::TillSession> start();

    bool demo_ = false; // lay out the demo shop's goods and people
    QTemporaryDir dir_;
    int shops_ = 0;
    schema::ShopFolders shop_;
    std::unique_ptr<testing_support::ScopedEnv> programDir_;
    testing_support::MessageRecorder recorder_;
    testing_support::ShellRecorder shell_;
    testing_support::PrinterCapture printer_;
};
