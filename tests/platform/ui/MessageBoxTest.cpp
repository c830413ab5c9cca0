// The message box as the application shows it: wide enough for its title, Chinese captions, the
// default and escape buttons asked for.
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, IsWideEnoughForItsTitleAndCaptionsItsButtons)
{
    ui::Message m;
    m.text = QStringLiteral("好");
    m.title = QStringLiteral("【数据文件备份】【Lumora管理系统】【用户名称：星光超市连锁有限公司】");
    m.buttons = ui::Buttons::YesNo;
    m.icon = ui::Icon::Question;
    m.defaultButton = ui::Button::No;
    QMessageBox box;
    ui::prepareMessageBox(box, m);
    box.show();
    QApplication::processEvents();
    EXPECT_GE(box.width(), QFontMetrics(QApplication::font()).horizontalAdvance(m.title));
    EXPECT_EQ(box.windowTitle(), m.title);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
    EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::No));
}

} // namespace
