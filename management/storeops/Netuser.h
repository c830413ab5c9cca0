// 网络使用状态: the site and operator last logged in on each station, and the void of stale rows.
#pragma once

#include <QDialog>

class Netuser : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Netuser(QWidget *parent = nullptr);
};
