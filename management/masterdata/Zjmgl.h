// 助记码管理: the mnemonic dictionary kept in His (a character and its reading in letters), browsed,
// typed in place, searched by character and deleted row by row. The goods forms read their own copy
// in the main database, so changes here do not change the mnemonics they propose.
#pragma once

#include <QDialog>

namespace forms {
class DataGrid;
}
class QPushButton;

class Zjmgl : public QDialog {
    Q_OBJECT
public:
    // Opens His in the data folder; a failure (db::Error) goes to the caller.
    explicit Zjmgl(QWidget *parent = nullptr);

private:
    void findAsked();
    void addRow();
    void voidRow();
    // 助记查询 and 作废 show while the table has rows.
    void showButtons();

    forms::DataGrid *datZjm_;
    QPushButton *cmdFind_, *cmdVoid_;
};
