// 商品数量查询: per goods category the number of retail goods (their own stock unit) and of
// whole-package goods (counted in another goods' stock), kept in the category table, with their
// totals; 重新统计 counts them afresh.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
}

class Spslcx : public QDialog {
    Q_OBJECT
public:
    explicit Spslcx(QWidget *parent = nullptr);

private:
    // The stored counts of the categories added up.
    void showStoredTotals();
    void recount();

    forms::DataGrid *datPzlb_;
    QLineEdit *txtLs_;
    QLineEdit *txtZj_;
    QPushButton *cmdPzlb_;
};
