// 分店管理: the branch shops of the chain, each a four-digit code with its name, address, telephone,
// contact and fax; the shop's own branch code (FDBM) cannot be voided.
#pragma once

#include <QDialog>

class Shop : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Shop(QWidget *parent = nullptr);
};
