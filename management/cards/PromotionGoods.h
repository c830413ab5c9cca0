// The goods side of the promotion windows: a form lists the windows of one kind and, for the window
// chosen, the rows of its goods or gifts, entered by goods code. Hoursales, Zpcx and Billsales are
// its variants.
#pragma once

#include "management/forms/DataGrid.h"
#include "management/forms/EntryList.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class PromotionGoods;

// What the value box of a goods list holds, and so what a row stores besides its goods.
enum class PromotionValue {
    SpecialPrice,   // 特价, with the goods' list price as 原价
    BoughtQuantity, // 购买数量: the quantity that earns the gifts
    GiftQuantity,   // 赠送数量, with a copy of the gift goods' fields
};

struct GoodsListNames {
    QString data, grid;            // the data control and its grid: "datTj", "DBGrid1"
    QString code, name, value;     // the entry boxes: "txtTjbm", "txtTjpm", "txtTjtj"
    QString listPrice;             // SpecialPrice only: the locked box of the list price, "txtTjyj"
    QString buttons;               // <buttons>(0) adds, <buttons>(1) voids
    QString addCaption, voidCaption;
    QString valueLabel;            // "特价", "数量"
};

struct GoodsListSpec {
    GoodsListNames names;
    PromotionValue value;
    QString table;        // the promotion table the rows live in
    QStringList owners;   // the columns that tie a row to its window (and bought goods)
    bool byCode = true;   // rows in the order of their goods code
    QString notFound;     // the box when the code names no goods
    QString notFoundTitle;
};

// One list of promotion rows with its entry boxes and its add and void buttons, on the form kit's
// row list: the rows of the window (and bought goods) on show, entered by goods code.
class PromotionGoodsList : public QObject {
    Q_OBJECT
public:
    PromotionGoodsList(const GoodsListSpec &spec, PromotionGoods *form);

    // Shows the rows of the owner (the window's 序号, and the bought goods' code for gifts) and
    // offers the buttons.
    void load(const db::Params &owners);
    // Shows no rows and no buttons until loaded again.
    void clear();
    // Asked before a row is voided; false keeps it (the guard tells the user why).
    void setVoidGuard(std::function<bool()> guard);

    forms::DataGrid *list() const { return list_; }
    forms::EntryList *entries() const { return entries_; }
    QWidget *entry() const { return entry_; }

    // Finds the goods of the code box in the form's look-up set, which stays on it, and with
    // `showGoods` shows its name (and list price); tells the user and returns false when there is
    // none.
    bool lookUp(bool showGoods);

signals:
    // A row was added or voided.
    void rowsChanged();

protected:
    // The code box looks its goods up, the quantity box keeps to MaxQuantity, when left.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The value typed is one the row may store; the refusal otherwise.
    bool valueFits();
    db::Value value() const;
    void write(db::Recordset &rs);

    GoodsListSpec spec_;
    PromotionGoods *form_;
    forms::DataGrid *list_;
    forms::EntryList *entries_;
    QWidget *entry_;
    QLineEdit *code_, *name_, *value_;
    QLineEdit *listPrice_ = nullptr;
    // The code whose goods the name box shows, and the code whose failed look-up was just told.
    QString shownFor_, toldMissing_;
};

class PromotionGoods : public QDialog {
    Q_OBJECT
public:
    // The goods look-up set (code, name, spec, unit, cost, prices, category, supplier).
    db::Recordset &lookup() { return lookup_; }
    // The title of the form's plain boxes: the program's.
    static QString programTitle();

protected:
    struct Variant {
        QString form;             // the object name, "Hoursales"
        QString caption;          // "特价促销"
        QString kind;             // the windows shown: "特价"
        QString windowData, windowGrid;
        QStringList windowColumns; // fields of the window grid
        QString exitCaption;
        QString noWindow;          // the box when the kind has no window
    };

    // Builds the window grid and the exit button; the variant adds its lists and calls start().
    PromotionGoods(QWidget *parent, const Variant &variant);

    PromotionGoodsList *addList(const GoodsListSpec &spec);
    // Lays the form out, opens the windows and, when there are any, the look-up set and the rows of
    // the first window; otherwise hides the buttons.
    void start();

    forms::DataGrid *windows() const { return windows_; }
    bool hasWindow() const { return windows_->hasCurrentRow(); }
    QString windowNumber() const;
    const std::vector<PromotionGoodsList *> &lists() const { return lists_; }

    // The window grid stands on another window (or on none): the first list shows its rows.
    virtual void windowChanged();
    // The form was shown and the kind has windows: a further box the variant shows then.
    virtual void shownWithWindows() {}

    void showEvent(QShowEvent *event) override;

private:
    Variant variant_;
    forms::DataGrid *windows_;
    QPushButton *exit_;
    db::Recordset lookup_;
    std::vector<PromotionGoodsList *> lists_;
    bool shown_ = false;
};
