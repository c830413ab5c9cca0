/*
 * Keeps the bill being entered at the till and every edit made to it before settlement. open()
 * reads the station database into recordsets: pay methods, gift thresholds, tier discounts, member
 * units and the business date's unsettled bills, and from these it picks the next bill number.
 * Typed codes, barcodes, mnemonics and scale labels are resolved to goods and sold into lines_;
 * the first line of a bill also creates its header. Changes to quantity, price and level edit the
 * current line through write(), a single station transaction that re-reads the bill if it fails.
 * State is shared through the TillSettings and TillOperator globals (BillNumber, NextBillNumber,
 * BillPriceLevel, ListPriceLevel) and through firstLines_, which maps a goods code to its first
 * line. Voiding, parking and settling move on to the next number through startNewBill or settled,
 * which rebind lines_ to that bill.
 */
#include "cashier/model/BillSession.h"

#include "cashier/model/CardBookings.h"

#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/text/Number.h"
#include "shared/Amounts.h"
#include "shared/TextWidth.h"

#include <array>

namespace till {
namespace {

// Takes the bill number first and the business date second, which is the order bindLines passes
// them in; the join adds the goods' 品名, 单位 and 规格 to each line.
const QString LinesSql = QStringLiteral("select 帐单库.*,品名,单位,规格 from 帐单库 inner join 商品信息 on 帐单库.编码 = "
                                        "商品信息.编码 where 序号=? and 记帐日期=?");
// Ends in a space so callers can append their where clause directly.
const QString PickSql = QStringLiteral("select 编码,助记码,品名,规格,单位,单价1 from 商品信息 ");

// Pads to four digits with zeros, e.g. 7 gives "0007"; recall relies on this width when it takes
// left(4) of an unsettled entry.
QString billNumberText(int number) { return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')); }


db::Currency currencyOf(const QString &text) { return db::Currency::fromDouble(text::leadingNumber(text)); }

// The level after `level` in the cycle 1 → 2 → 3 → 4 → 1.
QString nextLevel(const QString &level)
{
    // Entry k-1 is the level that follows level k, e.g. "3" gives next[2], which is "4", and "4"
    // wraps round to "1".
    static const std::array<const char *, 4> next = {"2", "3", "4", "1"};
    // An empty level, a level longer than one character or a non-digit gives k = 0, which falls
    // through to "1".
    const int k = level.size() == 1 ? level[0].digitValue() : 0;
    return k >= 1 && k <= 4 ? QString::fromLatin1(next[size_t(k - 1)]) : QStringLiteral("1");
}

// Returns the trimmed level when it is a single digit from 1 to 4 and "1" otherwise, e.g. " 3 "
// gives "3" and "12" gives "1"; it is used on levels read from the database or from cards.
QString validLevel(const QString &level)
{
    const int k = level.trimmed().size() == 1 ? level.trimmed()[0].digitValue() : 0;
    return k >= 1 && k <= 4 ? level.trimmed() : QStringLiteral("1");
}

} // namespace

// The current line's fields that pricing reads.
struct BillSession::LineState {
    // kind is the line's current 销售类别; basicKind is 销售类别2, the kind the line goes back to when it
    // returns to its list price.
    QString code, name, kind, basicKind;
    db::Currency listPrice, price, quantity, amount, cost, giftQuantity;
    // Index 0 holds the list price and indices 1 to 3 hold 单价2 to 单价4, as currentLine fills them.
    db::Currency levelPrices[4];
    bool weighed = false;

