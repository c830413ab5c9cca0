// The goods lookup of the till ("商品信息查询"): the station's goods by code, barcode, mnemonic,
// price range and category. It only shows; nothing goes back into the bill.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QTableView;

namespace db {
class RecordsetModel;
}

namespace till {

class Spcx : public QDialog {
    Q_OBJECT
public:
    explicit Spcx(QWidget *parent = nullptr);
    ~Spcx() override;

    // F2 new criteria, F3 search, F4 back to the results.
    void newCriteria();
    void search();
    void backToResults();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    db::Database station_;
    db::Recordset goods_;
    db::RecordsetModel *datSpxx_;
    QLineEdit *txtBm_;
    QLineEdit *txtDj_;
    QLineEdit *txtDj2_;
    QComboBox *cboPzlb_;
    QTableView *grdSpxx_;
};

} // namespace till
