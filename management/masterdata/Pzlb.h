// 品种类别管理: the goods categories, with the points and stock flags and the delivery fee rate that
// goods added to a category take over.
#pragma once

#include <QDialog>

class Pzlb : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Pzlb(QWidget *parent = nullptr);
};
