// A file from another station, a disk or a typed folder, resolved once for a run.
#pragma once

#include "platform/db/Error.h"

#include <QString>

#include <memory>
#include <optional>
#include <sys/types.h>

namespace db {

struct ForeignPlace; // private state, shared with the foreign file layer

// The identity of a file: its device and inode, whatever name reaches it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &o) const { return device == o.device && inode == o.inode; }
};

// A path is looked up again each time it is used, and a link or a file put in its place between two
// uses would be read (and its journal played back) in place of the file that was checked. So a file
// from elsewhere is resolved once: its folder is opened and kept open, and what stands under the
// file's name there is noted by its identity without following a link. Every connection and every
// statement of the run that reads it (Database::openForeign, Database::readAsData, and then "in
// '<path>'" on that connection) reaches it through this one resolution, by the name in that folder,
// never by the path again. Each open of the file, of its journal, its log and its lock file checks
// what it opened without following a link or waiting: anything but one regular file with one link,
// or another file than the one resolved, is refused with UnfinishedElsewhere (3734) and a reason
// that names what was found. Copies share the resolution.
class ForeignFile {
public:
    ForeignFile() = default;
    // BadPath (3044) when the folder cannot be opened, CannotFindFile (3024) when nothing stands
    // under the name; BadFileName (52) for a name that is no file name. What stands there is
    // judged when the file is opened, not here.
    static ForeignFile resolve(const QString &path);

    bool isValid() const { return bool(place_); }
    // The absolute path ("/" separated, no trailing dot) the run's statements name it by.
    QString path() const;
    // What stood under the name when it was resolved (a link itself, not what it names).
    FileIdentity identity() const;
    bool isLink() const;
    // Whether the path reached the file through a link: the name itself, or a folder on the way to
    // it, as they stood when it was resolved.
    bool throughLink() const;

    const std::shared_ptr<const ForeignPlace> &place() const { return place_; }

private:
    std::shared_ptr<const ForeignPlace> place_;
};

// Why the foreign file layer refused a file (UnfinishedElsewhere, 3734, whose message gives the
// reason in the operator's words). Unfinished: a journal of an unfinished write or a write-ahead log
// lies beside it, or it is in WAL mode: its own program puts that right when it next opens it.
// NotTheFile: a link, a pipe, a folder, a device, a second hard link where the file, its journal, its
// log or its lock file should be, or the file was replaced since it was resolved.
enum class ForeignRefusal { Unfinished, NotTheFile };
std::optional<ForeignRefusal> foreignRefusal(const Error &e);

} // namespace db
