// 操作日志管理: the criteria of the operation log viewer (date range, operator, site); opens the
// list window Blackbox2 on them.
#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

// What Blackbox2 lists: the four criteria boxes as typed.
struct LogCriteria {
    QString date1;
    QString date2;
    QString user;
    QString posId;
};

class Blackbox : public QDialog {
    Q_OBJECT
public:
    explicit Blackbox(QWidget *parent = nullptr);

    LogCriteria criteria() const;

private:
    void query();
    // Checks one date box; on failure tells the user and puts the focus into it.
    bool checkDate(QLineEdit *box, const QString &emptyMessage, const QString &wrongMessage);

    QLineEdit *txtDate1_;
    QLineEdit *txtDate2_;
    QLineEdit *txtUser_;
    QLineEdit *txtPos_ID_;
    QPushButton *cmdOk_;
    QPushButton *cmdExit_;
    QFrame *A_;
    QFrame *B_;
};
