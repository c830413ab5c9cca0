/*
 * Gives the folder a program reads its own files from; a non-empty SHOP_PROGRAM_DIR overrides the
 * executable's folder.
 */
#include "platform/shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace shell {

QString programFolder()
{
    const QString configured = qEnvironmentVariable("SHOP_PROGRAM_DIR");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() : QDir::cleanPath(configured);
}

} // namespace shell
