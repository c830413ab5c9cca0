// A pop-up pick list inside a form: a search box, the buttons 查询, 关闭 and 确定, and a grid of
// code and name over a table, narrowed by a part of the name. Its list is the form's own
// DataGrid, so the form can stand it on a row as well.
#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace forms {

class DataGrid;

class PickList : public QFrame {
    Q_OBJECT
public:
    struct Names {
        QString frame;   // "fraGhdw"
        QString label;   // the search box's label, "供货单位(&G)"
        QString search;  // "txtQ_Ghdw"
        QString buttons; // <buttons>(0) 查询, (1) 关闭, (2) 确定 unless given below
        QString data;    // "datGhdw"
        QString grid;    // "grdGhdw"
        // Captions and indexes of the three buttons in the button array, and the title of the
        // search's error box, where a form names them otherwise.
        QString findCaption = QStringLiteral("查询(&F)");
        QString closeCaption = QStringLiteral("关闭(&C)");
        QString okCaption = QStringLiteral("确定(&O)");
        int findIndex = 0, closeIndex = 1, okIndex = 2;
        QString errorTitle = QStringLiteral("商品浏览查询");
    };
    // `select` names the columns and the table ("select 编码,供应商名称 from 供应商信息"); the
    // search narrows by `searchColumn`; the rows come in the order of 编码.
    PickList(const Names &names, const QString &select, const QString &searchColumn, const QStringList &captions,
             QWidget *form);

    DataGrid *list() const { return list_; }
    QLineEdit *searchBox() const { return search_; }

    // Reads the list, narrowed to the rows whose search column contains the text (literally: a
    // wildcard typed is a character like any other) when it is not empty. 确定 is enabled only when
    // rows were found. A failure is told with the search's error message and leaves the list
    // empty; it returns false.
    bool load(const QString &search = {});
    // Drops the list until it is loaded again.
    void release();
    // Empties the search box, shows the pop-up and puts the focus on its grid.
    void popUp();

signals:
    // 确定, a double-click or Enter on a row of the grid.
    void picked();
    // 关闭.
    void closed();
    // 查询 read the list again (after its focus went to the grid).
    void searched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick();

    QString select_;
    QString searchColumn_;
    QString errorTitle_;
    QLineEdit *search_;
    QPushButton *cmdFind_;
    QPushButton *cmdClose_;
    QPushButton *cmdOk_;
    DataGrid *list_;
};

} // namespace forms
