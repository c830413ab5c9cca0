// A record set of the report control's data layer: a table, a SELECT or a stored procedure (a
// saved query of the file) opened on a CADODataBase, walked forward, its fields read as text. Keeps
// its last error as text; IsEof, MoveNext and Close let failures through as AdoError.
#pragma once

#include "reportcontrol/ado/AdoValue.h"

#include "platform/db/Recordset.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlyn {

class CADODataBase;

enum RecordsetOpenOption { openQuery = 1, openTable = 2, openStoredProc = 3 };

class CADORecordset {
public:
    // Takes a further reference to the database's open connection.
    explicit CADORecordset(const CADODataBase &database);
    ~CADORecordset();
    CADORecordset(const CADORecordset &) = delete;
    CADORecordset &operator=(const CADORecordset &) = delete;

    // Opens the source (a non-empty one becomes the stored query, leading blanks removed): a text
    // beginning "select " (any case, one blank) or any source under openQuery is handed to the
    // database; openTable names a table; openStoredProc names a saved query, which it runs; any
    // other option fails at once. False with the last error kept on failure.
    bool Open(const QString &source = {}, int option = openQuery);
    bool IsOpen() const;
    void Close();
    bool IsEof() const;
    void MoveNext();

    // The field of the current record as text, by its value's type: numbers as the number helpers
    // write them, currency with four decimals, a decimal with its scale's digits less trailing
    // zeros, a date by the strftime-style format (default "%Y-%m-%d %H:%M:%S"), trailing blanks
    // removed. False with `text` unchanged for an unknown field (last error kept); false with
    // `text` emptied for a value of no text form (Yes/No, bytes).
    bool GetFieldValue(const QString &fieldName, QString &text, const QString &dateFormat = {});
    // The index of a field for the reads by index, -1 for an unknown one. Throws AdoError.
    int FieldIndex(const QString &fieldName) const;
    // The text GetFieldValue gives the field at that index, for a reader of many records: empty for
    // a value of no text form, none (the last error kept) when it cannot be read.
    std::optional<QString> FieldText(int index, const QString &dateFormat = {});
    // The value with its type: from the column's declared type, or from the value itself for an
    // expression. Throws AdoError.
    AdoValue GetFieldVariant(const QString &fieldName) const;

    // "Query = <query>\n" then the error's detail.
    QString GetLastErrorText() const { return lastErrorText_; }
    quint32 GetLastErrorCode() const { return lastErrorCode_; }

private:
    std::shared_ptr<db::Database> connection_;
    db::Recordset recordset_;
    std::vector<db::ColumnInfo> columns_; // the open set's fields, in order
    QString query_;
    QString lastErrorText_;
    quint32 lastErrorCode_ = 0;
    void keep(const class AdoError &e);
    // The text of a read value into `text`; false, and `text` emptied, for a value of no text form.
    static bool shownText(const AdoValue &value, QString &text, const QString &dateFormat);
};

// The text of a value as GetFieldValue gives it; nullopt for a type with no text form.
std::optional<QString> adoValueText(const AdoValue &value, const QString &dateFormat = {});

} // namespace vorlyn