    // levelPrice("3") is levelPrices[2]. Level "1" gives levelPrices[0], which is the list price,
    // and any level outside 1 to 4 falls back to the list price too.
    db::Currency levelPrice(const QString &level) const
    {
        const int k = level.size() == 1 ? level[0].digitValue() : 0;
        return k >= 1 && k <= 4 ? levelPrices[k - 1] : listPrice;
    }
};

// now() reads the time through clock_, which starts out as the wall clock.
BillSession::BillSession(Options options, QObject *parent)
    : QObject(parent), options_(options), clock_([] { return QTime::currentTime(); })
{
}

BillSession::~BillSession() = default;

// This is the time text that gets stored in 记帐时间 on lines and headers.
QString BillSession::now() const { return clock_().toString(QStringLiteral("hh:mm")); }

// Opens the station first because everything after it reads from it. The promotions are built over
// the station and their marks are cleared before any bill is bound.
void BillSession::open()
{
    station_ = openStation();
    promotions_ = std::make_unique<Promotions>(station_);
    Promotions::clearMarks(station_);

    payMethods_.clear();
    db::Recordset methods = station_.openRecordset(QStringLiteral("select * from 结算方式 order by 统计类别"));
    // Each entry is the code, a space, the name fitted to 12 columns and then the category.
    // payCategory reads the last character, and reprint matches the code with left(2) and recovers
    // the name with mid(3).chopped(1).
    for (; !methods.eof(); methods.moveNext())
        payMethods_ << methods.value(QStringLiteral("编码")).toString() + QLatin1Char(' ') +
                           helpers::FitToWidth(methods.value(QStringLiteral("结算方式")).toString(), 12) +
                           methods.value(QStringLiteral("统计类别")).toString();
    // When there are no methods, -1 makes payCategory return a null QChar.
    payMethod_ = payMethods_.isEmpty() ? -1 : 0;

    gifts_ = station_.openRecordset(QStringLiteral("select * from 一卡通积分赠品信息 order by 累计购物"));
    // Both thresholds are reset first, so an empty gift table leaves them at zero. Otherwise the
    // ascending order makes the first row the lowest 累计购物 and the last row the highest, and
    // moveFirst leaves gifts_ back at its start.
    TillSettings.GiftThresholdLow = TillSettings.GiftThresholdHigh = db::Currency();
    if (!gifts_.eof()) {
        TillSettings.GiftThresholdLow = gifts_.value(QStringLiteral("累计购物")).toCurrency();
        gifts_.moveLast();
        TillSettings.GiftThresholdHigh = gifts_.value(QStringLiteral("累计购物")).toCurrency();
        gifts_.moveFirst();
    }
    // Only this operator's tiers are loaded, largest 消费金额 first.
    tiers_ = station_.openRecordset(QStringLiteral("select * from 分级折扣 where 操作员 = ? order by 消费金额 desc"),
                                    {TillOperator.Code});
    listMemberUnits(QString());

    TillOperator.BillPriceLevel = QStringLiteral("1");
    TillOperator.ListPriceLevel = QStringLiteral("1");
    // Entry 0 is a title row: recall refuses it, and removeUnsettled sets the selection back to
    // it.
    unsettled_ = {QStringLiteral("未结帐单查询")};
    db::Recordset headers = station_.openRecordset(
        QStringLiteral("select 序号,结算方式 from 帐单头库 where 记帐日期 = ? order by 序号"), {TillSettings.BusinessDate});
    QString last;
    // Headers come ordered by 序号, so last ends as the highest number of the day; an empty 结算方式
    // marks a header as unsettled.
    for (; !headers.eof(); headers.moveNext()) {
        last = headers.value(QStringLiteral("序号")).toString();
        if (headers.value(QStringLiteral("结算方式")).toString().isEmpty())
            unsettled_ << last;
    }
    // One above the larger of the day's last header and highestNotedBill, e.g. last "0042" and a
    // noted 45 give 46; with no headers, last counts as 0.
    TillSettings.NextBillNumber = std::max(last.isEmpty() ? 0 : int(text::leadingNumber(last)), highestNotedBill(station_)) + 1;
    TillSettings.BillNumber = billNumberText(TillSettings.NextBillNumber);
    unsettledSelection_ = 0;
    total_ = itemCount_ = db::Currency();
    // An exhausted till binds no lines, so hasLines stays false and enterGoods answers Exhausted.
    exhausted_ = TillSettings.NextBillNumber > ReceiptTexts.MaxBillNumber;
    // A till stopped between a bill's commit and its second copy catches up now.
    if (TillSettings.BackupBills == QStringLiteral("Y")) {
        // A failed catch-up is shown in the message line and does not stop the till from opening.
        try {
            copySettledBillsToBackup(backup(), station_, {});
        } catch (const db::Error &e) {
            message_ = QStringLiteral("帐单备份错误：") + errorDetail(e);
            tone_ = Tone::Refused;
        }
    }
    if (exhausted_) {
        // An exhausted till binds no bill lines, and its promotion reload count is set to zero.
        promotions_->setReloadTicks(0);
    } else {
        bindLines();
        promotions_->setReloadTicks(20);
    }
    emit changed();
}

// Misb is opened on first use from the program folder, and later calls reuse the open connection.
db::Database &BillSession::backup()
{
    if (!backup_.isOpen())
        backup_ = db::Database::open(programFolder() + QStringLiteral("/Misb"));
    return backup_;
}

// Recordsets are closed and the promotions dropped before the databases they read from are closed.
void BillSession::close()
{
    pick_.close();
    members_.close();
    gifts_.close();
    tiers_.close();
    header_.close();
    lines_.close();
    promotions_.reset();
    if (backup_.isOpen())
        backup_.close();
    if (station_.isOpen())
        station_.close();
}

QString BillSession::billNumber() const { return TillSettings.BillNumber; }

QString BillSession::level() const { return TillOperator.BillPriceLevel; }

// False when lines_ was never bound, e.g. after open() on an exhausted till.
bool BillSession::hasLines() const { return lines_.isOpen() && lines_.recordCount() > 0; }

// An out-of-range index keeps the current method, but changed is still emitted.
void BillSession::selectPayMethod(int index)
{
    if (index >= 0 && index < payMethods_.size())
        payMethod_ = index;
    emit changed();
}

// The category is the last character of the entry as open() builds it; '1' and '6' are the values
// compared elsewhere in this file.
QChar BillSession::payCategory() const
{
    return payMethod_ >= 0 && payMethod_ < payMethods_.size() && !payMethods_[payMethod_].isEmpty()
               ? payMethods_[payMethod_].back()
               : QChar();
}

void BillSession::selectUnsettled(int index)
{
    if (index >= 0 && index < unsettled_.size())
        unsettledSelection_ = index;
}

void BillSession::setDelivery(bool on)
{
    delivery_ = on;
    emit changed();
}

// Tone::Keep replaces only the text and leaves the current tone as it was.
void BillSession::say(const QString &text, Tone tone)
{
    message_ = text;
    if (tone != Tone::Keep)
        tone_ = tone;
    emit changed();
}

void BillSession::showTotalInWords()
{
    // A refusal from the speller goes out as a notice; the words text is still put in the message
    // line.
    const helpers::Spelled words = helpers::SpellAmount(total_);
    if (!words.refusal.isEmpty())
        emit notice({words.refusal, QStringLiteral("人民币"), false});
    say(words.text);
}

Tell BillSession::teller()
{
    return [this](const Notice &n) { emit notice(n); };
}

// Callers run this inside write(), so 合计 goes into the same transaction as the line edit. Before a
// bill has a header, only total_ changes.
void BillSession::setTotal(db::Currency total)
{
    total_ = total;
    if (header_.isOpen() && !header_.eof()) {
        header_.edit();
        header_.setValue(QStringLiteral("合计"), total_);
        header_.update();
    }
}

// The change runs in one station transaction that is committed only if change() returns. On any
// exception the bill is re-read, the error is shown, and false tells the caller not to update its
// counters.
bool BillSession::write(const std::function<void()> &change)
{
    try {
        db::Transaction t(station_);
        change();
        t.commit();
        return true;
    } catch (...) {
        const QString detail = errorDetail(std::current_exception());
        // What the recordsets hold may be ahead of the rolled-back file: read the bill again.
        try {
            lines_.requery();
            indexLines();
            header_.requery();
            if (!header_.eof())
                total_ = header_.value(QStringLiteral("合计")).toCurrency();
        } catch (...) {
        }
        // linesReset is emitted whether or not the re-read worked, so the view redraws from
        // whatever lines_ now holds.
        emit linesReset();
        say(QStringLiteral("未知错误！错误信息") + detail, Tone::Refused);
        return false;
    }
}

// Binds the lines of the current BillNumber and business date, and resets the line price-level
// cursor used by stepLineLevel.
void BillSession::bindLines()
{
    lines_ = station_.openRecordset(LinesSql, {TillSettings.BillNumber, TillSettings.BusinessDate});
    indexLines();
    TillOperator.ListPriceLevel = QStringLiteral("1");
    emit linesReset();
}

void BillSession::bindHeader()
{
    header_ = station_.openRecordset(QStringLiteral("select * from 帐单头库 where 记帐日期 = ? and 序号 = ?"),
                                     {TillSettings.BusinessDate, TillSettings.BillNumber});
}

// Rebuilds the code-to-bookmark index. emplace does not overwrite a code that is already there, so
// each code keeps the bookmark of its first line in record order.
void BillSession::indexLines()
{
    firstLines_.clear();
    if (!lines_.isOpen() || lines_.recordCount() == 0)
        return;
    // -1 stands for "no current record"; in that case the walk ends with the recordset on its
    // first row instead of restoring a position.
    const db::Recordset::Bookmark current = lines_.eof() || lines_.bof() ? -1 : lines_.bookmark();
    for (lines_.moveFirst(); !lines_.eof(); lines_.moveNext())
        firstLines_.emplace(lines_.value(QStringLiteral("编码")).toString(), lines_.bookmark());
    if (current >= 0)
        lines_.setBookmark(current);
    else
        lines_.moveFirst();
}

// Reads the record lines_ is on now, so callers must have positioned it on a line first.
BillSession::LineState BillSession::currentLine() const
{
    const db::Recordset &r = lines_;
    LineState l;
    l.code = r.value(QStringLiteral("编码")).toString();
    l.name = r.value(QStringLiteral("品名")).toString();
    l.kind = r.value(QStringLiteral("销售类别")).toString();
    l.basicKind = r.value(QStringLiteral("销售类别2")).toString();
    l.listPrice = r.value(QStringLiteral("单价")).toCurrency();
    l.levelPrices[0] = l.listPrice;
    // Fills levelPrices[1] to [3] from the columns 单价2 to 单价4.
    for (int k = 2; k <= 4; ++k)
        l.levelPrices[k - 1] = r.value(QStringLiteral("单价%1").arg(k)).toCurrency();
    l.price = r.value(QStringLiteral("优惠价")).toCurrency();
    l.quantity = r.value(QStringLiteral("数量")).toCurrency();
    l.amount = r.value(QStringLiteral("小计")).toCurrency();
    l.cost = r.value(QStringLiteral("成本")).toCurrency();
    l.giftQuantity = r.value(QStringLiteral("限购数量")).toCurrency();
    l.weighed = r.value(QStringLiteral("称重商品")).toBool();
    return l;
}

// Goods are read once and never written through the lookup: a snapshot (DISTINCT makes one) is
// all it needs, and far cheaper to open than a dynaset.
std::optional<Goods> BillSession::goodsByCode(const QString &code)
{
    db::Recordset rs = station_.openRecordset(QStringLiteral("select distinct * from 商品信息 where 编码 = ?"), {code});
    if (rs.eof())
        return std::nullopt;
    return goodsAt(rs);
}

// ---- goods entry

BillSession::Entry BillSession::enterGoods(const QString &text)
{
    // Empty text is ignored before the exhausted check, so pressing Enter on an empty box gives no
    // message.
    if (text.isEmpty())
        return Entry::Ignored;
    if (exhausted_)
        return Entry::Exhausted;
    const TillSettingsRecord &s = TillSettings;
    // Text longer than a goods code is read as a barcode. It is read as a scale label only when
    // scale barcodes are on and the text starts with the first character of the prefix.
    if (text.size() > s.GoodsCodeLength) {
        if (s.ScaleBarcodes == QStringLiteral("Y") && !s.ScaleBarcodePrefix.isEmpty() &&
            text.startsWith(s.ScaleBarcodePrefix.left(1)))
            return scaleBarcode(text);
        db::Recordset found =
            station_.openRecordset(QStringLiteral("select distinct * from 商品信息 where 条码 = ? order by 编码"), {text});
        if (found.eof())
            return Entry::UnknownBarcode;
        // When several goods share the barcode, the cashier picks from a list; a single match is
        // sold at quantity 1.
        if (found.recordCount() > 1) {
            pick_ = station_.openRecordset(PickSql + QStringLiteral("where 条码 = ? order by 编码"), {text.trimmed()});
            return Entry::PickList;
        }
        return sell(goodsAt(found), db::Currency(1));
    }
    const QChar first = text[0];
    // An uppercase letter or a wildcard starts a mnemonic search. The appended '*' makes it a
    // prefix match, e.g. "PG" searches "PG*".
    if ((first >= QLatin1Char('A') && first <= QLatin1Char('Z')) || first == QLatin1Char('?') || first == QLatin1Char('*')) {
        // "?" and "*" typed by the cashier are the wildcards of the mnemonic search.
        pick_ = station_.openRecordset(PickSql + QStringLiteral("where 助记码 like ? order by 助记码,编码"),
                                       {text.trimmed() + QLatin1Char('*')});
        if (pick_.eof()) {
            say(QStringLiteral("无助记码为【") + text + QStringLiteral("】的商品！"));
            return Entry::Ignored;
        }
        // With a single hit the code goes straight through enterPicked, which reads pick_'s
        // current row, here its first.
        if (pick_.recordCount() > 1)
            return Entry::PickList;
        return enterPicked();
    }
    const std::optional<Goods> goods = goodsByCode(text);
    if (!goods) {
        say(QStringLiteral("无编码为【") + text + QStringLiteral("】的商品！"));
        return Entry::Ignored;
    }
    return sell(*goods, db::Currency(1));
}

BillSession::Entry BillSession::enterPicked()
{
    // pick_ is closed once its code has been read, so a second call without a new search returns
    // Ignored.
    if (!pick_.isOpen() || pick_.eof() || pick_.bof())
        return Entry::Ignored;
    const QString code = pick_.value(QStringLiteral("编码")).toString();
    pick_.close();
    const std::optional<Goods> goods = goodsByCode(code);
    if (!goods) {
        say(QStringLiteral("无编码为【") + code + QStringLiteral("】的商品！"));
        return Entry::Ignored;
    }
    return sell(*goods, db::Currency(1));
}

BillSession::Entry BillSession::scaleBarcode(const QString &text)
{
    const TillSettingsRecord &s = TillSettings;
    // The goods code is the GoodsCodeLength characters after the first one; the value digits
    // follow it.
    const QString code = text.mid(1, s.GoodsCodeLength);
    const std::optional<Goods> goods = goodsByCode(code);
    if (!goods) {
        say(QStringLiteral("无编码为【") + text + QStringLiteral("】的商品！"));
        return Entry::Ignored;
    }
    const QString digits = text.mid(s.GoodsCodeLength + 1, s.ScaleValueDigits);
    // Unless there are exactly ScaleValueDigits digits, the value is zero, and the quantity check
    // below then refuses the label.
    bool number = digits.size() == s.ScaleValueDigits && s.ScaleValueDigits > 0;
    for (QChar c : digits)
        number = number && c.isDigit();
    const db::Currency value = number ? db::Currency(digits.toInt()) : db::Currency();
    db::Currency quantity;
    // Rule 1 divides by 1000. For example, digits "01250" give a value of 1250, which is
    // 12,500,000 ten-thousandths; divided by 1000 that is 12,500, so the quantity is 1.25.
    if (s.ScaleBarcodeRule == QStringLiteral("1")) {
        quantity = db::Currency::fromTenThousandths(value.tenThousandths() / 1000);
    } else if (s.ScaleBarcodeRule == QStringLiteral("2")) {
        if (goods->listPrice() <= db::Currency()) {
            say(QStringLiteral("商品【") + code + QStringLiteral("】没有单价，不能按金额条码销售！"), Tone::Refused);
            return Entry::Ignored;
        }
        const double amount = value.toDouble() / 100;
        quantity = db::Currency::fromDouble(
            helpers::RoundValue(amount / goods->listPrice().toDouble(), 3, TillSettings.RoundingMode));
    } else {
        // Any rule other than "1" or "2" refuses the label.
        say(QStringLiteral("条码称规则【") + s.ScaleBarcodeRule + QStringLiteral("】无效，请检查系统参数TMCBMGZ！"), Tone::Refused);
        return Entry::Ignored;
    }
    // A label whose weight or amount is missing would sell nothing at all.
    if (quantity <= db::Currency()) {
        say(QStringLiteral("条码称条码【") + text + QStringLiteral("】中的重量或金额无效！"), Tone::Refused);
        return Entry::Ignored;
    }
    return sell(*goods, quantity);
}

BillSession::Entry BillSession::sell(const Goods &goods, db::Currency quantity)
{
    // When the bill already has lines, goods already on it go to their first line through
    // firstLines_; otherwise a new line is added.
    if (hasLines()) {
        if (const auto first = firstLines_.find(goods.code); first != firstLines_.end()) {
            lines_.setBookmark(first->second);
            TillOperator.ListPriceLevel = QStringLiteral("1");
            const LineState line = currentLine();
            // A non-weighed line cannot take a fractional quantity; the bill is kept as it is.
            if (!quantity.isWhole() && !line.weighed) {
                say(QStringLiteral("非称重商品，商品数量不能为小数！"));
                return Entry::Kept;
            }
            // Weighed lines and 变 lines, whose price was set by hand, get a second line instead of
            // adding to the first.
            if (!line.weighed && line.kind != QStringLiteral("变")) {
                // The same goods again counts into its line, as a quantity typed for it.
                changeQuantity((line.quantity + quantity).toString());
                return Entry::Done;
            }
        }
        // The line and the new 合计 are written in one transaction.
        const bool added = write([&] { setTotal(total_ + addLine(goods, quantity)); });
        if (!added)
            return Entry::Ignored;
        // The item count changes only once the write has committed.
        itemCount_ += quantity;
        showTotalInWords();
        return Entry::Done;
    }

    // A new bill takes a fresh number, so the range is checked again here even though open()
    // checked it.
    if (TillSettings.NextBillNumber > ReceiptTexts.MaxBillNumber) {
        exhausted_ = true;
        emit changed();
        return Entry::Exhausted;
    }
    // The first line and the header are written together. An empty 结算方式 is what marks the bill
    // unsettled when open() reads the day's headers.
    const bool added = write([&] {
        total_ = addLine(goods, quantity);
        station_.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,结算方式,操作员,结转) "
                                        "values (?,?,?,?,?,'',?,False)"),
                         {TillSettings.BusinessDate, now(), TillSettings.BillNumber, TillOperator.BillPriceLevel,
                          rounded(total_, 2), TillOperator.Code});
    });
    if (!added)
        return Entry::Ignored;
    // NextBillNumber moves on only after the header has committed. BillNumber stays the current
    // bill's number until startNewBill or settled.
    ++TillSettings.NextBillNumber;
    bindHeader();
    // The new bill becomes the last unsettled entry and is selected.
    unsettled_ << TillSettings.BillNumber;
    unsettledSelection_ = int(unsettled_.size()) - 1;
    itemCount_ = quantity;
    showTotalInWords();
    return Entry::Done;
}

