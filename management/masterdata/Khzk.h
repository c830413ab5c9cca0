// 客户帐卡: the customer credit accounts, numbered "000001" upwards, with the customer's level,
// credit limit and block; the amount owed is kept by the daily posting. A double-click views an
// account.
#pragma once

#include <QDialog>

class Khzk : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Khzk(QWidget *parent = nullptr);
};
