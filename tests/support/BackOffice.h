// The back office on a seeded shop: its global records guarded, signed in at the shop or started
// and logged in as a user would, with message boxes and modal windows answered by a recorder.
#pragma once

#include "management/core/Startup.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SeededShop.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace testing_support {

// Empties the back office's global records (AppInfo, SiteInfo, CurrentOperator, BarcodeDevice)
// when made and again when it goes, however the test ends, so no test inherits another's.
class GlobalRecordsGuard {
public:
    GlobalRecordsGuard();
    ~GlobalRecordsGuard();
    GlobalRecordsGuard(const GlobalRecordsGuard &) = delete;
    GlobalRecordsGuard &operator=(const GlobalRecordsGuard &) = delete;
};

// Fills the global records as start-up and a login of operator 1001 at the back office's site "00"
// would for the shop, without running them.
void signIn(const SeededShop &shop);

// A driver for the login dialog: types the code and password, clicks OK; returns the result.
MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password);

class BackOfficeTest : public ::testing::Test {
protected:
    static constexpr const char *Today = SeededShop::Today;

    explicit BackOfficeTest(SeededShop::Options options = {}) : shop_(options) {}

    // Start-up's options for the shop: its back-office folder, every form, a 1024×768 screen and
    // a lock folder of the test's own.
    StartupOptions startOptions() const;
    // Queues the splash window (closed at once) and the login dialog, which logs in with the code
    // and password typed as a user does.
    void queueStart(const QString &code = QStringLiteral("1001"), const QString &password = {});
    // Runs start-up; the session when the program goes on.
    std::unique_ptr<LumoraSession> start() { return startLumora(startOptions()); }

    // A menu item and the form it opens: the form's name and window title.
    struct MenuForm {
        const char *item, *form, *title;
    };
    // Chooses each item in the main window of an operator with every right, as a click does, and
    // checks the form that runs modally.
    void expectMenuOpens(std::initializer_list<MenuForm> items);

    GlobalRecordsGuard records_; // first: the records are emptied after everything else has gone
    SeededShop shop_;
    ScopedEnv programFolder_{"SHOP_PROGRAM_DIR", shop_.backOfficeFolder()};
    MessageRecorder recorder_;
};

// The back office on a shop as a new installation has it: operator 1001 only, no goods.
class BareBackOfficeTest : public BackOfficeTest {
protected:
    BareBackOfficeTest() : BackOfficeTest({.seeded = false}) {}
};

// A form of the back office on the seeded shop, the global records signed in (signIn).
class FormTest : public BackOfficeTest {
protected:
    void SetUp() override { signIn(shop_); }
};

} // namespace testing_support
