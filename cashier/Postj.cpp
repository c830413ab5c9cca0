/*
 * The day-closing window shows thirteen step boxes in columns of seven, a progress bar and two
 * buttons. closeDay disables both buttons and reads the station's unsettled bills and the day to
 * close. It then logs the closing and tests the network. When the current data path is the server,
 * it runs closeDayOnline, which reports each step through tick. finishDayClosing runs whether the
 * till is online or not, and ticks the last box at 100. Any exception before that stops the
 * closing with its detail and re-enables only the exit button.
 */
#include "cashier/Postj.h"

#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {
namespace {

namespace postj {
const QString Title = QStringLiteral("【下班操作】");
} // namespace postj

// The index of a caption is the box number that tick and the closing's progress callbacks use; for
// example, box 10 is "更新当前日期" and box 12 is "优化网络数据".
const char *const Steps[] = {"结转信息查询", "记操作日志",   "测试网络状态",       "结转帐单明细", "结转帐单信息",
                             "结转操作日志", "更新网络使用状态", "结转友情卡记帐信息", "删除临时数据", "删除冗余明细",
                             "更新当前日期", "统计结束",     "优化网络数据"};

void inform(QWidget *parent, const QString &text)
{
    ui::message(parent, text, postj::Title, ui::Buttons::Ok, ui::Icon::Information);
}

// A frame of the window with its etched shadow.
QFrame *etchedFrame(QWidget *window, const char *name, const char *shadow)
{
    // The shadow frame is a separate sibling that EtchFrame pairs with this frame.
    auto *frame = named<QFrame>(QString::fromLatin1(name), window);
    helpers::EtchFrame(frame, named<QFrame>(QString::fromLatin1(shadow), window));
    return frame;
}

} // namespace

