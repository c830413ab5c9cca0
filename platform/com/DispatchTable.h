// DispatchTable: a member table joined to the C++ functions that carry out its members, so that an
// object answers idOfName and invoke by its table: arguments are counted and converted to the
// parameter types of the bound function (by-reference slots are written back after the call), the
// result is wrapped, and errors become the codes a late-bound caller expects. Members without a
// binding answer through one callback of the owner, or, without one, are not found.
#pragma once

#include "platform/com/TypeInfo.h"

#include <QStringList>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace com {

// A colour argument or result (OLE_COLOR, 0x00BBGGRR), kept apart from `long` so that a binding's
// types can be checked against its table row.
struct OleColor {
    quint32 value = 0;
    friend bool operator==(OleColor, OleColor) = default;
};

// A font object argument or result (IFontDisp*).
struct FontDisp {
    DispatchPtr object;
};

// Thrown while converting arguments: DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the argument,
// or DISP_E_BADPARAMCOUNT.
struct ArgumentError {
    HResult code;
    int index;
};

namespace detail {

template <class T>
struct ValueTraits;

template <>
struct ValueTraits<qint16> {
    static constexpr TypeCode code = TypeCode::Short;
    static qint16 from(const Variant &v) { return v.i2(); }
    static Variant to(qint16 v) { return Variant(v); }
    static qint16 *slot(const Variant &v) { return v.refI2(); }
};
template <>
struct ValueTraits<qint32> {
    static constexpr TypeCode code = TypeCode::Long;
    static qint32 from(const Variant &v) { return v.i4(); }
    static Variant to(qint32 v) { return Variant(v); }
    static qint32 *slot(const Variant &v) { return v.refI4(); }
};
template <>
struct ValueTraits<bool> {
    static constexpr TypeCode code = TypeCode::Bool;
    static bool from(const Variant &v) { return v.boolean(); }
    static Variant to(bool v) { return Variant(v); }
    static bool *slot(const Variant &v) { return v.refBool(); }
};
template <>
struct ValueTraits<double> {
    static constexpr TypeCode code = TypeCode::Double;
    static double from(const Variant &v) { return v.r8(); }
    static Variant to(double v) { return Variant(v); }
    static double *slot(const Variant &v) { return v.refR8(); }
};
template <>
struct ValueTraits<Cy> {
    static constexpr TypeCode code = TypeCode::Currency;
    static Cy from(const Variant &v) { return v.cy(); }
    static Variant to(Cy v) { return Variant(v); }
    static Cy *slot(const Variant &) { return nullptr; }
};
template <>
struct ValueTraits<QString> {
    static constexpr TypeCode code = TypeCode::Bstr;
    static QString from(const Variant &v) { return v.bstr(); }
    static Variant to(const QString &v) { return Variant(v); }
    static QString *slot(const Variant &v) { return v.refBstr(); }
};
template <>
struct ValueTraits<OleColor> {
    static constexpr TypeCode code = TypeCode::OleColor;
    static OleColor from(const Variant &v) { return OleColor{quint32(v.i4())}; }
    static Variant to(OleColor v) { return Variant(qint32(v.value)); }
    static OleColor *slot(const Variant &) { return nullptr; }
};
template <>
struct ValueTraits<DispatchPtr> {
    static constexpr TypeCode code = TypeCode::Dispatch;
    static DispatchPtr from(const Variant &v) { return v.dispatch(); }
    static Variant to(const DispatchPtr &v) { return Variant(v); }
    static DispatchPtr *slot(const Variant &) { return nullptr; }
};
template <>
struct ValueTraits<FontDisp> {
    static constexpr TypeCode code = TypeCode::FontDisp;
    static FontDisp from(const Variant &v) { return FontDisp{v.dispatch()}; }
    static Variant to(const FontDisp &v) { return Variant(v.object); }
    static FontDisp *slot(const Variant &) { return nullptr; }
};
template <>
struct ValueTraits<Variant> {
    static constexpr TypeCode code = TypeCode::Variant;
    static Variant from(const Variant &v) { return v; }
    static Variant to(const Variant &v) { return v.deref(); }
    static Variant *slot(const Variant &v) { return v.refVariant(); }
};

template <class T>
T convertArgument(const Variant &arg, int index)
{
    Variant converted;
    const HResult hr = arg.changeType(ParamType{ValueTraits<T>::code, false}.varType(), converted);
    if (failed(hr))
        throw ArgumentError{hr, index};
    return ValueTraits<T>::from(converted);
}

template <class A>
constexpr bool isByRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// One argument while the call runs. A by-reference parameter writes straight into a slot of its
// own type, or into a temporary that goes back into the caller's variable (a slot to a Variant, as
// scripts pass them, or a slot of another type) after the call. A value given for a
// by-reference parameter is accepted; what the member writes is then dropped.
template <class A, bool ByRef = isByRef<A>>
class ArgHolder {
public:
    using T = std::remove_cvref_t<A>;
    ArgHolder(const Variant &arg, int index) : value_(convertArgument<T>(arg, index)) {}
    const T &get() const { return value_; }
    void finish() const {}

private:
    T value_;
};

template <class A>
class ArgHolder<A, true> {
public:
    using T = std::remove_reference_t<A>;
    ArgHolder(const Variant &arg, int index) : arg_(&arg)
    {
        if (arg.isByRef())
            direct_ = ValueTraits<T>::slot(arg);
        if (!direct_)
            value_ = convertArgument<T>(arg, index);
    }
    T &get() { return direct_ ? *direct_ : value_; }
    void finish() const
    {
        if (!direct_ && arg_->isByRef())
            arg_->assign(ValueTraits<T>::to(value_));
    }

private:
    const Variant *arg_;
    T *direct_ = nullptr;
    T value_{};
};

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};

