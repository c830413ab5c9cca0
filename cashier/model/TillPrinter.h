// The till's receipt printer: the program's one print channel to the printer port, through which
// receipts are printed and the cash drawer is opened.
#pragma once

#include "cashier/model/Notice.h"
#include "platform/db/Currency.h"
#include "platform/printer/Printer.h"

#include <QStringList>
#include <QTime>

#include <functional>
#include <vector>

namespace till {

// What a receipt says of its bill beside the bill's lines.
struct Receipt {
    db::Currency Due;          // gross total when ReceiptPriceMode is "1", else net total
    db::Currency Discount;
    db::Currency Received;     // what the customer handed over
    db::Currency DeliveryFee;  // the delivery service fee contained in the bill
    QString PaymentMethod;     // the payment method's name
    QString BillSerial;        // the bill's 序号 of the business date
    short CopyCount = 1;       // receipts to print
    db::Currency StoredToCard; // change stored on a stored-value card
    bool IsReprint = false;
};

// One bill line as the receipt shows it.
struct ReceiptLine {
    QString name;          // 品名
    db::Currency price;    // 单价 or 优惠价 by ReceiptPriceMode
    db::Currency quantity; // 数量
    db::Currency amount;   // 小计 or 优惠小计 by ReceiptPriceMode
    QString salesKind;     // 销售类别
};

// The printed lines of one receipt copy (without line ends), laid out for ReceiptPrinter.Paper
// from the global records: the bill lines, the amounts, the footer and, at the end, the header of
// the next receipt.
QStringList receiptText(const std::vector<ReceiptLine> &lines, const Receipt &receipt, const QTime &time);

// How far the drawer pulse has got, for a window that shows it.
enum class DrawerState { Opening, Open, Failed };

class TillPrinter {
public:
    static TillPrinter &instance();

    // Prints the settled bill BillSerial of the business date from the station's Mis, CopyCount
    // times; before each further copy the cashier is told to go on. A failure (no lines, a port that
    // cannot be written) is told; the bill can be printed again.
    void PrintReceipt(const Receipt &receipt, const Tell &tell);
    // Sends the drawer pulse, reporting its progress; a failure is told.
    void OpenCashDrawer(const Tell &tell, const std::function<void(DrawerState)> &progress);
    // Prints the lines (GBK, each ended by CR LF) in one opening of the port: the shift reports.
    // A failure goes to the caller, with the port closed again.
    void printLines(const QStringList &lines);
    // The time of day by the clock receipts and reports show.
    QTime now() const { return clock_(); }

    // The clock whose time of day receipts show.
    void setClock(std::function<QTime()> clock);

private:
    TillPrinter();
    // Opens the channel, closing first what an earlier failure may have left open.
    void openChannel();
    void writeCopy(const QByteArray &bytes);

    printer::Port channel_;
    std::function<QTime()> clock_;
};

} // namespace till
