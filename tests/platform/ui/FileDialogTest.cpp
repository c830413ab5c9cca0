// The file dialog as the programs show it: every column of its file list (name, size, type, date)
// shows its heading and every entry whole, side by side inside the list, without scrolling.
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The columns of the list that do not show whole, each with what is cut; empty when all do.
QStringList cutColumns(const QTreeView &list)
{
    const QHeaderView *header = list.header();
    const auto &view = static_cast<const QAbstractItemView &>(list);
    QStringList cut;
    for (int column = 0; column < header->count(); ++column) {
        const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
        const int left = header->sectionViewportPosition(column), width = header->sectionSize(column);
        if (header->isSectionHidden(column))
            cut << heading + QStringLiteral(": hidden");
        if (width < header->sectionSizeHint(column))
            cut << heading + QStringLiteral(": the heading");
        if (width < view.sizeHintForColumn(column))
            cut << heading + QStringLiteral(": an entry");
        if (left < 0 || left + width > list.viewport()->width())
            cut << heading + QStringLiteral(": runs out of the list");
    }
    return cut;
}

TEST(FileDialog, EveryColumnOfTheFileListShowsWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("月报")));
    // The long name asks for a dialog wider than Qt's own.
    for (const char *name : {"日报.vO", "一卡通充值回单.vO", "各分店一卡通充值明细及积分赠品领取汇总报表.vO"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
    }
    for (const ui::FileMode mode : {ui::FileMode::Open, ui::FileMode::Save}) {
        SCOPED_TRACE(mode == ui::FileMode::Open ? "open" : "save");
        QFileDialog dialog;
        ui::prepareFileDialog(dialog, {mode, QStringLiteral("打开"), dir.path(), QStringLiteral("文件类型 (*.vO)")});
        dialog.show();
        auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 4; }));
        ASSERT_TRUE(list->isVisible()) << "the list shows the details";
        // Replacing a file is asked by the seam, once the name is whole, not by Qt's dialog.
        EXPECT_EQ(dialog.testOption(QFileDialog::DontConfirmOverwrite), mode == ui::FileMode::Save);
        // The entries' types and sizes, and the window's new width, come in after the names.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cutColumns(*list).isEmpty(); }))
            << cutColumns(*list).join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
