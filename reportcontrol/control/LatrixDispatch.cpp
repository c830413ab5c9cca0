#include "reportcontrol/control/LatrixDispatch.h"

#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/CellTable.h"
#include "reportcontrol/grid/TableMembers.h"

namespace vorlyn {

namespace {

// The properties of this interface, bound to the mirrors and their setters.
const com::DispatchTable<LatrixDispatch> &latrixPropertyTable()
{
    using L = LatrixDispatch;
    using com::bindProperty;
    static const com::DispatchTable<L> table(
        latrixDispatchInfo(),
        {
            bindProperty<&L::GetConnectionString, &L::SetConnectionString>(1),
            bindProperty<&L::GetDatabaseTableName, &L::SetDatabaseTableName>(2),
            bindProperty<&L::GetDatabaseActive, &L::SetDatabaseActive>(3),
            bindProperty<&L::GetFixedCellSelect, &L::SetFixedCellSelect>(4),
            bindProperty<&L::GetFileName, &L::SetFileName>(5),
            bindProperty<&L::GetMultiSelect, &L::SetMultiSelect>(6),
            // Their puts take counts: see LatrixDispatch::invoke.
            bindProperty<&L::GetNotScrollRows>(7),
            bindProperty<&L::GetNotScrollCols>(8),
            bindProperty<&L::GetScript, &L::SetScript>(9),
            bindProperty<&L::GetRuler, &L::SetRuler>(10),
            bindProperty<&L::GetPrintHeaderText, &L::SetPrintHeaderText>(11),
            bindProperty<&L::GetPrintHeaderLine, &L::SetPrintHeaderLine>(12),
            bindProperty<&L::GetPrintFooterText, &L::SetPrintFooterText>(13),
            bindProperty<&L::GetPrintFooterLine, &L::SetPrintFooterLine>(14),
            bindProperty<&L::GetPrintPageNo, &L::SetPrintPageNo>(15),
            bindProperty<&L::GetPrintVorlynBackColor, &L::SetPrintVorlynBackColor>(16),
            bindProperty<&L::GetBorder3D, &L::SetBorder3D>(17),
            bindProperty<&L::GetRunStartScript, &L::SetRunStartScript>(18),
            bindProperty<&L::GetReadOnly, &L::SetReadOnly>(19),
            bindProperty<&L::GetDefaultLibFileName, &L::SetDefaultLibFileName>(20),
            bindProperty<&L::GetRows, &L::SetRows>(21),
            bindProperty<&L::GetCols, &L::SetCols>(22),
            bindProperty<&L::GetPrintCellBackColor, &L::SetPrintCellBackColor>(23),
            bindProperty<&L::GetPrintDirectH, &L::SetPrintDirectH>(24),
            bindProperty<&L::GetPrintFullPage, &L::SetPrintFullPage>(25),
            bindProperty<&L::GetFocusCellShape, &L::SetFocusCellShape>(26),
            bindProperty<&L::GetDefaultFont, &L::SetDefaultFont>(27),
        },
        [](const com::MemberInfo &member) { return notImplementedError(QStringLiteral("Vorlyn.%1").arg(member.name)); });
    return table;
}

// A count given to a Boolean-typed property: the number itself, True counting as one.
qint32 countOf(const com::Variant &value)
{
    const com::Variant given = value.deref();
    if (given.type() == com::VT_BOOL)
        return given.boolean() ? 1 : 0;
    return given.converted(com::VT_I4).i4();
}

// The control's dispatch id of a method of this interface; kNoId for the one the control lacks.
com::DispId controlIdOf(com::DispId latrixId)
{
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
    if (member->kind != com::MemberKind::Method) {
        // The mirrors pass their values on to the control: what the control refuses, they refuse.
        if (control_->UntrustedScriptRunning() && refusedToUntrustedCode(member->name)) {
            if (result)
                *result = refusedAnswer(*member);
            return com::S_OK;
        }
        const bool putting = (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) != 0;
        const bool rows = member->name == QLatin1String("NotScrollRows");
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
        return latrixPropertyTable().invoke(this, id, flags, args, result, excep);
    }
    // Every method but ThreadSetCell is the control's member of the same name, with the same
    // arguments.
    const com::DispId own = controlIdOf(id);
    if (own == kNoId) {
        if (args.size() != 1)
            return com::DISP_E_BADPARAMCOUNT;
        if (result)
            *result = com::Variant();
        return com::S_OK;
    }
    const com::HResult hr = invokeVorlynMember(control_, own, flags, args, result, excep);
    static const com::DispId delCellFinancial = latrixDispatchInfo().byName(u"DelCellFinancial")->id;
    if (com::succeeded(hr) && result && id == delCellFinancial)
        *result = com::Variant(true);
    return hr;
}

// --- Property setters ---------------------------------------------------------------------------
// The members this interface keeps are mirrors: a setter stores the value and then acts on the
// control or its grid. invoke has made sure the control is still there.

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

void LatrixDispatch::SetFileName(const QString &name)
{
    m_strFileName = name;
    control_->SetFileName(name);
}

// Like its sister flags this carries the new value to the grid; the control's own property keeps
// its value.
void LatrixDispatch::SetFixedCellSelect(bool on)
{
    m_bFixedCellSelect = on;
    control_->m_grid.SetFixedCellSelect(on);
}

void LatrixDispatch::SetMultiSelect(bool on)
{
    m_bMultiSelect = on;
    control_->m_grid.SetMultiSelect(on);
}

// The other count stays as the grid has it: a report's frozen columns survive a script that
// freezes rows.
void LatrixDispatch::SetNotScrollRows(qint32 rows)
{
    m_nNotScrollRows = rows;
    CHostedTableCtrl &grid = control_->m_grid;
    grid.SetNotScrollCount(rows, grid.NotScrollCols());
}

void LatrixDispatch::SetNotScrollCols(qint32 cols)
{
    m_nNotScrollCols = cols;
    CHostedTableCtrl &grid = control_->m_grid;
    grid.SetNotScrollCount(grid.NotScrollRows(), cols);
}

void LatrixDispatch::SetScript(const QString &script)
{
    control_->NotePlantedScript();
    m_strScript = script;
    auto lock = control_->m_grid.Lock();
    control_->m_grid.table().setTableScript(script);
}

void LatrixDispatch::SetRuler(bool on)
{
    m_bRuler = on;
    control_->m_bRuler = on;
    control_->m_grid.SetRuler(on);
    control_->update();
}

void LatrixDispatch::SetPrintHeaderText(const QString &text)
{
    m_strPrintHeaderText = text;
    control_->m_grid.SetPrintHeaderText(text);
}

void LatrixDispatch::SetPrintHeaderLine(bool on)
{
    m_bPrintHeaderLine = on;
    control_->m_grid.SetPrintHeaderLine(on);
}

void LatrixDispatch::SetPrintFooterText(const QString &text)
{
    m_strPrintFooterText = text;
    control_->m_grid.SetPrintFooterText(text);
}

void LatrixDispatch::SetPrintFooterLine(bool on)
{
    m_bPrintFooterLine = on;
    control_->m_grid.SetPrintFooterLine(on);
}

void LatrixDispatch::SetPrintPageNo(bool on)
{
    m_bPrintPageNo = on;
    control_->m_grid.SetPrintPageNo(on);
}

void LatrixDispatch::SetPrintVorlynBackColor(bool on)
{
    m_bPrintVorlynBackColor = on;
    control_->m_grid.SetPrintVorlynBackColor(on);
}

void LatrixDispatch::SetBorder3D(bool on)
{
    m_bBorder3D = on;
    control_->m_grid.SetBorder3D(on);
}

// The table script runs in this object's own control (never in whichever control the process made
// last), in a new engine of its own; unlike the control's setter, this one leaves the current
// engine connected.
void LatrixDispatch::SetRunStartScript(bool on)
{
    m_bRunStartScript = on;
    control_->m_grid.SetRunStartScript(on);
    const QString script = control_->GetTableScript();
    if (on && !script.isEmpty())
        control_->RunDocumentScript(script);
}

void LatrixDispatch::SetReadOnly(bool on)
{
    m_bReadOnly = on;
    control_->m_grid.SetReadOnly(on);
}

void LatrixDispatch::SetDefaultLibFileName(const QString &name)
{
    m_strDefaultLibFileName = name;
    control_->m_grid.SetDefaultLibFileName(name);
}

void LatrixDispatch::SetRows(qint16 rows)
{
    if (!members::SetRows(control_->m_grid, rows))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Rows cannot be %1").arg(rows));
    m_nRows = rows;
    control_->m_nRows = rows;
}

void LatrixDispatch::SetCols(qint16 cols)
{
    if (!members::SetCols(control_->m_grid, cols))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Cols cannot be %1").arg(cols));
    m_nCols = cols;
    control_->m_nCols = cols;
}

void LatrixDispatch::SetPrintCellBackColor(bool on)
{
    m_bPrintCellBackColor = on;
    control_->m_grid.SetPrintCellBackColor(on);
}

void LatrixDispatch::SetPrintDirectH(bool on)
{
    m_bPrintDirectH = on;
    control_->m_grid.SetPrintDirectH(on);
}

void LatrixDispatch::SetPrintFullPage(bool on)
{
    m_bPrintFullPage = on;
    control_->m_grid.SetPrintFullPage(on);
}

void LatrixDispatch::SetFocusCellShape(qint16 shape)
{
    m_nFocusCellShape = shape;
    control_->m_grid.SetFocusCellShape(shape);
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
