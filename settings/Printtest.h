// 打印机设置: the till's receipt printer (parallel or serial, paper width, copies of each receipt),
// written into the station's 打印机设置 row, and a test receipt printed with the choices on screen.
#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace setvane {

class SerialPanel;

class Printtest : public QDialog {
    Q_OBJECT
public:
    explicit Printtest(QWidget *parent = nullptr);

private:
    bool serialChosen() const;
    int paper() const;
    void save();
    void printTest();

    QRadioButton *optSerial_;
    QRadioButton *optPaper75_;
    QComboBox *cboPrn_;
    SerialPanel *panel_;
};

} // namespace setvane