// Writes a line at the list price, with the promotion price, kind and gift quantity from
// priceNewLine. It returns 小计, the quantity times the list price through roundedProduct, and
// callers add that to the total, not 优惠小计.
db::Currency BillSession::addLine(const Goods &goods, db::Currency quantity)
{
    const LinePrice priced = priceNewLine(goods, TillOperator.BillPriceLevel, quantity);
    const db::Currency amount = roundedProduct(quantity, goods.listPrice(), 1);
    db::Recordset &r = lines_;
    r.addNew();
    r.setValue(QStringLiteral("记帐日期"), TillSettings.BusinessDate);
    r.setValue(QStringLiteral("记帐时间"), now());
    r.setValue(QStringLiteral("序号"), TillSettings.BillNumber);
    r.setValue(QStringLiteral("编码"), goods.code);
    r.setValue(QStringLiteral("成本"), goods.cost);
    r.setValue(QStringLiteral("单价"), goods.listPrice());
    r.setValue(QStringLiteral("数量"), quantity);
    r.setValue(QStringLiteral("小计"), amount);
    r.setValue(QStringLiteral("成本小计"), roundedProduct(quantity, goods.cost, 2));
    r.setValue(QStringLiteral("优惠价"), priced.price);
    r.setValue(QStringLiteral("优惠小计"), priced.amount);
    r.setValue(QStringLiteral("操作员"), TillOperator.Code);
    r.setValue(QStringLiteral("销售类别"), priced.kind);
    r.setValue(QStringLiteral("限购数量"), priced.giftQuantity.toDouble());
    r.setValue(QStringLiteral("销售类别2"), goods.basicKind());
    r.setValue(QStringLiteral("结转"), false);
    for (int k = 2; k <= 4; ++k)
        r.setValue(QStringLiteral("单价%1").arg(k), goods.price[k - 1]);
    r.setValue(QStringLiteral("积分统计"), goods.points);
    r.setValue(QStringLiteral("库存统计"), goods.stock);
    r.setValue(QStringLiteral("送货服务费率"), goods.deliveryRate);
    r.setValue(QStringLiteral("称重商品"), goods.weighed);
    r.setValue(QStringLiteral("仓库编码"), TillSettings.WarehouseCode);
    r.update();
    // The recordset is moved onto the new line so later edits and currentLine act on it. emplace
    // leaves an earlier line of the same code as the indexed one.
    r.setBookmark(r.lastModified());
    firstLines_.emplace(goods.code, r.lastModified());
    TillOperator.ListPriceLevel = QStringLiteral("1");
    tone_ = Tone::Done;
    return amount;
}

