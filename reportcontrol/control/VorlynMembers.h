// The member and event tables of the report control's two automation interfaces (_DVorlyn and
// ILatrixDispatch) and its two event interfaces, and the interface descriptions built from them.
#pragma once

#include "platform/com/TypeInfo.h"

#include <QStringView>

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

// The members refused to untrusted code (the scripts of a report from an address and what they
// plant): every member that reaches the network, a file, the database or the clipboard, starts a
// program, or opens, makes or names a document. Refused, a member does nothing and answers the
// empty value of its type (FALSE, "", 0), as its own failure would.
std::span<const char *const> membersRefusedToUntrustedCode();
bool refusedToUntrustedCode(QStringView member);

const com::InterfaceInfo &dVorlynInfo();
const com::InterfaceInfo &latrixDispatchInfo();
const com::InterfaceInfo &dVorlynEventsInfo();
const com::InterfaceInfo &latrixEventsInfo();

} // namespace vorlyn
