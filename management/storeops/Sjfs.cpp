/*
 * Builds the two-tab dialog that sends the chosen master-data groups to the tills and receives
 * their data back. Each run is handed to storeops::sendToTills or storeops::receiveFromTills.
 * runFor packs the business settings and a set of callbacks into an ExchangeRun. Through these
 * callbacks the exchange shows the current till's name, ticks progress boxes, moves the bar and
 * warns of unreachable or refused tills, and each repaint pumps events. running_, set by
 * setRunning around a run, disables the buttons and makes reject, send and receive refuse a second
 * start; the report's outcome then picks the closing words.
 */
#include "management/storeops/Sjfs.h"

#include "management/records/Globals.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/TillExchange.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

using forms::named;

namespace {

const QString Title = QStringLiteral("【网络数据收发】");
const QString ProgramTitle = QStringLiteral("Lumora管理系统");
const QString ReceivePrompt = QStringLiteral("要想接收收银销售信息，请按[接收]按钮。");

// The caption at index i labels the send box whose key send casts to exchange::Group(i), so this
// order and that cast go together.
const char *const GroupCaptions[] = {"系统参数信息", "结算方式", "品种类别", "商品信息", "网络站点信息", "操作员信息",
                                     "票面信息",     "一卡通信息", "一卡通积分赠品信息", "促销信息", "客户帐卡"};

// The frame is disabled so the till name inside is shown but takes no input or focus.
QGroupBox *disabledFrame(const QString &name, QWidget *content)
{
    auto *frame = named<QGroupBox>(name);
    frame->setEnabled(false);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(content);
    return frame;
}

// What the window says of a till passed over for a reason: %1 the till's name, %2 the reason.
QString refusalText(storeops::TillRefusal why)
{
    using Why = storeops::TillRefusal;
    // Every named refusal wraps %2 in brackets here; Failed falls through to the text below.
    switch (why) {
    case Why::OwnCode:
        return QStringLiteral("销售点【%1】的数据库带有自己的代码，不能收发数据！\r\n\r\n错误信息：[%2]");
    case Why::Unfinished:
        return QStringLiteral("销售点【%1】的数据库须先由销售点自己的程序打开恢复，不能收发数据！\r\n\r\n错误信息：[%2]");
    case Why::SameFile:
        return QStringLiteral("销售点【%1】的数据库与其它数据库是同一个文件，不能收发数据！\r\n\r\n错误信息：[%2]");
    case Why::NotTheFile:
        return QStringLiteral("销售点【%1】的数据库文件异常，不能收发数据！\r\n\r\n错误信息：[%2]");
    case Why::Damaged:
        return QStringLiteral("销售点【%1】的数据库已损坏或不是本系统的数据库，不能收发数据！\r\n\r\n错误信息：[%2]");
    case Why::Failed:
        break;
    }
    // The reason is the error's detail, "[number][description]" already.
    return QStringLiteral("销售点【%1】的数据收发失败！\r\n\r\n错误信息：%2");
}

// Each name in 【】 with no separator, e.g. tills A and B give 【A】【B】; an empty list gives an empty
// string.
QString tillNames(const std::vector<storeops::ExchangeTill> &tills)
{
    QStringList names;
    for (const storeops::ExchangeTill &till : tills)
        names << QStringLiteral("【%1】").arg(till.name);
    return names.join(QString());
}

} // namespace