// ---- quantities and lines

BillSession::Quantity BillSession::changeQuantity(const QString &text)
{
    // Works on the current line and goes through writeQuantity only after the limit, fraction and
    // return-right checks.
    if (!hasLines())
        return Quantity::NoLines;
    const db::Currency value = currencyOf(text);
    const db::Currency limit = TillSettings.MaxLineQuantity;
    // A return is limited like a sale: a slip of the finger never pays out a fortune.
    if (value > limit || -value > limit) {
        say(QStringLiteral("单品销售数量不能大于 [ ") + limit.toString() + QStringLiteral(" ]。"));
        return Quantity::TooLarge;
    }
    const LineState line = currentLine();
    // Blank text or the same quantity changes nothing. The limit check runs first, but blank text
    // only reaches it as whatever currencyOf makes of it.
    if (text.trimmed().isEmpty() || value == line.quantity)
        return Quantity::Unchanged;
    if (!line.weighed && !value.isWhole()) {
        say(QStringLiteral("非称重商品，数量不能为小数！"));
        return Quantity::NotWhole;
    }
    // When the option is on, a weighed line still at quantity 1, the state scaleTick treats as
    // waiting for a weight, may be lowered without MayVoid.
    const bool exempt = options_.weighedLineExemption && line.weighed && line.quantity == db::Currency(1);
    // Lowering a quantity counts as a return and needs MayVoid.
    if (value < line.quantity && !TillOperator.MayVoid && !exempt) {
        say(QStringLiteral("对不起，你没有退货操作权！！！"), Tone::Refused);
        return Quantity::Refused;
    }
    // The quantity is written rounded to 3 places, while the unrounded value is what writeQuantity
    // tests against the gift quantity.
    writeQuantity(rounded(value, 3), value, true);
    return Quantity::Done;
}

