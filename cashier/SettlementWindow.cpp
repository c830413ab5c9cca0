/*
 * Settles one bill. open() builds a Settlement from the bill's lines, pay method and settings, and
 * fills the figures. Enter in txtSs goes to amountEntered, which refuses the amount, pays by
 * stored-value card, offers to move change onto a card (handled by Enter in txtZx through
 * changeEntered and storeChange), or commits at once. Every successful path ends in commit(),
 * which may ask for a points card, books the bill through BillCommit, reveals the card panel by
 * widening the window, and starts a countdown that accepts the dialog. committed_ and the disabled
 * state keep a bill from being committed twice.
 */
#include "cashier/SettlementWindow.h"

#include "cashier/model/BillCommit.h"
#include "cashier/model/BillSession.h"
#include "cashier/Czk.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/Yqk.h"
#include "platform/db/Recordset.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/KeyFilters.h"
#include "shared/PayCategories.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace till {
namespace {

// The till's windows are laid out for its 800×600 screen at 96 dpi, whatever font dpi the display
// sets: a larger one would push them off the screen.
int pixels(int twips) { return helpers::TwipsToPixels(twips, nullptr); }

db::Currency valueOf(const QLineEdit *box) { return db::Currency::fromDouble(text::leadingNumber(box->text())); }

// Two decimals, so 12.5 shows as "12.50".
QString money(db::Currency value) { return value.toFixed(2); }

// Both the main Return key and the keypad Enter count. The caller must pass only key events,
// because the event is cast without a check.
bool enterKey(QEvent *event)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The sunken, right-aligned panel used for every amount the window shows.
QLabel *figure(const QString &name, QWidget *parent)
{
    auto *label = named<QLabel>(name, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Lays the window out and fills its figures from the bill. It does not show the window.
SettlementWindow::SettlementWindow(const SettlementLayout &layout, BillSession &bill, QWidget *parent)
    : QDialog(parent), layout_(layout), session_(bill)
{
    setObjectName(layout_.name);
    setWindowTitle(QStringLiteral("结帐"));
    // A title bar without close, minimise or maximise buttons. The window is left through cmdExit,
    // Esc or the countdown after a commit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
    open();
}

SettlementWindow::~SettlementWindow() = default;

void SettlementWindow::build()
{
    const int height = pixels(layout_.designTwips.height());
    panel_ = new QWidget(this);
    panel_->setGeometry(0, 0, pixels(layout_.openWidth), height);
    QFont big = font();
    // 1.6 times the window's font, bold, for the three figures the cashier reads most: total,
    // received and change.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);

    lblXj_ = figure(QStringLiteral("lblXj"), panel_);
    lblSf_ = figure(QStringLiteral("lblSf"), panel_);
    lblHj_ = figure(QStringLiteral("lblHj"), panel_);
    lblJsfs_ = named<QLabel>(QStringLiteral("lblJsfs"), panel_);
    lblZk_ = figure(QStringLiteral("lblZk"), panel_);
    txtSs_ = named<QLineEdit>(QStringLiteral("txtSs"), panel_);
    txtSs_->setAlignment(Qt::AlignRight);
    lblZlt_ = named<QLabel>(QStringLiteral("lblZlt"), QStringLiteral("找零："), panel_);
    lblZl_ = figure(QStringLiteral("lblZl"), panel_);
    lblZx_ = named<QLabel>(QStringLiteral("lblZx"), QStringLiteral("找零转储值"), panel_);
    txtZx_ = named<QLineEdit>(QStringLiteral("txtZx"), panel_);
    txtZx_->setAlignment(Qt::AlignRight);
    lblMess_ = named<QLabel>(QStringLiteral("lblMess"), panel_);
    cmdExit_ = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), panel_);
    for (QWidget *w : {static_cast<QWidget *>(lblHj_), static_cast<QWidget *>(txtSs_), static_cast<QWidget *>(lblZl_)})
        w->setFont(big);
    // Only numeric input is let into the received and stored-change boxes.
    helpers::KeyFilter::install(txtSs_, helpers::KeyFilter::Numeric);
    helpers::KeyFilter::install(txtZx_, helpers::KeyFilter::Numeric);
    // The change-to-card row stays hidden until an amount leads to a change offer or change lands
    // on a card.
    lblZx_->hide();
    txtZx_->hide();

    auto *sums = new QGridLayout;
    sums->addWidget(named<QLabel>(QStringLiteral("Label4"), QStringLiteral("小计"), panel_), 0, 0);
    sums->addWidget(named<QLabel>(QStringLiteral("Label5"), QStringLiteral("送服"), panel_), 0, 1);
    sums->addWidget(lblXj_, 1, 0);
    sums->addWidget(lblSf_, 1, 1);
    auto *grid = new QGridLayout;
    int row = 0;
    // Places a caption and its value on the next row. An empty caption leaves column 0 blank but
    // still uses the row, so lblJsfs keeps its place when methodCaption is off.
    auto line = [&](const QString &caption, QWidget *value) {
        if (!caption.isEmpty())
            grid->addWidget(new QLabel(caption, panel_), row, 0);
        grid->addWidget(value, row++, 1);
    };
    line(QStringLiteral("合计："), lblHj_);
    line(layout_.methodCaption ? QStringLiteral("结算：") : QString(), lblJsfs_);
    line(QStringLiteral("折扣："), lblZk_);
    line(QStringLiteral("实收："), txtSs_);
    // The change row's caption is the lblZlt_ member rather than a fresh label, because payments
    // retitle it to "现金:".
    grid->addWidget(lblZlt_, row, 0);
    grid->addWidget(lblZl_, row++, 1);
    grid->addWidget(lblZx_, row, 0);
    grid->addWidget(txtZx_, row++, 1);
    auto *column = new QVBoxLayout(panel_);
    column->addLayout(sums);
    column->addLayout(grid);
    column->addStretch();
    column->addWidget(lblMess_);
    column->addWidget(cmdExit_);
    // The exit button closes the window as rejected. After a commit it has focus, so it is what
    // the cashier leaves by.
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::reject);