template <class A>
ParamType paramTypeOf()
{
    return ParamType{ValueTraits<std::remove_cvref_t<A>>::code, isByRef<A>};
}

template <class R>
ParamType resultTypeOf()
{
    if constexpr (std::is_void_v<R>)
        return ParamType{TypeCode::Void, false};
    else
        return ParamType{ValueTraits<std::remove_cvref_t<R>>::code, false};
}

template <auto M>
void callMember(typename MemberTraits<decltype(M)>::Class &target, std::span<const Variant> args, Variant *result)
{
    using Traits = MemberTraits<decltype(M)>;
    using Args = typename Traits::Args;
    using R = typename Traits::Result;
    constexpr std::size_t count = std::tuple_size_v<Args>;
    if (args.size() != count)
        throw ArgumentError{DISP_E_BADPARAMCOUNT, -1};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::tuple<ArgHolder<std::tuple_element_t<I, Args>>...> holders{
            ArgHolder<std::tuple_element_t<I, Args>>(args[I], int(I))...};
        if constexpr (std::is_void_v<R>) {
            (target.*M)(std::get<I>(holders).get()...);
            if (result)
                *result = Variant();
        } else {
            auto value = (target.*M)(std::get<I>(holders).get()...);
            if (result)
                *result = ValueTraits<std::remove_cvref_t<R>>::to(value);
        }
        (std::get<I>(holders).finish(), ...);
    }(std::make_index_sequence<count>{});
}

// Runs a bound call and turns what it throws into the codes of invoke.
HResult guardedCall(const std::function<void()> &call, ExcepInfo *excep);

} // namespace detail

// The C++ types of a bound function, to compare with its table row.
struct Signature {
    QList<ParamType> params;
    ParamType result;
};

template <class Target>
struct Binding {
    using Call = void (*)(Target &, std::span<const Variant>, Variant *);
    DispId id = DISPID_UNKNOWN;
    Call get = nullptr; // the method, or the property's get
    Call put = nullptr;
    Signature getSignature;
    Signature putSignature;
};

template <auto M>
Signature signatureOf()
{
    using Traits = detail::MemberTraits<decltype(M)>;
    Signature s;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (s.params.append(detail::paramTypeOf<std::tuple_element_t<I, typename Traits::Args>>()), ...);
    }(std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
    s.result = detail::resultTypeOf<typename Traits::Result>();
    return s;
}

// A method: `R Target::Name(params...)`.
template <auto M>
Binding<typename detail::MemberTraits<decltype(M)>::Class> bindMethod(DispId id)
{
    return {id, &detail::callMember<M>, nullptr, signatureOf<M>(), {}};
}

