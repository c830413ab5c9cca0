// A shop's folder after a write was cut, taken up as another PC sees it: the same files reached by
// another path, so that whatever a cut left naming the writer's own paths (a super-journal) is found
// by no one. And the checks that nothing was left behind.
#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// Copies the folder with everything in it, byte for byte, journals included.
void copyFolder(const QString &from, const QString &to);
// The files in the folder that a cut transaction leaves beside a database: rollback journals,
// write-ahead logs and super-journals ("Mis-journal", "Mis-wal", "Mis-mj…").
QStringList leftovers(const QString &folder);

} // namespace testing_support
