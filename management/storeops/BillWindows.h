// The criteria window and the list window shared by the pre-settlement of bills and the clearing of
// sales and unpaid bills: the criteria choose the bills, the list shows them with their lines and
// acts on the current one. Each task's windows are thin classes over these (Zdyjgl and Zdyjgl2, ...).
#pragma once

#include "management/storeops/batch/Bills.h"
#include "platform/db/Currency.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
}

namespace storeops {

enum class BillTask {
    Presettle,   // 帐单预结管理: toggles the current bill's pre-settlement
    ClearSales,  // 销售帐单清除: removes any bill of the range
    ClearUnpaid, // 未结帐单清除: removes one till's bills without a payment method
};

class BillCriteria : public QDialog {
    Q_OBJECT
public:
    // Fills its lists from the main database; a failure (db::Error) goes to the caller.
    BillCriteria(BillTask task, const QString &name, QWidget *parent);

    BillTask task() const { return task_; }
    // The bills the criteria choose (the dates as the boxes hold them after the checks).
    BillFilter filter() const;
    // The till list has a till to choose (the unpaid bills' list holds only enabled sites).
    bool hasTill() const;
    // The title of the task's message boxes, "【帐单预结管理】".
    QString title() const;

protected:
    // The task's list window over this one.
    virtual QDialog *makeList() = 0;

private:
    void query();

    BillTask task_;
    QComboBox *cboShop_ = nullptr; // none for the unpaid bills
    QComboBox *cboPos_;
    QComboBox *cboSyy_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QLabel *lblTj_;
};

class BillList : public QDialog {
    Q_OBJECT
public:
    // Opens the main database for the window's life and lists the chosen bills; a failure to open
    // (db::Error) goes to the caller.
    BillList(const BillCriteria &criteria, const QString &name, QWidget *parent);
    ~BillList() override;

private:
    void load();
    void showBill();
    void act();
    void toggle();
    void clear();
    // Reads the bills again (header and lines changed together) and stands on the bill at the
    // position, or the last one.
    void reload(int position);
    BillKey currentBill() const;
    void showTotals();
    void emptyDetails();

    const BillTask task_;
    const BillFilter filter_;
    const QString title_;
    forms::DataGrid *datZd_;
    forms::DataGrid *datMx_;
    QList<QLineEdit *> details_;
    QLineEdit *txtTotel_ = nullptr;
    QLineEdit *txtYj_ = nullptr;
    QPushButton *cmdDel_;
    db::Currency plain_;      // 实收 + 分担金额 of the bills not pre-settled (all bills when clearing)
    db::Currency presettled_; // the same of the pre-settled bills
};

} // namespace storeops
