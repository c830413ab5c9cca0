/*
 * Drives the shell:: platform functions and checks what they do: the single-instance lock, the
 * program folder, turning documents into URLs, and the calls that open documents, start programs,
 * power off and hold off the screen saver. While a ShellRecorder is alive those calls are recorded
 * by it, so a test can read back what was asked for. A TempShop moves the program folder for its
 * own scope only.
 */
#include "platform/shell/Shell.h"

#include "tests/support/ShellRecorder.h"
#include "tests/support/TempShop.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using testing_support::ShellRecorder;
using testing_support::TempShop;

namespace {

TEST(Shell, OneRunningCopyPerProgram)
{
    QTemporaryDir runtime;
    // The lock is keyed by program name inside the given runtime folder, and it shows as a file on
    // disk.
    auto first = std::make_unique<shell::SingleInstance>(QStringLiteral("tillora"), runtime.path());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFile::exists(first->lockPath()));

    // A second holder with the same name is refused while the first lives, but a different name
    // takes its own lock.
    shell::SingleInstance second(QStringLiteral("tillora"), runtime.path());
    EXPECT_FALSE(second.acquire());
    shell::SingleInstance other(QStringLiteral("lumora"), runtime.path());
    EXPECT_TRUE(other.acquire());

    // Destroying the holder releases the lock, which is what lets the refused one acquire it
    // afterwards.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(Shell, ProgramFolderFollowsTheSetting)
{
    {
        TempShop shop;
        EXPECT_EQ(shell::programFolder(), shop.programDir());
        EXPECT_TRUE(QDir(shop.dataDir()).exists());
    }
    // Once the TempShop has gone out of scope, the folder falls back to the executable's own
    // folder.
    EXPECT_EQ(shell::programFolder(), QCoreApplication::applicationDirPath());
}

TEST(Shell, DocumentsAndAddresses)
{
    struct Case {
        QString document;
        QString folder;
        QUrl url;
    } cases[] = {
        {QStringLiteral("http://shop.test/help.htm"), {}, QUrl(QStringLiteral("http://shop.test/help.htm"))},
        {QStringLiteral(" www.shop.test "), {}, QUrl(QStringLiteral("http://www.shop.test"))},
        {QStringLiteral("mailto:support@shop.test"), {}, QUrl(QStringLiteral("mailto:support@shop.test"))},
        {QStringLiteral("Help\\index.htm"), QStringLiteral("/srv/shop"), QUrl::fromLocalFile(QStringLiteral("/srv/shop/Help/index.htm"))},
        {QStringLiteral("/srv/shop/readme.txt"), QStringLiteral("/other"), QUrl::fromLocalFile(QStringLiteral("/srv/shop/readme.txt"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::documentUrl(c.document, c.folder), c.url) << c.document.toStdString();

    ShellRecorder shell;
    EXPECT_TRUE(shell::openDocument(QStringLiteral("www.shop.test")));
    // A blank document fails without reaching the recorder, so only one URL is recorded.
    EXPECT_FALSE(shell::openDocument(QStringLiteral("  ")));
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl(QStringLiteral("http://www.shop.test")));
    // When the recorder reports failure, openDocument reports it too.
    shell.setSucceeds(false);
    EXPECT_FALSE(shell::openDocument(QStringLiteral("www.shop.test")));
}

TEST(Shell, ProgramsAndShutDownGoThroughTheSeam)
{
    ShellRecorder shell;
    EXPECT_TRUE(shell::startProgram(QStringLiteral("gnome-calculator"), {}, QStringLiteral("/tmp")));
    EXPECT_FALSE(shell::startProgram(QStringLiteral(" ")));
    ASSERT_EQ(shell.started().size(), 1u);
    EXPECT_EQ(shell.started()[0].program, QStringLiteral("gnome-calculator"));
    EXPECT_EQ(shell.started()[0].workingFolder, QStringLiteral("/tmp"));

    EXPECT_TRUE(shell::shutDown());
    EXPECT_EQ(shell.powerOffs(), 1);
}

TEST(Shell, ScreenSaverStaysOffWhileTheWindowIsShown)
{
    ShellRecorder shell;
    auto window = std::make_unique<QWidget>();
    shell::keepScreenSaverOff(window.get(), QStringLiteral("till open"));
    // Two showings give exactly two inhibit reasons at the end, so the second request for the same
    // window adds no second watch.
    shell::keepScreenSaverOff(window.get(), QStringLiteral("till open")); // once is enough
    EXPECT_FALSE(shell.screenSaverInhibited());
    window->show();
    EXPECT_TRUE(shell.screenSaverInhibited());
    window->hide();
    EXPECT_FALSE(shell.screenSaverInhibited());
    window->show();
    EXPECT_TRUE(shell.screenSaverInhibited());
    // Destroying a shown window releases its inhibition just as hiding it does.
    window.reset();
    EXPECT_FALSE(shell.screenSaverInhibited());
    EXPECT_EQ(shell.inhibitReasons().size(), 2u);
}

TEST(Shell, PlacingWindows)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    shell::centreWindow(&window);
    // Centring is checked against the available area with two pixels of slack, whereas coverScreen
    // takes the full screen geometry.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);

    shell::coverScreen(&window);
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
}

} // namespace
