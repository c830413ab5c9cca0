// The print of a stock bill through the report control that sits on the bill form: the kind's
// template and the bill's lines handed over, the header values set on the template's aliases, then
// a bounded wait, with the window's events running, until the control holds every line, and the
// print preview. A load that ends short (a template missing, a statement that fails, lines gone
// meanwhile) is told and opens no preview.
#pragma once

#include "management/stock/StockBillRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QEventLoop;
class QWidget;

namespace com {
class ControlHost;
}

namespace stock {

// The template file of a kind's bills, in the Report folder ("商品入库单.vo").
QString billTemplate(BillKind kind);
// The SELECT of a bill's lines with their goods' names, units and retail price.
QString billPrintSelect(BillKind kind, const BillKey &bill);

class BillPrinter : public QObject {
    Q_OBJECT
public:
    // The control is made on `form` at the first print and lives as long as the form.
    BillPrinter(QWidget *form, const QString &title);

    // How long the print waits for the lines, in milliseconds.
    static constexpr int LoadBoundMs = 10000;

    // Prints the bill of `lines` lines; the aliases are set in their order. False, after telling
    // why, when no preview opened.
    bool print(BillKind kind, const BillKey &bill, int lines, const QList<std::pair<QString, QString>> &aliases);

    com::ControlHost *control() const { return control_; }

private:
    void tell(const QString &message);

    QWidget *form_;
    QString title_;
    com::ControlHost *control_ = nullptr;
    bool loaded_ = false;
    QEventLoop *waiting_ = nullptr;
};

} // namespace stock
