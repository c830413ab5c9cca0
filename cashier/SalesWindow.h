// The sales window of the till ("帐单管理"), where bills are entered: the view of a BillSession
// with the cashier's keys, the menu, the barcode reader, the scale and the promotion timer. Zdgl
// (800×600) and Zdgl2 (640×480) are this window with their own layout data.
#pragma once

#include "cashier/model/BillSession.h"

#include "cashier/TillWindow.h"

#include <QSerialPort>
#include <QSize>

#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTimer;

namespace db {
class RecordsetModel;
}

namespace till {

// What the two layouts of the sales window differ in.
struct SalesLayout {
    QString name;            // "Zdgl" or "Zdgl2"
    QSize designTwips;       // the design size
    double fontPoints;       // the window's font
    double labelPoints;      // captions of the figures
    double totalPoints;      // lblHj
    double titlePoints;      // lblPos
    QString exitCaption;     // cmdEXit
    QString numberCaption;   // the caption over lblXh
    QString priceFormat;     // the 单价 column of the line grid
    // Makes the settlement window ("Zdjz" or "Zdjz2") over the sales window, for its bill.
    std::unique_ptr<QDialog> (*makeSettlement)(BillSession &bill, QWidget *salesWindow);
    bool weighedLineExemption; // a weighed line at 1 may be lowered without the right
};

class SalesWindow : public TillWindow {
    Q_OBJECT
public:
    SalesWindow(const SalesLayout &layout, QWidget *parent);
    ~SalesWindow() override;

    BillSession &session() { return session_; }
    const SalesLayout &layout() const { return layout_; }

    // The timers' ticks, also for a test that drives them.
    void readerTick();
    void scaleTick();
    void promotionTick();

    // Esc and the exit button: the pick list or the member-unit panel first, then the window.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void build();
    void buildMenu();
    void openBill();
    void openDevices();
    void closeDevices();
    void refresh();
    void refreshLists();
    void disableAfterFailure(const QString &text);

    // Handlers, in the order the cashier meets them.
    void enterGoods(const QString &text);
    void showEntryResult(BillSession::Entry entry, const QString &text);
    void enterQuantity();
    void pickGoods();
    void settle();
    void showPayMethods();
    void payMethodChosen();
    void showUnsettled();
    void unsettledLeft();
    void memberUnitPanel();
    void memberUnitKey(QKeyEvent *key);
    void memberUnitChosen();
    void priceChange();
    void discountCard();
    void reprint();
    void openDrawer();
    void calculator();
    void lookUpGoods();
    void printSwitch(bool on);
    bool previewKey(QWidget *target, QKeyEvent *key);
    bool menuKey(QKeyEvent *key);
    void setFrameHeights(int listTwips, int frameTwips, QListWidget *list);

    SalesLayout layout_;
    BillSession session_;
    int busy_ = 0;
    bool failed_ = false;
    bool recallOnLeave_ = false;
    // Shift is down and no other key has been pressed since.
    bool shiftAlone_ = false;

    QLabel *lblPos_[2] = {};
    QFrame *fraZdgl_ = nullptr;
    QFrame *fraSpxx_ = nullptr;
    QLineEdit *txtBm_ = nullptr;
    QLineEdit *txtSl_ = nullptr;
    QLabel *lblXh_ = nullptr;
    QLabel *lblSl_ = nullptr;
    QLabel *lblZkjb_ = nullptr;
    QLabel *lblHj_ = nullptr;
    QLabel *lblMess_ = nullptr;
    QTableView *grdSpxx2_ = nullptr;
    QFrame *fraWjzd_ = nullptr;
    QListWidget *lstWjzd_ = nullptr;
    QListWidget *lstJsfs_ = nullptr;
    QCheckBox *chkPrint_ = nullptr;
    QCheckBox *chkDelivery_ = nullptr;
    QFrame *fraTm_ = nullptr;
    QTableView *grdTm_ = nullptr;
    QFrame *fraHydw_ = nullptr;
    QLineEdit *txtWm_ = nullptr;
    QTableView *grdHydw_ = nullptr;
    QPushButton *cmdExit_ = nullptr;
    QAction *mnuBkjz_ = nullptr;
    QList<QAction *> menuActions_;
    db::RecordsetModel *datZdk_ = nullptr;
    db::RecordsetModel *datTm_ = nullptr;
    db::RecordsetModel *datHydw_ = nullptr;
    QTimer *timBarcode_ = nullptr;
    QTimer *timDzjjc_ = nullptr;
    QTimer *Timer1_ = nullptr;
    QSerialPort *comBarcode_ = nullptr;
    QSerialPort *comDzc_ = nullptr;
    ReaderInput reader_{true};
    ScaleInput scale_;
};

} // namespace till
