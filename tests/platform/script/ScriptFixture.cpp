/*
 * Builds the objects the script tests hand to the engine. Out turns each Print call into one
 * recorded line of "Type:text" parts. Sheet resolves names and calls through one static dispatch
 * table that matches its member rows, handles For Each itself, and fires its two events through a
 * shared EventSource, returning the by-reference flags as the sinks leave them. Site gives out one
 * of three shared objects by exact item name. ScriptRun registers those items, parses the code
 * under "Scripter", then sets the state to Started and after that to Connected.
 */
#include "ScriptFixture.h"

namespace script_test {

using namespace com;

std::shared_ptr<void> Out::queryInterface(const Iid &iid)
{
    // Out offers only Dispatch; any other iid gets nullptr.
    return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
}

HResult Out::idOfName(const QString &name, DispId &id)
{
    // The match ignores case, so "print" finds id 1 too; every other name is unknown.
    if (name.compare(QLatin1String("Print"), Qt::CaseInsensitive) != 0)
        return DISP_E_UNKNOWNNAME;
    id = 1;
    return S_OK;
}

HResult Out::invoke(DispId id, quint16, std::span<const Variant> args, Variant *result, ExcepInfo *)
{
    if (id != 1)
        return DISP_E_MEMBERNOTFOUND;
    QStringList parts;
    for (const Variant &a : args) {
        // deref follows a by-reference argument to its value, so a variable passed by reference is
        // printed by its contents.
        const Variant v = a.deref();
        // For Print 2, "ab" the parts are "Double:2" and "String:ab", joined into
        // "Double:2,String:ab".
        parts << typeName(v.type()) + u':' + v.toDisplayString();
    }
    lines << parts.join(u',');
    // result may be null when the caller drops the return value; otherwise it becomes an empty
    // Variant.
    if (result)
        *result = Variant();
    return S_OK;
}

namespace {

const Iid kSheetIid(0x6A3E0001, 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);
const Iid kSheetEventsIid(0x6A3E0002, 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);

const DispatchTable<Sheet> &sheetTable()
{
    // Built once on first use. Each binding's dispid must equal the id of the matching row in
    // Sheet::members(). The lambda makes an E_NOTIMPL exception that carries a member's name.
    static const DispatchTable<Sheet> table(
        Sheet::members(),
        {
            bindProperty<&Sheet::GetCaption, &Sheet::SetCaption>(DISPID_VALUE),
            bindProperty<&Sheet::GetCount>(1),
            bindMethod<&Sheet::SetCell>(2),
            bindMethod<&Sheet::GetCell>(3),
            bindMethod<&Sheet::ChToRowCol>(4),
            bindMethod<&Sheet::Fail>(5),
            bindMethod<&Sheet::Touch>(6),
            bindMethod<&Sheet::Poke>(7),
            bindMethod<&Sheet::Keep>(8),
        },
        [](const MemberInfo &m) { return Exception(E_NOTIMPL, m.name); });
    return table;
}

} // namespace

const InterfaceInfo &Sheet::members()
{
    // Caption has DISPID_VALUE, which makes it the default member. Count is get-only and only its
    // getter is bound in sheetTable.
    static const MemberRow rows[] = {
        {DISPID_VALUE, "Caption", MemberKind::Property, "", "BSTR"},
        {1, "Count", MemberKind::PropertyGetOnly, "", "long"},
        {2, "SetCell", MemberKind::Method, "short row; short col; BSTR text", "BOOL"},
        {3, "GetCell", MemberKind::Method, "short row; short col", "BSTR"},
        {4, "ChToRowCol", MemberKind::Method, "BSTR name; short* row; short* col", "BOOL"},
        {5, "Fail", MemberKind::Method, "-", "void"},
        {6, "Touch", MemberKind::Method, "short row; short col", "BOOL"},
        {7, "Poke", MemberKind::Method, "short key", "BOOL"},
        {8, "Keep", MemberKind::Method, "VARIANT value", "void"},
    };
    static const InterfaceInfo info = InterfaceInfo::fromRows(kSheetIid, QStringLiteral("Sheet"), rows);
    return info;
}

const InterfaceInfo &Sheet::events()
{
    // Ids 1 and 2 are the ones Touch and Poke pass to fire; the BOOL* parameters are the flags
    // sinks may change.
    static const MemberRow rows[] = {
        {1, "OnExitEdit", MemberKind::Method, "short row; short col; BSTR text; BOOL* bMoveNextCell", "void"},
        {2, "OnKeyDown", MemberKind::Method, "short nChar; BOOL* bDispose", "void"},
    };
    static const InterfaceInfo info = InterfaceInfo::fromRows(kSheetEventsIid, QStringLiteral("SheetEvents"), rows);
    return info;
}

const CoClassInfo &Sheet::coclass()
{
    // The class id is a null QUuid; only the name and the two interface infos are filled.
    static const CoClassInfo info{QUuid(), QStringLiteral("Sheet"), &members(), &events()};
    return info;
}

std::shared_ptr<void> Sheet::queryInterface(const Iid &iid)
{
    // The generic Dispatch iid and the Sheet iid both give the same Dispatch view.
    if (iid == Dispatch::iid() || iid == kSheetIid)
        return interfaceOf<Dispatch>(shared_from_this());
    if (iid == ConnectionPointContainer::iid())
        return interfaceOf<ConnectionPointContainer>(shared_from_this());
    if (iid == ProvideClassInfo::iid())
        return interfaceOf<ProvideClassInfo>(shared_from_this());
    return nullptr;
}

HResult Sheet::idOfName(const QString &name, DispId &id) { return sheetTable().idOfName(name, id); }

namespace {

// The texts of a sheet's cells, in the order of their places, for For Each.
class CellTexts final : public Dispatch, public EnumVariant, public std::enable_shared_from_this<CellTexts> {
public:
    explicit CellTexts(QStringList texts) : texts_(std::move(texts)) {}
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        if (iid == Dispatch::iid())
            return interfaceOf<Dispatch>(shared_from_this());
        return iid == EnumVariant::iid() ? interfaceOf<EnumVariant>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &, DispId &) override { return DISP_E_UNKNOWNNAME; }
    HResult invoke(DispId, quint16, std::span<const Variant>, Variant *, ExcepInfo *) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Hands out the texts in order and returns false once all are given; reset starts again at the
    // first.
    bool next(Variant &item) override
    {
        if (at_ >= texts_.size())
            return false;
        item = Variant(texts_[at_++]);
        return true;
    }
    void reset() override { at_ = 0; }

private:
    QStringList texts_;
    qsizetype at_ = 0;
};

} // namespace

