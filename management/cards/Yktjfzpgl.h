// 积分赠品管理: the gifts a points balance can buy, each with the points it takes (累计购物).
#pragma once

#include <QDialog>

class Yktjfzpgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and its gifts; a failure (db::Error) goes to the caller.
    explicit Yktjfzpgl(QWidget *parent = nullptr);
};
