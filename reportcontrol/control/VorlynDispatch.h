// The control's dispatch table: _DVorlyn's member table joined to the CVorlynCtrl functions that
// carry the members out. A member without a binding answers "not implemented yet".
#pragma once

#include "reportcontrol/control/CVorlynCtrl.h"

#include "platform/com/DispatchTable.h"

namespace vorlyn {

const com::DispatchTable<CVorlynCtrl> &vorlynDispatchTable();

} // namespace vorlyn
