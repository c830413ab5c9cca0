// 分级折扣管理: each operator's discount tiers (from which bill amount how much discount), added from
// three boxes under the list and voided at once; a tier is never changed in place.
#pragma once

#include <QDialog>

namespace db {
class Error;
}
namespace forms {
class DataGrid;
}
class QLineEdit;
class QPushButton;

class Fjzkgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Fjzkgl(QWidget *parent = nullptr);

private:
    // Shows the tiers of the operator the list stands on.
    void showTiers();
    void addTier();
    void voidTier();
    // A check's message, the focus on its box.
    void refuse(const QString &message, QLineEdit *box);
    void showError(const db::Error &error);

    forms::DataGrid *datUser_;
    forms::DataGrid *datZk_;
    QLineEdit *txtTjbm_, *txtTjpm_, *txtTjyj_;
    QPushButton *cmdAdd_, *cmdVoid_;
};
