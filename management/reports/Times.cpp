/*
 * A live monitor of the bills of the business date. A LiveBills object owns the bill and line
 * models that the two grids show, and the window asks it to refresh on each timer tick, taking the
 * till, the operator and the presettle rule as they stand at that moment. LiveBills answers with
 * refreshed, which shows the figures and moves both grids to their newest rows, or with failed,
 * which shows a red message over the last results. The scroll bar alone sets the tick interval in
 * seconds.
 */
#include "management/reports/Times.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/reports/core/LiveBills.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using forms::named;

namespace {

// Both captions carry &R, so the same key starts and pauses the monitor.
const QString Start = QStringLiteral("开始监控(&R)");
const QString Pause = QStringLiteral("暂停监控(&R)");

// A grid of many rows: every row one line high, so that a day of lines costs nothing to lay out.
QTableView *liveGrid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    QTableView *grid = forms::readOnlyGrid(name, model, parent);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font's height plus 6 pixels, so rows are never measured one by
    // one.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Columns stretch to share the grid's width.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setWordWrap(false);
    return grid;
}

// Puts the grid on its last row.
void standOnNewest(QTableView *grid)
{
    const int rows = grid->model()->rowCount();
    if (rows == 0)
        return;
    // Selecting the last row and then scrolling to the bottom keeps the newest line in view.
    grid->selectRow(rows - 1);
    grid->scrollToBottom();
}

// Amounts show with two decimals.
QString amountText(db::Currency amount) { return amount.toFixed(2); }

} // namespace

