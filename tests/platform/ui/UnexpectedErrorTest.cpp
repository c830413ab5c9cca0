// The one error path of every program: the number and text of any failure, and the box of the
// handler each program installs with its own title.
#include "platform/db/Error.h"
#include "platform/error/Failure.h"
#include "platform/serial/Serial.h"
#include "platform/ui/UnexpectedError.h"
#include "tests/support/MessageRecorder.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Wraps any value as a thrown exception, so every case hands the same std::exception_ptr type to
// the code under test. A plain int counts too.
template <class E>
std::exception_ptr failure(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// Each case pairs a failure with the "[number][text]" detail that failures::detail should give.
// The unexpected-error text must be that same detail after a fixed prefix, so one table checks
// both.
TEST(UnexpectedError, EachFailureIsToldWithItsOwnNumber)
{
    const struct {
        const char *what;
        std::exception_ptr failure;
        QString detail;
    } cases[] = {
        {"database", failure(db::Error(db::jet::DuplicateKey, QStringLiteral("UNIQUE constraint failed"))),
         QStringLiteral("[3022][UNIQUE constraint failed]")},
        {"serial port", failure(serial::Error(serial::errors::InvalidPortNumber, QStringLiteral("端口无效"))),
         QStringLiteral("[8002][端口无效]")},
        // No engine of the shop gave it a number: 0, not a database number it never had.
        {"other", failure(std::runtime_error("the till stops")), QStringLiteral("[0][the till stops]")},
        {"not even an exception", failure(42), QStringLiteral("[0][]")},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE names the case in any failure, since the loop otherwise reports only the
        // compared values.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failures::detail(c.failure), c.detail);
        EXPECT_EQ(ui::unexpectedErrorText(c.failure), QStringLiteral("未知错误！\r\n\r\n错误信息：") + c.detail);
    }
}

// The first report comes before any window is active, so the box takes the program's title. Once
// the dialog is active, the back-office handler, built with true, titles it with the window's
// title in brackets. The till handler, built without that flag, keeps its own title and icon.
TEST(UnexpectedError, EachProgramTitlesTheBoxItsOwnWay)
{
    testing_support::MessageRecorder recorder;
    QDialog window;
    window.setWindowTitle(QStringLiteral("商品信息"));
    const ui::UnexpectedErrors backOffice{QStringLiteral("【Lumora管理系统】"), ui::Icon::Information, true};
    const ui::UnexpectedErrors till{QStringLiteral("【LumoraTillora】"), ui::Icon::Warning};
    const std::exception_ptr stop = failure(std::runtime_error("stop"));

    ui::reportUnexpectedError(stop, backOffice);
    window.show();
    QApplication::setActiveWindow(&window);
    // Without an active window the second report would fall back to the program title.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ui::reportUnexpectedError(stop, backOffice);
    ui::reportUnexpectedError(stop, till);

    ASSERT_EQ(recorder.messages().size(), 3u);
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("【Lumora管理系统】")) << "no window in front";
    EXPECT_EQ(recorder.messages()[1].title, QStringLiteral("【商品信息】"));
    EXPECT_EQ(recorder.messages()[1].icon, ui::Icon::Information);
    EXPECT_EQ(recorder.messages()[2].title, QStringLiteral("【LumoraTillora】"));
    EXPECT_EQ(recorder.messages()[2].icon, ui::Icon::Warning);
}

} // namespace
