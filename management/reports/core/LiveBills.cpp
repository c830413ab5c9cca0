/*
 * Keeps two paged bill lists and the day's figures filled from the main database without blocking
 * the window. refresh() hands a job to the worker thread through toWorker_. That job reads the
 * count and takings, the ordered row keys of both tables and the last rows of each list. It posts
 * a Result back through toWindow_, and finish() installs it and starts any refresh that was asked
 * for in the meantime. A model that meets a row it has not read yet emits rowsWanted; fetch() then
 * reads that block against the keys the model held when it asked, and the block is applied only if
 * no refresh has been installed since. Worker's connection is touched only by jobs posted to
 * toWorker_, which run one after another on the worker thread.
 */
#include "management/reports/core/LiveBills.h"

#include "management/forms/values/ValueTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/thread/Handoff.h"

#include <QHash>
#include <QThread>

#include <future>

namespace reports {

// The parameters bind in the order their clauses are added, so the till and operator codes follow
// the date; a choice at index 0 adds no clause and so matches every till or operator.
Condition monitorCondition(const MonitorCriteria &c)
{
    // The business date as one value: the lists follow the index of the bill tables in their order.
    Condition where;
    where.add(QStringLiteral("where 记帐日期 = ?"), c.date);
    if (c.till.index > 0)
        where.add(QStringLiteral(" and POS_ID = ?"), listCode(c.till, 2));
    if (c.operatorList.index > 0)
        where.add(QStringLiteral(" and 操作员 = ?"), listCode(c.operatorList, 4));
    if (c.hidePresettled)
        where.add(QStringLiteral(" and 帐单预结 = False"));
    return where;
}

// --- One list --------------------------------------------------------------------------------------

LiveRowsModel::LiveRowsModel(const QStringList &captions, const std::vector<forms::ColumnFormat> &formats, QObject *parent)
    : QAbstractTableModel(parent), captions_(captions), formats_(formats),
      keys_(std::make_shared<const std::vector<qint64>>())
{
}

// A valid parent means a child of a row, and a flat table has none, so it gets 0; the same holds
// for columns.
int LiveRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(keys_->size()); }

int LiveRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(captions_.size()); }

QVariant LiveRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // formats_ is indexed by column, so it needs at least as many entries as there are captions.
    const forms::ColumnFormat format = formats_[size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return format == forms::ColumnFormat::Text ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const auto row = rows_.find(index.row());
    if (row == rows_.end()) {
        // Rounds down to the start of the row's block: with Block 64, row 130 asks for the block
        // at 128.
        const int first = index.row() / LiveBills::Block * LiveBills::Block;
        // asked_ makes each block be asked for once, although every unread cell of it is queried
        // here.
        if (asked_.emplace(first, true).second)
            emit rowsWanted(first);
        return {};
    }
    const QVariant &value = row->second[size_t(index.column())];
    // EditRole gives the raw value; DisplayRole gives it formatted by the column's format.
    return role == Qt::EditRole ? value : QVariant(forms::formatValue(value, format));
}

QVariant LiveRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < captions_.size() ? QVariant(captions_[section]) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

LiveRowsModel::Row LiveRowsModel::rowValues(int row) const
{
    const auto found = rows_.find(row);
    return found == rows_.end() ? Row() : found->second;
}

// The keys are swapped inside the reset so views see the new row count at once; asked_ is cleared
// so that blocks of the new keys can be asked for again.
void LiveRowsModel::reset(std::shared_ptr<const std::vector<qint64>> keys, int first, std::vector<Row> rows)
{
    beginResetModel();
    keys_ = std::move(keys);
    rows_.clear();
    asked_.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        rows_[first + int(i)] = std::move(rows[i]);
    endResetModel();
}

void LiveRowsModel::add(int first, std::vector<Row> rows)
{
    if (rows.empty())
        return;
    for (size_t i = 0; i < rows.size(); ++i)
        rows_[first + int(i)] = std::move(rows[i]);
    // The block that starts at `first` is no longer outstanding.
    asked_.erase(first / LiveBills::Block * LiveBills::Block);
    // Views read the changed rows again and now find their values.
    emit dataChanged(index(first, 0), index(first + int(rows.size()) - 1, columnCount() - 1));
}

// --- The worker ------------------------------------------------------------------------------------

namespace {

using Row = LiveRowsModel::Row;

// The statements of each list: the keys of its rows in order, and the values of rows by their keys
// (the key first).
struct ListSql {
    const char *table;
    const char *values;
    // The count of value columns after the rowid; read() copies columns 1 to this number.
    int columns;
};
const ListSql Bills = {"帐单头库", "select rowid,序号,合计,实收 from 帐单头库 where rowid in (%1)", 3};
const ListSql Lines = {"帐单库",
                       "select 帐单库.rowid,序号,帐单库.编码,品名,单价,数量,小计 from 帐单库 left join 商品信息 "
                       "on 帐单库.编码 = 商品信息.编码 where 帐单库.rowid in (%1)",
                       6};

} // namespace

