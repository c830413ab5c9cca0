// A pending edit or addition of one recordset row that is cancelled unless update() succeeded, as a
// Transaction rolls back unless committed: no path can leave a half-written row in the recordset.
#pragma once

#include "platform/db/Recordset.h"

namespace db {

class RecordEdit {
public:
    enum Kind { Edit, AddNew };

    // Starts editing the current row (Edit) or a new row (AddNew); a failure to start goes to the
    // caller and leaves nothing pending.
    RecordEdit(Recordset &rs, Kind kind);
    // Cancels the edit when update() has not succeeded.
    ~RecordEdit();
    RecordEdit(const RecordEdit &) = delete;
    RecordEdit &operator=(const RecordEdit &) = delete;

    // Writes the row. On failure (db::Error) the edit stays pending until the guard ends, so the
    // caller may correct a value and try again.
    void update();
    // Drops the change now.
    void cancel();
    bool pending() const { return pending_; }

private:
    Recordset &rs_;
    bool pending_ = false;
};

} // namespace db
