// A DAO-style dynaset: the set of rows is taken when it opens, edits show at once, added rows
// appear at its end until it is reopened, a deleted row is gone and the current row moves on.
//
// A SELECT over tables (one, or joined) without grouping, DISTINCT or aggregates keeps the rowids
// of its rows and reads the rows again by them: what this process writes shows at the next read,
// what other programs write within a second. Fields of a join write to their own table; add and
// delete work on the first table of the FROM clause. Any other SELECT (and a saved query) is a
// read-only snapshot taken when it opens: edits fail with ReadOnly (3027). A recordset opened as a
// Snapshot is one whatever its SELECT: what a reader that walks a query once (a report fill) needs,
// at about the cost of reading the query.
#pragma once

#include "platform/db/Database.h"

#include <QObject>

namespace db {

struct RecordsetState; // private

class Recordset {
public:
    enum class EditMode { None, Edit, Add };
    using Bookmark = std::int64_t;

    Recordset() = default;
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool isOpen() const { return bool(s_); }
    void close();
    // Takes the set of rows again from the same source (and parameters).
    void requery();
    // Whether rows can be added, edited and deleted (a single table, or a SELECT over one table).
    bool updatable() const;

    // Position. After opening the first row is current (EOF and BOF when there is none).
    bool bof() const;
    bool eof() const;
    void moveFirst(); // on an empty set these leave BOF and EOF as they are
    void moveLast();
    void moveNext();     // past the last row: EOF; at EOF: NoCurrentRecord (3021)
    void movePrevious(); // before the first row: BOF; at BOF: NoCurrentRecord
    void move(int rows);
    // The number of rows in the set (DAO's count after MoveLast).
    int recordCount() const;
    // Zero-based position of the current row; -1 at BOF or EOF. Setting it moves there.
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    // Fields of the current row. Unknown name: ItemNotFound (3265); no current row: 3021.
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when unknown
    ColumnInfo fieldInfo(int index) const;
    Value value(const QString &name) const;
    Value value(int index) const;
    Value operator[](const QString &name) const { return value(name); }

    // Editing: addNew() or edit(), setValue(...), then update() writes the row or cancelUpdate()
    // drops the change. A text wider than its column fails with FieldTooSmall (3163); a duplicate
    // key with DuplicateKey (3022). After update() of an added row the current row is the one it
    // stood on before addNew() (as DAO); lastModified() returns the written row's bookmark.
    EditMode editMode() const;
    void addNew();
    void edit();
    void setValue(const QString &name, const Value &value);
    void update();
    void cancelUpdate();
    // Deletes the current row; the row stays current (deleted) until the next move, as DAO.
    void remove();
    Bookmark lastModified() const;

    // Finds on a criteria text in Jet syntax (a WHERE clause: "编码 = ?", "名称 like '*油*'"),
    // whose values travel as parameters. Returns whether a row was found and moves to it; when none
    // is, the current row stays as it was and noMatch() is true.
    bool findFirst(const QString &criteria, const Params &params = {});
    bool findNext(const QString &criteria, const Params &params = {});
    bool findPrevious(const QString &criteria, const Params &params = {});
    bool findLast(const QString &criteria, const Params &params = {});
    bool noMatch() const;

    Bookmark bookmark() const;
    void setBookmark(Bookmark b);

    // The recordset's private state; the layer's data model shares it.
    const std::shared_ptr<RecordsetState> &state() const { return s_; }

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<RecordsetState> s);
    std::shared_ptr<RecordsetState> s_;
};

} // namespace db
