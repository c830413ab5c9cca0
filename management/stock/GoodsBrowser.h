// The goods browser of the stock forms (fraSpxx): all goods of a kind, narrowed by category and by a
// part of the name, to pick one from.
#pragma once

#include "platform/db/Value.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class Database;
}
namespace forms {
class DataGrid;
}

namespace stock {

class GoodsBrowser : public QFrame {
    Q_OBJECT
public:
    struct Source {
        QString select;      // "select 编码,品名2,... from 商品信息"
        QString allFilter;   // the goods listed until 查询 ("" for every goods)
        QString queryFilter; // the goods 查询 narrows ("商品信息.编码=库存编码")
    };
    // The grid grdSpxx shows `fields` under `captions`; the category box is cboPzlb, the name box
    // txtPm, the buttons cmdQuery(0) 查询, (1) 关闭 and (2) 确定.
    GoodsBrowser(const Source &source, const QStringList &fields, const QStringList &captions, QWidget *form);

    // "所有品种类别", then "<code><separator><name>" of every category by code; the first chosen. A
    // database failure (db::Error) goes to the caller.
    void fillCategories(db::Database &db, const QString &separator);
    // The category box back to its first item and the name box emptied, the list of every goods of
    // the kind read, the frame shown and its grid focused.
    void popUp();
    // Hides the frame and drops its rows.
    void dismiss();
    // 查询: the goods of the chosen category whose name contains the name box's text (literally).
    void query();

    forms::DataGrid *list() const { return list_; }

signals:
    // 确定, Enter or a double-click on a row, when the list has rows: the goods' code.
    void picked(const QString &code);
    // 关闭.
    void closed();

private:
    // Reads the list; a failure is told with the browser's error box and leaves the list empty.
    void load(const QString &filter, const db::Params &params);
    void pick();

    Source source_;
    QComboBox *cboPzlb_;
    QLineEdit *txtPm_;
    QPushButton *cmdOk_;
    forms::DataGrid *list_;
};

} // namespace stock
