// 系统参数管理: edits the values of the shop's system parameters, keeping the ones the program
// holds in AppInfo up to date.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class RecordsetModel;
}

class Xtcsb : public QDialog {
    Q_OBJECT
public:
    explicit Xtcsb(QWidget *parent = nullptr);
    ~Xtcsb() override;

signals:
    // XTDATE was saved: the main window shows the new business date in its status panel 2.
    void businessDateChanged(const QString &date);

private:
    void modify();
    void save();
    void cancel();
    void browse();
    // Writes the typed value into the current row as its code demands; false when it is refused.
    bool storeValue(const QString &typed);

    db::Database db_;
    db::Recordset rs_;
    db::RecordsetModel *datXtcsb_;
    QTableView *grdXtcs_;
    QFrame *fraXtcs_;
    QLineEdit *txt_xmmc_;
    QLineEdit *txt_csnr_;
    QPushButton *cmdModify_;
    QPushButton *cmdSave_;
    QPushButton *cmdCancel_;
    QPushButton *cmdEXit_;
};
