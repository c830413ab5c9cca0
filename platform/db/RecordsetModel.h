// The model of a data grid bound to a recordset: it shows the recordset's rows and shares its
// current row, so a form's record set and its grid never disagree.
#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>

namespace db {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Shows the given recordset (which must outlive the model or be replaced first); nullptr
    // shows nothing. Call refresh() after the recordset was requeried or rows were added or removed.
    void setRecordset(Recordset *recordset);
    Recordset *recordset() const { return rs_; }
    void refresh();

    // Columns to show, in order, with their header captions; empty: every field by its name.
    void setColumns(const QStringList &fields, const QStringList &captions = {});

    // The recordset's current row as a model row (-1 at BOF/EOF); setting it moves the recordset.
    int currentRow() const;
    void setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    Recordset *rs_ = nullptr;
    QStringList fields_;
    QStringList captions_;
};

} // namespace db
