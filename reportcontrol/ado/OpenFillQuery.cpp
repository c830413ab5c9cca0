/*
 * Opens a connection string on a CADODataBase and then a record set on it in one call. A failed
 * connection or source is reported through the caller's callback, and any exception becomes a
 * plain false after the database is closed.
 */
#include "reportcontrol/ado/OpenFillQuery.h"

namespace vorlyn {

bool OpenFillQuery(const QString &connectionString, const QString &source, CADODataBase &database,
                   std::unique_ptr<CADORecordset> &recordset, const std::function<void(const QString &)> &tell)
{
    try {
        if (connectionString.isEmpty() || source.isEmpty())
            return false;
        // For example, ":  Sales " runs the saved query "Sales" under openStoredProc.
        const bool procedure = source.startsWith(QLatin1Char(':'));
        const QString name = (procedure ? source.mid(1) : source).trimmed();
        if (!database.Open(connectionString)) {
            tell(database.GetLastErrorText());
            return false;
        }
        recordset = std::make_unique<CADORecordset>(database);
        if (!recordset->Open(name, procedure ? openStoredProc : openQuery)) {
            // The new record set stays in `recordset` even when its Open fails. Its last error
            // holds the detail.
            tell(QStringLiteral("打开表错误!"));
            return false;
        }
        return true;
    } catch (...) {
        // Whatever fails on the way leaves nothing open; the fill reports no data.
        database.Close();
        return false;
    }
}

} // namespace vorlyn
