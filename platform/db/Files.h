// Whole-file operations on database files that other connections may have open.
#pragma once

#include <QString>

namespace db {

// Maps a path stored in a database or typed by a user to this system's form: "\" becomes "/", a
// trailing dot is dropped ("Mis." is "Mis"), and a network path "\\server\share\rest" becomes
// "<share root>/server/share/rest", where the share root is $SHOP_SHARE_ROOT (default /mnt).
QString resolvePath(const QString &path);

// Whether the file can be had exclusively right now (nobody else has it open or locked).
bool canOpenExclusive(const QString &path);

// Copies a database that may be in use through SQLite's backup API into a new or replaced file.
// Throws Error (3356 when it cannot get a consistent read; 3044/3024 for bad paths).
void copyDatabase(const QString &from, const QString &to);

// Compacts `from` into the new file `to` (which must not exist). Needs exclusive access to `from`:
// InUse (3356) otherwise.
void compactDatabase(const QString &from, const QString &to);

// Compacts a file in place through a temporary file beside it (`tempName`, e.g. "MisBAK"): the
// original is replaced only once the compacted copy is complete, so a failure leaves it as it was.
void compactInPlace(const QString &path, const QString &tempName);

} // namespace db
