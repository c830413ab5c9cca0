// 结算方式管理: the payment methods a till offers, each counted under one of the six income kinds.
// The boxes stay on show above the list and show the current row while browsing.
#pragma once

#include <QDialog>

class Jsfs : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Jsfs(QWidget *parent = nullptr);
};
