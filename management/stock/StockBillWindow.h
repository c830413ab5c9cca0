// The stock bill form: one bill of the business date's month at a time, with its header, its lines,
// the entry of one line and the toolbar that creates, browses, finds, voids, rewrites and posts
// bills. Tzrkd, Tzckd and Tzdbd are this form with the traits of their kind.
#pragma once

#include "management/stock/StockBillRecords.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QDialog>

#include <optional>

class BarcodeInput;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace forms {
class DataGrid;
class PickList;
}

namespace stock {

class BillPrinter;
class GoodsBrowser;
class GoodsMatches;

// Where the three forms differ, beyond what their kind decides (BillKind).
struct BillTraits {
    BillKind kind = BillKind::StockIn;
    QString formName;          // "Tzrkd"
    QString caption;           // "[入库单]管理"
    QString heading;           // " 入    库    单 "
    QString task;              // "入库单管理": the title of the form's boxes, in 【】
    QString dateBox;           // "txtRkrq"
    QString dateLabel;         // "入库日期"
    QString numberLabel;       // "入库单号"
    QString kindLabel;         // "入库类别"
    QString warehouseLabel;    // "入库仓库" (the transfer names its two boxes itself)
    QString supplierLabel;     // "供货单位", "出库单位"; none on the transfer
    ui::Icon checkIcon = ui::Icon::None; // the icon of the save checks' boxes
    QString saveErrorTitle;    // the title of a failed save's box, "【入库单管理】"
    ui::Icon saveErrorIcon = ui::Icon::None;
    QString categorySeparator; // between code and name in the browser's categories
    int leftTwips = 0;         // where the form stands on the screen
    int matchesTopTwips = 0;   // where the multiple-match list stands
};

class StockBillWindow : public QDialog {
    Q_OBJECT
public:
    ~StockBillWindow() override;

protected:
    // Opens the main database and shows the month's last bill; a failure (db::Error) goes to the
    // caller.
    StockBillWindow(const BillTraits &traits, QWidget *parent);

private:
    // The goods a line is entered for: a row of the goods list.
    struct Goods {
        QString code;
        QString name;
        QString spec;
        QString unit;
        double cost = 0;
        double rate = 1; // 折合数量
        QString stockCode;
    };
    enum class Move { First, Previous, Next, End };

    bool stockIn() const { return traits_.kind == BillKind::StockIn; }
    bool transfer() const { return traits_.kind == BillKind::Transfer; }
    // Stock-out and transfer show the stock of the issuing warehouse and keep the quantity within it.
    bool issuesStock() const { return !stockIn(); }
    QString billName() const { return billTables(traits_.kind).name; }

    void buildHeader(QFrame *frame);
    void buildLineEntry(QFrame *frame);
    void buildToolbar(QToolBar *bar);
    void buildPopUps();
    void buildHelp();
    void buildEnterChains();
    void openLists();
    db::Database &db();
    QString linesSql() const;

    // ---- the bill shown
    // Shows the month list's current bill: its lines, its header, locked when posted.
    void showCurrentBill();
    // The month list read again, standing on the bill shown, which is shown as it is stored now.
    void rereadShownBill();
    // No stored bill: the lines grid empty, as a new bill without lines.
    void showEmptyNewBill();
    // The month list read again, standing on the row at `position` (the last when there are fewer);
    // the empty month when there is none.
    void rereadMonth(int position);
    void showEmptyMonth();
    void ShowBill();
    void LockBill();
    void UnlockBill();
    void ClearBill();
    // Stock-out and transfer: the warehouses are locked while the bill shows lines.
    void settleWarehouseLock();
    bool shownPosted() const;

    // ---- the toolbar
    void create();
    void voidShownBill();
    void browse(Move move);
    void find();
    void voidSelectedLine();
    void modify();
    void print();
    void post();
    void help();
    // The end of an action that ran to its end: the add mode and the entry boxes.
    void finishAction(bool created);
    void billChangedMeanwhile(const BillChanged &change);
    void toolbarError(const db::Error &error);

    // ---- the supplier
    // The supplier is the one whose name the box shows; a text that differs from the chosen one's
    // name is taken as a supplier code. False when a text names no supplier (the box is emptied).
    bool resolveSupplier();
    void showSupplier(const QString &code);
    void supplierPicked();
    void closeSupplierList();

    // ---- line entry
    void LookUpGoods();
    // The goods of that code, as the look-up by code takes it.
    void lookUpCode(const QString &code);
    // The goods list's current row becomes the entered goods.
    void takeGoods();
    void showIssuingStock(const Goods &goods);
    void matchPicked(const QString &code);
    void browserPicked(const QString &code);
    void scanned(const QString &code);
    void SaveBillLine();
    bool lineChecksPass();
    // Stock-out and transfer: a quantity above the stock shown is brought down to it, with a warning
    // (false then).
    bool quantityWithinStock();
    NewBill newBillFromBoxes() const;
    void clearEntry(bool labels);
    void refuse(const QString &message, QWidget *focus);
    // A box with an OK button and no title.
    void tell(const QString &message);
    bool eventFilter(QObject *watched, QEvent *event) override;

    BillTraits traits_;
    forms::DataGrid *datPz_;
    db::Recordset month_;
    db::Recordset goods_;
    std::int64_t lastNumber_ = 0;
    QString addMode_;
    std::optional<BillKey> shown_; // the stored bill whose lines the grid shows
    bool locked_ = false;
    std::optional<Goods> entered_;
    QString supplierCode_;
    QString supplierName_;
    bool checkingQuantity_ = false;

    QFrame *fraBt_;
    QFrame *fraSplr_;
    QLineEdit *txtDate_, *txtZh_, *txtZd_, *txtJz_, *txtHj_;
    QComboBox *cboLb_;
    QComboBox *cboCk_ = nullptr;  // stock-in, stock-out
    QComboBox *cboCkc_ = nullptr; // transfer
    QComboBox *cboCkr_ = nullptr;
    QLineEdit *txtGhdw_ = nullptr;
    QPushButton *cmdGhdw_ = nullptr;
    QLineEdit *txtCg_ = nullptr, *txtYs_ = nullptr; // stock-in
    QLineEdit *txtJbr_ = nullptr;                   // stock-out, transfer
    QLineEdit *txtBm_, *txtSl_, *txtBz_;
    QLineEdit *txtXj_ = nullptr; // stock-in
    QLineEdit *txtDj_ = nullptr; // stock-out, transfer
    QPushButton *cmdSplr_;
    QLabel *lblPm_;
    QLabel *lblKc_ = nullptr, *lblDj_ = nullptr;
    QFrame *fraHelp_ = nullptr;

    forms::PickList *fraGhdw_ = nullptr;
    GoodsBrowser *fraSpxx_;
    GoodsMatches *fraTm_;
    BarcodeInput *barcode_ = nullptr;
    BillPrinter *printer_;
};

} // namespace stock
