#include "management/forms/DataGrid.h"

#include "management/forms/FormSupport.h"
#include "management/core/MainDatabase.h"
#include "platform/db/RecordsetModel.h"

#include <QTableView>

namespace forms {

DataGrid::DataGrid(const QString &control, const QString &grid, QWidget *form)
    : QObject(form)
{
    model_ = named<db::RecordsetModel>(control, this);
    grid_ = readOnlyGrid(grid, model_, form);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid())
            return;
        model_->setCurrentRow(current.row());
        emit currentRowChanged();
    });
}

DataGrid::~DataGrid()
{
    model_->setRecordset(nullptr);
    rs_.close();
    db_.close();
}

void DataGrid::setColumns(const QStringList &fields, const QStringList &captions) { model_->setColumns(fields, captions); }

void DataGrid::open(const QString &source, const db::Params &params)
{
    db_ = openMis();
    rs_ = db_.openRecordset(source, params);
    model_->setRecordset(&rs_);
    select(0);
}

void DataGrid::refresh()
{
    const int row = model_->currentRow();
    model_->refresh();
    select(row < 0 ? 0 : std::min(row, model_->rowCount() - 1));
}

bool DataGrid::hasCurrentRow() const { return rs_.isOpen() && !rs_.bof() && !rs_.eof(); }

void DataGrid::select(int row)
{
    if (row >= 0 && row < model_->rowCount())
        grid_->selectRow(row);
}

} // namespace forms
