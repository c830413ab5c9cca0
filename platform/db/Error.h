// A database failure with the Jet error number the forms test for and SQLite's own message.
#pragma once

#include "platform/error/Failure.h"

#include <QString>

namespace db {

// Jet error numbers the layer reports.
namespace jet {
constexpr int Overflow = 6;              // a number too large for its type (Currency beyond its range)
constexpr int BadFileName = 52;          // bad file name or number
constexpr int FileNotFound = 53;         // file not found
constexpr int DiskFull = 61;             // disk full
constexpr int DeviceUnavailable = 68;    // device unavailable
constexpr int DiskNotReady = 71;         // disk not ready (no medium)
constexpr int PermissionDenied = 70;     // permission denied (also: the file is in use)
constexpr int PathFileAccess = 75;       // path/file access error (a rename or delete that failed)
constexpr int TableExists = 3010;        // table already exists
constexpr int UpdateWithoutEdit = 3020;  // update or cancel update without add new or edit
constexpr int NoCurrentRecord = 3021;    // no current record
constexpr int NoTransaction = 3034;      // commit or rollback without a transaction
constexpr int DuplicateKey = 3022;       // the changes would create duplicate values in a key
constexpr int CannotFindFile = 3024;     // could not find file
constexpr int FileLocked = 3045;         // could not use; file already in use
constexpr int SyntaxError = 3075;        // syntax error in query expression
constexpr int TableNotFound = 3078;      // cannot find the input table or query
constexpr int BadPath = 3044;            // not a valid path
constexpr int TooFewParameters = 3061;   // too few parameters (unknown column)
constexpr int FieldTooSmall = 3163;      // the field is too small to accept the data
constexpr int RecordLocked = 3218;       // could not update; currently locked
constexpr int ItemNotFound = 3265;       // item not found in this collection (field name)
constexpr int FieldRequired = 3314;      // the field cannot contain a null value
constexpr int UnrecognizedFormat = 3343; // unrecognized database format
constexpr int InUse = 3356;              // the database is opened by another user
constexpr int UnfinishedElsewhere = 3734; // the database was left by another program in a state only it can open
constexpr int InvalidArgument = 3001;    // invalid argument (a position out of range)
constexpr int ReadOnly = 3027;           // cannot update; database or object is read-only
constexpr int DiskOrNetworkError = 3043; // disk or network error (an I/O failure)
constexpr int Corrupt = 3049;            // cannot open database; the file may be corrupt
constexpr int CannotExecuteSelect = 3065; // cannot execute a select query
constexpr int AmbiguousField = 3079;     // the field could refer to more than one table
constexpr int UndefinedFunction = 3085;  // undefined function in expression
constexpr int FieldNotUpdatable = 3164;  // the field cannot be updated
constexpr int InvalidBookmark = 3159;    // not a valid bookmark
constexpr int RecordDeleted = 3167;      // the record is deleted
constexpr int DuplicateField = 3191;     // cannot define a field more than once
constexpr int DatabaseExists = 3204;     // the database already exists
constexpr int ValidationRule = 3317;     // a value is prohibited by a validation rule
constexpr int FieldCountMismatch = 3346; // number of query values and destination fields differ
constexpr int ObjectClosed = 3420;       // object invalid or no longer set (closed connection)
constexpr int TypeMismatch = 3464;       // data type mismatch in criteria expression
constexpr int General = 3000;            // reserved error: anything else
} // namespace jet

// "[number][description]": a failure's detail as every program's messages show it.
inline QString errorDetail(int number, const QString &description) { return failures::detail(number, description); }

class Error : public failures::NumberedError {
public:
    Error(int jetNumber, const QString &message, int sqliteCode = 0);

    int sqliteCode() const { return sqliteCode_; }

    // "[number][message]" of this failure.
    QString detail() const { return errorDetail(number(), message()); }
    // Whether another program holds the file: permission denied (70), opened by another user (3356)
    // or already in use (3045). Each gets the form's "in use" message.
    bool isInUse() const
    {
        return number() == jet::PermissionDenied || number() == jet::InUse || number() == jet::FileLocked;
    }

private:
    int sqliteCode_;
};

// What a failure that a user meets is, in the program's language, by its number: a path or file
// name not valid, a file not found, a file in use or locked, no permission, a full disk, a file that
// is no database, a device or disk not ready, a value of the wrong type or beyond its range (the
// words the layer's own messages of those two begin with). Empty for the other failures of a
// statement or a program, which keep the words of the library that found them.
QString describeFailure(int jetNumber);

// A failure's message: what could not be done, what the failure is (by its number), then the words
// of the library or the system that gave it, kept for whoever looks further. Either of the first two
// may be empty.
QString failureMessage(int jetNumber, const QString &what, const QString &cause);

// The failures a user meets that name their file or folder.
Error badPathError(const QString &folder);                  // 3044: the folder is out of reach
Error badFileNameError(const QString &path);                // 52
Error inUseError(int jetNumber, const QString &database);   // the file is in use by another program
Error noLockFileError(int jetNumber, const QString &database); // the file cannot be had alone: no lock file here
Error databaseExistsError(const QString &path);             // 3204: a new database's name is taken

} // namespace db
