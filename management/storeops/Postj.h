// 每日销售记帐: the daily posting of the business date, with its check list and progress bar.
#pragma once

#include "management/forms/FormContext.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace db {
class Error;
}

class Postj : public QDialog, public forms::ContextForm {
    Q_OBJECT
public:
    explicit Postj(QWidget *parent = nullptr);

    // The new business date shows in the context's status panels, when it has them.
    void setFormContext(const forms::FormContext &context) override { context_ = context; }

    // Esc and 退出 close the window, but not while the posting runs.
    void reject() override;

private:
    void post();
    // The guard's message: a till that has not ended the day.
    void tellOpenTill(const QString &code, const QString &info);
    void tellFailure(const db::Error &error);
    void tick(int box);
    void progress(int percent);

    QLabel *lblUser_;
    QLabel *lblDate_;
    QLabel *lblJz_;
    QMap<int, QCheckBox *> chkPos_;
    QProgressBar *bar_;
    QPushButton *cmdOk_;
    QPushButton *cmdCancel_;
    forms::FormContext context_;
    bool running_ = false;
};