struct LiveBills::Worker {
    QString path;
    db::Database mis; // belongs to the worker thread

    // Opens only when closed, so a connection closed after an error opens again on the next call
    // that needs it.
    void open()
    {
        if (!mis.isOpen())
            mis = db::Database::open(path, db::OpenMode::Shared);
    }

    std::shared_ptr<const std::vector<qint64>> keys(const ListSql &list, const Condition &where)
    {
        auto keys = std::make_shared<std::vector<qint64>>();
        // The condition's text follows the table name, and its parameters bind unchanged; the keys
        // come in 序号 order.
        db::Recordset rs = mis.openRecordset(QStringLiteral("select rowid from %1 %2 order by 序号")
                                                 .arg(QString::fromUtf8(list.table), where.text()),
                                             where.params(), db::RecordsetType::Snapshot);
        keys->reserve(size_t(rs.recordCount()));
        for (; !rs.eof(); rs.moveNext())
            keys->push_back(rs.value(0).toInt());
        return keys;
    }

    // The rows of those keys in their order; a row gone since shows empty.
    std::vector<Row> read(const ListSql &list, const std::vector<qint64> &keys, size_t first, size_t count)
    {
        // The read is clamped to the keys there are; a first past the end reads nothing.
        const size_t end = std::min(keys.size(), first + count);
        if (first >= end)
            return {};
        db::Params params(keys.begin() + qsizetype(first), keys.begin() + qsizetype(end));
        // One placeholder per key, e.g. three keys give "?,?,?".
        const QString marks = QStringList(qsizetype(params.size()), QStringLiteral("?")).join(QLatin1Char(','));
        QHash<qint64, Row> found;
        for (db::Recordset rs = mis.openRecordset(QString::fromUtf8(list.values).arg(marks), params, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            Row row;
            row.reserve(size_t(list.columns));
            for (int c = 1; c <= list.columns; ++c)
                row.push_back(rs.value(c).toVariant());
            // Rows are kept by rowid because the IN query returns them in no set order; the loop
            // below puts them back in key order.
            found.insert(rs.value(0).toInt(), std::move(row));
        }
        std::vector<Row> rows;
        rows.reserve(end - first);
        for (size_t i = first; i < end; ++i)
            rows.push_back(found.value(keys[i], Row(size_t(list.columns))));
        return rows;
    }
};

// Carries one refresh's reads back to the window thread; when error is set, finish() uses none of
// the lists or figures.
struct LiveBills::Result {
    quint64 generation = 0;
    MonitorFigures figures;
    std::shared_ptr<const std::vector<qint64>> billKeys;
    std::shared_ptr<const std::vector<qint64>> lineKeys;
    int billFirst = 0;
    int lineFirst = 0;
    std::vector<Row> billRows;
    std::vector<Row> lineRows;
    std::optional<QString> error;
};

namespace {

// Where the rows read with a refresh begin: the block before the last one, so that the newest rows
// on screen are there at once.
int tailStart(size_t rows)
{
    const int n = int(rows);
    // For example, 200 rows give (200 − 64) / 64 × 64 = 128, and the 2 × Block read from there
    // covers rows 128 to 199. At 64 rows or fewer, and up to 127 rows, it starts at 0.
    return n > LiveBills::Block ? (n - LiveBills::Block) / LiveBills::Block * LiveBills::Block : 0;
}

} // namespace

// toWorker_ has no parent so it can be moved to the worker thread; toWindow_, a child of this
// object, stays in the window thread.
LiveBills::LiveBills(const QString &misPath, QObject *parent)
    : QObject(parent), thread_(new QThread), toWorker_(new threads::Handoff), toWindow_(new threads::Handoff(this)),
      worker_(std::make_shared<Worker>())
{
    using forms::ColumnFormat;
    bills_ = new LiveRowsModel({QStringLiteral("序号"), QStringLiteral("合  计  "), QStringLiteral("实  收  ")},
                               {ColumnFormat::Text, ColumnFormat::Standard, ColumnFormat::Standard}, this);
    bills_->setObjectName(QStringLiteral("datZdt"));
    lines_ = new LiveRowsModel({QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("   品  名"), QStringLiteral("单 价 "),
                                QStringLiteral("数 量 "), QStringLiteral("小 计  ")},
                               {ColumnFormat::Text, ColumnFormat::Text, ColumnFormat::Text, ColumnFormat::Standard,
                                ColumnFormat::Standard, ColumnFormat::Standard},
                               this);
    lines_->setObjectName(QStringLiteral("datZdk"));
    connect(bills_, &LiveRowsModel::rowsWanted, this, [this](int first) { fetch(bills_, false, first); });
    connect(lines_, &LiveRowsModel::rowsWanted, this, [this](int first) { fetch(lines_, true, first); });

    worker_->path = misPath;
    thread_->setObjectName(QStringLiteral("LiveBills"));
    // Moved before the thread starts, so every job posted to it runs on that thread.
    toWorker_->moveToThread(thread_);
    thread_->start();
    // The connection is opened now and kept; a failure here is told by the first refresh.
    toWorker_->post([w = worker_] {
        try {
            w->open();
        } catch (const db::Error &) {
        }
    });
}

// The quit job queues behind any job still waiting. It moves the hand-over back to this thread so
// that it can be deleted here once wait() returns.
LiveBills::~LiveBills()
{
    // Runs after whatever the worker still has to do; it hands its hand-over back before it ends.
    toWorker_->post([w = worker_, handoff = toWorker_, home = thread()] {
        w->mis.close();
        handoff->moveToThread(home);
        QThread::currentThread()->quit();
    });
    thread_->wait();
    delete toWorker_;
    delete thread_;
}

QStringList LiveBills::entries(const QString &select)
{
    // The window waits: the lists are there before it shows.
    auto read = std::make_shared<std::promise<QStringList>>();
    std::future<QStringList> entries = read->get_future();
    // The job runs after any job posted before it. Any exception is stored in the promise, and
    // get() throws it again in the caller.
    toWorker_->post([w = worker_, select, read] {
        try {
            w->open();
            QStringList entries;
            for (db::Recordset rs = w->mis.openRecordset(select, {}, db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
                entries << rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString();
            read->set_value(entries);
        } catch (...) {
            read->set_exception(std::current_exception());
        }
    });
    // Blocks the calling thread until the worker has read the list.
    return entries.get();
}

void LiveBills::refresh(const MonitorCriteria &criteria)
{
    // Asks made while a refresh runs collapse into one: after three asks, one more refresh runs,
    // with the third criteria.
    if (running_) {
        pending_ = criteria;
        return;
    }
    start(criteria);
}

void LiveBills::start(const MonitorCriteria &criteria)
{
    running_ = true;
    // Each started refresh gets the next number; finish() makes it the one the lists show.
    const quint64 generation = ++generation_;
    toWorker_->post([this, w = worker_, criteria, generation] {
        auto result = std::make_shared<Result>();
        result->generation = generation;
        try {
            w->open();
            const Condition where = monitorCondition(criteria);
            {
                db::Recordset rs = w->mis.openRecordset(
                    QStringLiteral("select count(序号) as 成交次数,sum(实收 + 分担金额) as 成交额 from 帐单头库 ") + where.text(),
                    where.params(), db::RecordsetType::Snapshot);
                result->figures.bills = rs.value(0).toInt();
                // With no bill, sum() is null and takings stays empty.
                if (!rs.value(1).isNull())
                    result->figures.takings = rs.value(1).toCurrency();
            }
            result->billKeys = w->keys(Bills, where);
            result->lineKeys = w->keys(Lines, where);
            result->billFirst = tailStart(result->billKeys->size());
            result->lineFirst = tailStart(result->lineKeys->size());
            // Reads two blocks from tailStart, so the newest rows are ready when the view scrolls
            // to the end.
            result->billRows = w->read(Bills, *result->billKeys, size_t(result->billFirst), 2 * Block);
            result->lineRows = w->read(Lines, *result->lineKeys, size_t(result->lineFirst), 2 * Block);
        } catch (const db::Error &e) {
            // Opened again at the next refresh: a lost connection comes back by itself.
            w->mis.close();
            result->error = e.detail();
        }
        // Posted back whether or not the reads succeeded, so running_ is always cleared.
        toWindow_->post([this, result] { finish(result); });
    });
}

void LiveBills::finish(const std::shared_ptr<Result> &result)
{
    running_ = false;
    // This is set on a failure too, so blocks asked for before the failure are dropped while asks
    // made afterwards are applied.
    applied_ = result->generation;
    if (result->error) {
        emit failed(*result->error);
    } else {
        bills_->reset(result->billKeys, result->billFirst, std::move(result->billRows));
        lines_->reset(result->lineKeys, result->lineFirst, std::move(result->lineRows));
        emit refreshed(result->figures);
    }
    // The queued criteria start only after this result is in place, so one refresh runs at a time.
    if (pending_) {
        const MonitorCriteria next = *pending_;
        pending_.reset();
        start(next);
    }
}

void LiveBills::fetch(LiveRowsModel *model, bool lines, int first)
{
    // The generation and keys are taken at the time of the ask, so the worker reads the rows the
    // model was showing even if a refresh replaces its keys meanwhile.
    const quint64 generation = applied_;
    const std::shared_ptr<const std::vector<qint64>> keys(model->keys());
    toWorker_->post([this, w = worker_, model, lines, first, generation, keys] {
        std::vector<Row> rows;
        try {
            // A fetch never reopens the connection; with it closed, the rows stay empty and add()
            // ignores them.
            if (w->mis.isOpen())
                rows = w->read(lines ? Lines : Bills, *keys, size_t(first), Block);
        } catch (const db::Error &) {
            // The next refresh tells of it.
        }
        toWindow_->post([this, model, first, generation, rows = std::move(rows)]() mutable {
            // Rows read for keys that a later refresh has replaced are dropped.
            if (generation == applied_)
                model->add(first, std::move(rows));
        });
    });
}

} // namespace reports
