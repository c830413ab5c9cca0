/*
 * Describes the members of a dispatch interface. Parameter and result types parse from short text
 * such as "short* nRow", tables of member rows are checked and turned into an InterfaceInfo, and
 * members are then found by name ignoring case or by dispatch id. A single name table serves both
 * parsing and printing of types.
 */
#include "platform/com/TypeInfo.h"

namespace com {

// Colors are carried as 32-bit integers and font objects as plain dispatch pointers; a code not in
// the switch falls through to VT_EMPTY.
VarType ParamType::varType() const
{
    switch (code) {
    case TypeCode::Void: return VT_EMPTY;
    case TypeCode::Short: return VT_I2;
    case TypeCode::Long:
    case TypeCode::OleColor: return VT_I4;
    case TypeCode::Bool: return VT_BOOL;
    case TypeCode::Double: return VT_R8;
    case TypeCode::Currency: return VT_CY;
    case TypeCode::Bstr: return VT_BSTR;
    case TypeCode::Dispatch:
    case TypeCode::FontDisp: return VT_DISPATCH;
    case TypeCode::Variant: return VT_VARIANT;
    }
    return VT_EMPTY;
}

namespace {

struct TypeName {
    const char *text;
    TypeCode code;
};

// Pointer types are written with a '*'; IDispatch* and IFontDisp* are interface pointers, not
// by-reference slots.
constexpr TypeName kTypeNames[] = {
    {"void", TypeCode::Void},         {"short", TypeCode::Short},         {"long", TypeCode::Long},
    {"BOOL", TypeCode::Bool},         {"double", TypeCode::Double},       {"CURRENCY", TypeCode::Currency},
    {"BSTR", TypeCode::Bstr},
    {"OLE_COLOR", TypeCode::OleColor}, {"IDispatch*", TypeCode::Dispatch}, {"IFontDisp*", TypeCode::FontDisp},
    {"VARIANT", TypeCode::Variant},
};

} // namespace

QString ParamType::text() const
{
    for (const TypeName &t : kTypeNames) {
        if (t.code == code)
            return QString::fromLatin1(t.text) + (byRef ? QStringLiteral("*") : QString());
    }
    return {};
}

std::optional<ParamType> ParamType::parse(QStringView text)
{
    text = text.trimmed();
    // Exact names are tried first, so "IDispatch*" matches its table entry as an interface pointer
    // and is never read as a by-reference slot.
    for (const TypeName &t : kTypeNames) {
        if (text == QLatin1String(t.text))
            return ParamType{t.code, false};
    }
    // Only short, BSTR and BOOL may be passed by reference: "short *" gives a by-reference short,
    // while "long*" gives nullopt.
    if (text.endsWith(u'*')) {
        const QStringView base = text.chopped(1).trimmed();
        for (const TypeName &t : kTypeNames) {
            if (base == QLatin1String(t.text) &&
                (t.code == TypeCode::Short || t.code == TypeCode::Bstr || t.code == TypeCode::Bool))
                return ParamType{t.code, true};
        }
    }
    return std::nullopt;
}

std::optional<QList<ParamInfo>> InterfaceInfo::parseParams(QStringView text)
{
    QList<ParamInfo> params;
    text = text.trimmed();
    // An empty text or a single dash means no parameters. A trailing ';' leaves an empty part,
    // which fails to parse.
    if (text.isEmpty() || text == u"-")
        return params;
    for (QStringView part : text.split(u';')) {
        part = part.trimmed();
        // The name is the last word; the type is everything before it ("short* nRow").
        const qsizetype space = part.lastIndexOf(u' ');
        // Without a space there is no type in front of the name, and the whole list fails.
        if (space <= 0)
            return std::nullopt;
        const auto type = ParamType::parse(part.left(space));
        const QStringView name = part.mid(space + 1);
        if (!type || type->code == TypeCode::Void || name.isEmpty())
            return std::nullopt;
        params.append(ParamInfo{name.toString(), *type});
    }
    return params;
}

InterfaceInfo::InterfaceInfo(const Iid &iid, const QString &name, QList<MemberInfo> members)
    : iid_(iid), name_(name), members_(std::move(members))
{
    // Both indexes hold positions in members_; names are lower-cased so that byName can match
    // without regard to case.
    for (qsizetype i = 0; i < members_.size(); ++i) {
        byName_.insert(members_[i].name.toLower(), i);
        byId_.insert(members_[i].id, i);
    }
}

InterfaceInfo InterfaceInfo::fromRows(const Iid &iid, const QString &name, std::span<const MemberRow> rows)
{
    QList<MemberInfo> members;
    QHash<QString, DispId> names;
    QHash<DispId, QString> ids;
    for (const MemberRow &row : rows) {
        const QString member = QString::fromLatin1(row.name);
        const auto fail = [&](const QString &why) {
            return Exception(E_INVALIDARG, QStringLiteral("%1.%2 (%3): %4").arg(name, member).arg(row.id).arg(why));
        };
        const auto params = parseParams(QString::fromLatin1(row.params));
        if (!params)
            throw fail(QStringLiteral("parameters \"%1\" do not parse").arg(QLatin1String(row.params)));
        const auto result = ParamType::parse(QString::fromLatin1(row.result));
        if (!result || result->byRef)
            throw fail(QStringLiteral("result type \"%1\" does not parse").arg(QLatin1String(row.result)));
        // A property needs no parameters and a non-void result. A method may take any parameters
        // and may have any result type that is not by reference.
        if (row.kind != MemberKind::Method && (!params->isEmpty() || result->code == TypeCode::Void))
            throw fail(QStringLiteral("a property has a type and no parameters"));
        // Names must be unique ignoring case and ids unique outright; an id clash names the member
        // that already holds the id.
        if (names.contains(member.toLower()))
            throw fail(QStringLiteral("the name is taken"));
        if (ids.contains(row.id))
            throw fail(QStringLiteral("the id is taken by %1").arg(ids.value(row.id)));
        names.insert(member.toLower(), row.id);
        ids.insert(row.id, member);
        members.append(MemberInfo{row.id, member, row.kind, *params, *result, row.listed});
    }
    return InterfaceInfo(iid, name, std::move(members));
}

const MemberInfo *InterfaceInfo::byName(QStringView name) const
{
    const auto it = byName_.constFind(name.toString().toLower());
    return it == byName_.cend() ? nullptr : &members_[*it];
}

const MemberInfo *InterfaceInfo::byId(DispId id) const
{
    const auto it = byId_.constFind(id);
    return it == byId_.cend() ? nullptr : &members_[*it];
}

const Iid &ProvideClassInfo::iid()
{
    // Built once, on the first call, and returned by reference.
    static const Iid id(0xB196B283, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
    return id;
}

} // namespace com
