/*
 * Prints a stock bill. billTemplate and billPrintSelect pick the kind's template and the statement
 * of its lines. BillPrinter then drives the report control through ReportHandOver: template,
 * source and aliases, then a load that runs on its own and that print waits for, up to
 * LoadBoundMs, before opening the preview. The control is made on the first print and reused after
 * that. Its load-complete event sets loaded_ and ends the wait that waiting_ points to. Every
 * failure after the line count check is told in a warning box and returns false.
 */
#include "management/stock/BillPrint.h"

#include "management/reports/ReportHandOver.h"
#include "platform/com/ControlHost.h"
#include "platform/com/HResult.h"
#include "platform/ui/Ui.h"

#include <QEventLoop>
#include <QTimer>

namespace stock {

QString billTemplate(BillKind kind)
{
    // Transfer breaks out to the shared return below, which also serves any value the cases don't
    // list.
    switch (kind) {
    case BillKind::StockIn:
        return QStringLiteral("商品入库单.vo");
    case BillKind::StockOut:
        return QStringLiteral("商品出库单.vo");
    case BillKind::Transfer:
        break;
    }
    return QStringLiteral("商品调拨单.vo");
}

QString billPrintSelect(BillKind kind, const BillKey &bill)
{
    // %1 is the kind's lines table, used in the select list, the from and the join. The date and
    // number are inlined as SQL literals, not bound.
    return QStringLiteral("select %1.*,品名2,规格,单位,单价1 from %1 inner join 商品信息 on %1.编码 = 商品信息.编码 "
                          "where 记帐日期 =%2 and 记帐单号 =%3")
        .arg(billTables(kind).lines, reports::sqlLiteral(bill.date), reports::sqlLiteral(db::Value(bill.number)));
}

BillPrinter::BillPrinter(QWidget *form, const QString &title) : QObject(form), form_(form), title_(title) {}

bool BillPrinter::print(BillKind kind, const BillKey &bill, int lines, const QList<std::pair<QString, QString>> &aliases)
{
    // A bill with no lines returns false without telling anything.
    if (lines <= 0)
        return false;
    try {
        if (!control_) {
            control_ = reports::createReportControl(form_);
            control_->hide(); // the control only prints; the preview is a window of its own
            control_->on(QStringLiteral("OnAfterVOComplete"), [this](std::span<const com::Variant>) {
                // The event may arrive before the wait starts, so the flag is set as well as
                // ending any wait in progress.
                loaded_ = true;
                if (waiting_)
                    waiting_->quit();
            });
        }
        reports::ReportHandOver handOver(*control_);
        const QString file = billTemplate(kind);
        handOver.openTemplate(file);
        if (handOver.fieldCount() == 0) {
            tell(QStringLiteral("报表模板[%1]不存在或不能读取，不能打印！").arg(file));
            return false;
        }
        handOver.setSource(reports::misConnectionString(), billPrintSelect(kind, bill));
        for (const auto &[alias, value] : aliases)
            handOver.setAlias(alias, value);
        // Cleared just before startLoad, so the flag counts only this load, even one that
        // completes inside startLoad.
        loaded_ = false;
        handOver.startLoad();

        // The control loads on its own thread and tells the end of the load as an event of the
        // window's thread: the wait runs those events, but no input, and ends at the bound.
        QEventLoop wait;
        // The timer has the loop as its context, so it is dropped with the loop and cannot end a
        // later wait.
        QTimer::singleShot(LoadBoundMs, &wait, &QEventLoop::quit);
        waiting_ = &wait;
        // A load already reported during startLoad skips the loop entirely.
        if (!loaded_)
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        // Cleared before the loop goes out of scope, so a late event never quits a destroyed loop.
        waiting_ = nullptr;

        if (!loaded_) {
            tell(QStringLiteral("单据明细装入报表超时，不能打印！"));
            return false;
        }
        const int loadedLines = handOver.recordCount();
        // For example, a 5-line bill whose load held 3 records is refused rather than previewed
        // short.
        if (loadedLines < lines) {
            tell(QStringLiteral("单据明细只有%1行装入报表(应为%2行)，不能打印！").arg(loadedLines).arg(lines));
            return false;
        }
        return handOver.printPreview();
    } catch (const com::Exception &e) {
        tell(QStringLiteral("报表控件错误：[%1][%2]").arg(qint64(e.code())).arg(e.description()));
        return false;
    }
}

void BillPrinter::tell(const QString &message)
{
    ui::message(form_, message, ui::boxTitle(title_), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace stock
