// 电子计价称: whether the till reads a price scale and on which serial port, written into the
// station's 电子计价称 row.
#pragma once

#include <QDialog>

class QCheckBox;

namespace setvane {

class SerialPanel;

class Dzjjc : public QDialog {
    Q_OBJECT
public:
    explicit Dzjjc(QWidget *parent = nullptr);

private:
    void save();

    QCheckBox *chkDzc_;
    SerialPanel *panel_;
};

} // namespace setvane
