/*
 * Runs the 数据维护 dialog and the four file operations behind it on the station's Mis and Misb. A
 * radio button picks one operation, and start calls the matching free function. Each function
 * first checks that no other program holds the files, then copies, compacts or empties them. A
 * db::Error from any step stops the remaining steps and is shown as a warning; otherwise a
 * completion message follows.
 */
#include "settings/Sjwh.h"

#include "platform/db/Files.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"
#include "settings/Station.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace setvane {
namespace {

const QString Title = QStringLiteral("【数据维护】");

// The till's tables that a fresh start empties, in this order; Serial and the device tables are
// not among them.
const char *const InitialisedTables[] = {
    "操作日志",         "操作员表",         "促销时间表",       "结算方式",         "客户帐卡",
    "品种类别",         "商品信息",         "特价促销商品信息", "网络使用状态",     "网络站点",
    "页眉页脚",         "一卡通积分信息",   "一卡通积分赠品信息", "一卡通信息",     "系统参数信息",
    "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息", "帐单库",           "帐单头库",
};

// The work tables of the till's shift report; a station may have none of them.
const char *const ShiftReportTables[] = {"交班审核", "交班审核1", "收入日报1", "收入日报11",
                                         "收入日报2", "收入日报21", "收入日报3"};

// All four files are probed, since backup, restore and compaction each write over one pair or the
// other.
void requireStationFree() { requireFree({"Mis", "Misb", "Mis_bak", "Misb_bak"}); }

// Throws FileNotFound with the full path when the file is absent or is not a regular file, such as
// a folder of that name.
void requireExists(const char *name)
{
    const QString file = stationFile(QString::fromLatin1(name));
    if (!QFileInfo(file).isFile())
        throw db::Error(db::jet::FileNotFound, QStringLiteral("File not found: '%1'").arg(file));
}

void copyStationFile(const char *from, const char *to)
{
    db::copyDatabase(stationFile(QString::fromLatin1(from)), stationFile(QString::fromLatin1(to)));
}

void backUpCopies()
{
    copyStationFile("Mis", "Mis_bak");
    copyStationFile("Misb", "Misb_bak");
}

// Each file is replaced by its compacted copy only once the copy is complete.
void compactBoth()
{
    db::compactInPlace(stationFile(QStringLiteral("Mis")), QStringLiteral("MisBAK"));
    db::compactInPlace(stationFile(QStringLiteral("Misb")), QStringLiteral("MisbBAK"));
}

void emptyAllBills(db::Database &db)
{
    db.execute(QStringLiteral("delete * from 帐单库"));
    db.execute(QStringLiteral("delete * from 帐单头库"));
}

} // namespace

void backUpStation()
{
    requireStationFree();
    backUpCopies();
}

void restoreStationBackups()
{
    // Half a restore would pair the backup's bills with today's copy of them.
    requireExists("Mis_bak");
    requireExists("Misb_bak");
    // The backups are checked before the lock probe, so a missing backup is reported even while
    // the till holds the files.
    requireStationFree();
    copyStationFile("Mis_bak", "Mis");
    copyStationFile("Misb_bak", "Misb");
}

void compactStation()
{
    requireStationFree();
    backUpCopies();
    compactBoth();
}

void initialiseStation()
{
    requireStationFree();
    {
        // Each connection lives only within its block, so it has ended before the files are copied
        // and compacted below.
        db::Database mis = openStation();
        db::Transaction emptying(mis);
        // All deletes and drops share one transaction, and commit is reached only once every
        // delete has succeeded.
        for (const char *table : InitialisedTables)
            mis.execute(QStringLiteral("delete * from ") + QString::fromUtf8(table));
        // A drop that fails, as for a table this station lacks, is ignored for that table alone,
        // and the later drops still run.
        for (const char *table : ShiftReportTables) {
            try {
                mis.execute(QStringLiteral("drop table ") + QString::fromUtf8(table));
            } catch (const db::Error &) {
                // Most stations have none of them.
            }
        }
        emptying.commit();
    }
    {
        // Misb only has its bills emptied; its other tables are kept.
        db::Database misb = db::Database::open(stationFile(QStringLiteral("Misb")));
        db::Transaction emptying(misb);
        emptyAllBills(misb);
        emptying.commit();
    }
    backUpCopies();
    compactBoth();
    // The backups hold the emptied, compacted files.
    backUpCopies();
}

Sjwh::Sjwh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sjwh"));
    dialogLook(this, QStringLiteral("数据维护"));

    const char *const captions[] = {"初始数据库", "数据库备份", "数据库恢复(慎用)", "数据库压缩"};
    auto *optionsLayout = new QVBoxLayout;
    // The buttons are made in the order of Operation, so options_[Initialise] is optSjwh(0) 初始数据库
    // and options_[Compact] is optSjwh(3) 数据库压缩.
    for (int i = 0; i < int(options_.size()); ++i) {
        options_[i] = named<QRadioButton>(QStringLiteral("optSjwh(%1)").arg(i), QString::fromUtf8(captions[i]), this);
        optionsLayout->addWidget(options_[i]);
    }
    options_[Compact]->setChecked(true);

    auto *cmdStart = named<QPushButton>(QStringLiteral("cmdStart"), QStringLiteral("开始(&S)"), this);
    cmdExit_ = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&E)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(optionsLayout);
    layout->addLayout(buttonRow({cmdStart, cmdExit_}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // 退出 is the default and the cancel button: Enter and Esc both close the dialog.
    cmdExit_->setDefault(true);

    connect(cmdStart, &QPushButton::clicked, this, &Sjwh::start);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::reject);
}

void Sjwh::start()
{
    // Focus moves to 退出 first. Enter clicks the focused button, so pressing it after the message
    // closes the dialog instead of running the operation again.
    cmdExit_->setFocus();
    QString done;
    try {
        // The buttons share one parent and exclude each other, so one is checked; the last branch
        // takes compaction without testing its button.
        if (options_[Initialise]->isChecked()) {
            ui::WaitCursor wait;
            initialiseStation();
            done = QStringLiteral("【Lumora管理系统】数据初始完毕！");
        } else if (options_[BackUp]->isChecked()) {
            ui::WaitCursor wait;
            backUpStation();
            done = QStringLiteral("【Lumora管理系统】数据备份完毕！");
        } else if (options_[RestoreBackups]->isChecked()) {
            ui::WaitCursor wait;
            restoreStationBackups();
            done = QStringLiteral("【Lumora管理系统】数据恢复完毕！");
        } else {
            compactStation();
            done = QStringLiteral("【Lumora管理系统】数据压缩完毕！");
        }
    } catch (const db::Error &e) {
        // An InUse error from a probe gets the wait-and-retry text; any other database failure
        // gets its detail after 错误信息.
        const QString text = e.isInUse() ? QStringLiteral("数据库正在被其它程序所使用，请稍候进行此项操作！")
                                         : QStringLiteral("操作不能正常进行！\r\n\r\n错误信息") + e.detail();
        ui::message(this, text, Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::message(this, done, Title, ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace setvane
