/*
 * Puts a pass-through SQLite file layer in front of the default one and makes it the new default.
 * It counts writes, truncations, syncs and deletions on files whose path matches and calls
 * killPlanned just before the n-th. Each open file is a File record, and the real file that the
 * layer below opens lies in the bytes right after it; szOsFile is enlarged to leave room. Every
 * other call goes straight to the layer that was the default at registration.
 */
#include "tests/support/KillAtWrite.h"

#include "platform/db/FileLayer_p.h"
#include "tests/support/ChildTest.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace testing_support {
namespace {

// A layer between SQLite and its own file layer: every call goes through unchanged; the changes to
// the files watched are counted, and the n-th is never made.
struct Watch {
    // The default layer found at registration; every forwarded call goes to it.
    sqlite3_vfs *real = nullptr;
    QByteArray pathPart;
    // With at zero or below no change ever kills, since the first change is counted as one.
    int at = 0;
    bool syncs = true;
    // The counter is atomic, so changes made on several threads each get their own number and only
    // one of them can equal at.
    std::atomic<int> seen{0};
};
Watch watch;

struct File {
    db::filelayer::File layer;
    const char *path; // SQLite keeps the name alive while the file is open
    bool watched;
};

bool watched(const char *path)
{
    // An empty pathPart watches every file that has a name; a null path, as SQLite passes for a
    // temporary file, is never watched.
    return path && (watch.pathPart.isEmpty() || std::strstr(path, watch.pathPart.constData()));
}

void change(bool isWatched, const char *path)
{
    // The increment counts this change before it happens, so an at of 1 kills before the very
    // first change, and the call below is never reached.
    if (isWatched && ++watch.seen == watch.at)
        killPlanned("write " + QByteArray::number(watch.at) + " of " + QByteArray(path));
}

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->layer.below; }

int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    const File *file = reinterpret_cast<File *>(f);
    change(file->watched, file->path);
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int truncate(sqlite3_file *f, sqlite3_int64 size)
{
    const File *file = reinterpret_cast<File *>(f);
    change(file->watched, file->path);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file *f, int flags)
{
    const File *file = reinterpret_cast<File *>(f);
    // Without syncs, a sync on a watched file is neither counted nor able to kill, so the
    // numbering covers writes, truncations and deletions only.
    change(file->watched && watch.syncs, file->path);
    return real(f)->pMethods->xSync(real(f), flags);
}

const sqlite3_io_methods methods = [] {
    // Starts from the pass-through table, so every other method forwards to the file below; only
    // the three calls that change files are replaced.
    sqlite3_io_methods m = db::filelayer::passing();
    m.xWrite = write;
    m.xTruncate = truncate;
    m.xSync = sync;
    return m;
}();

int open(sqlite3_vfs *, sqlite3_filename path, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    // SQLite allocates szOsFile bytes, which is sizeof(File) plus the lower layer's size, and the
    // real file is placed in the part after the File record.
    file->layer.below = reinterpret_cast<sqlite3_file *>(file + 1);
    file->path = path;
    file->watched = watched(path);
    const int rc = watch.real->xOpen(watch.real, path, file->layer.below, flags, outFlags);
    // When the real open leaves no methods, this file gets none either, so SQLite does not call
    // its close.
    file->layer.base.pMethods = file->layer.below->pMethods ? &methods : nullptr;
    return rc;
}
int remove(sqlite3_vfs *, const char *path, int syncFolder)
{
    // A deletion, such as a journal removed at the end of a commit, is counted before the file is
    // removed.
    change(watched(path), path);
    return watch.real->xDelete(watch.real, path, syncFolder);
}
int access(sqlite3_vfs *, const char *path, int flags, int *out) { return watch.real->xAccess(watch.real, path, flags, out); }
int fullPath(sqlite3_vfs *, const char *path, int n, char *out) { return watch.real->xFullPathname(watch.real, path, n, out); }
void *dlOpen(sqlite3_vfs *, const char *path) { return watch.real->xDlOpen(watch.real, path); }
void dlError(sqlite3_vfs *, int n, char *out) { watch.real->xDlError(watch.real, n, out); }
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) { return watch.real->xDlSym(watch.real, handle, symbol); }
void dlClose(sqlite3_vfs *, void *handle) { watch.real->xDlClose(watch.real, handle); }
int randomness(sqlite3_vfs *, int n, char *out) { return watch.real->xRandomness(watch.real, n, out); }
int sleep(sqlite3_vfs *, int microseconds) { return watch.real->xSleep(watch.real, microseconds); }
int currentTime(sqlite3_vfs *, double *out) { return watch.real->xCurrentTime(watch.real, out); }
int lastError(sqlite3_vfs *, int n, char *out) { return watch.real->xGetLastError(watch.real, n, out); }
int currentTime64(sqlite3_vfs *, sqlite3_int64 *out) { return watch.real->xCurrentTimeInt64(watch.real, out); }
int setSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return watch.real->xSetSystemCall(watch.real, name, call);
}
sqlite3_syscall_ptr getSystemCall(sqlite3_vfs *, const char *name) { return watch.real->xGetSystemCall(watch.real, name); }
const char *nextSystemCall(sqlite3_vfs *, const char *name) { return watch.real->xNextSystemCall(watch.real, name); }

// Version 3 carries the system-call hooks; szOsFile and mxPathname start at zero and are filled in
// from the real layer before registration.
sqlite3_vfs layer = {3,       0,          0,      nullptr, "kill-at-write", nullptr, open,       remove,      access,
                     fullPath, dlOpen,    dlError, dlSym,  dlClose,         randomness, sleep,    currentTime, lastError,
                     currentTime64, setSystemCall, getSystemCall, nextSystemCall};

} // namespace

void killAtWrite(int n, const QByteArray &pathPart, bool syncs)
{
    // Passing null to sqlite3_vfs_find returns the current default, which becomes the layer below.
    watch.real = sqlite3_vfs_find(nullptr);
    watch.pathPart = pathPart;
    watch.syncs = syncs;
    watch.at = n;
    layer.szOsFile = int(sizeof(File)) + watch.real->szOsFile;
    layer.mxPathname = watch.real->mxPathname;
    // The 1 makes this layer the default for every connection opened afterwards.
    sqlite3_vfs_register(&layer, 1);
}

int writesSeen()
{
    return watch.seen;
}

} // namespace testing_support
