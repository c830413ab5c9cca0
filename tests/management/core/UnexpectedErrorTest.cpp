// A database failure that no window handles reaches the user as "未知错误！" with its number and
// description, titled after the window in front, and the window stays open.
#include "management/records/MainDatabase.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "tests/support/MessageRecorder.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(UnexpectedError, EscapingAHandlerIsShownAndTheWindowLivesOn)
{
    testing_support::MessageRecorder recorder;
    auto *app = static_cast<ui::Application *>(QApplication::instance());
    app->setErrorHandler(reportUnexpectedError);

    QDialog window;
    window.setWindowTitle(QStringLiteral("商品信息"));
    auto *button = new QPushButton(QStringLiteral("保存"), &window);
    (new QVBoxLayout(&window))->addWidget(button);
    QObject::connect(button, &QPushButton::clicked,
                     [] { throw db::Error(db::jet::DuplicateKey, QStringLiteral("UNIQUE constraint failed")); });
    window.show();
    QApplication::setActiveWindow(&window);
    {
#if defined(__SANITIZE_ADDRESS__)
        // The exception unwinds through Qt's event delivery, which is built without exception
        // support and skips the destructors of its frames: what they held is lost by design of
        // this last-resort handler, not by the program's own code.
        __lsan::ScopedDisabler unwindingThroughQt;
#endif
        QTest::mouseClick(button, Qt::LeftButton);
    }
    app->setErrorHandler({});

    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, QStringLiteral("未知错误！\r\n\r\n错误信息：[3022][UNIQUE constraint failed]"));
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("【商品信息】"));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