// These widgets start without a parent and are reparented when the constructor adds them to the
// frames' layouts.
Postj::Postj(QWidget *parent)
    : TillWindow(parent), Pos_ID_(named<QLabel>(QStringLiteral("Pos_ID"))), lblDate_(named<QLabel>(QStringLiteral("lblDate"))),
      txtUser_(named<QLineEdit>(QStringLiteral("txtUser"))), Bar_(named<QProgressBar>(QStringLiteral("Bar")))
{
    setObjectName(QStringLiteral("Postj"));
    setWindowTitle(QStringLiteral("我要下班"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    QFrame *A = etchedFrame(this, "A", "B");
    auto *who = new QHBoxLayout(A);
    who->addWidget(Pos_ID_);
    who->addWidget(lblDate_);
    who->addWidget(new QLabel(QStringLiteral("操作员"), A));
    who->addWidget(txtUser_);
    txtUser_->setReadOnly(true);

    QFrame *C = etchedFrame(this, "C", "D");
    auto *steps = new QGridLayout(C);
    for (const char *caption : Steps) {
        // The next index comes from the list size, giving object names "chkPos(0)" to
        // "chkPos(12)".
        const int i = int(chkPos_.size());
        auto *box = named<QCheckBox>(QStringLiteral("chkPos(%1)").arg(i), QString::fromUtf8(caption), C);
        box->setEnabled(false);
        // Box i goes to row i % 7 and column i / 7; for example, box 10 lands in row 3, column 1.
        steps->addWidget(box, i % 7, i / 7);
        chkPos_ << box;
    }

    QFrame *E = etchedFrame(this, "E", "F");
    auto *bottom = new QHBoxLayout(E);
    Bar_->setRange(0, 100);
    bottom->addWidget(Bar_, 1);
    for (const char *caption : {"(&O)下班", "退出(&X)"}) {
        // cmdOk(0) starts the closing and cmdOk(1) leaves; reject and closeDay depend on that
        // order.
        auto *button = named<QPushButton>(QStringLiteral("cmdOk(%1)").arg(cmdOk_.size()), QString::fromUtf8(caption), E);
        bottom->addWidget(button);
        cmdOk_ << button;
    }
    connect(cmdOk_[0], &QPushButton::clicked, this, &Postj::closeDay);
    connect(cmdOk_[1], &QPushButton::clicked, this, &Postj::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(A);
    layout->addWidget(C);
    layout->addWidget(E);
    colourFocus(this);

    Pos_ID_->setText(QStringLiteral("[") + TillSite.Code + QStringLiteral("]号Tillora"));
    lblDate_->setText(QStringLiteral("[") + TillSettings.BusinessDate + QStringLiteral("]"));
    txtUser_->setText(TillOperator.Code);
    Bar_->setValue(0);
    cmdOk_[0]->setFocus();
}

void Postj::reject()
{
    // The exit button is disabled while closeDay runs, so Esc and the exit button do nothing until
    // the closing ends or fails.
    if (cmdOk_[1]->isEnabled())
        QDialog::reject();
}

void Postj::tick(int box, int percent)
{
    chkPos_[box]->setChecked(true);
    // The default -1 ticks the box and leaves the bar where it is.
    if (percent >= 0)
        Bar_->setValue(percent);
    // The hook runs after the box is checked, so a test that stops here sees the box ticked.
    if (hook)
        hook(box);
}

void Postj::closeDay()
{
    for (QPushButton *button : cmdOk_)
        button->setEnabled(false);
    // processEvents paints the disabled buttons before the blocking work starts.
    QCoreApplication::processEvents();
    try {
        std::optional<QString> unsettled;
        QString date;
        {
            // The braces end the station handle before the closing's later steps run.
            db::Database station = openStation();
            unsettled = firstUnsettledBillDate(station);
            date = dayToClose(station);
        }
        tick(0);
        // With an unsettled bill the window closes as rejected and the sales window opens, so the
        // cashier can void the bill before closing again.
        if (unsettled) {
            Bar_->setValue(5);
            inform(this, QStringLiteral("【") + *unsettled + QStringLiteral("】存在未结帐单，不能进行下班操作！！！\r\n\r\n") +
                             QStringLiteral("请作废所有【未结帐单】后再进行【下班】操作。"));
            done(QDialog::Rejected);
            openWindow(billForm(), parentWidget());
            return;
        }
        // A closing cut off after it moved the date on is finished for the day it was closing.
        lblDate_->setText(QStringLiteral("[") + date + QStringLiteral("]"));

        WriteOperationLog(QStringLiteral("【下班操作】部门：") + TillSite.Info + QStringLiteral(" 统计日期：【") + date +
                              QStringLiteral("】"),
                          tellerFor(nullptr));
        tick(1, 10);

        testNetwork();
        if (isServer(TillSettings.CurrentDataPath)) {
            // Box 10 marks the date moved on; by then TillSettings.BusinessDate holds the next
            // date, which panel 2 shows.
            closeDayOnline(TillSettings.CurrentDataPath, date, [this](int box, int percent) {
                // The menu shows the next date as soon as the day is closed.
                if (box == 10)
                    setPanelText(2, TillSettings.BusinessDate);
                tick(box, percent);
            }, tellerFor(this));
        } else {
            // Nothing is sent and the date stays: the closing runs again once the server is there.
            ui::message(this,
                        QStringLiteral("网络已被断开，当前销售不能传至后台服务器，请于次日营业结束后继续进行此项操作！！！"),
                        postj::Title, ui::Buttons::Ok, ui::Icon::Warning);
            // Offline, the bar moves on by 10 with no step box ticked.
            Bar_->setValue(Bar_->value() + 10);
        }
    } catch (...) {
        ui::message(this, QStringLiteral("未知错误：\r\n错误信息") + errorDetail(std::current_exception()),
                    postj::Title, ui::Buttons::Ok, ui::Icon::Warning);
        // Only the exit button returns, so a failed closing can be left but not restarted from
        // this window.
        cmdOk_[1]->setEnabled(true);
        cmdOk_[1]->setFocus();
        return;
    }

    finishDayClosing([this](int percent) {
        // Intermediate values only move the bar; 100 ticks the final box and fills the bar.
        if (percent == 100)
            tick(12, 100);
        else
            Bar_->setValue(percent);
    });

    inform(this, QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
    // The window stays open with the finishing message until the cashier presses exit.
    cmdOk_[1]->setEnabled(true);
    cmdOk_[1]->setFocus();
}

} // namespace till
