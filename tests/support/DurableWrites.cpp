/*
 * Wraps the default SQLite VFS to count what passes through it. The constructor copies the default
 * VFS, substitutes its own open and pass-through functions, and registers the result as the
 * default. From then on, every connection that names no VFS goes through it until the destructor
 * unregisters it. Each opened file is a DurableFile header followed by the real VFS's file in the
 * same allocation, and every call forwards to that real file. Only xOpen and xSync look at what
 * passes: they count super-journal opens, count main-database syncs per name, and call beforeSync
 * before every sync. The counters sit in State behind a mutex; syncs and superJournals read them
 * and reset clears them.
 */
#include "tests/support/DurableWrites.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace testing_support {

// Holds the VFS and its method tables at one fixed address, reached through pAppData and each
// file's state pointer. Files opened through the VFS should be closed before the owner is
// destroyed, because State is freed with it.
struct DurableWrites::State {
    DurableWrites *owner = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_vfs *real = nullptr;
    // Index 0 is a copy of version 1, for a real file reporting iVersion 0.
    sqlite3_io_methods methods[4]{}; // by the real file's iVersion
    mutable std::mutex m;
    // Names are kept as SQLite gave them, and syncs() canonicalises them only when asked.
    std::map<QString, int> syncs; // by the name SQLite opened the file with
    int superJournals = 0;
};

namespace {

// base comes first, so SQLite's sqlite3_file pointer casts to DurableFile. The real file begins
// right after the struct, and szOsFile reserves room for both.
struct DurableFile {
    sqlite3_file base;
    DurableWrites::State *state;
    DurableWrites::Kind kind;
    bool database;
    const char *name;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

DurableFile *of(sqlite3_file *f) { return reinterpret_cast<DurableFile *>(f); }
DurableWrites::State *stateOf(sqlite3_vfs *v) { return static_cast<DurableWrites::State *>(v->pAppData); }

int xClose(sqlite3_file *f) { return of(f)->real()->pMethods->xClose(of(f)->real()); }
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return of(f)->real()->pMethods->xRead(of(f)->real(), b, n, o); }
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return of(f)->real()->pMethods->xWrite(of(f)->real(), b, n, o); }
int xTruncate(sqlite3_file *f, sqlite3_int64 n) { return of(f)->real()->pMethods->xTruncate(of(f)->real(), n); }
int xSync(sqlite3_file *f, int flags)
{
    DurableFile *file = of(f);
    // The hook runs for every file kind, before the real sync, so it can act before that sync
    // makes the data durable. An unnamed file passes an empty name.
    if (file->state->owner->beforeSync)
        file->state->owner->beforeSync(file->kind, file->name ? QString::fromUtf8(file->name) : QString());
    // Only main databases are counted, not their journals.
    if (file->database && file->name) {
        std::lock_guard<std::mutex> g(file->state->m);
        ++file->state->syncs[QString::fromUtf8(file->name)];
    }
    return file->real()->pMethods->xSync(file->real(), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *n) { return of(f)->real()->pMethods->xFileSize(of(f)->real(), n); }
int xLock(sqlite3_file *f, int l) { return of(f)->real()->pMethods->xLock(of(f)->real(), l); }
int xUnlock(sqlite3_file *f, int l) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), l); }
int xCheckReservedLock(sqlite3_file *f, int *r) { return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), r); }
int xFileControl(sqlite3_file *f, int op, void *a) { return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, a); }
int xSectorSize(sqlite3_file *f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); }
int xDeviceCharacteristics(sqlite3_file *f) { return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real()); }
int xShmMap(sqlite3_file *f, int i, int s, int e, void volatile **p) { return of(f)->real()->pMethods->xShmMap(of(f)->real(), i, s, e, p); }
int xShmLock(sqlite3_file *f, int o, int n, int fl) { return of(f)->real()->pMethods->xShmLock(of(f)->real(), o, n, fl); }
void xShmBarrier(sqlite3_file *f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); }
int xShmUnmap(sqlite3_file *f, int d) { return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), d); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return of(f)->real()->pMethods->xFetch(of(f)->real(), o, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return of(f)->real()->pMethods->xUnfetch(of(f)->real(), o, p); }

int xOpen(sqlite3_vfs *v, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    DurableWrites::State *s = stateOf(v);
    DurableFile *file = of(f);
    file->state = s;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // The main-database flag is checked first, then the journal and super-journal flags; anything
    // else counts as Other.
    file->kind = file->database                          ? DurableWrites::Kind::Database
                 : (flags & SQLITE_OPEN_MAIN_JOURNAL)    ? DurableWrites::Kind::Journal
                 : (flags & SQLITE_OPEN_SUPER_JOURNAL)   ? DurableWrites::Kind::SuperJournal
                                                         : DurableWrites::Kind::Other;
    file->name = name; // SQLite keeps it for the file's life
    // The real xOpen fills the space after the header.
    const int rc = s->real->xOpen(s->real, name, file->real(), flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL)) {
        std::lock_guard<std::mutex> g(s->m);
        ++s->superJournals;
    }
    const sqlite3_io_methods *realMethods = file->real()->pMethods;
    // pMethods stays null when the real open set none, so SQLite will not call xClose on it. A
    // real iVersion above 3 is capped: 3 gets fetch and unfetch, while 1 has no shared-memory
    // calls.
    file->base.pMethods = realMethods ? &s->methods[std::min(realMethods->iVersion, 3)] : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs *v, const char *n, int d) { return stateOf(v)->real->xDelete(stateOf(v)->real, n, d); }
