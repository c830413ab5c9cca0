// 系统参数管理: edits the values of the shop's system parameters, keeping the ones the program
// holds in AppInfo up to date.
#pragma once

#include <QDialog>

#include "management/forms/FormContext.h"
#include "platform/db/Value.h"

namespace forms {
class DataGrid;
class RecordEditor;
}
class QLineEdit;

class Xtcsb : public QDialog, public forms::ContextForm {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Xtcsb(QWidget *parent = nullptr);

    // A saved business date shows in the context's status panels, when it has them.
    void setFormContext(const forms::FormContext &context) override { context_ = context; }

private:
    // The code of the parameter on which the list stands, trimmed and in capitals.
    QString code() const;
    // The typed text as the parameter's code stores it.
    db::Value storedValue() const;
    // Takes a stored value of a parameter the program keeps into AppInfo (and the status bar).
    void keep();

    forms::DataGrid *datXtcsb_;
    forms::RecordEditor *editor_;
    QLineEdit *txt_xmmc_;
    QLineEdit *txt_csnr_;
    forms::FormContext context_;
};