Sjfs::Sjfs(QWidget *parent)
    : QDialog(parent), tabs_(named<QTabWidget>(QStringLiteral("SSTab1"))),
      txtShop1_(named<QLineEdit>(QStringLiteral("txtShop1"))), txtShop2_(named<QLineEdit>(QStringLiteral("txtShop2"))),
      lblMess_(named<QLabel>(QStringLiteral("lblMess"))), lblMess1_(named<QLabel>(QStringLiteral("lblMess1"))), bar1_(named<QProgressBar>(QStringLiteral("Bar1"))),
      cmdOk1_(named<QPushButton>(QStringLiteral("cmdOk1"), QStringLiteral("接收"))),
      cmdOk2_(named<QPushButton>(QStringLiteral("cmdOk2"), QStringLiteral("发送")))
{
    setObjectName(QStringLiteral("Sjfs"));
    setWindowTitle(QStringLiteral("网络数据收发"));
    setFont(QFont(QStringLiteral("宋体"), 10));

    // Tab 0: the receive.
    auto *receiveTab = new QWidget;
    // Both exit buttons share the name cmdCancel and differ only by index, 0 on the receive tab
    // and 1 on the send tab.
    cmdCancel0_ = forms::arrayButton(QStringLiteral("cmdCancel"), 0, QStringLiteral("退出"), receiveTab);
    for (QLineEdit *box : {txtShop1_, txtShop2_})
        box->setReadOnly(true);
    auto *progressFrame = named<QGroupBox>(QStringLiteral("fraPos"));
    progressFrame->setEnabled(false); // the boxes only show how far the run is
    auto *progressRows = new QVBoxLayout(progressFrame);
    const char *const progressCaptions[] = {"操作日志", "当前销售明细", "前台销售重发完成"};
    // Receive boxes are keyed 1 to 3, the numbers the run's ticked callback passes; closeReceive
    // ticks 3 itself on a full receive.
    for (int i = 1; i <= 3; ++i) {
        auto *box = named<QCheckBox>(QStringLiteral("chkPos(%1)").arg(i), QString::fromUtf8(progressCaptions[i - 1]));
        chkPos_.insert(i, box);
        progressRows->addWidget(box);
    }
    // The range matches the percent the progressed callback hands over.
    bar1_->setRange(0, 100);
    auto *receiveLayout = new QVBoxLayout(receiveTab);
    receiveLayout->addWidget(disabledFrame(QStringLiteral("fraShop1"), txtShop1_));
    lblMess1_->setWordWrap(true);
    receiveLayout->addWidget(lblMess1_);
    receiveLayout->addWidget(progressFrame);
    receiveLayout->addWidget(bar1_);
    receiveLayout->addLayout(forms::buttonRow({cmdOk1_, cmdCancel0_}));

    // Tab 1: the send.
    auto *sendTab = new QWidget;
    cmdCancel1_ = forms::arrayButton(QStringLiteral("cmdCancel"), 1, QStringLiteral("退出"), sendTab);
    auto *groups = named<QGroupBox>(QStringLiteral("fraPos2"));
    auto *grid = new QGridLayout(groups);
    // Keys 0 to 10 in two columns: box i goes to row i/2, column i%2, e.g. box 5 to row 2, column
    // 1.
    for (int i = 0; i <= 10; ++i) {
        auto *box = named<QCheckBox>(QStringLiteral("chkPos2(%1)").arg(i), QString::fromUtf8(GroupCaptions[i]));
        chkPos2_.insert(i, box);
        grid->addWidget(box, i / 2, i % 2);
    }
    lblMess_->setStyleSheet(QStringLiteral("color: blue"));
    lblMess_->setWordWrap(true);
    auto *sendLayout = new QVBoxLayout(sendTab);
    sendLayout->addWidget(disabledFrame(QStringLiteral("fraShop2"), txtShop2_));
    sendLayout->addWidget(groups);
    sendLayout->addWidget(lblMess_);
    sendLayout->addLayout(forms::buttonRow({cmdOk2_, cmdCancel1_}));

    tabs_->addTab(receiveTab, QStringLiteral("网络数据接收"));
    tabs_->addTab(sendTab, QStringLiteral("网络数据发送"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    forms::fixDialogSize(this);

    txtShop1_->clear();
    txtShop2_->clear();
    bar1_->setValue(0);
    lblMess_->setText(QStringLiteral("请先选中要发送的项目信息，然后按发送。"));
    lblMess1_->setText(ReceivePrompt);
    // The dialog opens on the send tab.
    tabs_->setCurrentIndex(1);
    // Without this, the focused run button would become default and Enter would start a run.
    for (QPushButton *b : {cmdOk1_, cmdOk2_})
        b->setAutoDefault(false);
    connect(cmdOk2_, &QPushButton::clicked, this, &Sjfs::send);
    connect(cmdOk1_, &QPushButton::clicked, this, &Sjfs::receive);
    // Both exits go through reject, so neither closes the window while running_ is set.
    connect(cmdCancel0_, &QPushButton::clicked, this, &Sjfs::reject);
    connect(cmdCancel1_, &QPushButton::clicked, this, &Sjfs::reject);
}

void Sjfs::reject()
{
    if (!running_)
        QDialog::reject();
}

void Sjfs::setRunning(bool running)
{
    // The window keeps handling events during a run: a second 发送 or 接收 must not start another.
    running_ = running;
    // The exits are disabled too, so only reject's own guard stands against Esc.
    for (QPushButton *b : {cmdOk1_, cmdOk2_, cmdCancel0_, cmdCancel1_})
        b->setEnabled(!running);
}

void Sjfs::tellUnreachable(const storeops::ExchangeTill &till)
{
    ui::message(this, QStringLiteral("销售点【%1】网络已被断开或销售点网络地址设置错误！！！").arg(till.name), Title,
                ui::Buttons::Ok, ui::Icon::Warning);
}

void Sjfs::tellRefused(const storeops::RefusedTill &refused)
{
    ui::message(this, refusalText(refused.why).arg(refused.till.name, refused.reason), Title, ui::Buttons::Ok, ui::Icon::Warning);
}

// nameBox picks the tab that shows the till being served; only the send tab's box also rewrites
// lblMess_ with the wait message.
storeops::ExchangeRun Sjfs::runFor(QLineEdit *nameBox)
{
    storeops::ExchangeRun run;
    run.dataFolder = AppInfo.DataPath;
    run.businessDate = AppInfo.BusinessDate;
    run.branchCode = AppInfo.BranchCode;
    run.serving = [this, nameBox](const storeops::ExchangeTill &till) {
        if (nameBox == txtShop2_)
            lblMess_->setText(QStringLiteral("正在传送数据，勿动，请稍候……"));
        nameBox->setText(till.name);
        // The exchange runs on this thread, so painting the new name needs events processed here;
        // this is what lets presses arrive mid-run.
        QCoreApplication::processEvents();
    };
    run.unreachable = [this](const storeops::ExchangeTill &till) { tellUnreachable(till); };
    run.refused = [this](const storeops::RefusedTill &refused) { tellRefused(refused); };
    run.ticked = [this](int box) {
        // A number with no box gives nullptr from value() and is ignored; the send tab has no
        // progress boxes of its own.
        if (QCheckBox *b = chkPos_.value(box))
            b->setChecked(true);
    };
    run.progressed = [this](int percent) {
        bar1_->setValue(percent);
        QCoreApplication::processEvents();
    };
    return run;
}

void Sjfs::send()
{
    // A click queued during a run reaches here after setRunning(true) and is dropped.
    if (running_)
        return;
    cmdCancel1_->setFocus();
    storeops::ExchangeRun run = runFor(txtShop2_);
    // QMap iterates by ascending key, so groups go in box order; with none checked the run gets an
    // empty list.
    for (auto it = chkPos2_.cbegin(); it != chkPos2_.cend(); ++it)
        if (it.value()->isChecked())
            run.groups.push_back(exchange::Group(it.key()));
    // The buttons are disabled only for the blocking sendToTills call and enabled again before the
    // result is shown.
    setRunning(true);
    const storeops::ExchangeReport report = storeops::sendToTills(run);
    setRunning(false);
    using Outcome = storeops::ExchangeReport::Outcome;
    switch (report.outcome) {
    case Outcome::NoTills:
        lblMess_->setText(QStringLiteral("没有可传送的网络站点，无法传送数据。"));
        break;
    case Outcome::Failed:
        lblMess_->setText(QStringLiteral("对不起，数据传送失败，请检查失败原因。"));
        ui::message(this, QStringLiteral("系统错误：\r\n错误信息") + report.error->detail(), Title, ui::Buttons::Ok,
                    ui::Icon::Warning);
        break;
    case Outcome::Done:
        // Done counts as full success only when no till was missed.
        lblMess_->setText(report.missed.empty() ? QStringLiteral("恭喜，发送成功！！！请按退出返回。")
                                                : QStringLiteral("对不起，您有部分收银机没有接收成功！！！"));
        break;
    }
    cmdCancel1_->setFocus();
}

void Sjfs::receive()
{
    if (running_)
        return;
    cmdCancel0_->setFocus();
    // Clears the ending words a previous receive left on this tab.
    lblMess1_->setText(ReceivePrompt);
    setRunning(true);
    const storeops::ExchangeReport report = storeops::receiveFromTills(runFor(txtShop1_));
    // The run ends when its last box is answered: no press meanwhile starts another.
    closeReceive(report);
    setRunning(false);
    // On NoTills or Failed the focus stays where it was set before the run.
    if (report.outcome == storeops::ExchangeReport::Outcome::Done)
        cmdCancel0_->setFocus();
}

void Sjfs::closeReceive(const storeops::ExchangeReport &report)
{
    using Outcome = storeops::ExchangeReport::Outcome;
    switch (report.outcome) {
    case Outcome::NoTills:
        // Unlike the other boxes, this one carries the program title and ui::message's default
        // buttons and icon.
        ui::message(this, QStringLiteral("无开启的网络站点，无法接收数据！"), ProgramTitle);
        return;
    case Outcome::Failed:
        ui::message(this, QStringLiteral("系统错误：\r\n错误信息：") + report.error->detail(), Title, ui::Buttons::Ok,
                    ui::Icon::Warning);
        return;
    case Outcome::Done:
        break;
    }
    // The words that end the run stand on the receive's tab, where it was started, as well as on the
    // form's message line.
    if (report.missed.empty()) {
        // Box 3 is ticked only when every till's data came.
        chkPos_.value(3)->setChecked(true);
        lblMess_->setText(QStringLiteral("网络数据接收完成！"));
        lblMess1_->setText(lblMess_->text());
        return;
    }
    // A till whose bills did not come is named: its sales are missing from the day. The run closes
    // with the same words in a box as well; the bar shows every till was gone through, the tills
    // named aside.
    const QString missed = QStringLiteral("对不起，销售点%1的销售数据没有接收成功！！！").arg(tillNames(report.missed));
    lblMess_->setText(missed);
    lblMess1_->setText(missed);
    // The bar is forced to 100 because the run went through every till, even those missed.
    bar1_->setValue(100);
    ui::message(this, missed, Title, ui::Buttons::Ok, ui::Icon::Warning);
}
