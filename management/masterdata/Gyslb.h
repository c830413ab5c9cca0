// 供应商类别: the categories suppliers are sorted into, each a code of up to two digits and a name.
#pragma once

#include <QDialog>

class Gyslb : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Gyslb(QWidget *parent = nullptr);
};