int xAccess(sqlite3_vfs *v, const char *n, int fl, int *r) { return stateOf(v)->real->xAccess(stateOf(v)->real, n, fl, r); }
int xFullPathname(sqlite3_vfs *v, const char *n, int size, char *out)
{
    return stateOf(v)->real->xFullPathname(stateOf(v)->real, n, size, out);
}
void *xDlOpen(sqlite3_vfs *v, const char *n) { return stateOf(v)->real->xDlOpen(stateOf(v)->real, n); }
void xDlError(sqlite3_vfs *v, int n, char *m) { stateOf(v)->real->xDlError(stateOf(v)->real, n, m); }
void (*xDlSym(sqlite3_vfs *v, void *h, const char *s))(void) { return stateOf(v)->real->xDlSym(stateOf(v)->real, h, s); }
void xDlClose(sqlite3_vfs *v, void *h) { stateOf(v)->real->xDlClose(stateOf(v)->real, h); }
int xRandomness(sqlite3_vfs *v, int n, char *out) { return stateOf(v)->real->xRandomness(stateOf(v)->real, n, out); }
int xSleep(sqlite3_vfs *v, int us) { return stateOf(v)->real->xSleep(stateOf(v)->real, us); }
int xCurrentTime(sqlite3_vfs *v, double *t) { return stateOf(v)->real->xCurrentTime(stateOf(v)->real, t); }
int xGetLastError(sqlite3_vfs *v, int n, char *m) { return stateOf(v)->real->xGetLastError(stateOf(v)->real, n, m); }
int xCurrentTimeInt64(sqlite3_vfs *v, sqlite3_int64 *t) { return stateOf(v)->real->xCurrentTimeInt64(stateOf(v)->real, t); }

// canonicalFilePath is empty for a file that no longer exists, such as a deleted journal, so the
// absolute path stands in. A link and its target match only while the file exists.
QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

} // namespace

DurableWrites::DurableWrites() : state_(std::make_unique<State>())
{
    State &s = *state_;
    s.owner = this;
    // This finds the current default VFS, so a second instance would wrap the first.
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real)
        throw std::runtime_error("no default SQLite VFS");
    // All fields are copied first, then overridden. With iVersion 2, SQLite never calls the
    // version-3 entries copied from the real VFS.
    s.vfs = *s.real;
    s.vfs.iVersion = std::min(s.real->iVersion, 2);
    // SQLite allocates this many bytes per file, which is room for the header plus the real file.
    s.vfs.szOsFile = int(sizeof(DurableFile)) + s.real->szOsFile;
    s.vfs.zName = "durable-writes";
    s.vfs.pNext = nullptr;
    s.vfs.pAppData = &s;
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    s.vfs.xFullPathname = xFullPathname;
    s.vfs.xDlOpen = xDlOpen;
    s.vfs.xDlError = xDlError;
    s.vfs.xDlSym = xDlSym;
    s.vfs.xDlClose = xDlClose;
    s.vfs.xRandomness = xRandomness;
    s.vfs.xSleep = xSleep;
    s.vfs.xCurrentTime = xCurrentTime;
    s.vfs.xGetLastError = xGetLastError;
    s.vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The {} initialisation leaves members above each table's version null.
    for (int version = 1; version <= 3; ++version) {
        sqlite3_io_methods &m = s.methods[version];
        m.iVersion = version;
        m.xClose = xClose;
        m.xRead = xRead;
        m.xWrite = xWrite;
        m.xTruncate = xTruncate;
        m.xSync = xSync;
        m.xFileSize = xFileSize;
        m.xLock = xLock;
        m.xUnlock = xUnlock;
        m.xCheckReservedLock = xCheckReservedLock;
        m.xFileControl = xFileControl;
        m.xSectorSize = xSectorSize;
        m.xDeviceCharacteristics = xDeviceCharacteristics;
        if (version >= 2) {
            m.xShmMap = xShmMap;
            m.xShmLock = xShmLock;
            m.xShmBarrier = xShmBarrier;
            m.xShmUnmap = xShmUnmap;
        }
        if (version >= 3) {
            m.xFetch = xFetch;
            m.xUnfetch = xUnfetch;
        }
    }
    s.methods[0] = s.methods[1];
    // The 1 makes this VFS the default.
    if (sqlite3_vfs_register(&s.vfs, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the counting VFS");
}

DurableWrites::~DurableWrites()
{
    sqlite3_vfs_unregister(&state_->vfs);
}

int DurableWrites::syncs(const QString &path) const
{
    // Both sides are canonicalised, and all names resolving to one file add up.
    const QString wanted = canonical(path);
    std::lock_guard<std::mutex> g(state_->m);
    int n = 0;
    for (const auto &[name, count] : state_->syncs)
        if (canonical(name) == wanted)
            n += count;
    return n;
}

int DurableWrites::superJournals() const
{
    std::lock_guard<std::mutex> g(state_->m);
    return state_->superJournals;
}

// Writes each journal name followed by a NUL byte, then sets the file's modification time back by
// ageSeconds: 3600 dates it an hour ago. The second open uses ReadWrite so the content is not
// truncated while the time is set.
void plantSuperJournal(const QString &file, const QStringList &journals, int ageSeconds)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the super-journal");
    for (const QString &journal : journals)
        f.write(QFile::encodeName(journal) + '\0');
    f.close();
    const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(when, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot date the super-journal");
}

void DurableWrites::reset()
{
    std::lock_guard<std::mutex> g(state_->m);
    // Clears the counters only; the VFS stays registered.
    state_->syncs.clear();
    state_->superJournals = 0;
}

} // namespace testing_support
