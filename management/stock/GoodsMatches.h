// The list of several goods that one barcode or mnemonic found (fraTm): the clerk picks the one
// meant, or closes the list.
#pragma once

#include "platform/db/Value.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QPushButton;

namespace forms {
class DataGrid;
}

namespace stock {

class GoodsMatches : public QFrame {
    Q_OBJECT
public:
    // The grid grdTm shows `fields` under `captions`; the buttons are cmdTm(0) 确定 and cmdTm(1) 关闭.
    GoodsMatches(const QStringList &fields, const QStringList &captions, QWidget *form);

    forms::DataGrid *list() const { return list_; }
    // Reads the goods of the query into the list, shows the frame and puts the focus on its grid.
    // A database failure (db::Error) goes to the caller and leaves the frame as it was.
    void showRows(const QString &sql, const db::Params &params);
    // Hides the frame and drops its rows.
    void dismiss();

signals:
    // 确定, Enter or a double-click on a row: the goods' code.
    void picked(const QString &code);
    // 关闭.
    void closed();

private:
    void pick();

    forms::DataGrid *list_;
};

} // namespace stock
