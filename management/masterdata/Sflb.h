// 收发类别管理: the kinds of stock movement, shown and added one direction at a time (S receiving,
// F issuing, B transfer between warehouses).
#pragma once

#include <QDialog>

namespace forms {
class DataGrid;
class RecordEditor;
}
class QComboBox;

class Sflb : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Sflb(QWidget *parent = nullptr);

private:
    // The direction the selector shows: "S", "F" or "B".
    QString direction() const;
    // Reads the list of the direction on show.
    void readList();

    QComboBox *cboSf_;
    forms::DataGrid *datSflb_;
    forms::RecordEditor *editor_;
};