Times::Times(QWidget *parent)
    : QDialog(parent), cboPos_(named<QComboBox>(QStringLiteral("cboPos"))), cboSyy_(named<QComboBox>(QStringLiteral("cboSyy"))),
      txtTime_(named<QLineEdit>(QStringLiteral("txtTime"), QStringLiteral("30"))),
      VS_(named<QScrollBar>(QStringLiteral("VS"), Qt::Vertical)), Timer1_(named<QTimer>(QStringLiteral("Timer1"), this)),
      cmdTjt_(named<QPushButton>(QStringLiteral("cmdTjt"), Start)),
      Label2_(named<QLabel>(QStringLiteral("Label2"), QStringLiteral("当前日期："))),
      Label3_(named<QLabel>(QStringLiteral("Label3"), QStringLiteral("成交次数："))),
      Label4_(named<QLabel>(QStringLiteral("Label4"), QStringLiteral("成 交 额："))),
      Label5_(named<QLabel>(QStringLiteral("Label5"), QStringLiteral("单笔收入："))),
      lblMess_(named<QLabel>(QStringLiteral("lblMess"))), live_(new reports::LiveBills(misPath(), this))
{
    setObjectName(QStringLiteral("Times"));
    setWindowTitle(QStringLiteral("实时监控"));

    grdZd_ = liveGrid(QStringLiteral("grdZd"), live_->bills(), this);
    grdMx_ = liveGrid(QStringLiteral("grdMx"), live_->lines(), this);
    auto *exit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"));
    for (QPushButton *b : {cmdTjt_, exit})
        b->setAutoDefault(false);
    lblMess_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    lblMess_->hide();

    // The interval in seconds: only the scroll bar sets it; its up arrow gives more seconds.
    txtTime_->setReadOnly(true);
    // Wide enough for five digits plus a margin; the largest value, 3600, has four.
    txtTime_->setMaximumWidth(txtTime_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // From 1 second to one hour; the inverted appearance and controls make the up arrow raise the
    // value.
    VS_->setRange(1, 3600);
    VS_->setInvertedAppearance(true);
    VS_->setInvertedControls(true);
    VS_->setFixedHeight(txtTime_->sizeHint().height());
    // 30000 ms matches the starting "30" in the box.
    Timer1_->setInterval(30000);
    connect(VS_, &QScrollBar::valueChanged, this, [this](int seconds) {
        txtTime_->setText(QString::number(seconds));
        Timer1_->setInterval(seconds * 1000);
    });
    // The bar's value was clamped to 1 by setRange(), so setting 30 changes it and the handler
    // writes the text and the interval again.
    VS_->setValue(txtTime_->text().toInt());

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("网络站点：")));
    criteria->addWidget(cboPos_);
    criteria->addWidget(new QLabel(QStringLiteral("操作员：")));
    criteria->addWidget(cboSyy_);
    criteria->addWidget(new QLabel(QStringLiteral("间隔：")));
    criteria->addWidget(txtTime_);
    criteria->addWidget(VS_);
    criteria->addWidget(new QLabel(QStringLiteral("秒")));
    criteria->addStretch();
    criteria->addWidget(cmdTjt_);
    criteria->addWidget(exit);
    auto *figures = new QHBoxLayout;
    for (QLabel *l : {Label2_, Label3_, Label4_, Label5_})
        figures->addWidget(l, 1);
    auto *grids = new QHBoxLayout;
    grids->addWidget(grdZd_, 2);
    grids->addWidget(grdMx_, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(figures);
    layout->addLayout(grids, 1);
    layout->addWidget(lblMess_);

    forms::placeOverMainWindow(this, parent, 50);

    cboPos_->addItem(QStringLiteral("所有网络站点"));
    // Only tills that are both enabled and used for cash take part.
    cboPos_->addItems(live_->entries(QStringLiteral("select 编码,站点名称 from 网络站点 where 启用 = True and 收银 = True order by 编码")));
    cboSyy_->addItem(QStringLiteral("所有操作员"));
    cboSyy_->addItems(live_->entries(QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员")));

    connect(cmdTjt_, &QPushButton::clicked, this, &Times::startOrPause);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Each tick starts a refresh; a refresh also runs at once when monitoring starts.
    connect(Timer1_, &QTimer::timeout, this, &Times::refresh);
    connect(live_, &reports::LiveBills::refreshed, this, &Times::showFigures);
    connect(live_, &reports::LiveBills::failed, this, &Times::showFailure);
}

Times::~Times() = default;

// Tells whether LiveBills reports a read in progress.
bool Times::refreshing() const { return live_->running(); }

void Times::startOrPause()
{
    if (Timer1_->isActive()) {
        // Pausing stops the ticks but keeps the interval for the next start.
        Timer1_->stop();
        cmdTjt_->setText(Start);
        return;
    }
    Timer1_->start();
    cmdTjt_->setText(Pause);
    // Reads at once instead of waiting a whole interval for the first tick.
    refresh();
}

void Times::refresh()
{
    // The day watched is the business date, whatever the clock says; the lists are read as they
    // stand at each refresh.
    Label2_->setText(QStringLiteral("当前日期：") + AppInfo.BusinessDate);
    reports::MonitorCriteria criteria;
    criteria.date = AppInfo.BusinessDate;
    // Index 0 of each list is its "all" entry, and the text carries the chosen entry.
    criteria.till = {cboPos_->currentIndex(), cboPos_->currentText()};
    criteria.operatorList = {cboSyy_->currentIndex(), cboSyy_->currentText()};
    // An operator who may not presettle does not see presettled bills.
    criteria.hidePresettled = !CurrentOperator.MayPresettle;
    live_->refresh(criteria);
}

void Times::showFigures(const reports::MonitorFigures &figures)
{
    lblMess_->hide();
    Label3_->setText(QStringLiteral("成交次数：%1 次").arg(figures.bills));
    // Without a bill (or without a sum) the amount and the average stay empty: nothing divides by 0.
    const bool summed = figures.takings.has_value();
    Label4_->setText(QStringLiteral("成 交 额：") + (summed ? amountText(*figures.takings) : QString()));
    QString average;
    if (summed && figures.bills > 0)
        average = amountText(db::Currency::fromTenThousandths(
            std::llround(double(figures.takings->tenThousandths()) / double(figures.bills))));
    Label5_->setText(QStringLiteral("单笔收入：") + average);
    // After every successful refresh both grids stand on their newest row.
    standOnNewest(grdZd_);
    standOnNewest(grdMx_);
}

void Times::showFailure(const QString &detail)
{
    // The last figures and rows stay; the next tick tries again.
    lblMess_->setText(QStringLiteral("无法读取帐单数据，显示的是上次的结果，下次刷新时重试。错误信息：") + detail);
    // The message stays until the next successful refresh hides it.
    lblMess_->show();
}
