/*
 * Builds the shift statistics of the business date into the database and then prints the hand-over
 * slips. The constructor lays out the window, fills in the operator and date, and opens the
 * database at once. If that fails, `mis_` stays closed and `run()` tries again. `run()` refuses
 * while any bill is unsettled and sends the cashier to the bill window instead. Otherwise it fills
 * the statistics, advancing the bar and ticking the step boxes through `progress()`. After a run,
 * the slip buttons appear only if printing is enabled, which `printSwitch()` and the settings
 * share. Each slip button calls `print()` with its index into `Slips`.
 */
#include "cashier/Rctj.h"

#include "cashier/model/ShiftReports.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/ui/Ui.h"
#include "shared/schema/Schema.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {
namespace {

namespace rctj {
const QString Title = QStringLiteral("【统计报表】");
} // namespace rctj

void informStatistics(QWidget *parent, const QString &text)
{
    ui::message(parent, text, rctj::Title, ui::Buttons::Ok, ui::Icon::Information);
}

// One entry per slip button. `lines` builds the slip text from the database, the business date and
// the printer's clock. An empty result shows `nothingToPrint`. After printing, `printed` is shown
// unless it is an empty string.
struct Slip {
    const char *caption;
    QStringList (*lines)(db::Database &, const QString &, const QTime &);
    const char *nothingToPrint; // empty for the blank form
    const char *printed;
};

// Lets the hand-in form, which needs no data, sit in `Slips` beside the slips built from the
// database, by matching the `lines` signature and ignoring the arguments.
QStringList handInForm(db::Database &, const QString &, const QTime &) { return cashHandInSlip(); }

// The order here is the button index: `cmdJb(i)` and `print(i)` both read entry i.
const Slip Slips[] = {
    {"(&B)交班审核", shiftAuditSlip, "无统计报表信息，请按【确定】统计后重新打印！", "交班审核打印完成！"},
    {"(&S)收入日报", incomeSlip, "无收入日报信息，请按【确定】统计后重新打印！", "收入日报打印完成！"},
    {"(&K)缴款报告", handInForm, "", ""},
};

} // namespace

