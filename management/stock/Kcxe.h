// 库存限额管理: the highest and lowest stock the shop wants of each goods that keeps its own stock,
// one row per goods, on the maintenance pattern.
#pragma once

#include "platform/db/Recordset.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
class RecordEditor;
}
namespace stock {
class GoodsBrowser;
class GoodsMatches;
}

class Kcxe : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Kcxe(QWidget *parent = nullptr);

protected:
    // Esc cancels an edit, or closes the form while browsing.
    void reject() override;

private:
    struct StockGoods {
        QString code;
        QString category;
    };

    void buildEditor();
    // Enter in the code box: a barcode, a mnemonic or a goods code, among the stock goods.
    void lookUp();
    // The stock goods of that code, as a typed code is taken.
    void takeCode(const QString &code);
    // The stock goods list's current row becomes the goods whose limits are added.
    void selectGoods();
    void notFound(const QString &message);
    void findAsked();
    void editingBegan();

    forms::DataGrid *datKcxe_;
    forms::RecordEditor *editor_;
    stock::GoodsMatches *fraTm_;
    stock::GoodsBrowser *fraSpxx_;
    db::Recordset stockGoods_;
    std::optional<StockGoods> selected_;

    QLineEdit *txtBm_, *txtPzmc_, *txtGg_, *txtDw_, *txtZgkcl_, *txtZdkcl_;
    QPushButton *cmdBrowse_;
};
