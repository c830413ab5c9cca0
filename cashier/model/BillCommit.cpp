/*
 * Settles one bill of a BillSession. BillCommit first takes back card bookings that an earlier try
 * left on the bill, then writes the header, lines, gifts, points and change on the station in one
 * transaction. Only after that commit does it open the drawer, send bills to the server, copy to
 * the backup and print. A failure before the commit is told and leaves the result uncommitted,
 * with a card charge undone where possible, while failures of the transfer or backup are told and
 * the bill stays settled. Bills the server is found to hold wait in the session's unnoted list
 * until the next bill's transaction writes them on the station.
 */
#include "cashier/model/BillCommit.h"

#include "cashier/model/BillSession.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/PromotionWindow.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/RecordTime.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Recordset.h"
#include "shared/PayCategories.h"

#include <QFileInfo>

#include <cmath>

namespace till {
namespace {

// A bill counts as pre-settled only when printing is off and the setting asks for it.
bool presettled() { return !TillSettings.PrintEnabled && TillSettings.PresettleWhenUnprinted; }

// The columns every gift line takes from its gift row; %1 is the quantity factor.
const char *const GiftLineInsert =
    "insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,操作员,单价2,单价3,"
    "单价4,销售类别,仓库编码) select ?,?,?,编码,成本,单价1,单价1,赠送数量*%1,单价1*赠送数量*%1,单价1*赠送数量*%1,"
    "成本*赠送数量*%1,?,单价2,单价3,单价4,'送',? from ";

} // namespace

// Every settlement failure is shown with this text and title, followed by errorDetail's account of
// the exception.
Notice settlementError(std::exception_ptr failure)
{
    return {QStringLiteral("未知错误！\r\n\r\n错误信息：") + errorDetail(failure), QStringLiteral("收银管理")};
}

BillCommit::BillCommit(BillSession &session, Settlement &settlement) : session_(session), settlement_(settlement)
{
    // Decided once here, so points() and writeBill give the same answer even if the eligible
    // amount changes later.
    billGifts_ = billPromotionApplies();
}

// A bill that earns the bill promotion's gifts earns no points; otherwise the points are the
// eligible amount.
db::Currency BillCommit::points() const { return billGifts_ ? db::Currency() : settlement_.eligible(); }

void BillCommit::step(CommitStep s) const
{
    // Without a hook, steps are not reported.
    if (hook)
        hook(s);
}

bool BillCommit::billPromotionApplies() const
{
    // The bill promotion needs its window running and an eligible amount of at least its minimum;
    // an amount equal to the minimum is enough.
    return BillWindow.Running && settlement_.eligible() >= BillWindow.MinimumAmount;
}

BillCommit::CardPayment BillCommit::payByStoredValueCard(const QString &number, const QString &password, MemberCard &card)
{
    // With no card server, nothing is looked up or charged.
    if (!cardServerThere())
        return CardPayment::Offline;
    db::Database server = openServer(TillSettings.CurrentDataPath);
    switch (findPayingCard(server, number, password, card)) {
    case CardLookup::Unknown:
        return CardPayment::Unknown;
    case CardLookup::Expired:
        return CardPayment::Expired;
    case CardLookup::Found:
        break;
    }
    // A charge or change on a card that an earlier try left on this bill goes back before the card
    // is charged again; change that stands leaves the bill to be settled in cash.
    const EarlierBookings earlier = till::takeBackEarlierBookings(server, session_.station(), TillSettings.BillNumber, false, false);
    // When change that cannot go back still stands, the card is not charged and the cashier is
    // told the settlement is refused.
    if (earlier.outcome == EarlierBookings::Outcome::ChangeStands) {
        standing_ = earlier.change;
        tell({standingChangeText(earlier.change, StandingChange::SettlementRefused), QStringLiteral("收银管理")});
        return CardPayment::ChangeStands;
    }
    // The settlement records the amount chargeCard returns, not the amount asked.
    const db::Currency charged =
        chargeCard(server, session_.station(), card.number, settlement_.cardAmount(), TillSettings.BillNumber, hook);
    settlement_.cardPaid(charged);
    // The balance is read back from the server after the charge, for the card the lookup filled
    // in.
    card.balance = server.scalar(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card.number}).toCurrency();
    return CardPayment::Paid;
}

