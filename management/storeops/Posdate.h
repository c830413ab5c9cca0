// 收银日期管理: the business date of each till, which its day end moves on and the daily posting
// waits for.
#pragma once

#include <QDialog>

class Posdate : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Posdate(QWidget *parent = nullptr);
};
