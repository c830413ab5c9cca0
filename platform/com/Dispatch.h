// The object model of the layer: Unknown (an object that answers for its interfaces by id, as
// QueryInterface does) and Dispatch (members called late-bound by name or dispatch id). Objects are
// shared by std::shared_ptr; an interface pointer shares the ownership of its whole object.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

#include <QUuid>

#include <memory>
#include <span>

namespace com {

class InterfaceInfo;

using Iid = QUuid;
using Clsid = QUuid;
using DispId = qint32;

constexpr DispId DISPID_VALUE = 0;
constexpr DispId DISPID_UNKNOWN = -1;
constexpr DispId DISPID_ABOUTBOX = -552;
// The member of a collection that gives an enumerator of its items (_NewEnum), which a script's
// For Each walks.
constexpr DispId DISPID_NEWENUM = -4;

// What Invoke is asked to do; a script's call passes METHOD | PROPERTYGET.
enum InvokeFlags : quint16 {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

class Unknown {
public:
    virtual ~Unknown() = default;

    // The object's interface with that id, as a pointer to the interface class that id names and
    // sharing the object's ownership; null when the object has no such interface (E_NOINTERFACE).
    // Use com::query<I>() rather than calling this directly.
    virtual std::shared_ptr<void> queryInterface(const Iid &iid) = 0;
};

// The interface classes carry their id as `static const Iid &iid()`.
template <class I>
std::shared_ptr<I> query(const std::shared_ptr<Unknown> &object)
{
    return object ? std::static_pointer_cast<I>(object->queryInterface(I::iid())) : nullptr;
}

// For queryInterface implementations: the object seen through one of its interfaces.
template <class I, class T>
std::shared_ptr<void> interfaceOf(const std::shared_ptr<T> &self)
{
    return std::shared_ptr<void>(self, static_cast<I *>(self.get()));
}

class Dispatch : public virtual Unknown {
public:
    static const Iid &iid(); // IDispatch

    // The dispatch id of a member; names compare without regard to case. DISP_E_UNKNOWNNAME when
    // the object has no member of that name.
    virtual HResult idOfName(const QString &name, DispId &id) = 0;

    // Calls a member. `args` are in call order (the first argument first); for a property put the
    // value to store is the last one. A by-reference argument is a Variant::ref slot that the
    // member may write. `result` and `excep` may be null. Failures: DISP_E_MEMBERNOTFOUND,
    // DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH (with excep->argError), and DISP_E_EXCEPTION
    // with the member's own error in `excep`.
    virtual HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result,
                           ExcepInfo *excep) = 0;

    // The member table the object answers to, or null when it does not describe itself
    // (GetTypeInfo).
    virtual const InterfaceInfo *typeInfo() const { return nullptr; }
};

// IEnumVARIANT: the items of a collection one after the other, as its DISPID_NEWENUM member
// gives them (an object whose queryInterface answers this interface).
class EnumVariant : public virtual Unknown {
public:
    static const Iid &iid();
    // The next item into `item`; false when there is none left.
    virtual bool next(Variant &item) = 0;
    virtual void reset() = 0;
};

// Call helpers for C++ callers: they throw com::Exception with the member's own error text.
Variant invokeByName(const DispatchPtr &object, const QString &name, quint16 flags, std::span<const Variant> args);
Variant invokeById(const DispatchPtr &object, DispId id, quint16 flags, std::span<const Variant> args);
inline Variant callMethod(const DispatchPtr &object, const QString &name, std::initializer_list<Variant> args = {})
{
    return invokeByName(object, name, DISPATCH_METHOD, std::span<const Variant>(args.begin(), args.size()));
}
inline Variant getProperty(const DispatchPtr &object, const QString &name)
{
    return invokeByName(object, name, DISPATCH_PROPERTYGET, {});
}
inline void putProperty(const DispatchPtr &object, const QString &name, const Variant &value)
{
    invokeByName(object, name, DISPATCH_PROPERTYPUT, std::span<const Variant>(&value, 1));
}

// The text of a failed invoke for a person: the member's description when it gave one, else the
// text of the code.
QString invokeErrorText(HResult hr, const ExcepInfo &excep);

} // namespace com
