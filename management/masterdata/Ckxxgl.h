// 仓库信息管理: the warehouses, each a two-digit code and a name.
#pragma once

#include <QDialog>

class Ckxxgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Ckxxgl(QWidget *parent = nullptr);
};