    fraJz_ = named<QGroupBox>(QStringLiteral("fraJz"), QStringLiteral("积分信息"), this);
    // Kept off the window's edges as the panel keeps its fields, so that its caption shows whole.
    const QMargins margins = column->contentsMargins();
    // Starts where the open panel ends and fills the rest of cardWidth. For example, openWidth
    // 4800 and cardWidth 8400 twips give a frame 3600 twips wide before the panel's top, right and
    // bottom margins are taken off.
    fraJz_->setGeometry(QRect(pixels(layout_.openWidth), 0, pixels(layout_.cardWidth - layout_.openWidth), height)
                            .marginsRemoved(QMargins(0, margins.top(), margins.right(), margins.bottom())));
    lblKh_ = named<QLabel>(QStringLiteral("lblKh"), fraJz_);
    lbl_Lj_ = named<QLabel>(QStringLiteral("lbl_Lj"), QStringLiteral("累计："), fraJz_);
    lblLj_ = named<QLabel>(QStringLiteral("lblLj"), fraJz_);
    lbl_Zp_ = named<QLabel>(QStringLiteral("lbl_Zp"), QStringLiteral("赠品："), fraJz_);
    lblZp_ = named<QLabel>(QStringLiteral("lblZp"), fraJz_);
    lblBz_ = named<QLabel>(QStringLiteral("lblBz"), fraJz_);
    lblBz_->setWordWrap(true);
    auto *card = new QGridLayout(fraJz_);
    card->addWidget(named<QLabel>(QStringLiteral("lbl_Kh"), QStringLiteral("卡号："), fraJz_), 0, 0);
    card->addWidget(lblKh_, 0, 1);
    card->addWidget(lbl_Lj_, 1, 0);
    card->addWidget(lblLj_, 1, 1);
    card->addWidget(lbl_Zp_, 2, 0);
    card->addWidget(lblZp_, 2, 1);
    card->addWidget(lblBz_, 3, 0, 1, 2);
    card->setRowStretch(4, 1);
    // Right of the open window: it shows when the window widens to it.
    fraJz_->hide();

    // Ticks once a second, but only after a successful commit starts it.
    timer_ = named<QTimer>(QStringLiteral("Timer"), this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &SettlementWindow::tick);

    colourFocus(this);
    // With auto-default off, Enter never presses a button. The event filter reads Enter in the two
    // boxes instead.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    for (QWidget *w : {static_cast<QWidget *>(txtSs_), static_cast<QWidget *>(txtZx_)})
        w->installEventFilter(this);
}

