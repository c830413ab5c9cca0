// InterfaceInfo: the member table of one dispatch or event interface (dispatch ids, names, kinds,
// parameter names and types, result types), built from rows written as the interface's
// documentation writes them ("short row; short col; BSTR cellStr"), and looked up by name without
// regard to case or by id. CoClassInfo names a class with its default and event interfaces.
#pragma once

#include "platform/com/Dispatch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace com {

// The types a member table uses.
enum class TypeCode : quint8 {
    Void,     // no result
    Short,    // VT_I2
    Long,     // VT_I4
    Bool,     // VT_BOOL
    Double,   // VT_R8
    Currency, // VT_CY
    Bstr,     // VT_BSTR
    OleColor, // VT_I4 holding 0x00BBGGRR
    Dispatch, // IDispatch*
    FontDisp, // IFontDisp*: a font object
    Variant,  // VARIANT: any type
};

struct ParamType {
    TypeCode code = TypeCode::Void;
    bool byRef = false; // short*, BSTR*, BOOL*

    // The Variant type an argument of this type is converted to.
    VarType varType() const;
    // "short", "BSTR*", "OLE_COLOR", ... as the documentation writes it.
    QString text() const;
    friend bool operator==(ParamType, ParamType) = default;

    // Parses one type name; nullopt for a name the tables do not use.
    static std::optional<ParamType> parse(QStringView text);
};

struct ParamInfo {
    QString name;
    ParamType type;
};

enum class MemberKind : quint8 {
    Method,
    Property,        // get and put
    PropertyGetOnly, // get; a put fails with CTL_E_SETNOTSUPPORTED
};

struct MemberInfo {
    DispId id = DISPID_UNKNOWN;
    QString name;
    MemberKind kind = MemberKind::Method;
    QList<ParamInfo> params; // empty for properties
    ParamType result;        // the property's type for properties
    bool listed = true;      // described by the type library (a member can be reachable but unlisted)
};

// One row of a member table as written: dispatch id, name, kind, parameters ("-" or empty for
// none, else "type name; type name"), result type ("void" for none).
struct MemberRow {
    DispId id;
    const char *name;
    MemberKind kind;
    const char *params;
    const char *result;
    bool listed = true;
};

class InterfaceInfo {
public:
    InterfaceInfo() = default;
    InterfaceInfo(const Iid &iid, const QString &name, QList<MemberInfo> members);

    // Builds the table from written rows; throws com::Exception naming the first row whose types
    // do not parse or whose id or name repeats an earlier row's.
    static InterfaceInfo fromRows(const Iid &iid, const QString &name, std::span<const MemberRow> rows);
    // Parses "short row; short col; BSTR cellStr" ("-" and "" give no parameters).
    static std::optional<QList<ParamInfo>> parseParams(QStringView text);

    const Iid &iid() const { return iid_; }
    const QString &name() const { return name_; }
    const QList<MemberInfo> &members() const { return members_; }

    // Null when there is none; names compare without regard to case.
    const MemberInfo *byName(QStringView name) const;
    const MemberInfo *byId(DispId id) const;

private:
    Iid iid_;
    QString name_;
    QList<MemberInfo> members_;
    QHash<QString, qsizetype> byName_; // lower-cased name
    QHash<DispId, qsizetype> byId_;
};

struct CoClassInfo {
    Clsid clsid;
    QString name;
    const InterfaceInfo *defaultInterface = nullptr;
    const InterfaceInfo *defaultSource = nullptr; // the event interface; null when none
};

// An object that tells its class and its interfaces (IProvideClassInfo with GetGUID).
class ProvideClassInfo : public virtual Unknown {
public:
    static const Iid &iid();
    virtual const CoClassInfo &classInfo() const = 0;
};

} // namespace com
