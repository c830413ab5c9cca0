// The splash window of the till's start-up: the program, its version and the shop, for two seconds.
#pragma once

#include <QDialog>

namespace till {

class Splash : public QDialog {
    Q_OBJECT
public:
    explicit Splash(QWidget *parent = nullptr);
};

} // namespace till
