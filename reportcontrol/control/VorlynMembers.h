// The member and event tables of the report control's two automation interfaces (_DVorlyn and
// ILatrixDispatch) and its two event interfaces, and the interface descriptions built from them.
#pragma once

#include "platform/com/TypeInfo.h"

#include <span>

namespace vorlyn {

// In the id columns: the member is not on that interface.
constexpr com::DispId kNoId = 0x7FFFFFFF;

struct VorlynMemberRow {
    com::DispId id;       // on _DVorlyn
    com::DispId latrixId; // on ILatrixDispatch
    const char *name;
    com::MemberKind kind;
    const char *params;
    const char *result;
    const char *latrixResult; // null: as on _DVorlyn
    bool listed;              // described by the type library
};

struct VorlynEventRow {
    com::DispId id;       // on _DVorlynEvents
    com::DispId latrixId; // on ILatrixDispatchEvents
    const char *name;
    const char *params;
};

std::span<const VorlynMemberRow> vorlynMembers();
std::span<const VorlynEventRow> vorlynEvents();

const com::InterfaceInfo &dVorlynInfo();
const com::InterfaceInfo &latrixDispatchInfo();
const com::InterfaceInfo &dVorlynEventsInfo();
const com::InterfaceInfo &latrixEventsInfo();

} // namespace vorlyn
