// 票面信息管理: the texts the tills print at the head and the foot of every receipt.
#pragma once

#include <QDialog>

class Pmfjxx : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Pmfjxx(QWidget *parent = nullptr);
};
