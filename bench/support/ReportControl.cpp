/*
 * Sets SHOP_COM_REGISTRY to a file in `folder`, registers the library there, and returns empty on
 * S_OK, otherwise the registration's error or a fixed reason.
 */
#include "bench/support/ReportControl.h"

#include "platform/com/Activation.h"

#include <QDir>

QString registerReportControl(const QString &folder)
{
    qputenv("SHOP_COM_REGISTRY", QDir(folder).filePath(QStringLiteral("com-registry.json")).toLocal8Bit());
    QString error;
    if (com::registerServer(QStringLiteral(VORLYN_LIBRARY), &error) == com::S_OK)
        return {};
    return error.isEmpty() ? QStringLiteral("the report control could not be registered") : error;
}
