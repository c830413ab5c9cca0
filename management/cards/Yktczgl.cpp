/*
 * Manages top-ups of stored-value cards. A grid lists the booked top-ups, and a frame holds the
 * entry boxes for a new one. start() empties and shows the frame, and leaving the card box looks
 * the card up. book() checks the amount, books it through cards::bookTopUp with a log line,
 * refreshes the grid and prints a receipt on a hidden report control. drop() and browse() go back
 * to the grid. found_, the number of the card last found, is shared by lookUp, the focus-out
 * handler and book, so a number that has not changed is not looked up again. The period and order
 * options reopen the grid through list().
 */
#include "management/cards/Yktczgl.h"

#include "management/cards/ledger/CardLedger.h"
#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Dates.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/reports/ReportHandOver.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

using forms::named;

namespace {

namespace yktczgl {
const QString Title = QStringLiteral("一卡通充值管理");
} // namespace yktczgl
const QString FindTitle = QStringLiteral("一卡通充值查询");
const QString Receipt = QStringLiteral("一卡通充值回单.vO");

// Each radio button is named array(i) and gets i as its id in the group, so checkedId() indexes
// the caller's tables; `chosen` must be a valid index, or button(chosen) has nothing to check.
QButtonGroup *options(const QString &array, const QStringList &captions, int chosen, QWidget *parent, QHBoxLayout *row)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = named<QRadioButton>(QStringLiteral("%1(%2)").arg(array).arg(i), captions[i], parent);
        group->addButton(option, i);
        row->addWidget(option);
    }
    group->button(chosen)->setChecked(true);
    return group;
}

} // namespace

