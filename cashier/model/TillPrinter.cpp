/*
 * Turns a settled bill of the station's own file into receipt lines and sends them, GBK-encoded
 * with CRLF line ends, through the channel that ReceiptPrinter's port, settings and handshaking
 * describe. TillPrinter is a single instance. Its clock supplies the time printed on receipts and
 * can be replaced with setClock. Each write opens the channel afresh and closes it again, so
 * nothing stays open between receipts. PrintReceipt reports its failures through tell, printLines
 * passes them on to its caller, and OpenCashDrawer reports them through tell and its progress
 * callback.
 */
#include "cashier/model/TillPrinter.h"

#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"
#include "shared/Amounts.h"
#include "shared/TextWidth.h"

namespace till {
namespace {

// Two decimals with no padding, used where a figure follows a label.
QString plain(db::Currency value) { return value.toFixed(2); }

// The mark at the end of a line: nothing for a sale by the piece, else the kind's first character.
QString markOf(const QString &salesKind)
{
    // Example: "送" gives "送", and "零" gives nothing.
    return salesKind == QStringLiteral("零") ? QString() : salesKind.left(1);
}

// The lines come from the station's Mis, never from the server, for the current business date.
// Price mode "1" prints the list price and 小计; any other mode prints the promotional price and
// 优惠小计. Lines whose goods are missing from 商品信息 drop out of the join.
std::vector<ReceiptLine> billLines(const QString &billSerial)
{
    const bool listPrices = TillSettings.ReceiptPriceMode == QStringLiteral("1");
    db::Database station = openStation();
    db::Recordset rs = station.openRecordset(
        QStringLiteral("select 帐单库.*,品名,规格,单位 from 帐单库,商品信息 where 记帐日期 = ? and 序号 = ? "
                       "and 帐单库.编码 = 商品信息.编码"),
        {TillSettings.BusinessDate, billSerial});
    std::vector<ReceiptLine> lines;
    for (; !rs.eof(); rs.moveNext())
        lines.push_back({rs.value(QStringLiteral("品名")).toString(),
                         rs.value(listPrices ? QStringLiteral("单价") : QStringLiteral("优惠价")).toCurrency(),
                         rs.value(QStringLiteral("数量")).toCurrency(),
                         rs.value(listPrices ? QStringLiteral("小计") : QStringLiteral("优惠小计")).toCurrency(),
                         rs.value(QStringLiteral("销售类别")).toString()});
    return lines;
}

} // namespace

QStringList receiptText(const std::vector<ReceiptLine> &lines, const Receipt &r, const QTime &time)
{
    // Only 75 and 57 mm paper get the item block, the totals, the bill line and the column
    // heading; other paper still gets the tail and the headers, centred in 32 columns.
    const bool wide = ReceiptPrinter.Paper == 75;
    const bool known = wide || ReceiptPrinter.Paper == 57;
    const int w = wide ? 38 : 32;
    QStringList out;
    if (known) {
        out << QString(w, QLatin1Char('-'));
        for (const ReceiptLine &line : lines) {
            const QString mark = markOf(line.salesKind);
            // Price with 1 decimal; quantity with 0 decimals when whole, else 3; amount with 0
            // decimals when whole, else 1.
            const QString numbers = helpers::FormatAmount(line.price, 6, 1) +
                                    helpers::FormatAmount(line.quantity, 7, line.quantity.isWhole() ? 0 : 3) +
                                    helpers::FormatAmount(line.amount, 7, line.amount.isWhole() ? 0 : 1);
            if (wide) {
                out << helpers::FitToWidth(line.name, 16) + numbers + mark;
            } else {
                // On narrow paper the 12-column name and the 20 columns of numbers fill all 32
                // columns, so the mark goes on a line of its own at column 31.
                out << helpers::FitToWidth(line.name, 12) + numbers;
                if (!mark.isEmpty())
                    out << QString(30, QLatin1Char(' ')) + mark;
            }
        }
        out << QString(w, QLatin1Char('-'));
        // The change the customer got: Due is the gross total when list prices are printed.
        const db::Currency change = TillSettings.ReceiptPriceMode == QStringLiteral("1")
                                        ? r.Received - (r.Due - r.Discount)
                                        : r.Received - r.Due;
        out << QStringLiteral("应收:") + helpers::FormatAmount(r.Due, 10, 2) + QStringLiteral("   折扣:") + plain(r.Discount);
        out << QStringLiteral("实收:") + helpers::FormatAmount(r.Received, 10, 2) + QStringLiteral("   找零:") + plain(change);
        out << QString(wide ? 18 : 12, QLatin1Char('-')) + QStringLiteral("结算方式:") + r.PaymentMethod;
        // Business date, site, operator and bill serial joined by dashes, then the time as hh:mm.
        out << TillSettings.BusinessDate + QLatin1Char('-') + TillSite.Code + QLatin1Char('-') + TillOperator.Code +
                   QLatin1Char('-') + r.BillSerial + QStringLiteral("  ") + time.toString(QStringLiteral("hh:mm"));
    }
    // These lines, the footers and the reprint mark print whatever the paper.
    if (r.StoredToCard > db::Currency())
        out << QStringLiteral("本次储值金额:") + plain(r.StoredToCard);
    if (r.DeliveryFee > db::Currency())
        out << QStringLiteral("含送货服务费:") + plain(r.DeliveryFee);
    for (const QString &footer : {ReceiptTexts.Footer1, ReceiptTexts.Footer2, ReceiptTexts.Footer3,
                                  ReceiptTexts.Footer4, ReceiptTexts.Footer5, ReceiptTexts.FootNote})
        if (!footer.isEmpty())
            out << footer;
    if (r.IsReprint)
        out << helpers::CenterText(QStringLiteral("***** 票 据 重 印 *****"), w);
    // The header of the next receipt stands at the end of this one, above the tear-off edge.
    out << QString() << QString();
    for (const QString &header : {ReceiptTexts.Header1, ReceiptTexts.Header2, ReceiptTexts.Header3,
                                  ReceiptTexts.Header4, ReceiptTexts.Header5})
        if (!header.isEmpty())
            out << header;
    // The column heading belongs to the next receipt's header.
    if (known)
        out << (wide ? QStringLiteral("  品     名       单价   数量   金额") : QStringLiteral("  品 名      单价   数量   金额"));
    return out;
}

TillPrinter &TillPrinter::instance()
{
    static TillPrinter printer;
    return printer;
}

// The default clock reads the current time; setClock can put a fixed one in its place.
TillPrinter::TillPrinter() : clock_([] { return QTime::currentTime(); }) {}

void TillPrinter::setClock(std::function<QTime()> clock) { clock_ = std::move(clock); }

// Closing first means every open uses the ReceiptPrinter settings as they are at that moment.
void TillPrinter::openChannel()
{
    if (channel_.isOpen())
        channel_.close();
    channel_.open(ReceiptPrinter.Port, ReceiptPrinter.Settings, ReceiptPrinter.Handshaking);
}

// Opens, writes and closes every time, so a failed write leaves no open channel for the next one.
void TillPrinter::writeCopy(const QByteArray &bytes)
{
    openChannel();
    channel_.write(bytes);
    channel_.close();
}

// A copy count below 1 prints nothing. The text is built once, with a single clock reading, so
// every copy is the same.
void TillPrinter::PrintReceipt(const Receipt &receipt, const Tell &tell)
{
    if (receipt.CopyCount < 1)
        return;
    try {
        const std::vector<ReceiptLine> lines = billLines(receipt.BillSerial);
        // A bill with no printable lines fails with NoCurrentRecord and is reported like any other
        // error.
        if (lines.empty())
            throw db::Error(db::jet::NoCurrentRecord,
                            QStringLiteral("帐单【%1】没有可打印的商品").arg(receipt.BillSerial));
        QByteArray bytes;
        for (const QString &line : receiptText(lines, receipt, clock_()))
            bytes += text::toGbk(line) + "\r\n";
        for (int copy = 1; copy <= receipt.CopyCount; ++copy) {
            // Before each copy after the first, tell asks the cashier to press a key.
            if (copy > 1)
                tell({QStringLiteral("按任一键打印下一份………"), QStringLiteral("结算打印")});
            writeCopy(bytes);
        }
    } catch (...) {
        // Any failure closes the channel and is reported; copies that were not yet written are not
        // printed.
        channel_.close();
        tell({QStringLiteral("未知错误：\r\n\r\n错误信息") + errorDetail(std::current_exception()),
              QStringLiteral("【结算打印】")});
    }
}

// Encodes the lines the same way as PrintReceipt. Unlike PrintReceipt, it closes the channel and
// rethrows, leaving the caller to report the failure.
void TillPrinter::printLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += text::toGbk(line) + "\r\n";
    try {
        writeCopy(bytes);
    } catch (...) {
        channel_.close();
        throw;
    }
}

// Progress goes Opening, then Open when the pulse is written, or Failed once the message has gone
// through tell.
void TillPrinter::OpenCashDrawer(const Tell &tell, const std::function<void(DrawerState)> &progress)
{
    const auto report = [&](DrawerState state) {
        if (progress)
            progress(state);
    };
    report(DrawerState::Opening);
    try {
        writeCopy(printer::DrawerPulse);
        report(DrawerState::Open);
    } catch (const std::exception &e) {
        const auto *failure = dynamic_cast<const printer::Error *>(&e);
        // A DeviceIoError from the printer gets a message about the connection or a printer that
        // is busy printing; any other error shows its details.
        const QString text = failure && failure->number() == printer::errors::DeviceIoError
                                 ? QStringLiteral("打印机输出错误，请检查打印机是否连接正常\r\n\r\n或\r\n\r\n打印机已处于打印状态！")
                                 : QStringLiteral("错误信息：") + errorDetail(std::current_exception());
        channel_.close();
        tell({text, QStringLiteral("打开钱箱")});
        report(DrawerState::Failed);
    }
}

} // namespace till
