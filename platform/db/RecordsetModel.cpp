/*
 * Adapts a Recordset to a Qt table model, so a grid shows its rows and follows its current row.
 * The model puts a Listener into the recordset state's listener list and keeps a weak pointer to
 * that state. The recordset then reports resets, appends, removals, changed rows and moves through
 * the listener, which turns them into the model's begin/end and change signals. Every query first
 * checks live(), and cells are read straight from the state by row, so painting a grid never moves
 * the current row.
 */
#include "platform/db/RecordsetModel.h"

#include "platform/db/Recordset_p.h"

namespace db {

// Turns the recordset's notifications into the model's signals.
class RecordsetModel::Listener : public RecordsetListener {
public:
    explicit Listener(RecordsetModel &m) : m_(m) {}
    void aboutToReset() override { m_.beginResetModel(); }
    void didReset() override { m_.endResetModel(); }
    // Rows arrive one at a time at the end of the set, so each append announces a single row under
    // an invisible root.
    void aboutToAppend(int row) override { m_.beginInsertRows({}, row, row); }
    void didAppend() override { m_.endInsertRows(); }
    void aboutToRemove(int row) override { m_.beginRemoveRows({}, row, row); }
    void didRemove() override { m_.endRemoveRows(); }
    void rowChanged(int row) override
    {
        // With no columns, columnCount() - 1 would be -1 and make an invalid index, so nothing is
        // emitted.
        if (m_.columnCount() > 0)
            emit m_.dataChanged(m_.index(row, 0), m_.index(row, m_.columnCount() - 1));
    }
    void currentChanged(int row) override { emit m_.currentRowChanged(row); }

private:
    RecordsetModel &m_;
};

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent), listener_(std::make_unique<Listener>(*this)) {}

RecordsetModel::~RecordsetModel()
{
    detach();
}

void RecordsetModel::detach()
{
    // The lock fails when the state is already gone, and then there is no list left to clean.
    if (auto s = listened_.lock()) {
        auto &ls = s->listeners;
        ls.erase(std::remove(ls.begin(), ls.end(), listener_.get()), ls.end());
    }
    listened_.reset();
}

void RecordsetModel::attach()
{
    // Detaching first keeps the listener in one list at most, and takes it out of any state the
    // recordset held before.
    detach();
    // A closed recordset has no state to listen to: listened_ stays empty and live() is false.
    if (rs_ && rs_->isOpen()) {
        rs_->state()->listeners.push_back(listener_.get());
        listened_ = rs_->state();
    }
}

void RecordsetModel::setRecordset(Recordset *recordset)
{
    beginResetModel();
    rs_ = recordset;
    attach();
    resolveColumns();
    endResetModel();
    // A new recordset arrives with its first row current, or -1 when it has none, and views hear
    // of it here.
    emit currentRowChanged(currentRow());
}

// Re-attaches to whatever state the Recordset object holds now, for example after it was assigned
// a freshly opened recordset.
void RecordsetModel::refresh()
{
    beginResetModel();
    attach();
    resolveColumns();
    endResetModel();
    emit currentRowChanged(currentRow());
}

void RecordsetModel::setColumns(const QStringList &fields, const QStringList &captions)
{
    beginResetModel();
    fields_ = fields;
    captions_ = captions;
    resolveColumns();
    endResetModel();
}

void RecordsetModel::resolveColumns()
{
    columns_.clear();
    if (!rs_ || !rs_->isOpen())
        return;
    if (fields_.isEmpty()) {
        for (int i = 0; i < rs_->fieldCount(); ++i)
            columns_.push_back(i);
    } else {
        // An unknown name keeps -1 from fieldIndex(), so its column still exists and shows empty
        // cells.
        for (const QString &f : fields_)
            columns_.push_back(rs_->fieldIndex(f));
    }
}

bool RecordsetModel::live() const
{
    // Comparing the states catches a Recordset that was given a new state without refresh(). Until
    // then the model shows no rows or columns rather than reading a state it does not listen to.
    return rs_ && rs_->isOpen() && listened_.lock() == rs_->state();
}

int RecordsetModel::currentRow() const
{
    return live() ? rs_->absolutePosition() : -1;
}

void RecordsetModel::setCurrentRow(int row)
{
    if (!live() || row == currentRow() || row < 0 || row >= rowCount())
        return;
    rs_->setAbsolutePosition(row); // the recordset tells the model, which emits currentRowChanged
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !live() ? 0 : rs_->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !live() ? 0 : int(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    // A view asks a cell for many roles and the model answers three: the others are told apart
    // before the recordset is looked at.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return QVariant();
    // Row and column are checked against the live counts, since a view may ask with an index from
    // before a change.
    if (!index.isValid() || !live() || index.row() >= rs_->recordCount() || index.column() >= int(columns_.size()))
        return QVariant();
    const int field = columns_[size_t(index.column())];
    if (field < 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        const ColumnType t = rs_->fieldInfo(field).type;
        // A Text, Memo or DateTime field aligns left. A number such as Currency aligns right, and
        // both are centred vertically.
        const bool text = t == ColumnType::Text || t == ColumnType::Memo || t == ColumnType::DateTime;
        return QVariant::fromValue(Qt::Alignment((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    }
    Value v;
    try {
        // Reads by row through the state instead of moving the recordset, so a form's current row
        // stays where it is.
        v = rs_->state()->valuesAt(index.row())[field];
    } catch (const Error &) {
        return QVariant(); // a row another program deleted meanwhile shows empty
    }
    // Display shows the value's text; Edit hands over the typed value.
    return role == Qt::DisplayRole ? QVariant(v.toString()) : v.toVariant();
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Vertical headers number rows from one: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A non-empty caption wins. Otherwise the name given to setColumns() is shown, even when it
    // matched no field, and only after that the recordset's own field name.
    if (section < captions_.size() && !captions_[section].isEmpty())
        return captions_[section];
    if (!live() || section >= int(columns_.size()))
        return QVariant();
    if (section < fields_.size())
        return fields_[section];
    return rs_->fieldName(columns_[size_t(section)]);
}

} // namespace db
