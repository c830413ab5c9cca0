#include "platform/db/Database.h"

#include "platform/db/Query_p.h"
#include "platform/db/Recordset.h"
#include "platform/db/Recordset_p.h"
#include "platform/db/WriteRules_p.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace db {

namespace {

// SELECT ... INTO: a new table with the declared types of the columns it is made from, then the rows.
int selectInto(Connection &c, const sql::Translation &tr, const Params &params)
{
    const ResolvedTable existing = resolveTable(c, tr.schema, tr.table);
    if (!existing.schema.isEmpty() && existing.schema != QLatin1String("temp"))
        throw Error(jet::TableExists, QStringLiteral("Table '%1' already exists.").arg(tr.table));
    const QString select = tr.sql();
    std::vector<ResultColumn> columns;
    {
        Statement probe(c, select);
        columns = describeResult(c, probe, probe.columnCount(), tr.tokens, sql::analyzeSelect(tr.tokens));
    }
    QStringList defs, names;
    std::vector<ColumnType> types;
    QStringList used;
    for (const ResultColumn &col : columns) {
        QString name = col.name;
        for (int n = 1; used.contains(name, Qt::CaseInsensitive); ++n)
            name = col.name + QString::number(n);
        used << name;
        names << quoteIdentifier(name);
        if (col.type) {
            ColumnDef def;
            def.name = name;
            def.type = col.type->type == ColumnType::Counter ? ColumnType::Long : col.type->type;
            def.width = col.type->width;
            defs << columnSql(def);
            types.push_back(def.type);
        } else {
            defs << quoteIdentifier(name);
            types.push_back(ColumnType::Binary); // values as SQLite holds them
        }
    }
    const QString target = quoteIdentifier(tr.schema) + QLatin1Char('.') + quoteIdentifier(tr.table);
    Savepoint sp(c);
    c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(target, defs.join(QStringLiteral(", "))));
    refreshJetTriggers(c, tr.schema, tr.table, false);
    Statement insert(c, ruledInsertSelect(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                          types, select));
    insert.bindAll(params);
    const int rows = insert.run();
    sp.release();
    return rows;
}

} // namespace

Database::Database(std::shared_ptr<Connection> c) : c_(std::move(c)) {}

Database::~Database() = default;
Database::Database(Database &&) noexcept = default;
Database &Database::operator=(Database &&) noexcept = default;

Database Database::open(const QString &path, OpenMode mode)
{
    const QString abs = absolutePath(path);
    checkExistingFile(abs, jet::CannotFindFile);
    const LockUse lock = mode == OpenMode::Exclusive ? LockUse::Exclusive : LockUse::Shared;
    return Database(openConnection(abs, mode, lock, false));
}

Database Database::openForeign(const ForeignFile &file, OpenMode mode)
{
    if (mode == OpenMode::Exclusive)
        throw Error(jet::InvalidArgument, QStringLiteral("别处的文件不能独占打开：“%1”。").arg(file.path()));
    return Database(openForeignConnection(file, mode));
}

