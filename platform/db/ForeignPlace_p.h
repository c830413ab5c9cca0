// The private side of a resolved foreign file (see ForeignFile.h): the folder kept open, the name
// in it, and the opens of the files by that name that follow no link and never wait.
#pragma once

#include "platform/db/ForeignFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sys/stat.h>

namespace db {

struct ForeignPlace {
    ForeignPlace() = default;
    ~ForeignPlace();
    ForeignPlace(const ForeignPlace &) = delete;
    ForeignPlace &operator=(const ForeignPlace &) = delete;

    QString path;       // absolute
    QString folderPath; // the folder as it was named when it was opened
    QString realFolder; // the folder that was opened, by its path without links
    QByteArray name;    // the file's name in the folder
    int folder = -1;    // the folder, opened once
    struct stat found {}; // what stood under the name, a link not followed
    std::uint64_t id = 0; // how a file name handed to SQLite names the place (see uri)

    FileIdentity identity() const { return {found.st_dev, found.st_ino}; }
    // The name handed to SQLite for the file: a URI naming the foreign file layer and this place.
    QString uri() const;
};

// The live place of an id, or none.
std::shared_ptr<const ForeignPlace> foreignPlace(std::uint64_t id);

// The role a name beside a foreign database plays, for the reasons of refusals.
enum class ForeignRole { Database, Journal, Log, Lock };

// Refusals (UnfinishedElsewhere, 3734) with their reasons in the operator's words.
Error unfinishedRefusal(const QString &reason);
Error notTheFileRefusal(const QString &reason);
// What was found under a name where `role`'s file should be: a link, a pipe, a folder, a device, a
// socket, or a regular file with more than one link (or none left).
Error foundInstead(ForeignRole role, const QByteArray &name, const struct stat &st);
// The file under the name is not the one the run resolved (or opened) any more.
Error replaced(ForeignRole role, const QByteArray &name);

bool isPlainFile(const struct stat &st);
FileIdentity identityOf(const struct stat &st);

// Opens `name` in the place's folder for `role` with `flags` (O_RDONLY or O_RDWR, perhaps O_CREAT
// with O_EXCL), never following a link and never waiting (a pipe, a lease): what stands there is
// looked at before and after the open, and must be one regular file with one link, the same before
// and after, and `expected` when given. Returns the descriptor; -1 with errno set when the open
// failed (ENOENT: nothing there), or -1 with `refusal` set when something else stands there. A
// descriptor of a file that turned out not to be the one looked at is never closed: it may be a
// file this process holds POSIX locks on, which closing any descriptor of it would drop.
int openBeside(const ForeignPlace &place, const QByteArray &name, ForeignRole role, int flags, mode_t mode,
               const FileIdentity *expected, std::optional<Error> &refusal);

// Reads the first `size` bytes of the file the place resolved as openBeside opens it: no link
// followed, nothing waited on, one regular file with one link, the one resolved. This process may
// have that file open through SQLite (a shop file of a folder a list shows), and closing any
// descriptor of a file drops every POSIX lock the process holds on it: a descriptor the process has
// on that file already is read through instead, and one opened here is closed only while the
// process has no other on it (else it is kept). False when the file cannot be read so, or is
// shorter.
bool readStart(const ForeignPlace &place, char *buffer, int size);

} // namespace db
