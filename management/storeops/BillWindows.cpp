/*
 * Two dialogs serve three tasks on the bills of 帐单头库: presettle, clear sales and clear unpaid.
 * BillCriteria collects a branch, a date range, a till and an operator. On OK it builds the task's
 * BillList through makeList and runs it modally. BillList shows the filtered bills in one grid,
 * the current bill's fields in read-only boxes and its lines in a second grid. It keeps running
 * totals in plain_ and presettled_. Its action button toggles a bill's presettled flag or removes
 * the bill, then requeries and keeps the cursor near where it was.
 */
#include "management/storeops/BillWindows.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Criteria.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace storeops {

namespace {

QString captionOf(BillTask task)
{
    // Gives the window caption of each task; a value outside the three cases yields an empty
    // string.
    switch (task) {
    case BillTask::Presettle: return QStringLiteral("帐单预结管理");
    case BillTask::ClearSales: return QStringLiteral("销售帐单清除");
    case BillTask::ClearUnpaid: return QStringLiteral("未结帐单清除");
    }
    return {};
}

// The unexpected failure of the task's windows.
void tellUnexpected(QWidget *window, BillTask task, const db::Error &e)
{
    // The unpaid task's message has no colon after 错误信息 and uses the bare caption as title. The
    // other two use a half-width colon, 错误提示 and ui::boxTitle.
    if (task == BillTask::ClearUnpaid)
        ui::message(window, QStringLiteral("未知错误：\r\n\r\n错误信息") + e.detail(), captionOf(task), ui::Buttons::Ok,
                    ui::Icon::Information);
    else
        ui::message(window, QStringLiteral("未知错误:\r\n\r\n错误提示：") + e.detail(), ui::boxTitle(captionOf(task)), ui::Buttons::Ok,
                    ui::Icon::Information);
}

QLabel *label(const QString &text, QWidget *parent) { return new QLabel(text, parent); }

// A box of the list window that shows a field of the current bill.
struct Detail {
    const char *name, *label, *column;
    // Amount boxes are filled through toCurrency().toFixed(2), the others as plain text.
    bool amount; // shown "0.00"
};

// Each entry gives the box's object name, its label and the column of the bill's row that fills
// it. The array order is the row order in the list window, so presettle and clear-sales differ
// only in where 分担金额 sits.
const Detail PresettleDetails[] = {{"txtDate", "销售日期", "记帐日期", false}, {"txtPosId", "收款机号", "POS_ID", false},
                                   {"txtZk", "折    扣", "折扣", true},        {"txtFdje", "分担金额", "分担金额", true},
                                   {"txtJsfs", "结算方式", "结算方式", false}, {"txtCzy", "操 作 员", "操作员", false}};
const Detail SalesDetails[] = {{"txtDate", "销售日期", "记帐日期", false}, {"txtPosId", "收款机号", "POS_ID", false},
                               {"txtZk", "折    扣", "折扣", true},        {"txtJsfs", "结算方式", "结算方式", false},
                               {"txtCzy", "操 作 员", "操作员", false},   {"txtFdje", "分担金额", "分担金额", true}};
const Detail UnpaidDetails[] = {{"txtDate", "销售日期", "记帐日期", false}, {"txtCzy", "收 银 员", "操作员", false}};

// Copies the task's table into a vector so the constructor can range over it; an unknown task gets
// no boxes.
std::vector<Detail> detailsOf(BillTask task)
{
    switch (task) {
    case BillTask::Presettle: return {std::begin(PresettleDetails), std::end(PresettleDetails)};
    case BillTask::ClearSales: return {std::begin(SalesDetails), std::end(SalesDetails)};
    case BillTask::ClearUnpaid: return {std::begin(UnpaidDetails), std::end(UnpaidDetails)};
    }
    return {};
}

// The bills' columns: the key of a bill (branch, date, till, number) always, then what the task shows.
QString billSelect(BillTask task)
{
    // Clear-unpaid selects neither 折扣 nor 分担金额, which matches its two detail boxes and the absence
    // of any total.
    switch (task) {
    case BillTask::Presettle:
        return QStringLiteral("select 分店编码,记帐日期,记帐时间,POS_ID,序号,实收,折扣,分担金额,结算方式,操作员,帐单预结 from 帐单头库 ");
    case BillTask::ClearSales:
        return QStringLiteral("select 分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,折扣,分担金额,结算方式,操作员 from 帐单头库 ");
    case BillTask::ClearUnpaid:
        return QStringLiteral("select 分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,操作员 from 帐单头库 ");
    }
    return {};
}

// The four parameters are positional: branch, date, till, number. They match the field order of
// the BillKey that currentBill() builds.
const QString LineSelect = QStringLiteral("select 品名,单价,数量,小计 from 帐单库,商品信息 where 帐单库.编码=商品信息.编码 "
                                          "and 分店编码=? and 记帐日期=? and POS_ID=? and 序号=?");

} // namespace

