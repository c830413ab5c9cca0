#include "reportcontrol/ado/CADODataBase.h"

#include "reportcontrol/ado/AdoConnectionString.h"
#include "reportcontrol/ado/AdoError.h"

#include "platform/db/Files.h"
#include "platform/shell/Shell.h"

#include <QDir>

namespace vorlyn {

namespace {

// The database file the connection string names, as a path of this system.
QString dataSourcePath(const QString &connectionString)
{
    const QString provider = connectionStringValue(connectionString, QStringLiteral("Provider")).trimmed();
    if (provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) != 0)
        throw AdoError(adoerror::ProviderNotFound, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Provider cannot be found. It may not be properly installed."));
    const QString source = connectionStringValue(connectionString, QStringLiteral("Data Source")).trimmed();
    if (source.isEmpty())
        throw AdoError(adoerror::Unspecified, QStringLiteral("Microsoft JET Database Engine"),
                       QStringLiteral("Could not find file ''."));
    const QString path = db::resolvePath(source);
    // A relative path belongs to the host program's folder, whatever the current folder is.
    return QDir::isAbsolutePath(path) ? path : QDir(shell::programFolder()).filePath(path);
}

} // namespace

CADODataBase::~CADODataBase()
{
    Close();
}

bool CADODataBase::Open(const QString &connectionString)
{
    Close();
    if (!connectionString.isEmpty())
        connectionString_ = connectionString;
    auto fail = [this](const AdoError &e) {
        lastErrorCode_ = e.code();
        lastErrorText_ = QStringLiteral("Connection String = ") + maskedConnectionString(connectionString_) + QLatin1Char('\n')
                         + e.detail("CADODataBase");
    };
    try {
        connection_ = std::make_shared<db::Database>(db::Database::open(dataSourcePath(connectionString_), db::OpenMode::ReadOnly));
        return true;
    } catch (const db::Error &e) {
        // Every failure of the engine to open a file is its unspecified error with its own text.
        fail(AdoError(adoerror::Unspecified, QStringLiteral("Microsoft JET Database Engine"), e.message()));
    } catch (const AdoError &e) {
        fail(e);
    }
    return false;
}

bool CADODataBase::IsOpen() const
{
    return connection_ && connection_->isOpen();
}

void CADODataBase::Close()
{
    // Record sets keep their own reference; the connection ends with the last of them.
    connection_.reset();
}

} // namespace vorlyn
