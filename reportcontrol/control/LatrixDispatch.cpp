/*
 * Serves the control's second dispatch interface, the Latrix one, over a pointer to the control.
 * Properties come from a table built once from the control's property rows; most are plain values
 * held in mirrors_ keyed by dispatch id. The control updates the Rows and Cols mirrors, and
 * NotScrollRows and NotScrollCols also reach the grid. A method is found by mapping its Latrix id
 * to the control's own id and running the control's member. Events go out through one connection
 * point made with the object.
 */
#include "reportcontrol/control/LatrixDispatch.h"

#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridStructure.h"

namespace vorlyn {

namespace {

// The properties of this interface: the mirrors the control's property table declares.
const com::DispatchTable<LatrixDispatch> &latrixPropertyTable()
{
    // The table is a function-local static built on first use. It holds only the property rows
    // whose Latrix binding has an id.
    static const com::DispatchTable<LatrixDispatch> table(
        latrixDispatchInfo(),
        [] {
            std::vector<com::Binding<LatrixDispatch>> bindings;
            for (const VorlynPropertyRow &property : vorlynProperties())
                if (property.latrix.id != kNoId)
                    bindings.push_back(property.latrix);
            return bindings;
        }());
    return table;
}

// A count given to a Boolean-typed property: the number itself, True counting as one.
qint32 countOf(const com::Variant &value)
{
    // deref first unwraps a value passed by reference. A Boolean becomes 1 or 0 rather than going
    // through the VT_I4 conversion, and any other type is converted to VT_I4.
    const com::Variant given = value.deref();
    if (given.type() == com::VT_BOOL)
        return given.boolean() ? 1 : 0;
    return given.converted(com::VT_I4).i4();
}

// The control's dispatch id of a method of this interface; kNoId for the one the control lacks.
com::DispId controlIdOf(com::DispId latrixId)
{
    // Built once: it maps each Latrix id to the control's id for the member rows that have one. An
    // id not in the map gives kNoId.
    static const QHash<com::DispId, com::DispId> ids = [] {
        QHash<com::DispId, com::DispId> map;
        for (const VorlynMemberRow &row : vorlynMembers())
            if (row.latrixId != kNoId)
                map.insert(row.latrixId, row.id);
        return map;
    }();
    return ids.value(latrixId, kNoId);
}

} // namespace

LatrixDispatch::LatrixDispatch(CVorlynCtrl *control)
    : control_(control), events_(std::make_shared<com::EventSource>(ids::kLatrixEvents))
{
}

std::shared_ptr<void> LatrixDispatch::queryInterface(const com::Iid &iid)
{
    // All three dispatch iids get the same object seen as com::Dispatch.
    if (iid == com::Dispatch::iid() || iid == ids::kLatrixBaseDispatch || iid == ids::kLatrixDispatch)
        return com::interfaceOf<com::Dispatch>(shared_from_this());
    if (iid == com::ConnectionPointContainer::iid())
        return com::interfaceOf<com::ConnectionPointContainer>(shared_from_this());
    if (iid == com::ProvideClassInfo::iid())
        return com::interfaceOf<com::ProvideClassInfo>(shared_from_this());
    return nullptr;
}

com::HResult LatrixDispatch::idOfName(const QString &name, com::DispId &id)
{
    const com::MemberInfo *member = latrixDispatchInfo().byName(name);
    if (!member)
        return com::DISP_E_UNKNOWNNAME;
    id = member->id;
    return com::S_OK;
}

com::HResult LatrixDispatch::invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args,
                                    com::Variant *result, com::ExcepInfo *excep)
{
    const com::MemberInfo *member = latrixDispatchInfo().byId(id);
    if (!member)
        return com::DISP_E_MEMBERNOTFOUND;
    // Turns a com::Exception into DISP_E_EXCEPTION, copying its code, source and description into
    // excep when the caller gave one.
    const auto fail = [excep](const com::Exception &e) {
        if (excep)
            *excep = com::ExcepInfo{e.code(), e.source(), e.description(), -1};
        return com::DISP_E_EXCEPTION;
    };
    // Once the control pointer is null, every known member, property or method, fails this way.
    if (!control_)
        return fail(com::Exception(com::E_UNEXPECTED, QStringLiteral("the Vorlyn control of this object has been destroyed"),
                                   QStringLiteral("Vorlyn")));
    if (member->kind != com::MemberKind::Method) {
        // The mirrors pass their values on to the control: what the control refuses, they refuse.
        if (control_->UntrustedScriptRunning() && refusedToUntrustedCode(member->name)) {
            if (result)
                *result = refusedAnswer(*member);
            return com::S_OK;
        }
        const bool putting = (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) != 0;
        const bool rows = member->name == QLatin1String("NotScrollRows");
        // These two puts need more than storing a value, so they skip the table. For example,
        // putting NotScrollRows = True gives countOf 1, so one row stops scrolling and the grid's
        // current column count is kept.
        if (putting && (rows || member->name == QLatin1String("NotScrollCols"))) {
            if (args.size() != 1)
                return com::DISP_E_BADPARAMCOUNT;
            return com::detail::guardedCall(
                [&] {
                    const qint32 count = countOf(args[0]);
                    if (rows)
                        SetNotScrollRows(count);
                    else
                        SetNotScrollCols(count);
                },
                excep);
        }
        // Every other property get or put, and gets of the two counts, go through the table built
        // from the property rows.
        return latrixPropertyTable().invoke(this, id, flags, args, result, excep);
    }
    // Every method but ThreadSetCell is the control's member of the same name, with the same
    // arguments.
    const com::DispId own = controlIdOf(id);
    // The one method with no control counterpart needs exactly one argument, does nothing and
    // answers an empty Variant.
    if (own == kNoId) {
        if (args.size() != 1)
            return com::DISP_E_BADPARAMCOUNT;
        if (result)
            *result = com::Variant();
        return com::S_OK;
    }
    const com::HResult hr = invokeVorlynMember(control_, own, flags, args, result, excep);
    // After a successful DelCellFinancial, the answer is replaced by true whatever the control's
    // member returned.
    static const com::DispId delCellFinancial = latrixDispatchInfo().byName(u"DelCellFinancial")->id;
    if (com::succeeded(hr) && result && id == delCellFinancial)
        *result = com::Variant(true);
    return hr;
}

