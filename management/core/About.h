// 关于【Lumora管理系统】: the program's name, version and the shop it is licensed to.
#pragma once

#include <QDialog>

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);
};