void SettlementWindow::open()
{
    // Opens at its narrow width. showCardPanel later widens it to cardWidth to reveal fraJz.
    move(pixels(30), pixels(30));
    setFixedSize(pixels(layout_.openWidth), pixels(layout_.designTwips.height()));
    const QString entry = methodEntry();
    // The category is the digit that ends the pay-method entry, so an entry ending in "6" gives 6.
    // An empty entry gives 0.
    const int category = entry.isEmpty() ? 0 : entry.back().digitValue();
    SettlementRules rules;
    rules.delivery = session_.delivery();
    rules.feeBase = TillSettings.DeliveryFeeBase;
    rules.feeMinimum = TillSettings.DeliveryFeeMinimum;
    rules.mayRefund = TillOperator.MayRefund;
    rules.changeToCard = TillSettings.ChangeToCard;
    db::Recordset &tiers = session_.discountTiers();
    // If the discount tiers fail to load, the error is shown and the settlement is still built
    // with whatever tiers were read before the failure.
    try {
        tiers.requery();
        for (; !tiers.eof(); tiers.moveNext())
            rules.tiers.push_back({tiers.value(QStringLiteral("消费金额")).toCurrency(),
                                   tiers.value(QStringLiteral("折扣限额")).toCurrency()});
    } catch (const std::exception &) {
        showSettlementError(this, std::current_exception());
    }
    settlement_ = std::make_unique<Settlement>(category, session_.settlementLines(), rules);
    lblXj_->setText(money(settlement_->amountDue()));
    lblSf_->setText(money(settlement_->deliveryFee()));
    lblHj_->setText(money(settlement_->total()));
    // The pay method's caption is the entry without its first three characters and its final
    // digit, trimmed. An empty entry shows nothing.
    lblJsfs_->setText(entry.mid(3).chopped(entry.isEmpty() ? 0 : 1).trimmed());
    lblZk_->setText(money(settlement_->discount()));
    // For category 6 the received box starts filled with the total.
    if (category == 6)
        txtSs_->setText(lblHj_->text());
    txtSs_->setFocus();
}

QString SettlementWindow::methodEntry() const
{
    // A pay-method index outside the list gives an empty entry. That means category 0 and a blank
    // caption.
    const int m = session_.payMethod();
    return m >= 0 && m < session_.payMethods().size() ? session_.payMethods()[m] : QString();
}

void SettlementWindow::say(const QString &text)
{
    lblMess_->setText(text);
    // Processes events so the message paints before a slow step that follows, such as a network
    // test or a card lookup.
    QApplication::processEvents();
}

