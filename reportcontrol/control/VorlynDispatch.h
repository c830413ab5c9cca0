// The control's dispatch table: _DVorlyn's member table joined to the CVorlynCtrl functions that
// carry the members out, one binding for every member.
#pragma once

#include "reportcontrol/control/CVorlynCtrl.h"

#include "platform/com/DispatchTable.h"

namespace vorlyn {

const com::DispatchTable<CVorlynCtrl> &vorlynDispatchTable();

// A call of a member of _DVorlyn on the control, whoever makes it (the host, "Scripter", the
// second object): while untrusted script code runs, a member refused to it does nothing and
// answers the empty value of its type.
com::HResult invokeVorlynMember(CVorlynCtrl *control, com::DispId id, quint16 flags, std::span<const com::Variant> args,
                                com::Variant *result, com::ExcepInfo *excep);
// What a refused member answers.
com::Variant refusedAnswer(const com::MemberInfo &member);

} // namespace vorlyn
