// A layer over SQLite's file layer (a VFS over another), as the foreign file layer is: each file of
// the layer holds the file below it, and every call the layer does not take goes to that file
// unchanged.
#pragma once

#include <sqlite3.h>

namespace db::filelayer {

// What each file of a layer starts with.
struct File {
    sqlite3_file base;
    sqlite3_file *below;
};

// The methods of a layer's file that pass every call to the file below; a layer copies them and
// replaces those it takes. xClose closes the file below without freeing it.
sqlite3_io_methods passing();

} // namespace db::filelayer
