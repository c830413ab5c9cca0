// A database failure that no window handles reaches the user as "未知错误！" with its number and
// description, titled after the window in front, and the window stays open.
#include "management/core/MainDatabase.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "tests/support/MessageRecorder.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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
    QTest::mouseClick(button, Qt::LeftButton);
    app->setErrorHandler({});

    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, QStringLiteral("未知错误！\r\n\r\n错误信息：[3022][UNIQUE constraint failed]"));
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("【商品信息】"));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
