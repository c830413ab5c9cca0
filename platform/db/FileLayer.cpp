/*
 * Supplies the pass-through half of a stacked SQLite file layer: each function finds the lower
 * file that a layer's File holds and calls the same method of that file's own table. passing()
 * gathers them into a version-3 method table, so the optional shared-memory and memory-map calls
 * check the lower table's version and pointers first.
 */
#include "platform/db/FileLayer_p.h"

namespace db::filelayer {
namespace {

// Holds only because File begins with its sqlite3_file base: SQLite must hand in a file allocated
// as a File.
sqlite3_file *below(sqlite3_file *f) { return reinterpret_cast<File *>(f)->below; }

int close(sqlite3_file *f)
{
    sqlite3_file *b = below(f);
    // A lower file whose open failed has a null pMethods; closing it then does nothing and reports
    // success.
    return b->pMethods ? b->pMethods->xClose(b) : SQLITE_OK;
}
int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return below(f)->pMethods->xRead(below(f), buffer, amount, offset);
}
int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    return below(f)->pMethods->xWrite(below(f), buffer, amount, offset);
}
int truncate(sqlite3_file *f, sqlite3_int64 size) { return below(f)->pMethods->xTruncate(below(f), size); }
int sync(sqlite3_file *f, int flags) { return below(f)->pMethods->xSync(below(f), flags); }
int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return below(f)->pMethods->xFileSize(below(f), size); }
int lock(sqlite3_file *f, int level) { return below(f)->pMethods->xLock(below(f), level); }
int unlock(sqlite3_file *f, int level) { return below(f)->pMethods->xUnlock(below(f), level); }
int checkReserved(sqlite3_file *f, int *out) { return below(f)->pMethods->xCheckReservedLock(below(f), out); }
int fileControl(sqlite3_file *f, int op, void *arg) { return below(f)->pMethods->xFileControl(below(f), op, arg); }
int sectorSize(sqlite3_file *f) { return below(f)->pMethods->xSectorSize(below(f)); }
int deviceCharacteristics(sqlite3_file *f) { return below(f)->pMethods->xDeviceCharacteristics(below(f)); }
int shmMap(sqlite3_file *f, int region, int size, int extend, void volatile **p)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    // Version 3 is advertised above even over a version-1 lower file; the IOERR answer tells
    // SQLite no shared memory is to be had.
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(below(f), region, size, extend, p) : SQLITE_IOERR_SHMMAP;
}
int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(below(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void shmBarrier(sqlite3_file *f)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier)
        m->xShmBarrier(below(f));
}
int shmUnmap(sqlite3_file *f, int deleteFlag)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(below(f), deleteFlag) : SQLITE_OK;
}
int fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **p)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    // A null *p with SQLITE_OK tells SQLite nothing is mapped, so it reads the page through xRead
    // instead.
    if (m->iVersion >= 3 && m->xFetch)
        return m->xFetch(below(f), offset, amount, p);
    *p = nullptr;
    return SQLITE_OK;
}
int unfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
{
    const sqlite3_io_methods *m = below(f)->pMethods;
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(below(f), offset, p) : SQLITE_OK;
}

} // namespace

sqlite3_io_methods passing()
{
    // Entries follow sqlite3_io_methods' declared order, iVersion through xUnfetch; a layer
    // overwrites those it takes.
    return {3,           close,      read,       write,       truncate, sync,    fileSize, lock,  unlock, checkReserved,
            fileControl, sectorSize, deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch, unfetch};
}

} // namespace db::filelayer
