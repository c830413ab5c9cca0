// The report control's connection to a database, opened from the OLE DB connection string a host
// gives ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<folder>\Query;..."). It reads only: the
// database file is opened read-only. It keeps its last error as text and never shows a message.
// One object belongs to one thread.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <memory>

namespace vorlyn {

class CADODataBase {
public:
    CADODataBase() = default;
    ~CADODataBase();
    CADODataBase(const CADODataBase &) = delete;
    CADODataBase &operator=(const CADODataBase &) = delete;

    // Closes an open connection first; a non-empty argument becomes the stored connection string.
    // The provider must be Jet 4.0; the data source names the file ("\" read as "/", a relative
    // path against the program folder). False with the last error kept when it cannot be opened.
    bool Open(const QString &connectionString = {});
    bool IsOpen() const;
    void Close();

    // "Connection String = <the string, passwords masked>\n" then the error's detail.
    QString GetLastErrorText() const { return lastErrorText_; }
    quint32 GetLastErrorCode() const { return lastErrorCode_; }
    // A further reference to the open connection (null when closed).
    std::shared_ptr<db::Database> GetActiveConnection() const { return connection_; }

private:
    std::shared_ptr<db::Database> connection_;
    QString connectionString_;
    QString lastErrorText_;
    quint32 lastErrorCode_ = 0;
};

} // namespace vorlyn
