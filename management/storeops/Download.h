// 建立上报盘: a closed day of the branch written onto a report disk.
#pragma once

#include <QDialog>

class QLineEdit;

namespace storeops {
class DiskFolder;
}

class Download : public QDialog {
    Q_OBJECT
public:
    explicit Download(QWidget *parent = nullptr);

private:
    void dateLeft();
    void build();

    QLineEdit *txtDate_;
    storeops::DiskFolder *disk_;
};
