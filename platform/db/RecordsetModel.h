// The model of a data grid bound to a recordset: it shows the recordset's rows and shares its
// current row, so a form's record set and its grid never disagree.
#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace db {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);
    ~RecordsetModel() override;

    // Shows the given recordset (which must outlive the model or be replaced first); nullptr
    // shows nothing. Moves, edits, rows added and deleted and requery() through the recordset reach
    // the model by themselves; call refresh() after a new recordset was assigned to the same
    // Recordset object (rs = db.openRecordset(...)).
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
    class Listener;
    void attach();
    void detach();
    void resolveColumns();
    bool live() const;

    Recordset *rs_ = nullptr;
    QStringList fields_;
    QStringList captions_;
    std::vector<int> columns_; // field index of each model column (-1: no such field)
    std::unique_ptr<Listener> listener_;
    std::weak_ptr<RecordsetState> listened_;
};

} // namespace db
