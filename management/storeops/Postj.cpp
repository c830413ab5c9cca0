/*
 * Runs the daily posting of the business date from a dialog. post first refuses while any till is
 * still open, then offers a backup, hides the buttons and hands a PostingRun to storeops::postDay.
 * The run's callbacks tick the check boxes and move the progress bar as steps complete. running_
 * is true only while postDay runs, and during that time reject ignores Esc and 退出. The report's
 * outcome decides what follows: the window returns to its starting state, shows the failure, or
 * moves AppInfo.BusinessDate and the status panel to the new date.
 */
#include "management/storeops/Postj.h"

#include "management/records/BackupDatabase.h"
#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/records/WriteLog.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/DailyPosting.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

namespace {

namespace postj {
const QString Title = QStringLiteral("【每日销售记帐】");
} // namespace postj

// The check list in its two columns, top to bottom: box index and caption.
const std::pair<int, const char *> LeftColumn[] = {{1, "记操作日志"},     {3, "当日销售记帐"}, {4, "设置库存状态"},
                                                   {5, "当日营业收入记帐"}, {6, "销售成本记帐"}, {7, "会员销售记帐"}};
const std::pair<int, const char *> RightColumn[] = {{0, "优惠信息记帐"}, {8, "修改系统日期"}, {9, "删除冗余明细"},
                                                    {11, "备份数据"},    {12, "优化数据信息"}, {13, "统计结束"}};

// Builds one of the header value labels, in a large bold italic font and dark red.
QLabel *headerValue(const QString &name)
{
    auto *label = named<QLabel>(name);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPointSizeF(15.75);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0)"));
    return label;
}

} // namespace