// A property: `T Target::GetName()` and, unless it is read-only, `void Target::SetName(T)`.
template <auto Get, auto Put = nullptr>
Binding<typename detail::MemberTraits<decltype(Get)>::Class> bindProperty(DispId id)
{
    Binding<typename detail::MemberTraits<decltype(Get)>::Class> b{id, &detail::callMember<Get>, nullptr,
                                                                    signatureOf<Get>(), {}};
    if constexpr (!std::is_same_v<decltype(Put), std::nullptr_t>) {
        b.put = &detail::callMember<Put>;
        b.putSignature = signatureOf<Put>();
    }
    return b;
}

namespace detail {
// The invoke rules shared by every table; `get` and `put` are null where the member has no binding.
HResult invokeMember(const MemberInfo *member, quint16 flags, std::span<const Variant> args,
                     const std::function<void(std::span<const Variant>, Variant *)> &get,
                     const std::function<void(std::span<const Variant>, Variant *)> &put, Variant *result,
                     ExcepInfo *excep, const std::function<Exception(const MemberInfo &)> &unbound);
QStringList signatureMismatches(const InterfaceInfo &info, DispId id, bool hasPut, const Signature &get,
                                const Signature &put);
} // namespace detail

template <class Target>
class DispatchTable {
public:
    // What a member of the table without a binding answers (its error is returned as
    // DISP_E_EXCEPTION). A table without it binds every member it means to answer: any other is
    // not found (DISP_E_MEMBERNOTFOUND).
    using Unbound = std::function<Exception(const MemberInfo &)>;

    DispatchTable(const InterfaceInfo &info, std::initializer_list<Binding<Target>> bindings, Unbound unbound = {})
        : info_(info), unbound_(std::move(unbound))
    {
        for (const Binding<Target> &b : bindings)
            bindings_.insert(b.id, b);
    }
    // The bindings of a table made at run time (a member table that declares its bindings).
    DispatchTable(const InterfaceInfo &info, const std::vector<Binding<Target>> &bindings, Unbound unbound = {})
        : info_(info), unbound_(std::move(unbound))
    {
        for (const Binding<Target> &b : bindings)
            bindings_.insert(b.id, b);
    }

    const InterfaceInfo &info() const { return info_; }
    const Binding<Target> *binding(DispId id) const
    {
        const auto it = bindings_.constFind(id);
        return it == bindings_.cend() ? nullptr : &*it;
    }

    HResult idOfName(const QString &name, DispId &id) const
    {
        const MemberInfo *member = info_.byName(name);
        if (!member)
            return DISP_E_UNKNOWNNAME;
        id = member->id;
        return S_OK;
    }

    // A null target means the object behind the table is gone: every member answers E_UNEXPECTED.
    HResult invoke(Target *target, DispId id, quint16 flags, std::span<const Variant> args, Variant *result,
                   ExcepInfo *excep) const
    {
        const MemberInfo *member = info_.byId(id);
        const Binding<Target> *b = binding(id);
        std::function<void(std::span<const Variant>, Variant *)> get, put;
        if (member && target && b && b->get)
            get = [target, b](std::span<const Variant> a, Variant *r) { b->get(*target, a, r); };
        if (member && target && b && b->put)
            put = [target, b](std::span<const Variant> a, Variant *r) { b->put(*target, a, r); };
        if (member && !target) {
            if (excep)
                *excep = ExcepInfo{E_UNEXPECTED, info_.name(), QStringLiteral("the object has been destroyed"), -1};
            return DISP_E_EXCEPTION;
        }
        return detail::invokeMember(member, flags, args, get, put, result, excep, unbound_);
    }

    // Bindings whose C++ types differ from their row, and bindings of ids the table lacks.
    QStringList mismatches() const
    {
        QStringList out;
        for (const Binding<Target> &b : bindings_)
            out += detail::signatureMismatches(info_, b.id, b.put != nullptr, b.getSignature, b.putSignature);
        return out;
    }

private:
    const InterfaceInfo &info_;
    QHash<DispId, Binding<Target>> bindings_;
    Unbound unbound_;
};

} // namespace com
