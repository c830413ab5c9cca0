// Qt's own dialogs and buttons in the programs' language: the application object loads Qt's
// translations, so a standard button and the file and print dialogs read Chinese.
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <QDialogButtonBox>
#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>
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

// The open dialog lists a folder's files with their sizes, types and dates in Chinese, where Qt
// writes them in the desktop's language: no "Folder", no "bytes", no month's English name.
TEST(QtTranslations, TheFileDialogShowsSizesTypesAndDatesInChinese)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("月报")));
    QFile file(dir.filePath(QStringLiteral("日报.vO")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();

    QFileDialog dialog;
    ui::prepareFileDialog(dialog, {ui::FileMode::Open, QStringLiteral("打开"), dir.path(), QStringLiteral("文件类型 (*.vO *.vo)")});
    QAbstractProxyModel *shown = dialog.proxyModel();
    ASSERT_NE(shown, nullptr);
    auto *files = qobject_cast<QFileSystemModel *>(shown->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex folder = shown->mapFromSource(files->index(dir.filePath(QStringLiteral("月报"))));
    const QModelIndex report = shown->mapFromSource(files->index(file.fileName()));
    ASSERT_TRUE(folder.isValid() && report.isValid());

    EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
    EXPECT_EQ(report.siblingAtColumn(1).data().toString(), chinese.formattedDataSize(2048));
    const QString date = report.siblingAtColumn(3).data().toString();
    EXPECT_EQ(date, chinese.toString(QFileInfo(file.fileName()).lastModified(), QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << date.toStdString();
    EXPECT_EQ(shown->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
}

} // namespace