HResult Sheet::invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
{
    // Keys are "row,col" texts sorted as strings, so "10,1" comes before "2,1". With cells "2,1"→b
    // and "1,1"→a the enumerator yields a, then b. It works on a copy, so later SetCell calls do
    // not change it.
    if (id == DISPID_NEWENUM) {
        QStringList places = cells.keys();
        places.sort();
        QStringList texts;
        for (const QString &place : places)
            texts << cells.value(place);
        if (result)
            *result = Variant(DispatchPtr(std::make_shared<CellTexts>(texts)));
        return S_OK;
    }
    return sheetTable().invoke(this, id, flags, args, result, excep);
}

std::shared_ptr<ConnectionPoint> Sheet::findConnectionPoint(const Iid &iid)
{
    // Only the SheetEvents iid finds the shared source; any other iid gets nullptr.
    return iid == events().iid() ? std::shared_ptr<ConnectionPoint>(source) : nullptr;
}

bool Sheet::SetCell(qint16 row, qint16 col, const QString &text)
{
    // Rows and columns count from 1. Zero or negative values store nothing and return false.
    if (row < 1 || col < 1)
        return false;
    cells.insert(QStringLiteral("%1,%2").arg(row).arg(col), text);
    // whenSet runs after the text is stored, so a callback already sees the new cell.
    if (whenSet)
        whenSet();
    return true;
}

QString Sheet::GetCell(qint16 row, qint16 col) { return cells.value(QStringLiteral("%1,%2").arg(row).arg(col)); }

bool Sheet::ChToRowCol(const QString &name, qint16 &row, qint16 &col)
{
    // "B3" gives col 2 and row 3. "A" alone fails on length, and "AA1" fails because "A1" is not
    // an integer.
    if (name.size() < 2 || !name[0].isLetter())
        return false;
    bool ok = false;
    const int r = name.mid(1).toInt(&ok);
    if (!ok)
        return false;
    // toUpper lets "b3" give the same column as "B3".
    col = qint16(name[0].toUpper().unicode() - 'A' + 1);
    row = qint16(r);
    return true;
}

bool Sheet::Touch(qint16 row, qint16 col)
{
    // The flag starts true, so with no sinks Touch returns true. lastFire keeps fire's result for
    // the tests.
    bool moveNext = true;
    const Variant args[] = {Variant(row), Variant(col), Variant(GetCell(row, col)), Variant::ref(&moveNext)};
    lastFire = source->fire(1, args);
    return moveNext;
}

bool Sheet::Poke(qint16 key)
{
    // dispose starts true, so Poke returns true unless a sink clears it.
    bool dispose = true;
    const Variant args[] = {Variant(key), Variant::ref(&dispose)};
    lastFire = source->fire(2, args);
    return dispose;
}

HResult Site::itemInfo(const QString &name, bool wantObject, bool wantClassInfo, script::ItemInfo &info)
{
    std::shared_ptr<Dispatch> object;
    const CoClassInfo *classInfo = nullptr;
    // Names are compared case-sensitively. Only Sheet supplies class info; Out and Scripter leave
    // classInfo null even when it is asked for.
    if (name == QLatin1String("Out")) {
        object = out;
    } else if (name == QLatin1String("Sheet")) {
        object = sheet;
        classInfo = &Sheet::coclass();
    } else if (name == QLatin1String("Scripter")) {
        object = scripter;
    } else {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // Fields that were not asked for are left as the caller passed them.
    if (wantObject)
        info.object = object;
    if (wantClassInfo)
        info.classInfo = classInfo;
    return S_OK;
}

ScriptRun::ScriptRun(const QString &code)
{
    engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    // ItemIsSource lets scripts handle Sheet's events. Scripter's ItemGlobalMembers makes its
    // members usable without a prefix.
    engine.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    engine.addNamedItem(QStringLiteral("Scripter"), script::ItemVisible | script::ItemIsSource | script::ItemGlobalMembers);
    // The code is parsed under the item name "Scripter".
    engine.parseScriptText(code, QStringLiteral("Scripter"), 0);
    engine.setState(script::ScriptState::Started);
    engine.setState(script::ScriptState::Connected);
}

} // namespace script_test
