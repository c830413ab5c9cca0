/*
 * Wraps a dynaset, its database and a RecordsetModel shown in a grid, and keeps the two current
 * rows together. Selecting a grid row moves the dynaset and emits currentRowChanged. A move of the
 * dynaset selects the matching grid row. allowEditing() puts an EditingModel over the same model:
 * it adds a new-row line and writes cell edits through RecordEdit, cutting text to its column
 * width.
 */
#include "management/forms/DataGrid.h"

#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "management/records/MainDatabase.h"
#include "platform/db/RecordEdit.h"
#include "platform/db/RecordsetModel.h"
#include "shared/TextWidth.h"

#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>

namespace forms {
namespace {

// Shows a column's stored values in its format; the model keeps giving the values as they are.
class FormatDelegate : public QStyledItemDelegate {
public:
    FormatDelegate(ColumnFormat format, QObject *parent) : QStyledItemDelegate(parent), format_(format) {}

    // The text of a value as the column shows it.
    QString displayText(const QVariant &value, const QLocale &) const override { return formatValue(value, format_); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The text is built from the EditRole value, so the format works on the raw stored value,
        // not on text that has already been formatted.
        option->text = displayText(index.data(Qt::EditRole), QLocale());
    }

private:
    ColumnFormat format_;
};

} // namespace

// The grid's rows with a new-row line below them, editable cell by cell. Rows stand where the
// dynaset's model has them, so the grid's row numbers stay the dynaset's positions.
class DataGrid::EditingModel : public QAbstractTableModel {
public:
    EditingModel(DataGrid *grid) : QAbstractTableModel(grid), grid_(grid), source_(grid->model_)
    {
        // Each reset, insert and remove of the source is passed on in the same order, so the extra
        // line keeps its place after the last row.
        connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(source_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            // Indexes from the source model are rebuilt as indexes of this model before being
            // passed on.
            emit dataChanged(index(from.row(), from.column()), index(to.row(), to.column()));
        });
        connect(source_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // With no columns there are no rows, not even the new-row line. With 5 rows, the grid
        // shows 6.
        return parent.isValid() || source_->columnCount() == 0 ? 0 : source_->rowCount() + 1;
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : source_->columnCount(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The new-row line shows no values.
        if (!index.isValid() || index.row() >= source_->rowCount())
            return QVariant();
        return source_->data(source_->index(index.row(), index.column()), role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole && section == source_->rowCount())
            return QStringLiteral("*");
        return source_->headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        db::Recordset &rs = grid_->rs_;
        const int row = index.row();
        // A row number equal to the source's row count is the new-row line, so the edit adds a
        // row.
        const bool adding = row >= source_->rowCount();
        if (!adding && value == data(index, Qt::EditRole))
            return false; // nothing changed: nothing written
        try {
            // fields_ maps grid columns to field names when setColumns was called; otherwise the
            // recordset's own field names are used.
            const QString field = index.column() < grid_->fields_.size() ? grid_->fields_[index.column()]
                                                                         : rs.fieldName(index.column());
            const db::ColumnInfo info = rs.fieldInfo(rs.fieldIndex(field));
            db::Value stored = db::Value::fromVariant(value);
            // Text is cut to the column's declared width before it is written.
            if (info.type == db::ColumnType::Text && info.width > 0)
                stored = helpers::CutToWidth(stored.toString(), info.width);
            // Grid row numbers are dynaset positions, so an existing row is reached by position
            // before it is edited.
            if (!adding)
                rs.setAbsolutePosition(row);
            db::RecordEdit change(rs, adding ? db::RecordEdit::AddNew : db::RecordEdit::Edit);
            rs.setValue(field, stored);
            change.update();
            // After an add, the dynaset is put on its last row.
            if (adding)
                rs.moveLast();
        } catch (const db::Error &e) {
            // A failed write is shown in the grid's window, and false is returned for the edit.
            showError(grid_->grid_->window(), e);
            return false;
        }
        return true;
    }

private:
    DataGrid *grid_;
    db::RecordsetModel *source_;
};

DataGrid::DataGrid(const QString &control, const QString &grid, QWidget *form)
    : QObject(form)
{
    model_ = named<db::RecordsetModel>(control, this);
    grid_ = readOnlyGrid(grid, model_, form);
    // The selection is followed again in allowEditing(), because a new model gives the grid a new
    // selection model.
    followSelection();
    // A move of the dynaset by code (a find, an added row, a delete) shows in the grid as well.
    connect(model_, &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // The grid is only re-selected when it stands elsewhere, so a selection made in the grid
        // does not loop back into itself.
        if (grid_->selectionModel()->currentIndex().row() != row)
            select(row);
    });
}

DataGrid::~DataGrid()
{
    // The model is detached before the recordset closes, so it holds no pointer to a closed
    // recordset.
    model_->setRecordset(nullptr);
    rs_.close();
    db_.close();
}

void DataGrid::followSelection()
{
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid() || current.row() >= model_->rowCount())
            return; // the new-row line is no row of the dynaset
        model_->setCurrentRow(current.row());
        emit currentRowChanged();
    });
}

void DataGrid::setColumns(const QStringList &fields, const QStringList &captions)
{
    fields_ = fields;
    model_->setColumns(fields, captions);
}

void DataGrid::setDatabase(db::Database db)
{
    model_->setRecordset(nullptr);
    rs_.close();
    db_ = std::move(db);
}

void DataGrid::allowEditing()
{
    QItemSelectionModel *old = grid_->selectionModel();
    grid_->setModel(new EditingModel(this));
    // QAbstractItemView::setModel does not delete the previous selection model, so it is deleted
    // here; the new one is then connected.
    delete old;
    followSelection();
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
}

void DataGrid::setColumnFormat(int column, ColumnFormat format)
{
    grid_->setItemDelegateForColumn(column, new FormatDelegate(format, grid_));
}

void DataGrid::open(const QString &source, const db::Params &params)
{
    // The main database is opened only when no database has been set or opened before.
    if (!db_.isOpen())
        db_ = openMis();
    rs_ = db_.openRecordset(source, params);
    model_->setRecordset(&rs_);
    select(0);
}

void DataGrid::open(db::Recordset rows)
{
    // The model lets go of the old recordset before it is replaced by the move.
    model_->setRecordset(nullptr);
    rs_ = std::move(rows);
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
    // For example, standing on row 7 when the refresh leaves 5 rows selects row 4. With no current
    // row, row 0 is selected.
    select(row < 0 ? 0 : std::min(row, model_->rowCount() - 1));
}

void DataGrid::returnTo(const std::optional<db::Recordset::Bookmark> &row)
{
    if (!row)
        return;
    try {
        rs_.setBookmark(*row);
    } catch (const db::Error &) {
        // The row is gone: the dynaset stays where it is.
    }
}

void DataGrid::removeCurrentRow()
{
    rs_.remove();
    rs_.moveNext();
    // After the last of 3 rows is deleted, moveNext reaches eof and the dynaset steps back to the
    // new last row. After the only row is deleted, it stays at eof.
    if (rs_.eof() && rs_.recordCount() > 0)
        rs_.moveLast();
}

bool DataGrid::hasCurrentRow() const { return rs_.isOpen() && !rs_.bof() && !rs_.eof(); }

bool DataGrid::isEmpty() const { return !rs_.isOpen() || rs_.recordCount() == 0; }

void DataGrid::select(int row)
{
    // Row numbers out of range, including the -1 of an empty list, select nothing.
    if (row >= 0 && row < model_->rowCount())
        grid_->selectRow(row);
}

} // namespace forms