Rctj::Rctj(QWidget *parent)
    : TillWindow(parent), txtUser_(named<QLineEdit>(QStringLiteral("txtUser"))), lblDate_(named<QLabel>(QStringLiteral("lblDate"))),
      chkPrint_(named<QCheckBox>(QStringLiteral("chkPrint"), QStringLiteral("打印(&P)"))),
      Bar_(named<QProgressBar>(QStringLiteral("Bar"))), fraBb_(named<QGroupBox>(QStringLiteral("fraBb"), QStringLiteral("报表")))
{
    setObjectName(QStringLiteral("Rctj"));
    setWindowTitle(QStringLiteral("统计报表"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("操作员"), this), 0, 0);
    top->addWidget(txtUser_, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("交班日期"), this), 1, 0);
    top->addWidget(lblDate_, 1, 1);
    top->addWidget(chkPrint_, 0, 2);

    auto *steps = new QVBoxLayout;
    // Four step boxes in the order the statistics are built. Their index in `chkPos_` is the `box`
    // argument `progress()` receives, so the last one means the statistics are complete.
    for (const char *caption : {"按结算方式统计", "按统计类别[币种]统计", "按品种类别统计", "统计完成"}) {
        auto *box = named<QCheckBox>(QStringLiteral("chkPos(%1)").arg(chkPos_.size()), QString::fromUtf8(caption), this);
        // Disabled so that only `progress()` ticks them, never the cashier.
        box->setEnabled(false);
        steps->addWidget(box);
        chkPos_ << box;
    }
    Bar_->setRange(0, 100);

    auto *buttons = new QHBoxLayout;
    for (const char *caption : {"(&T)统计报表", "(&X)退  出"}) {
        auto *button = named<QPushButton>(QStringLiteral("cmdOK(%1)").arg(cmdOK_.size()), QString::fromUtf8(caption), this);
        buttons->addWidget(button);
        cmdOK_ << button;
    }
    cmdOK_[0]->setDefault(true);

    auto *slips = new QHBoxLayout(fraBb_);
    for (int i = 0; i < int(std::size(Slips)); ++i) {
        auto *button = named<QPushButton>(QStringLiteral("cmdJb(%1)").arg(i), QString::fromUtf8(Slips[i].caption), fraBb_);
        connect(button, &QPushButton::clicked, this, [this, i] { print(i); });
        slips->addWidget(button);
        cmdJb_ << button;
    }
    // Stays hidden until a run succeeds while printing is enabled.
    fraBb_->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(steps);
    layout->addWidget(Bar_);
    layout->addLayout(buttons);
    layout->addWidget(fraBb_);

    connect(cmdOK_[0], &QPushButton::clicked, this, &Rctj::run);
    connect(cmdOK_[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(chkPrint_, &QCheckBox::clicked, this, &Rctj::printSwitch);
    colourFocus(this);

    lblDate_->setText(TillSettings.BusinessDate);
    txtUser_->setText(TillOperator.Code);
    Bar_->setValue(0);
    chkPrint_->setChecked(TillSettings.PrintEnabled);
    // A failure here leaves `mis_` closed, and `run()` tries again before it starts.
    openDatabase();
}

void Rctj::openDatabase()
{
    // The statistics cover every till's bills in the server's file; while the server cannot be
    // reached they can only cover this till's own.
    const QString found = FindDataPath();
    // A till that cannot reach the server is only warned; the database found is still opened.
    if (!isServer(found))
        informStatistics(this, QStringLiteral("网络已被断开，当前报表只统计本机帐单！"));
    try {
        mis_ = openServer(found);
        schema::createShiftReportTables(mis_);
    } catch (...) {
        // Resetting to a closed database is what makes the next `run()` retry the opening.
        mis_ = {};
        informStatistics(this, QStringLiteral("未知错误：\r\n\r\n错误信息：") + errorDetail(std::current_exception()));
    }
}

void Rctj::progress(int percent, int box)
{
    Bar_->setValue(percent);
    // A negative box moves only the bar.
    if (box >= 0)
        chkPos_[box]->setChecked(true);
}

void Rctj::run()
{
    const QString date = TillSettings.BusinessDate;
    try {
        if (!mis_.isOpen())
            openDatabase();
        if (!mis_.isOpen())
            return;
        if (hasUnsettledBill(mis_, date)) {
            informStatistics(this, QStringLiteral("【") + date + QStringLiteral("】存在未结帐单，不能进行交班！！！\r\n\r\n") +
                             QStringLiteral("请作废所有【未结帐单】后再进行【交班】操作。"));
            // The hand-over is abandoned: the database is closed, this window is dismissed, and
            // the bill window opens under the same parent so the unsettled bills can be voided.
            mis_.close();
            reject();
            openWindow(billForm(), parentWidget());
            return;
        }
        WriteOperationLog(QStringLiteral("【统计报表】交班日期：【") + date + QStringLiteral("】"), tellerFor(nullptr));
        // The operator is the trimmed text of the operator box, which the cashier may edit before
        // starting.
        buildShiftStatistics(mis_, date, txtUser_->text().trimmed(), [this](int percent, int box) { progress(percent, box); });
    } catch (...) {
        informStatistics(this, QStringLiteral("未知错误：\r\n\r\n错误信息：") + errorDetail(std::current_exception()));
        // After a failure the slip panel is left as it was, so a failed run never offers printing.
        return;
    }
    informStatistics(this, QStringLiteral("交班工作完成，请打印当前报表！"));
    // Read at the end of the run, so the print box's latest state decides whether the slip buttons
    // appear.
    if (TillSettings.PrintEnabled) {
        fraBb_->show();
        cmdJb_[0]->setFocus();
    } else {
        informStatistics(this, QStringLiteral("[未接打印机，报表暂时无法打印！]"));
    }
}

void Rctj::print(int slip)
{
    const Slip &s = Slips[slip];
    QPushButton *button = cmdJb_[slip];
    // The button stays disabled while its slip prints, so a second click cannot print it twice.
    // Every return below enables it again.
    button->setEnabled(false);
    try {
        const QStringList lines = s.lines(mis_, TillSettings.BusinessDate, TillPrinter::instance().now());
        if (lines.isEmpty()) {
            informStatistics(this, QString::fromUtf8(s.nothingToPrint));
            button->setEnabled(true);
            return;
        }
        TillPrinter::instance().printLines(lines);
    } catch (...) {
        ui::message(this, QStringLiteral("未知错误：\r\n\r\n错误信息") + errorDetail(std::current_exception()), QString());
        button->setEnabled(true);
        return;
    }
    button->setEnabled(true);
    // The hand-in form has an empty message, so it prints without a closing box.
    if (*s.printed)
        informStatistics(this, QString::fromUtf8(s.printed));
}

void Rctj::printSwitch(bool on)
{
    TillSettings.PrintEnabled = on;
    // Turning printing back on does not show the panel again; only the next successful run does.
    if (!on)
        fraBb_->hide();
}

} // namespace till