Database Database::create(const QString &path)
{
    const QString abs = absolutePath(path);
    checkNewFile(abs);
    // Made here, exclusively and for the owner and group only, before SQLite writes into it. This
    // descriptor is of a file that did not exist a moment ago and is not yet a database (no
    // connection opens an empty file), so no lock of this process can be on it when it closes.
    const int fd = ::open(QFile::encodeName(abs).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
    if (fd < 0) {
        if (errno == EEXIST)
            throw databaseExistsError(abs);
        const int err = errno;
        const int number = err == ENOSPC ? jet::DiskFull : jet::PermissionDenied;
        throw Error(number, failureMessage(number, QStringLiteral("无法创建数据库“%1”").arg(abs), QString::fromLocal8Bit(std::strerror(err))));
    }
    ::fchmod(fd, FileMode);
    ::close(fd);
    std::shared_ptr<Connection> c;
    try {
        c = openConnection(abs, OpenMode::Shared, LockUse::Shared, true);
        // Writing the header makes the file a database at once, not an empty file.
        c->exec(QStringLiteral("PRAGMA application_id = 1397247824; PRAGMA user_version = 1"));
    } catch (...) {
        if (c)
            c->close();
        ::unlink(QFile::encodeName(abs).constData()); // made above: no half-made database stays
        throw;
    }
    return Database(std::move(c));
}

Database Database::inMemory()
{
    return Database(openConnection(QStringLiteral(":memory:"), OpenMode::Shared, LockUse::None, true));
}

void Database::close()
{
    if (c_)
        c_->close();
    c_.reset();
}

QString Database::path() const
{
    return c_ ? c_->path : QString();
}

QString Database::folder() const
{
    return c_ ? c_->folder : QString();
}

int Database::execute(const QString &sql, const Params &params)
{
    Connection &c = live(c_);
    const std::shared_ptr<CachedTranslation> t = c.translate(sql);
    const sql::Translation &tr = t->tr;
    checkParamCount(tr.paramCount, params);
    switch (tr.kind) {
    case sql::Kind::SelectInto: {
        const int rows = selectInto(c, tr, params);
        c.schemaChanged();
        return rows;
    }
    case sql::Kind::Select:
        throw Error(jet::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
    case sql::Kind::CreateTable:
    case sql::Kind::AlterTable: {
        // A table of a file made before keeps rounding by its triggers.
        const ResolvedTable before = tr.kind == sql::Kind::AlterTable ? resolveTable(c, tr.schema, tr.table) : ResolvedTable{};
        const bool rounding = !before.schema.isEmpty() && !before.isView && roundsByTriggers(c, before.schema, before.table);
        if (!tr.droppedColumn.isEmpty())
            dropJetTriggers(c, tr.schema, tr.table);
        {
            Statement st(c, t->sql);
            st.bindAll(params);
            st.run();
        }
        c.schemaChanged();
        const ResolvedTable rt = resolveTable(c, tr.schema, tr.table);
        if (!rt.schema.isEmpty() && !rt.isView)
            refreshJetTriggers(c, rt.schema, rt.table, rounding);
        return 0;
    }
    case sql::Kind::Insert:
    case sql::Kind::Update: {
        // The tables leave rounding to their writers: the statement stores its values by the rules
        // of the columns it writes, learned once for the schema as it stands.
        if (!t->rules || t->rulesGeneration != c.schemaGeneration) {
            t->rules = std::make_shared<const WriteRules>(writeRules(c, tr));
            t->rulesGeneration = c.schemaGeneration;
        }
        const WriteRules &rules = *t->rules;
        Statement st(c, rules.sql);
        Params ruled;
        st.bindAll(ruledParams(params, rules.params, ruled));
        return st.run();
    }
    case sql::Kind::Delete: {
        Statement st(c, t->sql);
        st.bindAll(params);
        return st.run();
    }
    default: {
        // DROP TABLE, indexes, views, pragmas: what was prepared before may no longer hold.
        int rows = 0;
        {
            Statement st(c, t->sql);
            st.bindAll(params);
            rows = st.run();
        }
        c.schemaChanged();
        return rows;
    }
    }
}

Value Database::scalar(const QString &sql, const Params &params)
{
    Connection &c = live(c_);
    const std::shared_ptr<CachedTranslation> t = c.translate(sql);
    checkParamCount(t->tr.paramCount, params);
    Statement st(c, t->sql);
    st.bindAll(params);
    if (!st.step())
        return Value();
    // The column's type is learned once for the schema as it stands.
    if (!t->scalarTyped || t->scalarGeneration != c.schemaGeneration) {
        t->scalarType = describeResult(c, st, 1, t->tr.tokens, t->select()).front().type;
        t->scalarGeneration = c.schemaGeneration;
        t->scalarTyped = true;
    }
    return readTyped(st, 0, t->scalarType);
}

Recordset Database::openRecordset(const QString &sqlOrTable, const Params &params, RecordsetType type)
{
    live(c_);
    return Recordset(openRecordsetState(c_, sqlOrTable, params, type));
}

Transaction Database::transaction(TransactionLocks locks)
{
    return Transaction(*this, locks);
}

bool Database::tableExists(const QString &table) const
{
    Connection &c = live(c_);
    const ResolvedTable t = resolveTable(c, QStringLiteral("main"), table);
    return !t.schema.isEmpty() && !t.isView;
}

QStringList Database::tableNames() const
{
    Connection &c = live(c_);
    Statement st(c, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    while (st.step())
        names << st.raw(0).toString();
    return names;
}

std::vector<ColumnInfo> Database::columns(const QString &table) const
{
    Connection &c = live(c_);
    const ResolvedTable t = resolveTable(c, QStringLiteral("main"), table);
    if (t.schema.isEmpty())
        throw Error(jet::TableNotFound, QStringLiteral("Cannot find table '%1'.").arg(table));
    return tableColumns(c, t.schema, t.table);
}

bool Database::hasColumn(const QString &table, const QString &column) const
{
    Connection &c = live(c_);
    const ResolvedTable t = resolveTable(c, QStringLiteral("main"), table);
    if (t.schema.isEmpty())
        return false;
    for (const ColumnInfo &info : tableColumns(c, t.schema, t.table))
        if (info.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<ColumnInfo> Database::columns(const QString &table, const QString &file) const
{
    Connection &c = live(c_);
    const ResolvedTable t = resolveTable(c, c.schemaFor(file), table);
    if (t.schema.isEmpty() || t.isView)
        throw Error(jet::TableNotFound, QStringLiteral("Cannot find table '%1' in '%2'.").arg(table, file));
    return tableColumns(c, t.schema, t.table);
}

// ---- Transaction

Transaction::Transaction(Database &db, TransactionLocks locks) : c_(db.connection())
{
    Connection &c = live(c_);
    if (c.transactionDepth == 0) {
        // The write lock is taken at the start, waiting out other writers, so that two
        // connections never deadlock upgrading their read locks; writers of this process take
        // their turns in the order they came.
        c.awaitTurn();
        if (locks == TransactionLocks::OwnFile)
            c.beginOnOwnFile();
        else
            c.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("tx%1").arg(++c.savepointCounter);
        c.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    ++c.transactionDepth;
    active_ = true;
}

Transaction::Transaction(Transaction &&o) noexcept
    : c_(std::move(o.c_)), savepoint_(std::move(o.savepoint_)), active_(std::exchange(o.active_, false))
{
}

Transaction::~Transaction()
{
    if (active_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!active_)
        throw Error(jet::NoTransaction, QStringLiteral("Commit without a transaction under way."));
    Connection &c = live(c_);
    if (savepoint_.isEmpty()) {
        c.exec(QStringLiteral("COMMIT")); // a busy commit throws and stays open: the destructor rolls back
        c.transactionDepth = 0;
    } else {
        if (sqlite3_get_autocommit(c.db)) {
            active_ = false; // the outer transaction ended first: nothing is left to keep
            throw Error(jet::NoTransaction, QStringLiteral("The transaction ended before this part of it was committed."));
        }
        c.exec(QStringLiteral("RELEASE ") + savepoint_);
        --c.transactionDepth;
    }
    active_ = false;
}

void Transaction::rollback()
{
    if (!active_)
        throw Error(jet::NoTransaction, QStringLiteral("Rollback without a transaction under way."));
    active_ = false;
    if (!c_ || !c_->db)
        return;
    Connection &c = *c_;
    if (sqlite3_get_autocommit(c.db)) {
        // SQLite rolled back already (after an I/O or disk-full failure), or the outer one ended.
        c.transactionDepth = 0;
        return;
    }
    if (savepoint_.isEmpty()) {
        c.transactionDepth = 0;
        c.exec(QStringLiteral("ROLLBACK"));
    } else {
        --c.transactionDepth;
        c.exec(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint_));
    }
}

} // namespace db
