// The supplier condition of a criteria form: a read-only box txtGys with the chosen supplier's name
// and its button cmdGys "…", which opens the hidden frame fraGys over the fields: a search box
// txtCx, the suppliers of the main database in grdGys (data control datGys) and the buttons
// cmdCx(0) "查询", cmdCx(1) "确定" and cmdCx(2) "退出". Choosing a row (确定, Enter or a double
// click) takes that supplier; 退出 takes the condition away. Either way the frame closes and the
// focus moves on to the field the form names.
#pragma once

#include <QObject>
#include <QPointer>

class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace forms {
class DataGrid;
}

namespace reports {

class SupplierPicker : public QObject {
    Q_OBJECT
public:
    // Makes the controls on the form; the frame lies hidden at the given place (in twips from the
    // form's top left corner). Opens the supplier list on the main database (db::Error when it
    // cannot).
    SupplierPicker(QWidget *form, int frameLeftTwips, int frameTopTwips);

    QLineEdit *nameBox() const { return txtGys_; }
    QPushButton *openButton() const { return cmdGys_; }
    QFrame *frame() const { return fraGys_; }
    // The field the focus moves to when the frame closes.
    void setNext(QWidget *next) { next_ = next; }
    // "…" puts the focus on the search box instead of the grid.
    void setSearchFirst(bool on) { searchFirst_ = on; }

    // The chosen supplier's code; empty when none is chosen (txtGys is empty).
    QString supplierCode() const;

private:
    void open();
    void search();
    void choose();
    void dismiss();
    void close();
    void showAll();

    QWidget *form_;
    QLineEdit *txtGys_;
    QPushButton *cmdGys_;
    QFrame *fraGys_;
    QLineEdit *txtCx_;
    forms::DataGrid *datGys_;
    QPointer<QWidget> next_;
    bool searchFirst_ = false;
};

} // namespace reports
