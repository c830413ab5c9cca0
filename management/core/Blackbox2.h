// The operation log list: the rows of 操作日志 that match Blackbox's criteria, the whole text of
// the current row, and the purge of old rows.
#pragma once

#include "management/core/Blackbox.h"

#include <QDialog>

namespace forms {
class DataGrid;
}
class QPlainTextEdit;
class QPushButton;

class Blackbox2 : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and lists the matching rows; a database failure is thrown to the
    // criteria window.
    explicit Blackbox2(const LogCriteria &criteria, QWidget *parent = nullptr);

private:
    void showCurrentText();
    void purge();

    forms::DataGrid *datMess_;
    QPlainTextEdit *txtMess_;
    QPushButton *cmdDel_;
    QPushButton *cmdEXit_;
};