void BillSession::writeQuantity(db::Currency q, db::Currency value, bool countItems)
{
    const LineState line = currentLine();
    // For example, with a 限购数量 of 3, a value of 3 or more earns the gift; a 限购数量 of zero never
    // does.
    const bool earnsGift = line.giftQuantity > db::Currency() && value >= line.giftQuantity;
    const QString kind =
        kindAfterChange(line.kind, line.basicKind, line.price, line.listPrice, earnsGift, TillOperator.BillPriceLevel);
    // A gift kind priced below the list price is moved back up to the list price.
    const db::Currency price = kind == QStringLiteral("赠") && line.price < line.listPrice ? line.listPrice : line.price;
    const db::Currency amount = roundedProduct(q, line.listPrice, 1);
    // The new total is the rest plus the new amount. For example, a total of 50 with a line of 2
    // at 5.00 (amount 10) changed to quantity 3 gives 40 + 15 = 55.
    const db::Currency rest = total_ - line.amount;
    const bool done = write([&] {
        lines_.edit();
        lines_.setValue(QStringLiteral("数量"), q);
        lines_.setValue(QStringLiteral("小计"), amount);
        lines_.setValue(QStringLiteral("成本小计"), roundedProduct(q, line.cost, 2));
        lines_.setValue(QStringLiteral("销售类别"), kind);
        lines_.setValue(QStringLiteral("优惠价"), price);
        lines_.setValue(QStringLiteral("优惠小计"), roundedProduct(q, price, 1));
        lines_.update();
        setTotal(rest + amount);
    });
    if (!done)
        return;
    // Weighed lines count as one item whatever their weight; scale writes pass countItems = false.
    if (countItems && !line.weighed)
        itemCount_ = itemCount_ - line.quantity + q;
    tone_ = Tone::Done;
    showTotalInWords();
}

void BillSession::moveLine(int step)
{
    if (!hasLines())
        return;
    // Clamped so that stepping past either end stays on the first or last row.
    const int row = std::clamp(lines_.absolutePosition() + step, 0, lines_.recordCount() - 1);
    lines_.setAbsolutePosition(row);
    lineChanged();
}

// Resets the line price-level cursor, so stepLineLevel on the new line starts again from level 1.
void BillSession::lineChanged() { TillOperator.ListPriceLevel = QStringLiteral("1"); }

void BillSession::voidLine()
{
    if (!hasLines())
        return;
    if (!TillOperator.MayVoid) {
        say(QStringLiteral("对不起，你没有商品作废权！！！"), Tone::Refused);
        return;
    }
    const LineState line = currentLine();
    std::optional<ChangeGiveBack> standing;
    // Only voiding the last line removes the whole bill, so only then are earlier card bookings
    // given back first; on failure the line stays.
    if (lines_.recordCount() == 1 && !takeBackCardBookings(standing))
        return;
    WriteOperationLog(QStringLiteral("【") + TillSettings.BillNumber + QStringLiteral("】帐单【") + line.name +
                      QStringLiteral("】被作废！！！金额：") + line.amount.toString(),
                      teller());
    // Taken before the write, because remove changes recordCount.
    const bool last = lines_.recordCount() == 1;
    const int row = lines_.absolutePosition();
    const bool done = write([&] {
        if (last) {
            // Removing the last line removes the header in the same transaction, so no header
            // remains without lines.
            header_.remove();
        } else {
            setTotal(total_ - line.amount);
        }
        lines_.remove();
    });
    if (!done)
        return;
    if (last) {
        billVoided(standing);
        return;
    }
    // Stays on the same row, or on the new last row when the removed line was last.
    lines_.setAbsolutePosition(std::min(row, lines_.recordCount() - 1));
    indexLines();
    lineChanged();
    // Weighed lines leave the count as one item, matching how they were counted.
    itemCount_ -= line.weighed ? db::Currency(1) : line.quantity;
    tone_ = Tone::Done;
    showTotalInWords();
}

void BillSession::voidBill()
{
    if (!hasLines())
        return;
    if (!TillOperator.MayVoid) {
        say(QStringLiteral("对不起，你没有帐单作废权！！！"), Tone::Refused);
        return;
    }
    std::optional<ChangeGiveBack> standing;
    // Card bookings are given back before the log entry and the delete; if they cannot be, the
    // bill is left untouched.
    if (!takeBackCardBookings(standing))
        return;
    WriteOperationLog(QStringLiteral("【") + TillSettings.BillNumber + QStringLiteral("】帐单被作废！！！合计：") +
                      total_.toFixed(2),
                      teller());
    const bool done = write([&] {
        // Lines and header are deleted by SQL in one transaction, which is why the recordsets are
        // rebound afterwards through startNewBill.
        station_.execute(QStringLiteral("delete from 帐单库 where 记帐日期 = ? and 序号 = ?"),
                         {TillSettings.BusinessDate, TillSettings.BillNumber});
        station_.execute(QStringLiteral("delete from 帐单头库 where 记帐日期 = ? and 序号 = ?"),
                         {TillSettings.BusinessDate, TillSettings.BillNumber});
    });
    if (!done)
        return;
    billVoided(standing);
}

void BillSession::billVoided(const std::optional<ChangeGiveBack> &standing)
{
    // The back office learns of the change that stays on a card; its note stays for the day
    // closing, which gives it back should the card hold it by then.
    if (standing)
        WriteOperationLog(refusalText(voidedWithStandingChange(TillSettings.BillNumber, *standing)), teller());
    // NextBillNumber already moved past this number when its header was created, so the voided
    // number is not handed out again.
    removeUnsettled(TillSettings.BillNumber);
    startNewBill(QStringLiteral("【") + TillSettings.BillNumber + QStringLiteral("】帐单被作废！！！"));
}

// Returns true when nothing is left booked, or when change that stands on a card is accepted by
// the cashier; standing then carries it to billVoided. Any exception is shown and gives false.
bool BillSession::takeBackCardBookings(std::optional<ChangeGiveBack> &standing)
{
    try {
        const EarlierBookings earlier = takeBackEarlierBookings(station_, TillSettings.BillNumber, false, false);
        switch (earlier.outcome) {
        case EarlierBookings::Outcome::Clear:
            return true;
        case EarlierBookings::Outcome::ServerAway:
            // The message depends on what is still waiting: a card charge, or change put on a
            // card.
            say(earlier.chargeWaiting ? QStringLiteral("此帐单的储值卡扣款尚未退回，网络中断，请联网后再作废！")
                                      : QStringLiteral("此帐单转入储值卡的找零尚未退回，网络中断，请联网后再作废！"),
                Tone::Refused);
            break;
        case EarlierBookings::Outcome::ChangeStands:
            // The member keeps the change on the card either way: a customer who leaves need not
            // hold the day up, once the cashier says so.
            if (!ask({standingChangeText(earlier.change, StandingChange::VoidAsks), QStringLiteral("收银管理"), false}))
                return false;
            standing = earlier.change;
            return true;
        }
    } catch (...) {
        say(QStringLiteral("未知错误！错误信息") + errorDetail(std::current_exception()), Tone::Refused);
    }
    return false;
}

// The selection goes back to the title entry whatever was selected.
void BillSession::removeUnsettled(const QString &number)
{
    unsettled_.removeAll(number);
    unsettledSelection_ = 0;
}

// Closing header_ stops setTotal from writing to the old header; the lines are rebound to the new,
// still empty, number.
void BillSession::startNewBill(const QString &doneMessage)
{
    TillSettings.BillNumber = billNumberText(TillSettings.NextBillNumber);
    TillOperator.BillPriceLevel = QStringLiteral("1");
    header_.close();
    bindLines();
    total_ = itemCount_ = db::Currency();
    say(doneMessage, Tone::Done);
}

