/*
 * Copies a folder tree recursively and lists the journal and log files that an interrupted write
 * leaves in a single folder.
 */
#include "tests/support/OtherView.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace testing_support {

void copyFolder(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to)) << to.toStdString();
    // Hidden and system entries are included so dot-files and journals are copied too.
    // NoDotAndDotDot keeps the recursion from re-entering "." or "..".
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // An ASSERT inside a void function returns only from that call, so a failed copy in a
        // subfolder stops that subfolder alone and the outer loop goes on.
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << entry.filePath().toStdString();
    }
}

QStringList leftovers(const QString &folder)
{
    QStringList found;
    // A name matches if it contains a marker anywhere, not only at the end, so "Mis-mj…" counts.
    // Only the folder itself is searched, not its subfolders.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.contains(QLatin1String("-journal")) || name.contains(QLatin1String("-wal")) || name.contains(QLatin1String("-mj")))
            found << name;
    return found;
}

} // namespace testing_support