bool SettlementWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == txtSs_ || watched == txtZx_)) {
        // Any key in either box clears the last message.
        lblMess_->clear();
        if (enterKey(event)) {
            if (watched == txtSs_)
                amountEntered();
            else
                changeEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SettlementWindow::amountEntered()
{
    // Disabled while a commit or card payment runs, and committed_ stays set after success, so
    // Enter cannot settle the bill a second time.
    if (!isEnabled() || committed_)
        return;
    const db::Currency typed = valueOf(txtSs_);
    const Settlement::Outcome outcome = settlement_->enter(typed);
    using O = Settlement::Outcome;
    // When Enter is pressed on an empty or zero box, the box is filled with the amount the
    // settlement took as received.
    if (outcome != O::OutOfRange && typed == db::Currency())
        txtSs_->setText(money(settlement_->received()));
    lblZlt_->setText(QStringLiteral("找零："));
    // Refused amounts clear the box for retyping. AboveDue keeps the box so it can be corrected.
    // Only Commit falls through to the commit below.
    switch (outcome) {
    case O::OutOfRange:
        say(QStringLiteral("实收金额超出系统允许范围[0-999,999]！！！"));
        txtSs_->clear();
        return;
    case O::BelowTotal:
        say(QStringLiteral("实收金额不能小于合计金额！！！"));
        txtSs_->clear();
        return;
    case O::RefundRefused:
        say(QStringLiteral("对不起，你没有收银退款权，不能退款结帐！！！"));
        txtSs_->clear();
        return;
    case O::AboveDue:
        say(QStringLiteral("挂帐金额不能大于应收金额！"));
        return;
    case O::CardPayment:
        payByCard();
        return;
    case O::ChangeOffer:
        lblZk_->setText(money(settlement_->discount()));
        // The cash paid out, a multiple of 5 yuan, as the plain number the cashier counts out.
        lblZl_->setText(settlement_->cashChange(settlement_->offer()).toString());
        lblZx_->show();
        txtZx_->setText(money(settlement_->offer()));
        txtZx_->show();
        // Focus moves to the stored-change box, so the next Enter goes to changeEntered.
        txtZx_->setFocus();
        txtZx_->selectAll();
        return;
    case O::Commit:
        break;
    }
    // Hides the change-to-card row, which an earlier ChangeOffer may have left showing.
    lblZx_->hide();
    txtZx_->hide();
    txtZx_->clear();
    // Categories that hand over change show the discount and the change. Others show the cash
    // share, captioned "现金:" when the card or account covers only part.
    if (helpers::handsOverChange(settlement_->category())) {
        lblZk_->setText(money(settlement_->discount()));
        lblZl_->setText(money(settlement_->change()));
    } else {
        if (settlement_->partial())
            lblZlt_->setText(QStringLiteral("现金:"));
        lblZl_->setText(money(settlement_->cashShare()));
    }
    BillCommit commit(session_, *settlement_);
    // The this-> qualifier is needed because a local named commit hides the member function.
    this->commit(commit, std::nullopt, db::Currency());
}

void SettlementWindow::changeEntered()
{
    if (!isEnabled() || committed_)
        return;
    const db::Currency stored = valueOf(txtZx_);
    // Only the part of the change that was offered may go onto a card, never an amount typed at will.
    if (!mayStoreChange(stored, settlement_->offer())) {
        say(QStringLiteral("转储金额输入错误！"));
        return;
    }
    // The cash still paid out once the stored part goes onto the card.
    lblZl_->setText(money(settlement_->cashChange(stored)));
    BillCommit commit(session_, *settlement_);
    std::optional<StoredChange> onCard;
    // A stored amount of zero commits with all change in cash and asks for no card.
    if (stored != db::Currency()) {
        onCard = storeChange(commit, stored);
        // A cancelled or failed store leaves the window open with nothing committed, so the
        // cashier can press Enter again.
        if (!onCard)
            return;
    }
    this->commit(commit, onCard ? std::optional<QString>(onCard->card) : std::nullopt, onCard ? onCard->amount : db::Currency());
}

std::optional<SettlementWindow::StoredChange> SettlementWindow::storeChange(BillCommit &commit, db::Currency stored)
{
    // Returns nothing if the cashier cancels, the server is unreachable, the booking fails or the
    // card is refused. Otherwise it returns the card number and amount that commit() records.
    const std::optional<MemberCard> card = askChangeCard();
    if (!card)
        return std::nullopt;
    // The hooks and callbacks must be set on the commit before storeChange, which may show a
    // standing change through them.
    prepare(commit);
    ChangeBooking booking;
    try {
        booking = commit.storeChange(card->number, stored);
    } catch (const db::Error &e) {
        if (e.number() == db::jet::DiskOrNetworkError) // the server went away since the card was found
            say(QStringLiteral("网络中断，转储金额不能记帐，请找回现金！"));
        else
            showSettlementError(this, std::current_exception());
        return std::nullopt;
    } catch (const std::exception &) {
        showSettlementError(this, std::current_exception());
        return std::nullopt;
    }
    switch (booking.outcome) {
    case ChangeBooking::Outcome::NoCard: // voided, or its stored value switched off, since it was found
        say(QStringLiteral("无此一卡通卡号或该卡未开通此项功能！"));
        return std::nullopt;
    case ChangeBooking::Outcome::Stands:
        // Shown and told by the commit: the settlement goes on with it when it takes it up.
        if (!commit.changeStored())
            return std::nullopt;
        return StoredChange{booking.stands.card, booking.stands.amount};
    // A new booking shows the card's balance and note, and reports the amount exactly as stored.
    case ChangeBooking::Outcome::Booked:
        break;
    }
    showChangeOnCard(card->number, stored, booking.balance, card->note);
    say(QStringLiteral("储值成功"));
    return StoredChange{card->number, stored};
}

void SettlementWindow::prepare(BillCommit &commit)
{
    // Sets every callback the commit uses. commit() calls this again, so these are overwritten
    // each time, never added to.
    commit.hook = hook_;
    commit.tell = tellerFor(this);
    commit.drawerProgress = drawerProgressIn(this);
    // Change that stands on a card: the cash to pay out shows before the cashier is told of it.
    commit.showStanding = [this](const ChangeGiveBack &stands, db::Currency) {
        showChangeOnCard(stands.card, stands.amount, stands.balance, QString());
    };
}

void SettlementWindow::showChangeOnCard(const QString &card, db::Currency amount, std::optional<db::Currency> balance,
                                        const QString &note)
{
    // The cash change is recomputed from the amount actually on the card.
    lblZl_->setText(money(settlement_->cashChange(amount)));
    // What went onto the card, whatever was typed or offered.
    txtZx_->setText(money(amount));
    lblZx_->show();
    txtZx_->show();
    // An unknown balance leaves the figure blank rather than showing 0.00.
    lblLj_->setText(balance ? money(*balance) : QString());
    lblKh_->setText(card);
    // The points panel's gift row is reused to show the amount stored this time.
    lbl_Zp_->setText(QStringLiteral("本次："));
    lblZp_->setText(money(amount));
    lblBz_->setText(note);
    showCardPanel();
}

std::optional<MemberCard> SettlementWindow::askChangeCard()
{
    say(QStringLiteral("正在测试网络状态……"));
    // A till that works on its own folder has no card's server either.
    if (!cardServerThere()) {
        say(QStringLiteral("网络中断，转储金额不能记帐，请找回现金！"));
        return std::nullopt;
    }
    say(QStringLiteral("网络连通！"));
    return askCard(
        [this] {
            return ui::inputBox(this, QStringLiteral("请输入[一卡通储值号]或[刷卡]："), QStringLiteral("一卡通储值累计"))
                .value_or(QString())
                .trimmed();
        },
        findStoredValueCard, QStringLiteral("无此一卡通卡号或该卡未开通此项功能！"));
}

std::optional<MemberCard> SettlementWindow::askCard(const std::function<QString()> &ask,
                                                    const std::function<CardLookup(db::Database &, const QString &, MemberCard &)> &find,
                                                    const QString &unknown)
{
    try {
        // The card database is opened once for all attempts. Any exception here or in a lookup
        // shows the error and returns nothing.
        db::Database mis = openMisIn(TillSettings.CurrentDataPath);
        for (;;) {
            const QString number = ask();
            // An empty answer, such as a cancelled input box, ends the asking.
            if (number.isEmpty())
                return std::nullopt;
            MemberCard card;
            switch (find(mis, number, card)) {
            // Unknown and expired cards show their message and ask again, until a card is found or
            // the cashier gives up.
            case CardLookup::Unknown:
                say(unknown);
                continue;
            case CardLookup::Expired:
                say(QStringLiteral("此卡已过期,不能继续使用,请更换新卡！"));
                continue;
            case CardLookup::Found:
                return card;
            }
        }
    } catch (const std::exception &) {
        showSettlementError(this, std::current_exception());
    }
    return std::nullopt;
}

void SettlementWindow::payByCard()
{
    // Reset before the card dialog runs, so a confirmation left over from an earlier payment is
    // not taken as this one.
    TillSettings.CardConfirmed = false;
    lblMess_->clear();
    Czk dialog(this);
    ui::runModal(&dialog);
    if (!TillSettings.CardConfirmed)
        return;
    say(QStringLiteral("正在测试网络状态……"));
    BillCommit commit(session_, *settlement_);
    prepare(commit);
    MemberCard card;
    BillCommit::CardPayment paid = BillCommit::CardPayment::Unknown;
    try {
        paid = commit.payByStoredValueCard(dialog.cardNumber(), dialog.password(), card);
    } catch (const std::exception &) {
        showSettlementError(this, std::current_exception());
        // Clears the network-test message left by say() once the error has been shown.
        lblMess_->clear();
        return;
    }
    switch (paid) {
    case BillCommit::CardPayment::Offline:
        say(QStringLiteral("网络中断，请改用其它结算方式！"));
        return;
    case BillCommit::CardPayment::Unknown:
        say(QStringLiteral("无此储值卡信息或密码输入错误！"));
        return;
    case BillCommit::CardPayment::Expired:
        say(QStringLiteral("此卡已过期，不能继续使用！"));
        return;
    case BillCommit::CardPayment::ChangeStands: // told in a box
        lblMess_->clear();
        return;
    case BillCommit::CardPayment::Paid:
        break;
    }
    // Kept disabled from here into commit(), which enables the window again.
    setEnabled(false);
    if (settlement_->partial())
        lblZlt_->setText(QStringLiteral("现金:"));
    lblZl_->setText(money(settlement_->cashShare()));
    // The points panel is relabelled for stored value: the card's balance goes in the 余额 row and
    // the gift row is cleared.
    fraJz_->setTitle(QStringLiteral("储值信息"));
    lbl_Lj_->setText(QStringLiteral("余额："));
    lbl_Zp_->clear();
    lblZp_->clear();
    lblKh_->setText(card.number);
    lblLj_->setText(money(card.balance));
    showCardPanel();
    this->commit(commit, std::nullopt, db::Currency());
}

std::optional<QString> SettlementWindow::askPointsCard(BillCommit &commit)
{
    // A points card is asked for only when the category hands over change, the points card is
    // switched on ("Y"), and the bill earns at least the minimum points.
    if (!helpers::handsOverChange(settlement_->category()) || TillSettings.PointsCardEnabled != QStringLiteral("Y") ||
        commit.points() < TillSettings.PointsMinimum)
        return std::nullopt;
    say(QStringLiteral("正在测试网络状态……"));
    testNetwork();
    const bool online = isServer(TillSettings.CurrentDataPath);
    // The card is asked for whether or not the test finds the server. The message only tells the
    // cashier whether points will count.
    say(online ? QStringLiteral("网络连通！") : QStringLiteral("网络中断，积分卡暂不统计！"));
    Yqk dialog(this);
    const std::optional<MemberCard> card = askCard(
        [&] {
            ui::runModal(&dialog);
            return dialog.cardNumber();
        },
        findPointsCard, QStringLiteral("无此积分信息或卡号输入错误！"));
    // Kept so the panel can show the card's note once the commit succeeds.
    pointsNote_ = card ? card->note : QString();
    return card ? std::optional<QString>(card->number) : std::nullopt;
}

void SettlementWindow::commit(BillCommit &commit, std::optional<QString> changeCard, db::Currency stored)
{
    prepare(commit);
    // Rewrites the received box in two decimals, so "12.5" becomes "12.50" on screen.
    txtSs_->setText(valueOf(txtSs_).toFixed(2));
    const std::optional<QString> pointsCard = askPointsCard(commit);
    setEnabled(false);
    const BillCommit::Result result = commit.commit({methodEntry(), pointsCard, changeCard, stored});
    // A failed commit gives the window back to the cashier, with focus in the received box, to try
    // again.
    if (!result.committed) {
        setEnabled(true);
        txtSs_->setFocus();
        return;
    }
    committed_ = true;
    if (pointsCard) {
        lblKh_->setText(*pointsCard);
        // With no points balance returned, the figure shows 0.00 and the gift row shows the
        // welcome text.
        lblLj_->setText(money(result.pointsBalance.value_or(db::Currency())));
        db::Database &station = session_.station();
        lblZp_->setText(result.pointsBalance ? pointsGift(station, *result.pointsBalance) : welcomeText());
        lblBz_->setText(pointsNote_);
        showCardPanel();
    }
    lblMess_->setText(result.transferNote.isEmpty() ? QStringLiteral("欢迎下次光临") : result.transferNote);
    // Restarts the countdown that closes the window.
    tickCount_ = 0;
    timer_->start();
    setEnabled(true);
    cmdExit_->setFocus();
}

void SettlementWindow::showCardPanel()
{
    setFixedWidth(pixels(layout_.cardWidth));
    fraJz_->show();
}

void SettlementWindow::tick()
{
    // The first five ticks only count. The sixth, about six seconds after the commit, stops the
    // timer and accepts the dialog.
    if (tickCount_ < 5) {
        ++tickCount_;
        return;
    }
    timer_->stop();
    accept();
}

} // namespace till