Yktczgl::Yktczgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Yktczgl"));
    setWindowTitle(yktczgl::Title);

    datCz_ = new forms::DataGrid(QStringLiteral("datCz"), QStringLiteral("grdYqk"), this);
    datCz_->setColumns({QStringLiteral("卡号"), QStringLiteral("记帐日期"), QStringLiteral("记帐时间"), QStringLiteral("充值金额"),
                        QStringLiteral("操作员"), QStringLiteral("备注")},
                       {QStringLiteral("卡号"), QStringLiteral("记帐日期"), QStringLiteral("记帐时间"), QStringLiteral("充值金额"),
                        QStringLiteral("操作员"), QStringLiteral("备注")});
    // Column 3 is 充值金额, shown in the standard number format.
    datCz_->setColumnFormat(3, forms::ColumnFormat::Standard);

    // The cmd_ indices are used throughout: 0 starts a top-up, 1 saves, 2 cancels, 3 finds a card
    // and 4 closes.
    const char *captions[] = {"充值(&A)", "保存(&S)", "取消(&C)", "充值查询(&L)", "退出(&X)"};
    for (int i = 0; i < 5; ++i)
        cmd_[i] = forms::arrayButton(QStringLiteral("cmdYqk"), i, QString::fromUtf8(captions[i]), this);

    fraYqk_ = named<QFrame>(QStringLiteral("fraYqk"), this);
    fraYqk_->setFrameShape(QFrame::StyledPanel);
    txtKh_ = named<QLineEdit>(QStringLiteral("txtKh"), fraYqk_);
    txtCze_ = named<QLineEdit>(QStringLiteral("txtCze"), fraYqk_);
    txtBz_ = named<QLineEdit>(QStringLiteral("txtBz"), fraYqk_);
    // These read-only boxes show the fields of the card that lookUp found.
    const auto shown = [this](const char *name) { return forms::readOnlyBox(QString::fromUtf8(name), fraYqk_); };
    txtXm_ = shown("txtXm");
    txtDz_ = shown("txtDz");
    txtLxfs_ = shown("txtLxfs");
    txtFkrq_ = shown("txtFkrq");
    txtYxq_ = shown("txtYxq");
    txtYe_ = shown("txtYe");
    auto *boxes = new QGridLayout(fraYqk_);
    const std::pair<const char *, QLineEdit *> rows[] = {{"卡    号", txtKh_},   {"姓    名", txtXm_},   {"发卡日期", txtFkrq_},
                                                         {"充 值 额", txtCze_},  {"地    址", txtDz_},   {"有 效 期", txtYxq_},
                                                         {"备    注", txtBz_},   {"联系方式", txtLxfs_}, {"当前余额", txtYe_}};
    // Nine pairs of label and box fill three rows of three: pair i goes to row i/3, with the label
    // in column 2*(i%3); for example 地址 (i=4) goes to row 1, columns 2 and 3.
    for (int i = 0; i < 9; ++i) {
        boxes->addWidget(new QLabel(QString::fromUtf8(rows[i].first), fraYqk_), i / 3, 2 * (i % 3));
        boxes->addWidget(rows[i].second, i / 3, 2 * (i % 3) + 1);
    }
    // Save and cancel are moved into the frame, so they hide and show with it; they sit on row 3
    // across all six columns.
    cmd_[1]->setParent(fraYqk_);
    cmd_[2]->setParent(fraYqk_);
    boxes->addLayout(forms::buttonRow({cmd_[1], cmd_[2]}), 3, 0, 1, 6);

    auto *choices = new QHBoxLayout;
    auto *period = new QGroupBox(QStringLiteral("充值期间"), this);
    auto *periodRow = new QHBoxLayout(period);
    // The period starts at 当月 (id 1) and the order at 记帐日期 (id 0), but the grid is not opened
    // through list() until an option is clicked.
    optDate_ = options(QStringLiteral("optDate"), {QStringLiteral("当天"), QStringLiteral("当月"), QStringLiteral("当年")}, 1,
                       period, periodRow);
    auto *order = new QGroupBox(QStringLiteral("排序方式"), this);
    auto *orderRow = new QHBoxLayout(order);
    optPx_ = options(QStringLiteral("optPx"),
                     {QStringLiteral("记帐日期"), QStringLiteral("卡号"), QStringLiteral("充值额"), QStringLiteral("操作员")}, 0,
                     order, orderRow);
    choices->addWidget(period);
    choices->addWidget(order);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datCz_->grid(), 1);
    layout->addLayout(choices);
    layout->addWidget(fraYqk_);
    layout->addLayout(forms::buttonRow({cmd_[0], cmd_[3], cmd_[4]}));
    forms::maintenanceLook(this, nullptr, false);
    resize(820, 560);

    (new helpers::EnterChain(this))->add(txtKh_).add(txtCze_).add(txtBz_).finishOn(cmd_[1]);
    txtKh_->installEventFilter(this);
    // No button becomes the dialog's default, so Enter in a box is left to the EnterChain.
    for (QPushButton *b : cmd_)
        b->setAutoDefault(false);
    connect(cmd_[0], &QPushButton::clicked, this, &Yktczgl::start);
    connect(cmd_[1], &QPushButton::clicked, this, &Yktczgl::book);
    connect(cmd_[2], &QPushButton::clicked, this, &Yktczgl::drop);
    connect(cmd_[3], &QPushButton::clicked, this, &Yktczgl::find);
    connect(cmd_[4], &QPushButton::clicked, this, &QDialog::close);
    // A click on either group reopens the grid with both current choices.
    connect(optDate_, &QButtonGroup::idClicked, this, &Yktczgl::list);
    connect(optPx_, &QButtonGroup::idClicked, this, &Yktczgl::list);

    // The list as the form opens it: every top-up by card number, whatever the options show.
    datCz_->open(QStringLiteral("select * from 一卡通充值信息 order by 卡号"));
    // When no card has stored value, 充值 is hidden; this is counted only once, as the form opens.
    if (datCz_->database().scalar(QStringLiteral("select count(*) from 一卡通信息 where 储值 = True")).toInt() == 0)
        cmd_[0]->hide();

    // The control is created, and its template opened, once for the life of the form; printReceipt
    // reuses it.
    try {
        control_ = reports::createReportControl(this);
        control_->hide(); // the receipt is printed, not shown
        reports::ReportHandOver(*control_).openTemplate(Receipt);
    } catch (const com::Exception &) {
        // Told when a receipt is to be printed: the top-ups themselves need no control.
        delete control_;
        control_ = nullptr;
    }
    fraYqk_->hide();
    datCz_->grid()->setFocus();
}

void Yktczgl::information(const QString &text, const QString &title)
{
    ui::message(this, text, title, ui::Buttons::Ok, ui::Icon::Information);
}

// The grid is disabled and the add and find buttons are hidden while a top-up is entered, so the
// frame is the only way on.
void Yktczgl::start()
{
    cmd_[0]->hide();
    cmd_[3]->hide();
    datCz_->grid()->setEnabled(false);
    for (QLineEdit *b : {txtKh_, txtCze_, txtBz_, txtXm_, txtDz_, txtLxfs_, txtFkrq_, txtYxq_, txtYe_})
        b->clear();
    // Clearing found_ makes the first focus-out of the card box look the card up.
    found_.clear();
    fraYqk_->show();
    txtKh_->setFocus();
}

