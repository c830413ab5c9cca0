// 技术支持: the version, the fixed text and the shop's support contact.
#pragma once

#include <QDialog>

class Jszc : public QDialog {
    Q_OBJECT
public:
    explicit Jszc(QWidget *parent = nullptr);
};