void BillCommit::addGiftPromotionLines(db::Database &station)
{
    struct Earned {
        QString code;
        int sets;
    };
    std::vector<Earned> earned;
    {
        // The recordset is read to the end and closed inside this block before any line is
        // inserted into the same table.
        db::Recordset lines = station.openRecordset(
            QStringLiteral("select 编码,数量,限购数量,销售类别 from 帐单库 where 记帐日期=? and 序号=?"),
            {TillSettings.BusinessDate, TillSettings.BillNumber});
        for (; !lines.eof(); lines.moveNext()) {
            const double quantity = lines.value(QStringLiteral("数量")).toDouble();
            const double perGift = lines.value(QStringLiteral("限购数量")).toDouble();
            // A goods without a quantity to buy earns nothing (and divides nothing by zero).
            if (lines.value(QStringLiteral("销售类别")).toString() == QStringLiteral("赠") && perGift > 0 &&
                quantity >= perGift)
                earned.push_back({lines.value(QStringLiteral("编码")).toString(), int(std::floor(quantity / perGift))});
        }
    }
    // Each earned goods copies the running gift promotion's gift rows for that goods, with
    // quantities and totals multiplied by its sets: 7 bought at 3 per gift gives floor(7 / 3) = 2
    // sets.
    for (const Earned &e : earned)
        station.execute(QString::fromUtf8(GiftLineInsert).arg(e.sets) + QStringLiteral("赠品促销赠品库 where 促销时间=? and 购买商品=?"),
                        {TillSettings.BusinessDate, recordTime(), TillSettings.BillNumber, TillOperator.Code,
                         TillSettings.WarehouseCode, GiftWindow.Number, e.code});
}

void BillCommit::addBillPromotionGifts(db::Database &station)
{
    // The bill promotion's gift rows go in once, at their own quantities, with a factor of 1.
    station.execute(QString::fromUtf8(GiftLineInsert).arg(1) + QStringLiteral("帐单促销赠品库 where 促销时间=?"),
                    {TillSettings.BusinessDate, recordTime(), TillSettings.BillNumber, TillOperator.Code,
                     TillSettings.WarehouseCode, BillWindow.Number});
}

ChangeBooking BillCommit::storeChange(const QString &card, db::Currency amount)
{
    // Without a card server at the data path the change cannot be stored, and the throw leaves
    // changeStored_ as it was.
    if (!cardServerAt(TillSettings.CurrentDataPath))
        throw db::Error(db::jet::DiskOrNetworkError, QStringLiteral("The till works on its own folder: no card's server."));
    db::Database server = openServer(TillSettings.CurrentDataPath);
    const ChangeBooking booking =
        putChangeOnCard(server, session_.station(), card, amount, settlement_.offer(), TillSettings.BillNumber, hook);
    // Only a booking that went through counts as stored change; any outcome other than Stands
    // leaves changeStored_ false.
    changeStored_ = booking.outcome == ChangeBooking::Outcome::Booked;
    if (booking.outcome == ChangeBooking::Outcome::Stands) {
        // An earlier booking that cannot go back is the bill's change on a card now, when the
        // settlement can take it up.
        standing_ = booking.stands;
        // With a standing booking, whether the change counts as stored depends on whether this
        // settlement takes it up.
        changeStored_ = takeUpStanding(booking.stands);
    }
    return booking;
}

bool BillCommit::takeUpStanding(const ChangeGiveBack &stands)
{
    // A settlement that cannot take up the standing change refuses it, and the cashier is told.
    if (!settlementTakesUp(stands, settlement_.category(), settlement_.change())) {
        tell({standingChangeText(stands, StandingChange::SettlementRefused), QStringLiteral("收银管理")});
        return false;
    }
    // The settlement's cash change is worked out from the standing amount, then shown and told.
    const db::Currency cash = settlement_.cashChange(stands.amount);
    showStanding(stands, cash);
    tell({standingChangeText(stands, StandingChange::Settles, cash), QStringLiteral("收银管理")});
    return true;
}

// True means the bill may be written: either nothing was left, or the standing change was taken up
// and copied into the request as the change on a card.
bool BillCommit::takeBackEarlierBookings(Request &request)
{
    const EarlierBookings earlier =
        till::takeBackEarlierBookings(session_.station(), TillSettings.BillNumber, settlement_.category() == 2, changeStored_);
    switch (earlier.outcome) {
    case EarlierBookings::Outcome::Clear:
        return true;
    case EarlierBookings::Outcome::ServerAway:
        // With the server away, the text says which booking is still waiting: a card charge or
        // change put on a card.
        tell({earlier.chargeWaiting ? QStringLiteral("此帐单的储值卡扣款尚未退回，网络中断，请联网后再结帐！")
                                    : QStringLiteral("此帐单转入储值卡的找零尚未退回，网络中断，请联网后再结帐！"),
              QStringLiteral("收银管理")});
        return false;
    case EarlierBookings::Outcome::ChangeStands:
        break;
    }
    standing_ = earlier.change;
    if (!takeUpStanding(earlier.change))
        return false;
    // The request carries the standing card and amount, so writeBill records them as the bill's
    // change.
    request.changeCard = earlier.change.card;
    request.storedChange = earlier.change.amount;
    changeStored_ = true;
    return true;
}

