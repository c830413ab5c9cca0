// Whole-file operations on database files that other connections may have open.
#pragma once

#include "platform/db/Error.h"
#include "platform/db/ForeignFile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Maps a path stored in a database or typed by a user to this system's form: "\" becomes "/", a
// trailing dot is dropped ("Mis." is "Mis"), and a network path "\\server\share\rest" becomes
// "<share root>/server/share/rest", where the share root is $SHOP_SHARE_ROOT (default /mnt). This is
// the one rule for every stored path (the exchange with the tills, the till, the settings program).
// A network path that leads out of the share root ("\\server\..\..\etc") is refused with BadPath
// (3044), as a path that cannot be reached.
QString resolvePath(const QString &path);

// The error of a failed file operation (an errno) under the number the forms tell apart: 53 file not
// found, 61 disk full, 68 device unavailable, 70 permission denied (or in use), 71 disk not ready,
// 75 any other path or file access error. `what` begins the message.
Error fileError(int err, const QString &what);

// A write refused because no journal can be made beside `database` (a folder this account cannot
// write, a full disk): told as SQLite's number for it (CannotFindFile, 3024), in the operator's words
// and naming the file, where SQLite says only that it could not open a file. `err` is the system's
// reason.
Error journalNotMadeError(const QString &database, int err);

// Whether the path names a database file (a regular file with one link that starts as SQLite's
// do), read without following a link, without waiting on anything (a pipe) and without dropping a
// lock this process holds on it: for lists that offer database files only, not the lock files and
// journals beside them, nor a link or a second name of a file.
bool isDatabase(const QString &path);

// Whether the file can be had exclusively right now: no connection of this system has it open
// and no other program holds a lock on it (a probe with a bounded wait). False for a missing file.
bool canOpenExclusive(const QString &path);

// Copies a database that may be in use through SQLite's backup API: the copy is the database as
// it stood at one moment, even while other connections write. The copy is written beside `to`
// and then takes its name, so an existing `to` is replaced whole or not at all. Errors:
// FileNotFound (53) for a missing source, BadPath (3044) for a missing folder, PermissionDenied
// (70) when `to` is open elsewhere (a restore over a database in use) or the source stays locked,
// DiskFull (61), UnrecognizedFormat (3343) when the source is no database.
// A Foreign source (a file from another station, a disk or a typed folder) is resolved once for the
// copy and read as Database::openForeign reads it: a journal beside it is never played back, and one
// SQLite would play back (or WAL mode, or a log beside it, or anything but the one regular file
// resolved) is refused with UnfinishedElsewhere (3734); InUse (3356) while another program has it
// exclusively.
enum class Source { Ours, Foreign };
void copyDatabase(const QString &from, const QString &to, Source source = Source::Ours);
void copyDatabase(const ForeignFile &from, const QString &to);
// What a copy to `to` that was cut off (a kill, a power cut) leaves beside it: the file it was being
// written under and that file's journal. A later copy to `to` removes them first.
QStringList cutCopyLeftovers(const QString &to);

// The steps of a compaction after which it may stop (a crash, a power cut), named so that a test
// can stop it there and see what the files are left as.
enum class CompactionStep {
    Copying, // part of the compacted copy is in the temporary file
    Copied,  // the copy is whole in the temporary file, which does not have its final name yet
    Renamed, // the copy has its final name
};
// Called after each step; a test ends the process or throws from it (a throw ends the compaction
// as a failure would).
using CompactionHook = std::function<void(CompactionStep)>;

// Compacts `from` into the new file `to` (which must not exist: DatabaseExists, 3204). Needs
// exclusive access to `from`: InUse (3356) otherwise. The copy is written beside `to` and takes
// its name only when complete.
void compactDatabase(const QString &from, const QString &to, const CompactionHook &hook = {});

// Compacts a file in place through a temporary file beside it (`tempName`, e.g. "MisBAK."; a
// stale one is deleted first): the original is replaced in one rename once the compacted copy is
// complete, so a failure leaves it as it was. InUse (3356) when another connection has it open;
// what a compaction that was cut off left (the temporary file and its journal) is removed then too,
// unless a compaction of the file is under way.
void compactInPlace(const QString &path, const QString &tempName, const CompactionHook &hook = {});

// Removes the super-journals that SQLite left in a folder when a commit over several files was cut
// off (a stop, a kill, a vanished share) before any of its journals named one: nothing will ever
// read or remove those. A super-journal goes only when every journal it lists lies in this folder
// itself, none of them names it, and it is at least `minimumAgeSeconds` old, so that the one of a
// commit under way on another PC is left alone. A journal listed in another folder (a till's, by the
// path its writer saw) may name it still and cannot be read for certain from here: a folder of that
// path is perhaps another one, or none, on this PC. Deleting a super-journal such a journal names
// would make the cut commit stand as committed in that journal's file. The folder is opened once and
// each name read in it as the foreign file layer reads a file from elsewhere: no link followed and
// nothing waited on, a regular file with one link only; a super-journal or a journal it lists that
// is anything else (a pipe, a link, a device, a second link) is left as it is, with the super-journal,
// and logged; one that lists a name that is no rollback journal's is left unread. Called when a program opens the server's data folder; failures are ignored. Returns
// the number removed.
int removeStaleSuperJournals(const QString &folder, int minimumAgeSeconds = 600);

// Whether a folder can be reached within msTimeout milliseconds; a folder on a dead network mount
// answers false in time instead of blocking the caller. At most one probe of a folder runs at a
// time: callers meanwhile wait for its answer.
bool folderReachable(const QString &path, int msTimeout);

// The call that asks whether a folder is there (by default a stat of it), which may block on a
// dead mount. Replaceable for tests; returns the one it replaces.
using FolderProbe = std::function<bool(const QString &folder)>;
FolderProbe setFolderProbe(FolderProbe probe);

} // namespace db
