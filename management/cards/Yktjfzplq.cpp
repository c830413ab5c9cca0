/*
 * Runs gift redemption for points cards. The grid lists cards whose 积分 flag is set; one frame
 * shows a card with the gifts its balance reaches, another lists the card's point bookings. While
 * either frame is open the grid is disabled and followCard leaves the buttons alone. offered_, set
 * once when the window opens, hides every command when there are no cards or no gifts; otherwise
 * 领取 and 购物明细 show only for a card with a positive balance. cards::redeemGift books a redemption,
 * then the list is requeried onto the same card.
 */
#include "management/cards/Yktjfzplq.h"

#include "management/cards/ledger/CardLedger.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

namespace yktjfzplq {
const QString Title = QStringLiteral("积分赠品领取管理");
} // namespace yktjfzplq
// The details button's two captions; togglePoints tells its state by comparing the button's text
// with ShowPoints.
const QString ShowPoints = QStringLiteral("购物明细(&L)");
const QString HidePoints = QStringLiteral("关闭明细(&C)");

} // namespace

Yktjfzplq::Yktjfzplq(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Yktjfzplq"));
    setWindowTitle(yktjfzplq::Title);

    datZplq_ = new forms::DataGrid(QStringLiteral("datZplq"), QStringLiteral("grdZplq"), this);
    datZplq_->setColumns({QStringLiteral("卡号"), QStringLiteral("发放日期"), QStringLiteral("有效期"), QStringLiteral("积分余额"),
                          QStringLiteral("姓名")},
                         {QStringLiteral("卡号"), QStringLiteral("发放日期"), QStringLiteral("有效期"), QStringLiteral("积分余额"),
                          QStringLiteral("姓名")});
    datZplq_->setColumnFormat(3, forms::ColumnFormat::Standard);

    // cmd_[0] opens redemption, cmd_[1] and cmd_[2] confirm and cancel inside the frame, cmd_[3]
    // toggles the bookings and cmd_[4] finds a card.
    const char *captions[] = {"领取(&G)", "确认(&O)", "取消(&C)", "购物明细(&L)", "卡查询(&L)"};
    for (int i = 0; i < 5; ++i)
        cmd_[i] = forms::arrayButton(QStringLiteral("cmdZplq"), i, QString::fromUtf8(captions[i]), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    cmdExit->setAutoDefault(false);

    fraZplq_ = named<QFrame>(QStringLiteral("fraZplq"), this);
    fraZplq_->setFrameShape(QFrame::StyledPanel);
    // Every box in the frame is read-only; the gift choice is the only thing the user sets.
    const auto box = [this](const char *name) { return forms::readOnlyBox(QString::fromUtf8(name), fraZplq_); };
    txtKh_ = box("txtKh");
    txtXm_ = box("txtXm");
    txtSfzh_ = box("txtSfzh");
    txtDz_ = box("txtDz");
    txtTel_ = box("txtTel");
    txtFfrq_ = box("txtFfrq");
    txtYxq_ = box("txtYxq");
    txtLjgw_ = box("txtLjgw");
    txtZgzp_ = box("txtZgzp");
    cboZpxx_ = named<QComboBox>(QStringLiteral("cboZpxx"), fraZplq_);
    auto *boxes = new QGridLayout(fraZplq_);
    const std::pair<const char *, QWidget *> rows[] = {
        {"卡    号", txtKh_},   {"姓    名", txtXm_},   {"身份证号", txtSfzh_}, {"地    址", txtDz_},  {"联系方式", txtTel_},
        {"发放日期", txtFfrq_}, {"有 效 期", txtYxq_},  {"累计购物", txtLjgw_}, {"最高赠品", txtZgzp_}, {"赠品信息", cboZpxx_}};
    // Two pairs to a row: pair i goes in row i / 2, so the ten pairs fill rows 0 to 4 and the
    // buttons take row 5.
    for (int i = 0; i < 10; ++i) {
        boxes->addWidget(new QLabel(QString::fromUtf8(rows[i].first), fraZplq_), i / 2, 2 * (i % 2));
        boxes->addWidget(rows[i].second, i / 2, 2 * (i % 2) + 1);
    }
    cmd_[1]->setParent(fraZplq_);
    cmd_[2]->setParent(fraZplq_);
    boxes->addLayout(forms::buttonRow({cmd_[1], cmd_[2]}), 5, 0, 1, 4);
    (new helpers::EnterChain(fraZplq_))->add(cboZpxx_).finishOn(cmd_[1]);

    fraMx_ = named<QFrame>(QStringLiteral("fraMx"), this);
    datMx_ = new forms::DataGrid(QStringLiteral("datMx"), QStringLiteral("DBGrid1"), this);
    datMx_->setColumns({QStringLiteral("记帐日期"), QStringLiteral("记帐时间"), QStringLiteral("序号"), QStringLiteral("合计"),
                        QStringLiteral("操作员")},
                       {QStringLiteral("记帐日期"), QStringLiteral("时间"), QStringLiteral("序号"), QStringLiteral("合计"),
                        QStringLiteral("操作员")});
    datMx_->setColumnFormat(3, forms::ColumnFormat::Standard);
    (new QVBoxLayout(fraMx_))->addWidget(datMx_->grid());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datZplq_->grid(), 1);
    layout->addWidget(fraZplq_);
    layout->addWidget(fraMx_);
    layout->addLayout(forms::buttonRow({cmd_[0], cmd_[3], cmd_[4], cmdExit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(760, 560);

    connect(cmd_[0], &QPushButton::clicked, this, &Yktjfzplq::openRedeem);
    connect(cmd_[1], &QPushButton::clicked, this, &Yktjfzplq::confirm);
    connect(cmd_[2], &QPushButton::clicked, this, &Yktjfzplq::browse);
    connect(cmd_[3], &QPushButton::clicked, this, &Yktjfzplq::togglePoints);
    connect(cmd_[4], &QPushButton::clicked, this, &Yktjfzplq::find);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // Each move in the grid resets the buttons for the card now current.
    connect(datZplq_, &forms::DataGrid::currentRowChanged, this, &Yktjfzplq::followCard);
    // Double-click redeems only while 领取 is offered, that is, when gifts exist and the card has
    // points.
    connect(datZplq_->grid(), &QTableView::doubleClicked, this, [this] {
        if (cmd_[0]->isVisible())
            openRedeem();
    });

    datZplq_->open(QStringLiteral("select 卡号,发放日期,有效期,积分余额,姓名,身份证号,地址,联系方式 from 一卡通信息 "
                                  "where 积分 = True order by 卡号"));
    // Set only here, so gifts or cards added while the window is open do not change which commands
    // are offered.
    offered_ = !datZplq_->isEmpty()
            && datZplq_->database().scalar(QStringLiteral("select count(*) from 一卡通积分赠品信息")).toInt() > 0;
    fraZplq_->hide();
    fraMx_->hide();
    browse();
}

void Yktjfzplq::information(const QString &text) { ui::message(this, text, yktjfzplq::Title, ui::Buttons::Ok, ui::Icon::Information); }

void Yktjfzplq::followCard()
{
    if (fraZplq_->isVisible() || fraMx_->isVisible())
        return;
    bool points = false;
    try {
        // A balance that cannot be read counts as no points.
        points = datZplq_->hasCurrentRow() && datZplq_->recordset().value(QStringLiteral("积分余额")).toCurrency() > db::Currency();
    } catch (const db::Error &) {
        // A card another PC voided meanwhile: nothing to redeem.
    }
    cmd_[0]->setVisible(offered_ && points);
    cmd_[3]->setVisible(offered_ && points);
    // Card search is offered whenever gifts exist, even on a card without points, because it moves
    // to another card.
    cmd_[4]->setVisible(offered_);
}

void Yktjfzplq::browse()
{
    fraZplq_->hide();
    datZplq_->grid()->setEnabled(true);
    followCard();
    datZplq_->grid()->setFocus();
}

void Yktjfzplq::openRedeem()
{
    if (!datZplq_->hasCurrentRow())
        return;
    try {
        const db::Recordset &card = datZplq_->recordset();
        const db::Currency balance = card.value(QStringLiteral("积分余额")).toCurrency();
        const std::pair<QLineEdit *, const char *> shown[] = {{txtKh_, "卡号"},   {txtXm_, "姓名"},     {txtSfzh_, "身份证号"},
                                                              {txtDz_, "地址"},   {txtTel_, "联系方式"}, {txtFfrq_, "发放日期"},
                                                              {txtYxq_, "有效期"}};
        for (const auto &[b, field] : shown)
            b->setText(card.value(QString::fromUtf8(field)).toString());
        // The balance is shown with two decimals and is also the bound where the gift list is cut.
        txtLjgw_->setText(balance.toFixed(2));
        cboZpxx_->clear();
        txtZgzp_->clear();
        // Every gift up to the first whose points the balance does not reach; the dearest of them
        // is offered first.
        db::Recordset gifts = datZplq_->database().openRecordset(
            QStringLiteral("select 编码,赠品名称,累计购物 from 一卡通积分赠品信息 order by 累计购物"), {}, db::RecordsetType::Snapshot);
        // Gifts come cheapest first, and the loop stops at the first one the balance does not
        // reach: with a balance of 300 and gifts at 100, 250 and 400, the combo holds two gifts
        // and the 250 one is selected.
        for (; !gifts.eof() && gifts.value(2).toCurrency() <= balance; gifts.moveNext())
            cboZpxx_->addItem(gifts.value(0).toString() + QLatin1Char(' ') + gifts.value(1).toString());
        // Index count - 1 is the dearest gift the balance reaches; with no gift it is -1 and the
        // highest-gift box stays empty.
        cboZpxx_->setCurrentIndex(cboZpxx_->count() - 1);
        txtZgzp_->setText(cboZpxx_->currentText());
    } catch (const db::Error &e) {
        forms::showError(this, e);
        return;
    }
    // While the frame is open only its confirm and cancel work, and the grid is disabled so the
    // card cannot change under it.
    for (int i : {0, 3, 4})
        cmd_[i]->hide();
    datZplq_->grid()->setEnabled(false);
    fraZplq_->show();
    cmd_[1]->setEnabled(true);
    cboZpxx_->setFocus();
}

void Yktjfzplq::confirm()
{
    // The choice and whether any gift was listed are read before browse closes the frame.
    const QString chosen = cboZpxx_->currentText();
    const bool any = cboZpxx_->count() > 0;
    browse();
    if (!any)
        return information(QStringLiteral("此卡无赠品信息，不能领取赠品！"));
    // The gift's code is the item's first two columns.
    redeem(helpers::CutToWidth(chosen, 2).trimmed());
}

void Yktjfzplq::redeem(const QString &giftCode)
{
    // The number comes from the frame's box, which still holds it after browse has hidden the
    // frame.
    const QString card = txtKh_->text();
    try {
        // The ledger checks the card, the gift and the balance again when it books; a refusal
        // comes back with no redemption and with its reason.
        const cards::RedeemResult result = cards::redeemGift(datZplq_->database(), card, giftCode);
        if (!result.redemption) {
            // What changed since the frame was opened: another PC's redemption, a void, a gift gone.
            const char *why[] = {"无此积分卡信息！", "无此赠品信息！", "此卡积分余额不足，不能领取此赠品！"};
            // The refusal indexes why[], so the order there must match the refusals: no card, no
            // gift, too few points.
            information(QString::fromUtf8(why[int(result.refusal)]));
        }
        // The list is requeried whether or not the redemption was booked, so the grid shows the
        // current balance, and findFirst puts it back on the same card.
        db::Recordset &rs = datZplq_->recordset();
        rs.requery();
        rs.findFirst(QStringLiteral("卡号 = ?"), {card});
        datZplq_->refresh();
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
    followCard();
}

void Yktjfzplq::togglePoints()
{
    // The caption holds the state: ShowPoints opens the bookings, any other caption closes them.
    if (cmd_[3]->text() == ShowPoints) {
        if (!datZplq_->hasCurrentRow())
            return;
        try {
            // The current card's bookings, oldest first, selected by its number as a bound value.
            datMx_->open(QStringLiteral("select 记帐日期,记帐时间,序号,合计,操作员 from 一卡通积分信息 where 卡号 = ? "
                                        "order by 记帐日期,记帐时间"),
                         {datZplq_->recordset().value(QStringLiteral("卡号"))});
        } catch (const db::Error &e) {
            forms::showError(this, e);
            return;
        }
        fraMx_->show();
        cmd_[3]->setText(HidePoints);
        cmd_[0]->hide();
        cmd_[4]->hide();
        datZplq_->grid()->setEnabled(false);
    } else {
        cmd_[3]->setText(ShowPoints);
        fraMx_->hide();
        datMx_->close();
        datZplq_->grid()->setEnabled(true);
        // followCard restores the buttons that were hidden while the bookings were open.
        followCard();
        datZplq_->grid()->setFocus();
    }
}

void Yktjfzplq::find()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入一卡通卡号："), yktjfzplq::Title);
    if (answer && !answer->trimmed().isEmpty()) {
        try {
            // A number that is not found is reported in a message box.
            if (!datZplq_->recordset().findFirst(QStringLiteral("卡号 = ?"), {answer->trimmed()}))
                information(QStringLiteral("无此积分卡信息！"));
        } catch (const db::Error &e) {
            forms::showError(this, e);
        }
    }
    datZplq_->grid()->setFocus();
}