// The parked bill stays in the database and in unsettled_, so recall can bring it back; a bill
// with no lines is not parked.
void BillSession::park()
{
    if (!hasLines())
        return;
    startNewBill(QStringLiteral("建立新帐单！！！"));
}

void BillSession::recall(int entry)
{
    // Entry 0 is the title row; recalling the bill already open does nothing.
    if (entry <= 0 || entry >= unsettled_.size())
        return;
    const QString number = unsettled_[entry].left(4);
    if (number == TillSettings.BillNumber)
        return;
    try {
        db::Recordset chosen = station_.openRecordset(
            QStringLiteral("select * from 帐单头库 where 记帐日期 = ? and 序号 = ?"), {TillSettings.BusinessDate, number});
        if (chosen.eof()) {
            // Settled or voided meanwhile (a till has one cashier, but the file may be restored).
            removeUnsettled(number);
            emit changed();
            return;
        }
        TillSettings.BillNumber = number;
        header_ = std::move(chosen);
        // total_ comes from the header's 合计, not from summing the lines.
        total_ = header_.value(QStringLiteral("合计")).toCurrency();
        showTotalInWords();
        const QString unit = header_.value(QStringLiteral("会员单位")).toString();
        if (!unit.isEmpty() && members_.findFirst(QStringLiteral("帐号 = ?"), {unit}))
            say(QStringLiteral("会员单位：") + members_.value(QStringLiteral("客户名称")).toString());
        // Change an earlier try put on a card is not to be paid out again.
        if (const QString onCard = notedChangeText(station_, number); !onCard.isEmpty())
            say(onCard, Tone::Refused);
        bindLines();
        itemCount_ = db::Currency();
        // Counts items the way sell does: weighed lines as one, others by 数量.
        for (lines_.moveFirst(); !lines_.eof(); lines_.moveNext())
            itemCount_ += lines_.value(QStringLiteral("称重商品")).toBool() ? db::Currency(1)
                                                                        : lines_.value(QStringLiteral("数量")).toCurrency();
        lines_.moveFirst();
        unsettledSelection_ = entry;
        // A stored level that is not 1 to 4 comes back as "1".
        TillOperator.BillPriceLevel = validLevel(header_.value(QStringLiteral("优惠级别")).toString());
        emit linesReset();
        emit changed();
    } catch (...) {
        say(QStringLiteral("未知错误！错误信息") + errorDetail(std::current_exception()), Tone::Refused);
    }
}

// ---- price levels and prices

void BillSession::applyLevel(const QString &level, bool returnToList)
{
    // Walks every line in one transaction. Gift lines are skipped, and so are lines whose price
    // and kind would not change.
    const bool done = write([&] {
        for (lines_.moveFirst(); !lines_.eof(); lines_.moveNext()) {
            const LineState line = currentLine();
            if (isGiftKind(line.kind))
                continue;
            db::Currency price = line.price;
            QString kind = line.kind;
            // Level 1 leaves lines alone unless returnToList is set. With it, 特 lines keep their
            // price and other lines go back to the list price, or to a special price the goods now
            // has if that is lower.
            if (level == QStringLiteral("1")) {
                if (!returnToList || line.kind == QStringLiteral("特"))
                    continue;
                // Back to the list price, or to the special price of a goods that has one now.
                price = line.listPrice;
                kind = line.basicKind;
                if (const std::optional<Goods> goods = goodsByCode(line.code);
                    goods && goods->promotionKind == QStringLiteral("特") && goods->promotionPrice < price) {
                    price = goods->promotionPrice;
                    kind = QStringLiteral("特");
                }
            } else if (line.price > line.levelPrice(level)) {
                price = line.levelPrice(level);
                kind = kindAfterChange(QString(), line.basicKind, price, line.listPrice, false, level);
            } else if (line.price == line.listPrice) {
                kind = line.basicKind;
            }
            if (price == line.price && kind == line.kind)
                continue;
            lines_.edit();
            lines_.setValue(QStringLiteral("优惠价"), price);
            // The whole bill's level works unrounded, as the level statements always have.
            lines_.setValue(QStringLiteral("优惠小计"), price * line.quantity.toDouble());
            lines_.setValue(QStringLiteral("销售类别"), kind);
            lines_.update();
        }
        if (header_.isOpen() && !header_.eof()) {
            header_.edit();
            header_.setValue(QStringLiteral("优惠级别"), level);
            header_.update();
        }
    });
    // The walk leaves lines_ past its end, so it is put back on the last line.
    if (hasLines())
        lines_.moveLast();
    lineChanged();
    // BillPriceLevel follows the bill only when the transaction committed.
    if (done)
        TillOperator.BillPriceLevel = level;
    emit changed();
}

// A cashier at level 1 cannot step. When the bill is at the cashier's level the cycle restarts
// from "4", so it goes to "1"; with a cashier level of 3 the bill steps 1, 2, 3, 1.
void BillSession::stepLevel()
{
    if (!hasLines() || TillOperator.CashierLevel == QStringLiteral("1"))
        return;
    const QString from =
        TillOperator.BillPriceLevel == TillOperator.CashierLevel ? QStringLiteral("4") : TillOperator.BillPriceLevel;
    applyLevel(nextLevel(from), true);
}

void BillSession::discountCard(const QString &answer)
{
    const QString number = answer.trimmed();
    if (!hasLines() || number.isEmpty())
        return;
    db::Recordset card = station_.openRecordset(
        QStringLiteral("select 编码,卡号,优惠级别,有效期 from 优惠卡信息 where 卡号 = ?"), {number});
    if (card.eof()) {
        say(QStringLiteral("优惠卡卡号输入错误！"));
        return;
    }
    // 有效期 is compared with the business date as text.
    if (card.value(QStringLiteral("有效期")).toString() < TillSettings.BusinessDate) {
        say(QStringLiteral("优惠卡已超过使用期限！"));
        return;
    }
    // returnToList is false, so a level-1 card leaves the lines' prices as they are.
    applyLevel(validLevel(card.value(QStringLiteral("优惠级别")).toString()), false);
}

void BillSession::listMemberUnits(const QString &outerCode)
{
    // Empty text lists every unit by account; "*" lists every unit by outer code and then account;
    // anything else keeps only that outer code.
    if (outerCode.isEmpty() || outerCode == QStringLiteral("*"))
        members_ = station_.openRecordset(outerCode.isEmpty() ? QStringLiteral("select * from 客户帐卡 order by 帐号")
                                                              : QStringLiteral("select * from 客户帐卡 order by 外码,帐号"));
    else
        members_ = station_.openRecordset(QStringLiteral("select * from 客户帐卡 where 外码 = ? order by 外码,帐号"),
                                          {outerCode});
}

