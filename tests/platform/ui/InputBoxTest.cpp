// The input box as the application shows it: the prompt, title and proposed text asked for, and
// buttons captioned in Chinese like every other box of the shop's programs.
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(InputBox, ShowsItsPromptAndCaptionsItsButtonsInChinese)
{
    ui::Input in;
    in.prompt = QStringLiteral("请输入商品编(条)码：");
    in.title = QStringLiteral("商品查询");
    in.defaultText = QStringLiteral("010001");
    QInputDialog dialog;
    ui::prepareInputDialog(dialog, in);
    dialog.show();
    QApplication::processEvents();

    EXPECT_EQ(dialog.windowTitle(), in.title);
    EXPECT_EQ(dialog.labelText(), in.prompt);
    ASSERT_NE(dialog.findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(dialog.findChild<QLineEdit *>()->text(), in.defaultText);
    QStringList captions;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        captions << button->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
}

} // namespace
