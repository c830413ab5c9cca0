#include "reportcontrol/control/RecordsetSource.h"

#include "reportcontrol/control/AdoError.h"

namespace vorlyn {

QString readFailureText(const QString &source, const std::exception &e)
{
    if (const auto *ado = dynamic_cast<const AdoError *>(&e))
        return QStringLiteral("Query = ") + source + QLatin1Char('\n') + ado->detail("CADORecordset");
    return QStringLiteral("Query = ") + source + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

} // namespace vorlyn
