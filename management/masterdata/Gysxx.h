// 供应商信息管理: the suppliers, each a four-character code with an outer code, a category, the name,
// address, contact and bank data and what is known of its goods; a double-click views a supplier.
// The goods forms open it as well.
#pragma once

#include <QDialog>

class Gysxx : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Gysxx(QWidget *parent = nullptr);
};