void BillCommit::writeBill(const Request &request)
{
    const Settlement::Header h = settlement_.header();
    db::Database &station = session_.station();
    // Everything up to t.commit() is one transaction on the station, and a throw anywhere before
    // it leaves the commit unreached.
    db::Transaction t(station);
    if (GiftWindow.Running)
        addGiftPromotionLines(station);
    if (billGifts_)
        addBillPromotionGifts(station);
    // 结算方式 gets the first two characters of the method entry, and 统计类别 gets the category as text.
    QString columns = QStringLiteral("合计=?,折扣=?,结算方式=?,统计类别=?,实收=?,营业外收入=?,操作员=?,结帐=True,帐单预结=?");
    db::Params values{h.total, h.discount, request.methodEntry.left(2), QString::number(settlement_.category()), h.paid,
                      h.otherIncome, TillOperator.Code, presettled()};
    // 分担金额 is set only when the header has a cash part, and its value is pushed before the where
    // clause's two parameters so the placeholders stay in order.
    if (h.cashPart) {
        columns += QStringLiteral(",分担金额=?");
        values.push_back(*h.cashPart);
    }
    values.push_back(TillSettings.BusinessDate);
    values.push_back(TillSettings.BillNumber);
    // The 结帐=False condition settles the header only if it is still open, so a bill already
    // settled updates no row.
    const int settled = station.execute(
        QStringLiteral("update 帐单头库 set %1 where 记帐日期=? and 序号=? and 结帐=False").arg(columns), values);
    // Any count other than one row, whether none or several, fails the write before the lines are
    // marked.
    if (settled != 1)
        throw db::Error(db::jet::NoCurrentRecord,
                        QStringLiteral("帐单【%1】已不在未结帐单中").arg(TillSettings.BillNumber));
    // The lines are marked settled, and also pre-settled when presettled() holds.
    station.execute(QStringLiteral("update 帐单库 set 结帐=True%1 where 记帐日期=? and 序号=?")
                        .arg(presettled() ? QStringLiteral(",帐单预结=True") : QString()),
                    {TillSettings.BusinessDate, TillSettings.BillNumber});
    // Points are recorded only with a points card, at points(), which is zero when the bill
    // promotion's gifts apply.
    if (request.pointsCard)
        recordPoints(station, *request.pointsCard, points(), TillSettings.BillNumber);
    // The change booked on a card is the settled bill's from now on, and the bill keeps what it was.
    settleCardNotes(station, TillSettings.BillNumber);
    if (helpers::handsOverChange(settlement_.category())) {
        // The change goes to a card only when it was stored and the request names the card;
        // otherwise the bill's change is recorded with no card and zero.
        const bool onCard = changeStored_ && request.changeCard;
        recordBillChange(station, TillSettings.BillNumber, onCard ? *request.changeCard : QString(),
                         onCard ? request.storedChange : db::Currency());
    }
    // What earlier rounds found on the server goes into the same write of the station.
    const ServerHolds noted = session_.unnoted();
    // The server holds noted in earlier rounds are written in this same transaction.
    noteOnStation(station, noted);
    t.commit();
    // markedNow_ is set and unnoted is cleared only after the commit, so a failed write keeps them
    // for the next try.
    markedNow_ = !noted.bills.empty();
    session_.unnoted() = {};
}

namespace {

// Marks in Misb the bills the server holds, for a till that keeps no second copy of new bills but
// may hold older ones there.
void noteInExistingBackup(BillSession &session, const ServerHolds &held)
{
    // With nothing to note, or no Misb in the program folder, the backup is left untouched.
    if (held.bills.empty() || !QFileInfo::exists(programFolder() + QStringLiteral("/Misb")))
        return;
    db::Database &misb = session.backup();
    db::Transaction t(misb);
    noteInBackup(misb, held);
    t.commit();
}

} // namespace

void BillCommit::printReceipt(const Request &request, db::Currency storedToCard)
{
    Receipt receipt;
    // ReceiptPriceMode "1" prints the list-price total as due; any other value prints the amount
    // due.
    receipt.Due = TillSettings.ReceiptPriceMode == QStringLiteral("1") ? settlement_.listTotal() : settlement_.amountDue();
    receipt.Discount = settlement_.discount();
    receipt.Received = settlement_.received();
    receipt.DeliveryFee = settlement_.deliveryFee();
    // The method name on the receipt is the entry without its first three characters and its last
    // one, trimmed.
    receipt.PaymentMethod = request.methodEntry.mid(3).chopped(1).trimmed();
    receipt.BillSerial = TillSettings.BillNumber;
    receipt.CopyCount = ReceiptPrinter.Copies;
    receipt.StoredToCard = storedToCard;
    receipt.IsReprint = false;
    // Print failures go to the teller, and a receipt made here is never marked as a reprint.
    TillPrinter::instance().PrintReceipt(receipt, tell);
}