void BillSession::chooseMemberUnit()
{
    if (!hasLines() || !members_.isOpen() || members_.eof() || members_.bof())
        return;
    const QString account = members_.value(QStringLiteral("帐号")).toString();
    const QString customerLevel = validLevel(members_.value(QStringLiteral("客户级别")).toString());
    const QChar category = payCategory();
    QString level = customerLevel;
    // A blocked account on category 6 is only told; the bill still takes the customer level.
    if (members_.value(QStringLiteral("帐号封锁")).toBool() && category == QLatin1Char('6')) {
        say(QStringLiteral("该会员单位帐号已被封锁，不能挂帐！"));
    } else if (TillSettings.MemberUnitDiscount == QStringLiteral("N") && category != QLatin1Char('1')) {
        say(QStringLiteral("会员单位非现金结算，不予优惠！"));
        level = QStringLiteral("1");
    } else {
        say(QStringLiteral("会员单位：") + members_.value(QStringLiteral("客户名称")).toString());
    }
    // The unit's customer level is the bill's level, whatever the cashier's own level.
    applyLevel(level, true);
    // The header is written in its own transaction after applyLevel's, and it takes the level
    // applyLevel committed.
    write([&] {
        header_.edit();
        header_.setValue(QStringLiteral("会员单位"), account);
        header_.setValue(QStringLiteral("优惠级别"), TillOperator.BillPriceLevel);
        header_.update();
    });
    emit changed();
}

void BillSession::clearMemberUnit()
{
    if (!header_.isOpen() || header_.eof())
        return;
    write([&] {
        header_.edit();
        header_.setValue(QStringLiteral("会员单位"), QString());
        header_.update();
    });
}

// Gift lines (赠) take neither the level key nor the price key.
bool BillSession::lineTakesPriceKeys() const
{
    return hasLines() && !lines_.eof() && !lines_.bof() &&
           lines_.value(QStringLiteral("销售类别")).toString() != QStringLiteral("赠");
}

void BillSession::stepLineLevel()
{
    if (!lineTakesPriceKeys() || TillOperator.CashierLevel == QStringLiteral("1"))
        return;
    const LineState line = currentLine();
    // Walks the line's levels with the same wrap as stepLevel, starting from ListPriceLevel, which
    // lineChanged resets to "1".
    QString cursor = TillOperator.ListPriceLevel == TillOperator.CashierLevel ? QStringLiteral("4")
                                                                               : TillOperator.ListPriceLevel;
    db::Currency price = line.price;
    if (cursor.size() == 1 && cursor[0] >= QLatin1Char('1') && cursor[0] <= QLatin1Char('4')) {
        cursor = nextLevel(cursor);
        price = line.levelPrice(cursor);
    }
    TillOperator.ListPriceLevel = cursor;
    write([&] {
        lines_.edit();
        lines_.setValue(QStringLiteral("优惠价"), price);
        lines_.setValue(QStringLiteral("优惠小计"), roundedProduct(line.quantity, price, 1));
        // A price equal to the list price restores the basic kind; any other price is marked "优"
        // followed by the level.
        lines_.setValue(QStringLiteral("销售类别"),
                        price == line.listPrice ? line.basicKind : QStringLiteral("优") + cursor);
        lines_.update();
    });
    emit changed();
}

// Returns the range shown to the cashier, or nullopt when the price may not be changed. Open-price
// lines (list price zero) go down to the level-4 price; other lines need MayChangePrice and a
// cashier level other than 1, with the cashier's level price as the floor.
std::optional<QString> BillSession::priceChangePrompt() const
{
    if (!lineTakesPriceKeys())
        return std::nullopt;
    const LineState line = currentLine();
    db::Currency low;
    if (line.listPrice == db::Currency()) {
        low = line.levelPrices[3];
    } else if (TillOperator.MayChangePrice && TillOperator.CashierLevel != QStringLiteral("1")) {
        low = line.levelPrice(TillOperator.CashierLevel);
    } else {
        return std::nullopt;
    }
    return QStringLiteral("请输入变价金额：\r\n\r\n变价销售金额范围\r\n\r\n[") + line.listPrice.toFixed(2) +
           QStringLiteral("]-[") + low.toFixed(2) + QLatin1Char(']');
}

void BillSession::changePrice(const QString &answer)
{
    if (!priceChangePrompt())
        return;
    const LineState line = currentLine();
    const db::Currency amount = currencyOf(answer);
    // For an open-price line, the amount becomes its list price and both amounts, and both kinds
    // become 变. A later sale of the same goods therefore adds a new line, as sell shows; an amount
    // of zero or less is ignored.
    if (line.listPrice == db::Currency()) {
        // Goods sold at an open price take the amount as their list price.
        if (amount <= db::Currency())
            return;
        const db::Currency lineAmount = roundedProduct(line.quantity, amount, 1);
        write([&] {
            lines_.edit();
            lines_.setValue(QStringLiteral("单价"), amount);
            lines_.setValue(QStringLiteral("优惠价"), amount);
            lines_.setValue(QStringLiteral("小计"), lineAmount);
            lines_.setValue(QStringLiteral("优惠小计"), lineAmount);
            lines_.setValue(QStringLiteral("销售类别"), QStringLiteral("变"));
            lines_.setValue(QStringLiteral("销售类别2"), QStringLiteral("变"));
            lines_.update();
            // The total moves by the difference between the old and new 小计.
            setTotal(total_ - line.amount + lineAmount);
        });
        emit changed();
        return;
    }
    // The allowed range runs from the cashier's level price to the list price, both ends included.
    if (amount < line.levelPrice(TillOperator.CashierLevel) || amount > line.listPrice) {
        say(QStringLiteral("该商品变价金额超出变价范围！"));
        return;
    }
    // An unchanged price only clears the message line.
    if (amount == line.price) {
        say(QString());
        return;
    }
    write([&] {
        lines_.edit();
        lines_.setValue(QStringLiteral("优惠价"), amount);
        lines_.setValue(QStringLiteral("优惠小计"), roundedProduct(line.quantity, amount, 1));
        // Going back to the list price restores the basic kind.
        lines_.setValue(QStringLiteral("销售类别"), amount == line.listPrice ? line.basicKind : QStringLiteral("变"));
        lines_.update();
    });
    emit changed();
}

// ---- other commands

bool BillSession::mayReprint()
{
    // The permission check comes before the printer check, so a cashier without the right sees
    // that message even when the printer is offline.
    if (!TillOperator.MayReprint) {
        say(QStringLiteral("无此权限！"));
        return false;
    }
    if (!TillSettings.PrintEnabled) {
        say(QStringLiteral("打印机未联机，无法打印！"));
        return false;
    }
    return true;
}