// ---- the criteria window

BillCriteria::BillCriteria(BillTask task, const QString &name, QWidget *parent)
    : QDialog(parent), task_(task), cboPos_(named<QComboBox>(QStringLiteral("cboPos"))),
      cboSyy_(named<QComboBox>(QStringLiteral("cboSyy"))),
      txtBegin_(forms::dateBox(QStringLiteral("txtBegin"), AppInfo.BusinessDate)),
      txtEnd_(forms::dateBox(QStringLiteral("txtEnd"), AppInfo.BusinessDate)),
      lblTj_(named<QLabel>(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等...")))
{
    setObjectName(name);
    setWindowTitle(captionOf(task));
    // The unpaid task has no branch row. Later uses test cboShop_ before touching it, and filter()
    // then leaves the shop empty.
    const bool unpaid = task == BillTask::ClearUnpaid;

    auto *A = named<QFrame>(QStringLiteral("A"), this);
    helpers::EtchFrame(A, named<QFrame>(QStringLiteral("B"), this));
    auto *rows = new QGridLayout(A);
    // Rows are numbered as they are added, so the grid closes up when the branch row is absent.
    int row = 0;
    if (!unpaid) {
        cboShop_ = named<QComboBox>(QStringLiteral("cboShop"));
        rows->addWidget(label(QStringLiteral("分    店"), A), row, 0);
        rows->addWidget(cboShop_, row++, 1, 1, 3);
    }
    rows->addWidget(label(QStringLiteral("销售时间"), A), row, 0);
    rows->addWidget(txtBegin_, row, 1);
    rows->addWidget(label(QStringLiteral("至"), A), row, 2);
    rows->addWidget(txtEnd_, row++, 3);
    rows->addWidget(label(unpaid ? QStringLiteral("收 款 机") : QStringLiteral("网络站点"), A), row, 0);
    rows->addWidget(cboPos_, row++, 1, 1, 3);
    rows->addWidget(label(unpaid ? QStringLiteral("收 银 员") : QStringLiteral("操 作 员"), A), row, 0);
    rows->addWidget(cboSyy_, row++, 1, 1, 3);

    QFont busy(QStringLiteral("楷体_GB2312"));
    busy.setPointSizeF(14.25);
    busy.setBold(true);
    lblTj_->setFont(busy);
    lblTj_->setStyleSheet(QStringLiteral("color: blue"));
    // The busy label stays hidden until query() runs.
    lblTj_->hide();
    QPushButton *ok = forms::arrayButton(QStringLiteral("cmdQuery"), 0, QStringLiteral("确定(&O)"), this);
    QPushButton *exit = forms::arrayButton(QStringLiteral("cmdQuery"), 1, QStringLiteral("退出(&X)"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(A);
    layout->addWidget(lblTj_);
    layout->addLayout(forms::buttonRow({ok, exit}));
    forms::fixDialogSize(this);

    auto *chain = new helpers::EnterChain(this);
    if (cboShop_)
        chain->add(cboShop_);
    chain->add(txtBegin_).add(txtEnd_).add(cboPos_).add(cboSyy_).finishOn(ok);
    connect(ok, &QPushButton::clicked, this, &BillCriteria::query);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    db::Database mis = openMis();
    if (cboShop_)
        forms::fillChoices(cboShop_, mis, QStringLiteral("所有分店"), QStringLiteral("select 编码,分店名称 from 分店信息 order by 编码"));
    // The unpaid task's till list gets no "all" entry, so its count is the number of enabled
    // tills, which is what hasTill() tests.
    forms::fillChoices(cboPos_, mis, unpaid ? QString() : QStringLiteral("所有网络站点"),
                       QStringLiteral("select 编码,站点名称 from 网络站点 where 启用 = True order by 编码"));
    forms::fillChoices(cboSyy_, mis, QStringLiteral("所有操作员"), QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员"));
}

QString BillCriteria::title() const { return ui::boxTitle(windowTitle()); }

// Only meaningful for the unpaid task, whose list has no extra "all" entry.
bool BillCriteria::hasTill() const { return cboPos_->count() > 0; }

BillFilter BillCriteria::filter() const
{
    BillFilter f;
    f.begin = txtBegin_->text();
    f.end = txtEnd_->text();
    if (cboShop_)
        f.shop = forms::chosenCode(cboShop_, 4);
    // Only the unpaid task passes false as the third argument.
    f.till = forms::chosenCode(cboPos_, 2, task_ != BillTask::ClearUnpaid);
    f.operatorCode = forms::chosenCode(cboSyy_, 4);
    f.unpaidOnly = task_ == BillTask::ClearUnpaid;
    return f;
}

void BillCriteria::query()
{
    const forms::DateRangeMessages messages{
        QStringLiteral("请输入销售统计开始日期！"), QStringLiteral("销售统计开始日期格式输入错误！\r\n\r\n正确格式：[yyyy-mm-dd]"),
        QStringLiteral("请输入销售统计结束日期！"), QStringLiteral("销售统计结束日期格式输入错误！\r\n\r\n正确格式：[yyyy-mm-dd]")};
    // The dates are checked before the busy label is shown, so a refused date shows no label.
    if (!forms::checkDateRange(this, title(), txtBegin_, txtEnd_, messages))
        return;
    lblTj_->show();
    // repaint() draws the label at once, before makeList blocks to load the bills.
    lblTj_->repaint();
    std::unique_ptr<QDialog> list;
    // Building the list may throw db::Error. The label is hidden on both paths before a message or
    // the list appears.
    try {
        list.reset(makeList());
    } catch (const db::Error &e) {
        lblTj_->hide();
        tellUnexpected(this, task_, e);
        return;
    }
    lblTj_->hide();
    // The list is owned here and deleted when runModal returns.
    ui::runModal(list.get());
}

// ---- the list window

BillList::BillList(const BillCriteria &criteria, const QString &name, QWidget *parent)
    : QDialog(parent), task_(criteria.task()), filter_(criteria.filter()), title_(criteria.title()),
      datZd_(new forms::DataGrid(QStringLiteral("datZd"), QStringLiteral("grdZd"), this)),
      datMx_(new forms::DataGrid(QStringLiteral("datMx"), QStringLiteral("grdMx"), this)),
      cmdDel_(named<QPushButton>(QStringLiteral("cmdDel"),
                                 task_ == BillTask::Presettle ? QStringLiteral("预结(&Y)") : QStringLiteral("清除(&D)"), this))
{
    setObjectName(name);
    setWindowTitle(captionOf(task_));

    // The presettle grid's fourth column is the yes/no flag. The other tasks show 合计 and 实收 as
    // amounts.
    if (task_ == BillTask::Presettle) {
        datZd_->setColumns({QStringLiteral("序号"), QStringLiteral("记帐时间"), QStringLiteral("实收"), QStringLiteral("帐单预结")},
                           {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("实收"), QStringLiteral("预结")});
        datZd_->setColumnFormat(2, forms::ColumnFormat::Standard);
        datZd_->setColumnFormat(3, forms::ColumnFormat::YesNo);
    } else {
        datZd_->setColumns({QStringLiteral("序号"), QStringLiteral("记帐时间"), QStringLiteral("合计"), QStringLiteral("实收")},
                           {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("合计"), QStringLiteral("实收")});
        datZd_->setColumnFormat(2, forms::ColumnFormat::Standard);
        datZd_->setColumnFormat(3, forms::ColumnFormat::Standard);
    }
    datMx_->setColumns({QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("小计")},
                       {QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("小计")});
    datMx_->setColumnFormat(1, forms::ColumnFormat::Standard);
    datMx_->setColumnFormat(2, forms::ColumnFormat::Fixed3);
    datMx_->setColumnFormat(3, forms::ColumnFormat::Standard);

    // Each detail box carries its column and amount flag as dynamic properties, which showBill
    // reads to fill it.
    auto *details = new QGridLayout;
    int row = 0;
    for (const Detail &d : detailsOf(task_)) {
        auto *box = named<QLineEdit>(QString::fromLatin1(d.name));
        box->setReadOnly(true);
        box->setProperty("column", QString::fromUtf8(d.column));
        box->setProperty("amount", d.amount);
        details->addWidget(label(QString::fromUtf8(d.label), this), row, 0);
        details->addWidget(box, row++, 1);
        details_ << box;
    }
    const auto total = [&](const char *name, const char *caption) {
        auto *box = named<QLineEdit>(QString::fromLatin1(name));
        box->setReadOnly(true);
        details->addWidget(label(QString::fromUtf8(caption), this), row, 0);
        details->addWidget(box, row++, 1);
        return box;
    };
    // Presettle gets two total boxes, clear-sales one and clear-unpaid none. Whichever are not
    // created stay null, and showTotals and clear() test them.
    if (task_ == BillTask::Presettle) {
        txtTotel_ = total("txtTotel", "收入合计");
        txtYj_ = total("txtYj", "预结合计");
    } else if (task_ == BillTask::ClearSales) {
        txtTotel_ = total("txtTotel", "总  计");
    }
    details->setRowStretch(row, 1);

    auto *cmdEXit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    // With autoDefault off, neither button becomes the dialog's default button that Enter would
    // press.
    for (QPushButton *b : {cmdDel_, cmdEXit})
        b->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(datZd_->grid(), 1);
    top->addLayout(details);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(datMx_->grid(), 1);
    layout->addLayout(forms::buttonRow({cmdDel_, cmdEXit}));
    resize(720, 520);

    connect(cmdDel_, &QPushButton::clicked, this, &BillList::act);
    connect(cmdEXit, &QPushButton::clicked, this, &QDialog::close);
    // Every move of the bill grid's current row refreshes the details and the lines.
    connect(datZd_, &forms::DataGrid::currentRowChanged, this, &BillList::showBill);

    // Without a till the unpaid list is never loaded. The button is hidden and the dialog opens
    // empty after the message.
    if (task_ == BillTask::ClearUnpaid && !criteria.hasTill()) {
        ui::message(this, QStringLiteral("无可用收款机，不能进行此项操作！"), captionOf(task_), ui::Buttons::Ok, ui::Icon::Information);
        cmdDel_->hide();
        return;
    }
    load();
}

BillList::~BillList() = default;

void BillList::load()
{
    db::Params params;
    // billWhere builds the condition and its parameters once; the grid and both sums share them.
    const QString where = billWhere(filter_, params);
    datZd_->open(billSelect(task_) + where + QStringLiteral(" order by 记帐日期,序号"), params);
    if (task_ != BillTask::ClearUnpaid) {
        db::Database &mis = datZd_->database();
        // 实收 and 分担金额 of the bills: both sums or none (0).
        const auto sum = [&](const QString &more, const db::Params &extra) {
            // The extra parameters go after those of the condition, because their placeholder
            // follows it in the text.
            db::Params p = params;
            p.insert(p.end(), extra.begin(), extra.end());
            db::Recordset rs = mis.openRecordset(
                QStringLiteral("select sum(实收),sum(分担金额) from 帐单头库 ") + where + more, p, db::RecordsetType::Snapshot);
            if (rs.value(0).isNull() || rs.value(1).isNull())
                return db::Currency();
            return rs.value(0).toCurrency() + rs.value(1).toCurrency();
        };
        if (task_ == BillTask::Presettle) {
            // plain_ sums the bills not presettled and presettled_ the presettled ones, each as 实收
            // plus 分担金额.
            plain_ = sum(QStringLiteral(" and 帐单预结 = ?"), {false});
            presettled_ = sum(QStringLiteral(" and 帐单预结 = ?"), {true});
        } else {
            plain_ = sum({}, {});
        }
        showTotals();
    }
    showBill();
    // With no bills, clear-sales disables its button and clear-unpaid hides it. Presettle leaves
    // its button as it is, and act() then does nothing.
    if (datZd_->isEmpty()) {
        cmdDel_->setEnabled(task_ != BillTask::ClearSales);
        cmdDel_->setVisible(task_ != BillTask::ClearUnpaid);
    }
}

void BillList::showTotals()
{
    if (txtTotel_)
        txtTotel_->setText(plain_.toFixed(2));
    if (txtYj_)
        txtYj_->setText(presettled_.toFixed(2));
}

void BillList::emptyDetails()
{
    for (QLineEdit *box : details_)
        box->clear();
}

BillKey BillList::currentBill() const
{
    db::Recordset &rs = datZd_->recordset();
    return {rs.value(QStringLiteral("分店编码")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
            rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("序号")).toString()};
}

void BillList::showBill()
{
    // What cannot be read is left out: the list still shows the bills.
    try {
        // Without a current row the key stays default, and the line grid is opened with its empty
        // fields.
        BillKey key;
        if (datZd_->hasCurrentRow()) {
            db::Recordset &rs = datZd_->recordset();
            for (QLineEdit *box : details_) {
                const db::Value v = rs.value(box->property("column").toString());
                box->setText(box->property("amount").toBool() ? v.toCurrency().toFixed(2) : v.toString());
            }
            // The key is read only after the boxes are filled from the same row.
            key = currentBill();
        } else {
            emptyDetails();
        }
        datMx_->open(LineSelect, {key.branch, key.date, key.till, key.number});
    } catch (const db::Error &) {
    }
}

void BillList::act()
{
    // The button does nothing while no bill is current.
    if (!datZd_->hasCurrentRow())
        return;
    if (task_ == BillTask::Presettle)
        toggle();
    else
        clear();
}

void BillList::toggle()
{
    db::Recordset &rs = datZd_->recordset();
    // The flag, position and amount are read before the update, because reload() requeries the
    // recordset.
    const bool presettled = rs.value(QStringLiteral("帐单预结")).toBool();
    const int position = rs.absolutePosition();
    const db::Currency amount = rs.value(QStringLiteral("实收")).toCurrency() + rs.value(QStringLiteral("分担金额")).toCurrency();
    try {
        setPresettled(datZd_->database(), currentBill(), !presettled);
    } catch (const db::Error &e) {
        // Another station holding the bill: nothing changed, the user may try again.
        forms::showError(this, e, windowTitle());
        return;
    }
    // The amount moves between the two totals. For example, 实收 100 and 分担金额 20 on a bill not yet
    // presettled take 120 from plain_ and add 120 to presettled_.
    if (presettled) {
        plain_ += amount;
        presettled_ -= amount;
    } else {
        plain_ -= amount;
        presettled_ += amount;
    }
    showTotals();
    reload(position);
}

void BillList::clear()
{
    db::Recordset &rs = datZd_->recordset();
    // The amount is only needed where a total box exists. Clear-unpaid subtracts a zero currency,
    // which leaves plain_ as it was.
    const db::Currency amount = txtTotel_ ? rs.value(QStringLiteral("实收")).toCurrency() + rs.value(QStringLiteral("分担金额")).toCurrency()
                                          : db::Currency();
    const int position = rs.absolutePosition();
    try {
        removeBill(datZd_->database(), currentBill());
    } catch (const db::Error &e) {
        forms::showError(this, e, windowTitle());
        return;
    }
    plain_ -= amount;
    showTotals();
    // The next bill, or the last one when the removed bill was the last.
    reload(position);
    // Removing the last bill leaves the button in the same state load() gives an empty list.
    if (datZd_->isEmpty()) {
        cmdDel_->setEnabled(task_ != BillTask::ClearSales);
        cmdDel_->setVisible(task_ != BillTask::ClearUnpaid);
    }
}

void BillList::reload(int position)
{
    db::Recordset &rs = datZd_->recordset();
    // After requery the old position is clamped to the last row. For example, position 4 with 4
    // rows left selects row 3.
    rs.requery();
    datZd_->refresh();
    if (rs.recordCount() > 0)
        datZd_->model()->setCurrentRow(std::min(position, rs.recordCount() - 1));
    // The details and lines are refreshed for whichever row is now current.
    showBill();
}

} // namespace storeops
