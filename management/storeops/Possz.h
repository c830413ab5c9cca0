// 网络站点管理: the sites of the shop's network, back-office stations and tills, with their shared
// folders and whether they may run the programs.
#pragma once

#include <QDialog>

class Possz : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Possz(QWidget *parent = nullptr);
};
