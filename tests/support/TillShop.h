// A shop with one till laid out by shopdb's layout in a temporary folder, the till's records reset,
// its printer captured, its message boxes, modal windows and shell requests recorded.
#pragma once

#include "cashier/Startup.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrinterCapture.h"
#include "tests/support/ShellRecorder.h"
#include "tests/support/TillFolders.h"

class QWidget;

class TillShop : public TillFolders {
public:
    // Types into a box of the window as a user does (the old text replaced) and clicks a button
    // (testing_support's driver, by the names the till's tests write).
    static void type(QWidget *form, const char *box, const QString &text);
    static void click(QWidget *form, const char *button);
    static void pressEnter(QWidget *form, const char *widget);
    // A driver for the login dialog: types the code and password, clicks 确定; returns the result.
    static testing_support::MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password);

protected:
    till::TillStartOptions options() const;
    // Queues the splash window (closed at once) and the login with the code and password.
    void queueStart(const QString &code = QStringLiteral("1001"), const QString &password = {});
    std::unique_ptr<till::TillSession> start();

    testing_support::MessageRecorder recorder_;
    testing_support::ShellRecorder shell_;
    testing_support::PrinterCapture printer_;
};
