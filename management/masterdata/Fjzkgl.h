// 分级折扣管理: each operator's discount tiers (from which bill amount how much discount), added from
// three boxes under the list and voided at once; a tier is never changed in place.
#pragma once

#include <QDialog>

namespace forms {
class DataGrid;
class EntryList;
}

class Fjzkgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Fjzkgl(QWidget *parent = nullptr);

private:
    // Shows the tiers of the operator the list stands on.
    void showTiers();

    forms::DataGrid *datUser_;
    forms::EntryList *tiers_;
};