void BillSession::reprint(const QString &answer)
{
    if (answer.trimmed().isEmpty())
        return;
    // The answer is used as typed for the lookup; it is only trimmed to check that it is not
    // blank.
    db::Recordset bill = station_.openRecordset(QStringLiteral("select * from 帐单头库 where 记帐日期 = ? and 序号 = ?"),
                                                {TillSettings.BusinessDate, answer});
    if (bill.eof()) {
        say(QStringLiteral("无此单据号码，请查正后打印！"));
        selectPayMethod(payMethods_.isEmpty() ? -1 : 0);
        return;
    }
    // Only bills whose 结帐 is set may be reprinted.
    if (!bill.value(QStringLiteral("结帐")).toBool()) {
        say(QStringLiteral("此帐单未结算，不能进行票据重印！"));
        return;
    }
    const QString method = bill.value(QStringLiteral("结算方式")).toString();
    // The stored method is matched against each entry's first two characters; when none matches,
    // the last entry is used.
    int entry = int(payMethods_.size()) - 1;
    for (int i = 0; i < payMethods_.size(); ++i)
        if (payMethods_[i].left(2) == method) {
            entry = i;
            break;
        }
    Receipt receipt;
    // Depending on ReceiptPriceMode, the amount due is 合计 or 实收.
    receipt.Due = bill.value(TillSettings.ReceiptPriceMode == QStringLiteral("1") ? QStringLiteral("合计")
                                                                                 : QStringLiteral("实收"))
                      .toCurrency();
    receipt.Discount = bill.value(QStringLiteral("折扣")).toCurrency();
    receipt.Received = bill.value(QStringLiteral("实收")).toCurrency();
    receipt.DeliveryFee = bill.value(QStringLiteral("营业外收入")).toCurrency();
    // mid(3) drops the code and its space, and chopped(1) drops the category character.
    receipt.PaymentMethod = entry >= 0 ? payMethods_[entry].mid(3).chopped(1).trimmed() : QString();
    receipt.BillSerial = answer;
    receipt.CopyCount = ReceiptPrinter.Copies;
    receipt.IsReprint = true;
    TillPrinter::instance().PrintReceipt(receipt, teller());
    say(QStringLiteral("票据重印结束！"));
    selectPayMethod(payMethods_.isEmpty() ? -1 : 0);
}

bool BillSession::maySettle()
{
    if (!hasLines())
        return false;
    // Only category 6 needs a member unit on the header. A unit that is missing from 客户帐卡 passes,
    // and only a blocked one is refused.
    if (payCategory() != QLatin1Char('6'))
        return true;
    const QString unit = header_.isOpen() && !header_.eof() ? header_.value(QStringLiteral("会员单位")).toString() : QString();
    if (unit.isEmpty()) {
        say(QStringLiteral("会员单位结算，请选择会员单位！"));
        return false;
    }
    db::Recordset account =
        station_.openRecordset(QStringLiteral("select 帐号封锁 from 客户帐卡 where 帐号 = ?"), {unit});
    if (!account.eof() && account.value(QStringLiteral("帐号封锁")).toBool()) {
        say(QStringLiteral("该单位帐号已被封锁，不能进行挂帐操作！"));
        return false;
    }
    return true;
}

bool BillSession::mayOpenDrawer()
{
    // Opening the drawer outside a settlement pays money out, as a refund does.
    if (!TillOperator.MayRefund) {
        say(QStringLiteral("对不起，你没有开启钱箱权！！！"), Tone::Refused);
        return false;
    }
    // The drawer opening is logged against the current bill number before the caller opens it.
    WriteOperationLog(QStringLiteral("【") + TillSettings.BillNumber + QStringLiteral("】帐单录入时开启钱箱！"), teller());
    return true;
}

// ---- settlement

std::vector<SettlementLine> BillSession::settlementLines()
{
    // Collects each line's 小计, 优惠小计, 积分统计 and 送货服务费率 for the settlement, then puts the recordset
    // back where it was.
    std::vector<SettlementLine> lines;
    if (!hasLines())
        return lines;
    const db::Recordset::Bookmark current = lines_.eof() || lines_.bof() ? -1 : lines_.bookmark();
    for (lines_.moveFirst(); !lines_.eof(); lines_.moveNext())
        lines.push_back({lines_.value(QStringLiteral("小计")).toCurrency(), lines_.value(QStringLiteral("优惠小计")).toCurrency(),
                         lines_.value(QStringLiteral("积分统计")).toBool(),
                         lines_.value(QStringLiteral("送货服务费率")).toDouble()});
    if (current >= 0)
        lines_.setBookmark(current);
    return lines;
}

void BillSession::settled(db::Currency shownTotal)
{
    const QString number = TillSettings.BillNumber;
    removeUnsettled(number);
    TillSettings.BillNumber = billNumberText(TillSettings.NextBillNumber);
    TillOperator.BillPriceLevel = QStringLiteral("1");
    header_.close();
    bindLines();
    // total_ keeps the shown amount while the new bill is still empty. The method and delivery go
    // back to their defaults for the next bill.
    total_ = shownTotal;
    itemCount_ = db::Currency();
    payMethod_ = payMethods_.isEmpty() ? -1 : 0;
    delivery_ = false;
    say(QStringLiteral("【") + number + QStringLiteral("】帐单结帐完毕！"), Tone::Done);
}

// ---- devices and timers

void BillSession::scaleTick(const ScaleReading &reading)
{
    using Kind = ScaleReading::Kind;
    const bool onLine = hasLines() && !lines_.eof() && !lines_.bof();
    // A weighed line at quantity 1 is treated as waiting for its weight.
    const bool waiting = onLine && lines_.value(QStringLiteral("称重商品")).toBool() &&
                         lines_.value(QStringLiteral("数量")).toCurrency() == db::Currency(1);
    if (reading.kind == Kind::Nothing) {
        // A weighed line waits for its weight; a scale that sends nothing at all is reported once.
        silentScaleTicks_ = waiting ? silentScaleTicks_ + 1 : 0;
        if (silentScaleTicks_ == 3)
            say(QStringLiteral("电子秤无响应，请检查电子秤！"), Tone::Refused);
        return;
    }
    silentScaleTicks_ = 0;
    if (!onLine)
        return;
    switch (reading.kind) {
    case Kind::Unstable:
        say(QStringLiteral("电子秤读数不稳定，请稍候！"), Tone::Refused);
        return;
    case Kind::Garbled:
        say(QStringLiteral("电子秤数据错误，请检查电子秤设置！"), Tone::Refused);
        return;
    case Kind::Incomplete:
        say(QStringLiteral("电子秤数据不完整，请重新称重！"), Tone::Refused);
        return;
    default:
        break;
    }
    const LineState line = currentLine();
    // The weight is rounded to 3 places; when it equals the current quantity, nothing is written.
    const db::Currency w = db::Currency::fromDouble(helpers::RoundValue(reading.weight, 3, TillSettings.RoundingMode));
    if (w == line.quantity)
        return;
    // An empty pan is no weight: the line keeps the quantity it has.
    if (w <= db::Currency()) {
        if (line.weighed)
            say(QStringLiteral("电子秤读数为零，请放上商品！"), Tone::Refused);
        return;
    }
    if (!line.weighed) {
        say(QStringLiteral("非称重商品，不能称重！"), Tone::Refused);
        return;
    }
    // countItems is false because a weighed line already counts as one item.
    writeQuantity(w, w, false);
}

void BillSession::promotionTick()
{
    if (!promotions_)
        return;
    try {
        // A failed tick is shown in the message line and does not stop later ticks.
        promotions_->tick(now());
    } catch (...) {
        say(QStringLiteral("促销信息读取错误：") + errorDetail(std::current_exception()), Tone::Refused);
    }
}

} // namespace till
