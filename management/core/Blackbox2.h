// The operation log list: the rows of 操作日志 that match Blackbox's criteria, the whole text of
// the current row, and the purge of old rows.
#pragma once

#include "management/core/Blackbox.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class RecordsetModel;
}

class Blackbox2 : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and lists the matching rows; a database failure is thrown to the
    // criteria window.
    explicit Blackbox2(const LogCriteria &criteria, QWidget *parent = nullptr);
    ~Blackbox2() override;

private:
    void showCurrentText();
    void purge();

    db::Database db_;
    db::Recordset rs_;
    db::RecordsetModel *datMess_;
    QPlainTextEdit *txtMess_;
    QTableView *grdMess_;
    QPushButton *cmdDel_;
    QPushButton *cmdEXit_;
};
