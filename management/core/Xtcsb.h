// 系统参数管理: edits the values of the shop's system parameters, keeping the ones the program
// holds in AppInfo up to date.
#pragma once

#include <QDialog>

namespace forms {
class DataGrid;
}
class QFrame;
class QLineEdit;
class QPushButton;

class Xtcsb : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Xtcsb(QWidget *parent = nullptr);

private:
    void modify();
    void save();
    void cancel();
    void browse();
    // Writes the typed value into the current row as its code demands; false when it is refused.
    bool storeValue(const QString &typed);

    forms::DataGrid *datXtcsb_;
    QFrame *fraXtcs_;
    QLineEdit *txt_xmmc_;
    QLineEdit *txt_csnr_;
    QPushButton *cmdModify_;
    QPushButton *cmdSave_;
    QPushButton *cmdCancel_;
    QPushButton *cmdEXit_;
};