bool Yktczgl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtKh_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving the box for another control, not for a message box or another window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !txtKh_->text().isEmpty()) {
            // Queued so that the look-up, which may show a message box, runs after the focus
            // change is finished rather than inside it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // 保存 or 取消 may have been what took the focus; either has dealt with the number.
                    if (fraYqk_->isVisible() && txtKh_->text() != found_ && lookUp())
                        txtCze_->setFocus();
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only cards with 储值 = True count. A miss clears found_ and the shown fields, then refuses with
// the focus back in the card box, so a failed number is never booked.
bool Yktczgl::lookUp()
{
    const QString number = txtKh_->text();
    db::Recordset card = datCz_->database().openRecordset(
        QStringLiteral("select 卡号,发放日期,有效期,姓名,地址,联系方式,储值余额 from 一卡通信息 where 储值 = True and 卡号 = ?"),
        {number}, db::RecordsetType::Snapshot);
    if (card.eof()) {
        found_.clear();
        for (QLineEdit *b : {txtXm_, txtDz_, txtLxfs_, txtFkrq_, txtYxq_, txtYe_})
            b->clear();
        forms::refuse(this, QStringLiteral("无此一卡通卡号！"), txtKh_, yktczgl::Title, ui::Icon::Information);
        return false;
    }
    // The number as the card bears it, which the booking and the receipt carry.
    found_ = card.value(QStringLiteral("卡号")).toString();
    txtKh_->setText(found_);
    txtXm_->setText(card.value(QStringLiteral("姓名")).toString());
    txtFkrq_->setText(card.value(QStringLiteral("发放日期")).toString());
    txtYxq_->setText(card.value(QStringLiteral("有效期")).toString());
    txtDz_->setText(card.value(QStringLiteral("地址")).toString());
    txtLxfs_->setText(card.value(QStringLiteral("联系方式")).toString());
    // The balance is shown with two decimals.
    txtYe_->setText(card.value(QStringLiteral("储值余额")).toCurrency().toFixed(2));
    return true;
}

void Yktczgl::book()
{
    try {
        // The booking goes to the card of the number the box holds now, looked up again when it
        // changed since the card was shown.
        if (txtKh_->text() != found_ && !lookUp())
            return;
        // topUpAmount gives either the amount or why it is refused, and the refusal picks the
        // second line of the message.
        const std::variant<db::Currency, cards::AmountRefusal> typed = cards::topUpAmount(txtCze_->text());
        if (const auto *refusal = std::get_if<cards::AmountRefusal>(&typed)) {
            const QString reason = *refusal == cards::AmountRefusal::BeyondRange ? QStringLiteral("充值金额超出了金额的范围")
                                                                                 : QStringLiteral("请输入大于零的金额");
            forms::refuse(this, QStringLiteral("充值金额输入错误！\r\n\r\n") + reason, txtCze_, ui::boxTitle(yktczgl::Title));
            return;
        }
        const db::Currency amount = std::get<db::Currency>(typed);
        // The top-up carries the business date, the current clock time as hh:mm and the operator's
        // code.
        const cards::TopUp topUp{found_, amount, txtBz_->text(), AppInfo.BusinessDate,
                                 QTime::currentTime().toString(QStringLiteral("hh:mm")), CurrentOperator.Code};
        const std::optional<db::Currency> balance =
            cards::bookTopUp(datCz_->database(), topUp, [](db::Database &mis, const QString &text) { WriteLog(mis, text); });
        // Clearing found_ makes lookUp read the card again: a card that is gone is refused with a
        // message, and one that is still there has its fields refreshed.
        if (!balance) {
            // The card lost its stored value, or went, since it was shown.
            found_.clear();
            lookUp();
            return;
        }
        fraYqk_->hide();
        db::Recordset &rs = datCz_->recordset();
        // The requery brings the new row into the grid, which then stands on its last row.
        rs.requery();
        datCz_->refresh();
        rs.moveLast();
        information(QStringLiteral("本次充值成功！\r\n\r\n请放入纸张打印充值回单！"), yktczgl::Title);
        // The top-up is already booked at this point, so a failed receipt only warns; returning
        // here would lose the way back to the grid.
        if (!printReceipt(txtKh_->text(), amount, *balance))
            ui::message(this, QStringLiteral("充值回单打印失败！\r\n\r\n本次充值已记帐，请勿重复充值。"), ui::boxTitle(yktczgl::Title),
                        ui::Buttons::Ok, ui::Icon::Warning);
    } catch (const db::Error &e) {
        // An overflow from the database means that the new balance would not fit. This case and
        // any other database error leave the frame open, since browse() is skipped.
        if (e.number() == db::jet::Overflow) {
            forms::refuse(this, QStringLiteral("充值后的储值余额超出了金额的范围，不能充值！"), txtCze_, ui::boxTitle(yktczgl::Title));
            return;
        }
        ui::message(this, QStringLiteral("未知错误！\r\n\r\n错误信息") + e.detail(), ui::boxTitle(yktczgl::Title), ui::Buttons::Ok,
                    ui::Icon::Warning);
        return;
    }
    browse();
}

// Returns false when there is no control, when any cell is missing, or when printing throws.
bool Yktczgl::printReceipt(const QString &card, const db::Currency &amount, const db::Currency &balance)
{
    if (!control_)
        return false;
    try {
        reports::ReportHandOver receipt(*control_);
        const QDate date = QDate::fromString(AppInfo.BusinessDate, QStringLiteral("yyyy-MM-dd"));
        const std::pair<QString, QString> values[] = {
            {QStringLiteral("充值日期"), date.toString(QStringLiteral("yyyy年MM月dd日"))},
            {QStringLiteral("卡号"), card},
            {QStringLiteral("姓名"), txtXm_->text()},
            {QStringLiteral("充值金额"), amount.toFixed(2)},
            {QStringLiteral("储值余额"), balance.toFixed(2)},
            {QStringLiteral("备注"), txtBz_->text()},
            {QStringLiteral("操作员"), CurrentOperator.Code},
        };
        // A template without its cells (or none at all) prints no receipt worth the paper.
        bool filled = true;
        // setAlias comes first in the expression, so every cell is filled even after one has
        // failed, and filled stays false from then on.
        for (const auto &[alias, value] : values)
            filled = receipt.setAlias(alias, value) && filled;
        return filled && receipt.runScript(QStringLiteral("Vorlyn.Print False"));
    } catch (const com::Exception &) {
        return false;
    }
}

// Leaves the frame without booking; its boxes keep their text until start() clears them.
void Yktczgl::drop()
{
    fraYqk_->hide();
    browse();
}

void Yktczgl::browse()
{
    cmd_[0]->show();
    cmd_[3]->show();
    datCz_->grid()->setEnabled(true);
    datCz_->grid()->setFocus();
}

// Cancelling or answering with blanks does nothing except put the focus back on the grid.
void Yktczgl::find()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入一卡通卡号："), FindTitle);
    if (answer && !answer->trimmed().isEmpty()) {
        try {
            db::Recordset &rs = datCz_->recordset();
            std::optional<db::Recordset::Bookmark> remembered;
            // With no current row there is no position to keep, so a miss leaves the recordset
            // wherever the search put it.
            if (datCz_->hasCurrentRow())
                remembered = rs.bookmark();
            // Only the rows that the grid holds now are searched, so a card whose top-ups fall
            // outside the period chosen in list() is reported as having none.
            if (!rs.findFirst(QStringLiteral("卡号 = ?"), {answer->trimmed()})) {
                if (remembered)
                    rs.setBookmark(*remembered);
                information(QStringLiteral("无此卡充值明细！"), FindTitle);
            }
        } catch (const db::Error &e) {
            forms::showError(this, e);
        }
    }
    datCz_->grid()->setFocus();
}

void Yktczgl::list()
{
    // The period is counted back from the business date, not from the computer's clock.
    const QDate today = QDate::fromString(AppInfo.BusinessDate, QStringLiteral("yyyy-MM-dd"));
    // "当月" and "当年" are the last 30 and 365 days, not the calendar month and year.
    const int days[] = {0, 30, 365};
    const int period = optDate_->checkedId();
    const QString since = forms::dateText(today.addDays(-days[period]));
    const char *orders[] = {"记帐日期", "卡号", "充值金额", "操作员"};
    // For 当天 the date must equal the business date; for the others the rows are those from 30 or
    // 365 days back onward. Order id 2, shown as 充值额, sorts by the 充值金额 column.
    const QString sql = QStringLiteral("select * from 一卡通充值信息 where 记帐日期 %1 ? order by %2")
                            .arg(period == 0 ? QStringLiteral("=") : QStringLiteral(">="), QString::fromUtf8(orders[optPx_->checkedId()]));
    try {
        // On failure the error is shown and the form stays open.
        datCz_->open(sql, {since});
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
}
