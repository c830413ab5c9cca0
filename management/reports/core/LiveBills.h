// The live monitor's view of the business date's bills as they reach the server: how many, their
// takings, and the bills and their lines in the order of their serial numbers. A worker thread
// reads them on the monitor's one connection to the main database, opened when the monitor opens
// and closed when it closes (opened again after a failure), so the window stays responsive while a
// refresh runs over a busy day: a refresh takes the count, the takings and the order of the rows,
// and each list holds only the rows near those on screen, read when they are shown.
#pragma once

#include "management/reports/core/Conditions.h"

#include "platform/db/Currency.h"

#include <QAbstractTableModel>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace threads {
class Handoff;
}

namespace forms {
enum class ColumnFormat;
}

namespace reports {

struct MonitorCriteria {
    QString date;                 // the business date
    ListChoice till = {};         // POS_ID, 2 characters
    ListChoice operatorList = {}; // 操作员, 4 characters
    bool hidePresettled = false;  // the operator lacks 帐单预结管理
};

// "where 记帐日期 = ?", then the till, the operator and the pre-settlement clause, on either bill
// table.
Condition monitorCondition(const MonitorCriteria &criteria);

struct MonitorFigures {
    qint64 bills = 0;
    std::optional<db::Currency> takings; // sum(实收 + 分担金额): none without a bill to sum
};

// One list of the monitor: the rows in order, known by their keys, and the values of the rows read
// so far. A row on screen whose values are not read yet shows empty and is asked for.
class LiveRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::vector<QVariant>;

    LiveRowsModel(const QStringList &captions, const std::vector<forms::ColumnFormat> &formats, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The values of a row (by column) once read; empty when not yet.
    Row rowValues(int row) const;

    // A refresh: the keys in order and the values of the rows from `first` on.
    void reset(std::shared_ptr<const std::vector<qint64>> keys, int first, std::vector<Row> rows);
    // Rows read later, from `first` on.
    void add(int first, std::vector<Row> rows);
    std::shared_ptr<const std::vector<qint64>> keys() const { return keys_; }

signals:
    // Rows from `first` (a block of them) are wanted on screen.
    void rowsWanted(int first) const;

private:
    QStringList captions_;
    std::vector<forms::ColumnFormat> formats_;
    std::shared_ptr<const std::vector<qint64>> keys_;
    std::map<int, Row> rows_;
    mutable std::map<int, bool> asked_; // blocks asked for and not yet come
};

class LiveBills : public QObject {
    Q_OBJECT
public:
    // Rows read at once: the newest of each list with a refresh, and each block asked for later.
    static constexpr int Block = 64;

    // Starts the worker, which opens the main database at that path.
    explicit LiveBills(const QString &misPath, QObject *parent = nullptr);
    // Waits for the worker's current read to end and closes its connection.
    ~LiveBills() override;

    // The entries of a list read on the monitor's connection as the window loads: "<first column>
    // <second column>" of each row of the SELECT. Errors: db::Error.
    QStringList entries(const QString &select);

    LiveRowsModel *bills() const { return bills_; }
    LiveRowsModel *lines() const { return lines_; }

    // Reads the figures and the two lists afresh. A refresh asked for while one runs follows it,
    // with the criteria of the last ask. Ends in refreshed() or failed().
    void refresh(const MonitorCriteria &criteria);
    bool running() const { return running_; }

signals:
    void refreshed(const MonitorFigures &figures);
    // The refresh could not read the database; what was shown before stays. "[number][text]".
    void failed(const QString &detail);

private:
    struct Worker;
    struct Result;
    void start(const MonitorCriteria &criteria);
    void finish(const std::shared_ptr<Result> &result);
    void fetch(LiveRowsModel *model, bool lines, int first);

    LiveRowsModel *bills_;
    LiveRowsModel *lines_;
    QThread *thread_;
    threads::Handoff *toWorker_; // lives in the worker thread: what is posted to it runs there
    threads::Handoff *toWindow_; // this object's: the worker's results come back through it
    std::shared_ptr<Worker> worker_;
    bool running_ = false;
    std::optional<MonitorCriteria> pending_;
    quint64 generation_ = 0; // of the last refresh asked for
    quint64 applied_ = 0;    // of the refresh the lists show: rows read for another are dropped
};

} // namespace reports