BillCommit::Result BillCommit::commit(const Request &request)
{
    Result r;
    db::Database &station = session_.station();
    // Known before the try, so the catch knows whether a card charge must be undone.
    const bool byCard = settlement_.category() == 2;
    // A copy, so takeBackEarlierBookings can fill in the change card without touching the caller's
    // request; the filled copy is what is written and printed.
    Request settled = request;
    try {
        // A card charge or change on a card an earlier try left on this bill goes back before it
        // is settled otherwise.
        if (!takeBackEarlierBookings(settled))
            return r;
        writeBill(settled);
        if (changeStored_ && settled.changeCard) {
            r.storedToCard = settled.storedChange;
            r.changeCard = *settled.changeCard;
        }
    } catch (const std::exception &) {
        const std::exception_ptr failure = std::current_exception();
        // For a card payment the charge is given back through the card server, and if that fails
        // as well, its failure is swallowed.
        if (byCard) {
            try {
                db::Database server = openMisIn(TillSettings.CurrentDataPath);
                undoCardCharge(server, station, TillSettings.BillNumber);
            } catch (const std::exception &) {
                // The note stays on the bill: the next try, a void or another payment gives it back.
            }
        }
        // Only the first failure is told, and the result stays uncommitted.
        tell(settlementError(failure));
        return r;
    }
    // From here on the bill is settled on the station, and later failures are told but do not undo
    // it.
    r.committed = true;
    step(CommitStep::BillWritten);
    // BillMarked is reported only when this write noted server holds.
    if (markedNow_)
        step(CommitStep::BillMarked);

    // The drawer opens only when printing is on and the setting asks for it.
    if (TillSettings.PrintEnabled && TillSettings.OpenDrawer)
        TillPrinter::instance().OpenCashDrawer(tell, drawerProgress);

    // A till whose data path is its own folder keeps its bills and points where they are.
    ServerHolds held;
    // Bills are sent only when the data path is a server and not the station's own folder.
    if (isServer(TillSettings.CurrentDataPath) && !isStationFolder(TillSettings.CurrentDataPath)) {
        TransferReport report;
        try {
            db::Database server = openServer(TillSettings.CurrentDataPath);
            report = sendToServer(server, station, BillsPerCommit, TillSettings.BillNumber, hook);
        } catch (const db::Error &e) {
            // Only a db::Error is kept as the report's failure, and the report's other fields keep
            // their default values.
            report.failure = e; // a share that does not answer is asked once, not once for each use
        }
        r.pointsBalance = report.pointsBalance;
        held = report.held;
        // Held bills join the session's unnoted list, so the next bill's transaction writes them
        // on the station.
        session_.unnoted().add(held);
        if (report.serverBusy)
            r.transferNote = QStringLiteral("服务器忙，帐单将于下次结帐或下班时结转！");
        else if (report.refused > 0)
            r.transferNote = QStringLiteral("有帐单被服务器拒绝结转，详见操作日志！");
        // A network failure replaces any busy or refused note, because it is checked last.
        if (report.failure) {
            r.transferNote = QStringLiteral("网络中断，帐单将于下次结帐或下班时结转！");
            tell(settlementError(std::make_exception_ptr(*report.failure)));
        }
        for (const Notice &n : refusedNotices(report.notesToTell, QStringLiteral("收银管理")))
            tell(n);
    }

    try {
        // BackupBills "Y" copies the settled bills to the backup; any other value only notes the
        // held bills in an existing Misb.
        if (TillSettings.BackupBills == QStringLiteral("Y")) {
            copySettledBillsToBackup(session_.backup(), station, held);
            step(CommitStep::BackupCopied);
        } else {
            noteInExistingBackup(session_, held);
        }
    } catch (const db::Error &) {
        // A backup failure is told, and printing and the session's total still go on.
        tell(settlementError(std::current_exception()));
    }

    if (TillSettings.PrintEnabled)
        printReceipt(settled, r.storedToCard);
    // Printed is reported even when printing is off.
    step(CommitStep::Printed);
    // The session takes the settled total last, after printing.
    session_.settled(settlement_.total());
    return r;
}

} // namespace till
