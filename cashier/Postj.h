// The day closing window ("我要下班"): the till sends the server what is left of its day (bills,
// log, card points), clears its old bills, moves on to the next business date, and backs up and
// compacts its files; offline only the backup and compaction run.
#pragma once

#include "cashier/TillWindow.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace till {

class Postj : public TillWindow {
    Q_OBJECT
public:
    explicit Postj(QWidget *parent = nullptr);

    // Called after each step box is ticked, with its index; a test stops the closing there.
    std::function<void(int box)> hook;

    // "退出(&X)" and Esc close the window, but not while the closing runs.
    void reject() override;

private:
    void closeDay();
    void tick(int box, int percent = -1);

    QLabel *Pos_ID_;
    QLabel *lblDate_;
    QLineEdit *txtUser_;
    QList<QPushButton *> cmdOk_;
    QProgressBar *Bar_;
    QList<QCheckBox *> chkPos_;
};

} // namespace till