// --- Mirrors ------------------------------------------------------------------------------------

void LatrixDispatch::setMirror(const char16_t *name, const com::Variant &value)
{
    // byName is dereferenced without a check, so each name passed must exist in the interface
    // info. A later value for the same id replaces the earlier one.
    mirrors_.insert(latrixDispatchInfo().byName(name)->id, value);
}

void LatrixDispatch::MirrorBinding(const QString &connectionString, const QString &tableName)
{
    setMirror(u"ConnectionString", com::Variant(connectionString));
    setMirror(u"DatabaseTableName", com::Variant(tableName));
}

void LatrixDispatch::MirrorRows(qint16 rows) { setMirror(u"Rows", com::Variant(rows)); }
void LatrixDispatch::MirrorCols(qint16 cols) { setMirror(u"Cols", com::Variant(cols)); }

// invoke has made sure the control is still there.
void LatrixDispatch::SetNotScrollRows(qint32 rows)
{
    setMirror(u"NotScrollRows", com::Variant(rows));
    // Reaches into the control's grid directly and keeps its current frozen column count, so only
    // the row count changes.
    CHostedTableCtrl &grid = control_->m_grid;
    grid.structure().SetNotScrollCount(rows, grid.NotScrollCols());
}

void LatrixDispatch::SetNotScrollCols(qint32 cols)
{
    setMirror(u"NotScrollCols", com::Variant(cols));
    CHostedTableCtrl &grid = control_->m_grid;
    grid.structure().SetNotScrollCount(grid.NotScrollRows(), cols);
}

const com::InterfaceInfo *LatrixDispatch::typeInfo() const { return &latrixDispatchInfo(); }

std::shared_ptr<com::ConnectionPoint> LatrixDispatch::findConnectionPoint(const com::Iid &iid)
{
    // Only the Latrix event interface has a connection point; any other iid gets nullptr.
    return iid == events_->connectionInterface() ? events_ : nullptr;
}

const com::CoClassInfo &LatrixDispatch::classInfo() const
{
    // One static class description is shared by all objects, naming the Latrix dispatch and event
    // interfaces.
    static const com::CoClassInfo info{ids::kLatrixClsid, QStringLiteral("LatrixDispatch"), &latrixDispatchInfo(),
                                       &latrixEventsInfo()};
    return info;
}

} // namespace vorlyn
