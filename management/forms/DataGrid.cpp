#include "management/forms/DataGrid.h"

#include "management/forms/FormSupport.h"
#include "management/core/MainDatabase.h"
#include "platform/db/RecordsetModel.h"

#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

namespace forms {
namespace {

// Shows a column's stored values in its format; the model keeps giving the values as they are.
class FormatDelegate : public QStyledItemDelegate {
public:
    FormatDelegate(ColumnFormat format, QObject *parent) : QStyledItemDelegate(parent), format_(format) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = formatValue(index.data(Qt::EditRole), format_);
    }

private:
    ColumnFormat format_;
};

} // namespace

QString formatValue(const QVariant &value, ColumnFormat format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (format) {
    case ColumnFormat::Text:
        return value.toString();
    case ColumnFormat::YesNo:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnFormat::Fixed2:
        return QString::number(value.toDouble(), 'f', 2);
    case ColumnFormat::Standard: {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c.toString(value.toDouble(), 'f', 2);
    }
    case ColumnFormat::Whole:
        return QString::number(std::llround(value.toDouble()));
    }
    return value.toString();
}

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
    // A move of the dynaset by code (a find, an added row, a delete) shows in the grid as well.
    connect(model_, &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        if (grid_->selectionModel()->currentIndex().row() != row)
            select(row);
    });
}

DataGrid::~DataGrid()
{
    model_->setRecordset(nullptr);
    rs_.close();
    db_.close();
}

void DataGrid::setColumns(const QStringList &fields, const QStringList &captions) { model_->setColumns(fields, captions); }

void DataGrid::setColumnFormat(int column, ColumnFormat format)
{
    grid_->setItemDelegateForColumn(column, new FormatDelegate(format, grid_));
}

void DataGrid::open(const QString &source, const db::Params &params)
{
    if (!db_.isOpen())
        db_ = openMis();
    rs_ = db_.openRecordset(source, params);
    model_->setRecordset(&rs_);
    select(0);
}

void DataGrid::close()
{
    model_->setRecordset(nullptr);
    rs_.close();
}

void DataGrid::refresh()
{
    const int row = model_->currentRow();
    model_->refresh();
    select(row < 0 ? 0 : std::min(row, model_->rowCount() - 1));
}

bool DataGrid::hasCurrentRow() const { return rs_.isOpen() && !rs_.bof() && !rs_.eof(); }

bool DataGrid::isEmpty() const { return !rs_.isOpen() || rs_.recordCount() == 0; }

void DataGrid::select(int row)
{
    if (row >= 0 && row < model_->rowCount())
        grid_->selectRow(row);
}

} // namespace forms