Postj::Postj(QWidget *parent)
    : QDialog(parent), lblUser_(headerValue(QStringLiteral("lblUser"))), lblDate_(headerValue(QStringLiteral("lblDate"))),
      lblJz_(named<QLabel>(QStringLiteral("lblJz"))), bar_(named<QProgressBar>(QStringLiteral("bar"))),
      cmdOk_(named<QPushButton>(QStringLiteral("cmdOk"), QStringLiteral("记帐(&Z)"))),
      cmdCancel_(named<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("退出(&X)")))
{
    setObjectName(QStringLiteral("Postj"));
    setWindowTitle(QStringLiteral("每日销售记帐"));
    setFont(QFont(QStringLiteral("宋体"), 12));

    auto *header = named<QGroupBox>(QStringLiteral("fraUser"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(new QLabel(QStringLiteral("操作员：")));
    headerRow->addWidget(lblUser_, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("记帐日期：")));
    headerRow->addWidget(lblDate_, 1);

    // The list only shows the run: the user ticks nothing.
    auto *steps = named<QGroupBox>(QStringLiteral("fraPos"));
    steps->setEnabled(false);
    auto *grid = new QGridLayout(steps);
    for (const auto *column : {LeftColumn, RightColumn}) {
        // The loop bound relies on each column array holding exactly six entries.
        for (int i = 0; i < 6; ++i) {
            const auto &[index, caption] = column[i];
            auto *box = named<QCheckBox>(QStringLiteral("chkPos(%1)").arg(index), QString::fromUtf8(caption));
            chkPos_.insert(index, box);
            // Comparing the column pointer with LeftColumn picks grid column 0, and every other
            // column goes to grid column 1.
            grid->addWidget(box, i, column == LeftColumn ? 0 : 1);
        }
    }
    bar_->setRange(0, 100);
    bar_->setValue(0);
    // The bar spans both grid columns on the row below the six check-box rows.
    grid->addWidget(bar_, 6, 0, 1, 2);

    lblJz_->setAlignment(Qt::AlignCenter);
    lblJz_->setStyleSheet(QStringLiteral("color: red"));
    cmdOk_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(steps);
    layout->addWidget(lblJz_);
    layout->addLayout(forms::buttonRow({cmdOk_, cmdCancel_}));
    forms::fixDialogSize(this);

    lblDate_->setText(AppInfo.BusinessDate);
    lblUser_->setText(CurrentOperator.Name);
    lblJz_->setText(QStringLiteral("注意：记帐，请按[记帐]按钮，退出，请按[退出]按钮。"));
    connect(cmdOk_, &QPushButton::clicked, this, &Postj::post);
    connect(cmdCancel_, &QPushButton::clicked, this, &Postj::reject);
}

void Postj::reject()
{
    // While running_ is set, a reject request is swallowed and the window stays open.
    if (!running_)
        QDialog::reject();
}

void Postj::tellOpenTill(const QString &code, const QString &info)
{
    ui::message(this, QStringLiteral("收银机[%1][%2]未进行下班操作！\r\n\r\n不能进行当日销售记帐！").arg(code, info), postj::Title,
                ui::Buttons::Ok, ui::Icon::Information);
}

void Postj::tellFailure(const db::Error &error)
{
    const QString text = error.isInUse() ? QStringLiteral("数据库正在被使用，请稍候进行此项操作或跳过数据备份！")
                                         : QStringLiteral("系统错误：\r\n\r\n错误信息：") + error.detail();
    ui::message(this, text, postj::Title, ui::Buttons::Ok, ui::Icon::Warning);
}

void Postj::tick(int box)
{
    // QMap::value gives a null pointer for an index with no box, so ticks for unknown steps are
    // ignored.
    if (QCheckBox *b = chkPos_.value(box)) {
        b->setChecked(true);
        // postDay runs synchronously inside post, so only an immediate repaint makes each tick
        // visible before the run returns.
        b->repaint();
    }
}

void Postj::progress(int percent)
{
    bar_->setValue(percent);
    bar_->repaint();
}

void Postj::post()
{
    // The date is captured once. The guard, the run and the messages then all name the day being
    // posted, even after AppInfo.BusinessDate moves to the new date.
    const QString day = AppInfo.BusinessDate;
    try {
        db::Database mis = openMis();
        // This check happens before the run starts. postDay can still report an open till, and the
        // TillOpen case below handles that.
        if (const std::optional<storeops::OpenTill> till = storeops::firstOpenTill(mis, day)) {
            tellOpenTill(till->code, till->info);
            return;
        }
    } catch (const db::Error &e) {
        tellFailure(e);
        return;
    }
    // The backup is optional. Only a failure to write the log line stops the press here, before
    // anything is posted.
    if (ui::message(this, QStringLiteral("请确认是否需要做记帐前的【数据备份】?"), postj::Title, ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Button::Yes) {
        BackupDatabase(this);
        try {
            WriteLog(QStringLiteral("每日销售记帐，记帐前数据备份！"));
        } catch (const db::Error &e) {
            tellFailure(e);
            return;
        }
    }

    // Both buttons are hidden for the length of the run, so neither a second press nor 退出 can
    // start during it.
    cmdOk_->hide();
    cmdCancel_->hide();
    lblJz_->setText(QStringLiteral("正在记帐，勿动，请稍候……"));
    lblJz_->repaint();
    storeops::PostingRun run;
    run.date = day;
    run.branch = AppInfo.BranchCode;
    run.dataFolder = AppInfo.DataPath;
    run.programFolder = AppInfo.ProgramFolder;
    run.log = [](db::Database &mis, const QString &text) { WriteLog(mis, text); };
    run.ticked = [this](int box) { tick(box); };
    run.progressed = [this](int percent) { progress(percent); };
    running_ = true;
    const storeops::PostingReport report = storeops::postDay(run);
    running_ = false;

    using Outcome = storeops::PostingReport::Outcome;
    switch (report.outcome) {
    case Outcome::TillOpen:
    case Outcome::DateChanged:
        // Declined under the lock, nothing changed: the window is as it was before the press.
        if (report.openTill)
            tellOpenTill(report.openTill->code, report.openTill->info);
        else
            ui::message(this,
                        QStringLiteral("系统营业日期已改为【%1】，【%2】的销售不能再次记帐！\r\n\r\n请退出Lumora管理系统并重新登录。")
                            .arg(report.storedDate, day),
                        postj::Title, ui::Buttons::Ok, ui::Icon::Information);
        lblJz_->setText(QStringLiteral("注意：记帐，请按[记帐]按钮，退出，请按[退出]按钮。"));
        cmdOk_->show();
        cmdCancel_->show();
        return;
    case Outcome::Failed:
        // Mis is as it was: the window is closed from its title bar and the run started again.
        tellFailure(*report.error);
        return;
    case Outcome::Posted:
        break;
    }

    // From here on the global business date is the new one, and later windows and postings read
    // that value.
    AppInfo.BusinessDate = report.newDate;
    // The context may have no status bar; panel 2 is the one that shows the business date.
    if (context_.status)
        context_.status->setPanelText(2, report.newDate);
    for (const storeops::PostingNotice &notice : report.notices)
        ui::message(this, notice.text, notice.title, ui::Buttons::Ok, ui::Icon::Information);
    if (report.backupError)
        tellBackupFailure(this, *report.backupError);
    // A failure to log is reported, but the window still goes on to show the run as finished.
    try {
        WriteLog(QStringLiteral("【每日销售记帐】，帐务夜审结束，记帐日期：【%1】").arg(report.newDate));
    } catch (const db::Error &e) {
        tellFailure(e);
    }
    // Only 退出 is shown again, so a finished run cannot be posted a second time from this window.
    tick(storeops::box::Finished);
    progress(100);
    lblJz_->setText(QStringLiteral("记帐完毕，请按 [退出] 按钮返回！"));
    cmdCancel_->show();
    cmdCancel_->setFocus();
}
