// 接收上报盘: a branch's report disk read into the head office, replacing that shop-day.
#pragma once

#include <QDialog>

namespace storeops {
class DiskFolder;
}

class Load : public QDialog {
    Q_OBJECT
public:
    explicit Load(QWidget *parent = nullptr);

private:
    void read();

    storeops::DiskFolder *disk_;
};
