// 生成条码称信息 (the scale table): copies the goods chosen on the criteria form, with preset scale
// values, into the scale goods table of 条码称, voids rows of it, and writes it out as 商品库.TXT
// with the columns the operator ticks, numbered in the order they were ticked.
#pragma once

#include "management/masterdata/ScaleFile.h"
#include "platform/db/Value.h"

#include <QDialog>

#include <map>
#include <vector>

namespace forms {
class DataGrid;
}
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The goods the criteria form chooses; empty texts choose any.
struct ScaleCriteria {
    bool weighedOnly = false;
    QString category; // the category code
    QString firstCode, lastCode;
    QString supplier; // the supplier code

    // The WHERE clause ("" when nothing is chosen) and its values.
    QString condition(db::Params &params) const;
};

class Sctmcxx2 : public QDialog {
    Q_OBJECT
public:
    // Opens 条码称 (laying it out when it is missing) and the main database; a failure (db::Error)
    // goes to the caller.
    Sctmcxx2(const ScaleCriteria &criteria, QWidget *parent = nullptr);

private:
    struct ColumnChoice {
        QCheckBox *check;
        QLineEdit *number;
    };

    // The steps of the constructor, in their order: the goods list, the scale table, the presets,
    // the choice of the file's columns, the buttons with their commands (their row),
    // the window's layout, and the two lists opened (a button with nothing to act on hidden).
    QGroupBox *buildGoodsList();
    QGroupBox *buildScaleList();
    QGroupBox *buildPresets();
    QGroupBox *buildColumnChoice();
    QHBoxLayout *buildButtons();
    void layOut(QGroupBox *goodsFrame, QGroupBox *scaleFrame, QGroupBox *presetFrame, QGroupBox *columnFrame,
                QHBoxLayout *buttons);
    void openLists(const ScaleCriteria &criteria);

    void message(const QString &text);
    // The checks of a transfer in their order; false after the message of the first that fails.
    bool presetsGiven(bool withDepartment);
    // Adds the goods the list stands on to the scale table, with the presets (no check, no move).
    void insertCurrentGoods();
    void findAsked();
    void copyOne();
    void copyRange();
    void voidOne();
    void voidAll();
    void writeFile();
    // Shows the scale table again after a write and moves it to its last row.
    void showScaleGoods();
    void columnTicked(scale::Column column, bool ticked);

    forms::DataGrid *datSpxx_;
    forms::DataGrid *datFb_;
    QLineEdit *txtBzq_, *txtCsfs_, *txtSl_, *txtDw_, *txtBm_;
    QRadioButton *optFen_;
    std::map<scale::Column, ColumnChoice> columns_;
    std::vector<scale::Column> ticked_; // the optional columns ticked, numbered 3 on in this order
    QPushButton *cmdCopyOne_, *cmdVoidOne_, *cmdVoidAll_;
};
