/*
 * Pairs Recordset's addNew or edit with update or cancelUpdate. pending_ turns true only after the
 * start call returns, and false only after update returns, so the destructor cancels after a
 * throwing update.
 */
#include "platform/db/RecordEdit.h"

namespace db {

RecordEdit::RecordEdit(Recordset &rs, Kind kind) : rs_(rs)
{
    if (kind == AddNew)
        rs_.addNew();
    else
        rs_.edit();
    pending_ = true;
}

RecordEdit::~RecordEdit()
{
    if (!pending_)
        return;
    try {
        cancel();
    } catch (...) {
        // A closed recordset has nothing pending left to drop.
    }
}

void RecordEdit::update()
{
    rs_.update();
    pending_ = false;
}

void RecordEdit::cancel()
{
    pending_ = false;
    if (rs_.isOpen() && rs_.editMode() != Recordset::EditMode::None)
        rs_.cancelUpdate();
}

} // namespace db
