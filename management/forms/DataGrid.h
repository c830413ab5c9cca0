// A form's data control and its grid: the form's own connection to the main database (or to
// another file of the shop), a dynaset on it, and a grid whose selected row is the dynaset's current
// row, whichever of the two moves. The grid only shows rows unless the form allows editing in it.
#pragma once

#include "management/forms/values/ValueTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QObject>

#include <optional>

class QTableView;
class QWidget;

namespace db {
class RecordsetModel;
}

namespace forms {

class DataGrid : public QObject {
    Q_OBJECT
public:
    // `control` names the data control (the model), `grid` the grid; both belong to `form`.
    DataGrid(const QString &control, const QString &grid, QWidget *form);
    ~DataGrid() override;

    void setColumns(const QStringList &fields, const QStringList &captions);
    // Works on this connection instead of the main database (the mnemonic dictionary in His, the
    // scale goods in 条码称); call before open().
    void setDatabase(db::Database db);
    // Lets the operator change values in the grid's cells and add a row in the new-row line below
    // the last row; each value is written through the dynaset at once, a text cut to its column's
    // width. A refused write is told in the form's error box and leaves the row as it was.
    void allowEditing();
    // How the grid's column (counted from 0) shows its values; Text unless set.
    void setColumnFormat(int column, ColumnFormat format);
    // Opens the main database (once; a second call reuses the connection) and the dynaset on a
    // table or a SELECT; the first row becomes current. A database failure (db::Error) goes to the
    // caller.
    void open(const QString &source, const db::Params &params = {});
    // Shows rows already opened on the grid's connection (a snapshot read inside a transaction of
    // the form's); the first row becomes current.
    void open(db::Recordset rows);
    // Drops the dynaset (the grid shows nothing) until it is opened again.
    void close();
    // Shows the dynaset again after rows were written or it was requeried; keeps the current row
    // where there still is one.
    void refresh();

    // Stands the dynaset on the row again when there is one and it is still there (another PC may
    // have deleted it; the dynaset then stays where it is).
    void returnTo(const std::optional<db::Recordset::Bookmark> &row);
    // Deletes the current row and moves to the next one, or to the last when that passes the end;
    // a failure (db::Error) goes to the caller.
    void removeCurrentRow();

    db::Database &database() { return db_; }
    db::Recordset &recordset() { return rs_; }
    // Whether the dynaset stands on a row.
    bool hasCurrentRow() const;
    bool isEmpty() const;
    QTableView *grid() const { return grid_; }
    db::RecordsetModel *model() const { return model_; }

signals:
    // The grid's selected row changed, by the operator or by a move of the dynaset; the dynaset
    // stands on it.
    void currentRowChanged();

private:
    class EditingModel;
    void select(int row);
    void followSelection();

    QStringList fields_;
    db::Database db_;
    db::Recordset rs_;
    db::RecordsetModel *model_;
    QTableView *grid_;
};


} // namespace forms
