// 商品信息管理[1]: the goods master table with cost, prices, category, supplier and stock code; a new
// goods starts as a copy of the one on screen with the next code proposed. Spxx2 is the same form
// without the cost.
#pragma once

#include "management/forms/FormContext.h"
#include "platform/db/Value.h"

#include <QDialog>
#include <QHash>

#include <optional>

namespace forms {
class DataGrid;
struct MaintenanceParts;
class PickList;
class RecordEditor;
} // namespace forms
class BarcodeInput;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Spxx : public QDialog, public forms::ContextForm {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Spxx(QWidget *parent = nullptr) : Spxx(parent, true) {}

    // 供应商管理 shows by the rights of the menu the form is opened from; the supplier form it
    // opens is handed the same context.
    void setFormContext(const forms::FormContext &context) override;

protected:
    // `withCost`: the cost box, its check and its grid column (Spxx), or none of them (Spxx2).
    Spxx(QWidget *parent, bool withCost);

private:
    struct CategoryFlags {
        db::Value points, stock, deliveryRate;
    };

    // The steps of the constructor, in their order: the list's columns, the boxes of the edit
    // panel, the panel over the list and the buttons below, the two pop-ups (供应商管理 hidden
    // until the form is handed the context of the menu it is opened from), the record editor, the
    // buttons' commands, and the barcode reader listening on the list.
    void buildColumns();
    void buildBoxes();
    void layOut(const forms::MaintenanceParts &parts);
    void buildPopUps();
    void buildEditor();
    void connectCommands();
    void listenForScans();
    void readLists();
    // The code 增加 proposes from the code box and the category, by GoodsCodeLength and GoodsCodeRule.
    QString proposedCode() const;
    void proposeCode();
    // The code of the supplier whose name the box shows: the supplier list's row when it is that
    // one, else the first supplier of that name (or of that code, typed in its place); none when
    // the box names no supplier.
    std::optional<QString> shownSupplier();
    // Positions the supplier list on the code; the supplier box shows its name, or nothing.
    void showSupplier(const db::Value &code);
    // Enter in the supplier box: keeps a name that is shown, or takes the text as a supplier code.
    bool confirmSupplier();
    // Whether the stock-code box names this goods or another goods as stored before this save.
    bool stockCodeExists();
    // Whether stock is on hand for the goods now (a live read, not the figures of the opening).
    bool mayVoid();
    void findAsked();
    void scanned(const QString &code);
    void openSupplierForm();
    void closeSupplierList();
    void pickStockCode();
    // In Spxx, leaving 单价1 warns once when the cost lies above it.
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool withCost_;
    forms::FormContext context_;
    forms::DataGrid *datSpxx_;
    forms::RecordEditor *editor_;
    forms::PickList *fraGhdw_;
    forms::PickList *fraSpcx_;
    BarcodeInput *barcode_;
    QHash<QString, CategoryFlags> categories_; // by the code the category box stores
    bool stockFollowsCode_ = false;

    QWidget *fraSpxx_;
    QComboBox *cboPzlb_;
    QLineEdit *txtBm_, *txtTm_, *txtPm_, *txtZj_, *txtPm2_, *txtGg_, *txtDw_, *txtSl_;
    QLineEdit *txtCb_ = nullptr;
    QLineEdit *txtDj_[4];
    QLineEdit *txtGysxx_, *txtJzbm_;
    QLabel *lblTm_;
    QPushButton *cmdQuery_;
    QPushButton *cmdSupplierList_;
    QPushButton *cmdSupplierForm_;
    QPushButton *cmdKcbm_;
};
