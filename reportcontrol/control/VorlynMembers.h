// The member and event tables of the report control's two automation interfaces (_DVorlyn and
// ILatrixDispatch) and its two event interfaces, and the interface descriptions built from them. A
// property of the control is declared once, in the property table: its ids, name and type, where
// the control keeps its value and its default, the bindings of both interfaces (the second one
// mirrors what was put through it and passes it on), whether the host saves it, and the copy the
// grid keeps. The dispatch tables, the property bag's exchange and the second object follow from it.
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/TypeInfo.h"

#include <QStringView>

#include <span>

namespace vorlyn {

class CVorlynCtrl;
class LatrixDispatch;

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

// One property of the control.
struct VorlynPropertyRow {
    VorlynMemberRow member;
    com::Binding<CVorlynCtrl> control;   // its get and put on _DVorlyn
    com::Binding<LatrixDispatch> latrix; // on ILatrixDispatch (id kNoId when it is not there)
    com::Variant defaultValue;           // what a new control and a reset give it
    // Saves, loads or resets the value with the host's bag; null: the host does not keep it.
    void (*exchange)(CVorlynCtrl &control, com::PropertyExchange &px, const VorlynPropertyRow &row) = nullptr;
    // Gives the grid the control's value after the properties are loaded; null: the grid keeps no
    // copy.
    void (*toGrid)(CVorlynCtrl &control) = nullptr;
    // The grid takes the control's value again after every document it opens (the settings a
    // report file does not carry, but for orientation and full page, which stay as the file leaves
    // them).
    bool afterOpen = false;
};

// Every member, the properties (from the property table) first by their ids, then the methods.
std::span<const VorlynMemberRow> vorlynMembers();
std::span<const VorlynEventRow> vorlynEvents();
// The properties in the order the host's bag keeps them.
std::span<const VorlynPropertyRow> vorlynProperties();

// The members refused to untrusted code (the scripts of a report from an address and what they
// plant): every member that reaches the network, a file, the database, the clipboard or the
// hosting page's script, starts a program, or opens, makes or names a document. Refused, a member
// does nothing and answers the empty value of its type (FALSE, "", 0), as its own failure would.
std::span<const char *const> membersRefusedToUntrustedCode();
bool refusedToUntrustedCode(QStringView member);

const com::InterfaceInfo &dVorlynInfo();
const com::InterfaceInfo &latrixDispatchInfo();
const com::InterfaceInfo &dVorlynEventsInfo();
const com::InterfaceInfo &latrixEventsInfo();

} // namespace vorlyn
