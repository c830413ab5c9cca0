// The shift statistics window ("统计报表"): at the hand-over of a shift the cashier computes the
// takings of the business date, of one operator or of all, and prints the hand-over slips on the
// receipt printer.
#pragma once

#include "platform/db/Database.h"

#include "cashier/TillWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace till {

class Rctj : public TillWindow {
    Q_OBJECT
public:
    explicit Rctj(QWidget *parent = nullptr);

private:
    void openDatabase();
    void run();
    void print(int slip);
    void printSwitch(bool on);
    void progress(int percent, int box);

    db::Database mis_; // the server's Mis, or the station's while the server cannot be reached
    QLineEdit *txtUser_;
    QLabel *lblDate_;
    QCheckBox *chkPrint_;
    QList<QCheckBox *> chkPos_;
    QProgressBar *Bar_;
    QList<QPushButton *> cmdOK_;
    QGroupBox *fraBb_;
    QList<QPushButton *> cmdJb_;
};

} // namespace till
