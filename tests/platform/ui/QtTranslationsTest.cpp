// Qt's own dialogs and buttons in the programs' language: the application object loads Qt's
// translations, so a standard button and the file and print dialogs read Chinese.
#include "platform/ui/Application.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, QtsOwnDialogsSpeakChinese)
{
    ASSERT_NE(dynamic_cast<ui::Application *>(QCoreApplication::instance()), nullptr);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel *label : files.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(QLatin1Char('|')).toStdString();

    QPrinter printer;
    QPrintDialog print(&printer);
    EXPECT_EQ(print.windowTitle(), QStringLiteral("打印")) << print.windowTitle().toStdString();
}

} // namespace
