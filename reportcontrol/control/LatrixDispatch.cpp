#include "reportcontrol/control/LatrixDispatch.h"

#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/control/CVorlynCtrl.h"

#include "platform/com/DispatchTable.h"

namespace vorlyn {

namespace {

// The properties this interface carries out; the others answer "not implemented yet".
const com::DispatchTable<LatrixDispatch> &latrixPropertyTable()
{
    using L = LatrixDispatch;
    static const com::DispatchTable<L> table(
        latrixDispatchInfo(),
        {
            com::bindProperty<&L::GetConnectionString, &L::SetConnectionString>(1),
            com::bindProperty<&L::GetDatabaseTableName, &L::SetDatabaseTableName>(2),
            com::bindProperty<&L::GetDatabaseActive, &L::SetDatabaseActive>(3),
        },
        [](const com::MemberInfo &member) { return notImplementedError(QStringLiteral("Vorlyn.%1").arg(member.name)); });
    return table;
}

} // namespace

LatrixDispatch::LatrixDispatch(CVorlynCtrl *control)
    : control_(control), events_(std::make_shared<com::EventSource>(ids::kLatrixEvents))
{
}

std::shared_ptr<void> LatrixDispatch::queryInterface(const com::Iid &iid)
{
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
    const auto fail = [excep](const com::Exception &e) {
        if (excep)
            *excep = com::ExcepInfo{e.code(), e.source(), e.description(), -1};
        return com::DISP_E_EXCEPTION;
    };
    if (!control_)
        return fail(com::Exception(com::E_UNEXPECTED, QStringLiteral("the Vorlyn control of this object has been destroyed"),
                                   QStringLiteral("Vorlyn")));
    if (member->kind != com::MemberKind::Method)
        return latrixPropertyTable().invoke(this, id, flags, args, result, excep);
    if (member->name == QLatin1String("ThreadSetCell")) {
        if (args.size() != 1)
            return com::DISP_E_BADPARAMCOUNT;
        if (result)
            *result = com::Variant();
        return com::S_OK;
    }
    // Every other method is the control's member of the same name, with the same arguments.
    const com::MemberInfo *own = dVorlynInfo().byName(member->name);
    const com::HResult hr = vorlynDispatchTable().invoke(control_, own->id, flags, args, result, excep);
    if (com::succeeded(hr) && result && member->name == QLatin1String("DelCellFinancial"))
        *result = com::Variant(true);
    return hr;
}

void LatrixDispatch::SetConnectionString(const QString &text)
{
    m_strConnectionString = text;
    control_->SetConnectionString(text);
}

void LatrixDispatch::SetDatabaseTableName(const QString &text)
{
    m_strDatabaseTableName = text;
    control_->SetDatabaseTableName(text);
}

void LatrixDispatch::SetDatabaseActive(bool on)
{
    m_bDatabaseActive = on;
    control_->SetDatabaseActive(on);
}

const com::InterfaceInfo *LatrixDispatch::typeInfo() const { return &latrixDispatchInfo(); }

std::shared_ptr<com::ConnectionPoint> LatrixDispatch::findConnectionPoint(const com::Iid &iid)
{
    return iid == events_->connectionInterface() ? events_ : nullptr;
}

const com::CoClassInfo &LatrixDispatch::classInfo() const
{
    static const com::CoClassInfo info{ids::kLatrixClsid, QStringLiteral("LatrixDispatch"), &latrixDispatchInfo(),
                                       &latrixEventsInfo()};
    return info;
}

} // namespace vorlyn
