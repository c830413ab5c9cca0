// The till's About box: the program, its version and the shop that may use it.
#pragma once

#include <QDialog>

namespace till {

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);
};

} // namespace till
