// The layer's SQL functions as a loadable SQLite extension: the width checks and triggers of a
// shop's tables call them, so the standard sqlite3 shell loads this to check and write a shop file
// (sqlite3 -cmd '.load build/platform/db/libshopsql' data/Mis).
#include "platform/db/Functions_p.h"

#include <sqlite3.h>

// The shell runs against the system's SQLite library, which this module links as well, so the
// functions are registered through its ordinary API rather than the extension routine table.
extern "C" __attribute__((visibility("default"))) int sqlite3_shopsql_init(sqlite3 *db, char **, const void *)
{
    db::registerFunctions(db);
    return SQLITE_OK;
}
