// 生成条码称信息 (the criteria): which goods the scale table form offers — weighed goods only, one
// category, a code range and one supplier, each optional.
#pragma once

#include <QDialog>

namespace forms {
class PickList;
}
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct ScaleCriteria;

class Sctmcxx : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Sctmcxx(QWidget *parent = nullptr);

    ScaleCriteria criteria() const;

private:
    void openScaleTable();
    void supplierPicked();
    void supplierDropped();
    // Hides the pop-up, reads the whole list again and focuses 确定.
    void closeSuppliers();

    QCheckBox *chkCz_;
    QComboBox *cboPzlb_;
    QLineEdit *txtBmBegin_, *txtBmEnd_, *txtGys_;
    QPushButton *cmdOk_;
    forms::PickList *fraGys_;
    QString supplier_; // the code of the supplier the box shows
};
