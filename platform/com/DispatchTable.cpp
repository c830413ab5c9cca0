/*
 * Runs a bound member for a dispatch table and turns what it throws into result codes and
 * ExcepInfo. invokeMember checks the call against the member's kind and declared parameter count,
 * then calls the get or put function through guardedCall; members without a function go to the
 * unbound callback. signatureMismatches compares a binding with the declared member and returns
 * one readable line per difference, empty when they agree.
 */
#include "platform/com/DispatchTable.h"

namespace com::detail {

HResult guardedCall(const std::function<void()> &call, ExcepInfo *excep)
{
    try {
        call();
        return S_OK;
    } catch (const ArgumentError &e) {
        if (excep)
            *excep = ExcepInfo{S_OK, {}, {}, e.index};
        return e.code;
    } catch (const Exception &e) {
        if (excep)
            *excep = ExcepInfo{e.code(), e.source(), e.description(), -1};
        return DISP_E_EXCEPTION;
    } catch (const std::exception &e) {
        if (excep)
            *excep = ExcepInfo{E_FAIL, {}, QString::fromUtf8(e.what()), -1};
        return DISP_E_EXCEPTION;
    }
}

HResult invokeMember(const MemberInfo *member, quint16 flags, std::span<const Variant> args,
                     const std::function<void(std::span<const Variant>, Variant *)> &get,
                     const std::function<void(std::span<const Variant>, Variant *)> &put, Variant *result,
                     ExcepInfo *excep, const std::function<Exception(const MemberInfo &)> &unbound)
{
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    // With no unbound callback a member without a function looks absent; with one, its exception
    // is reported as the member's error.
    const auto notBound = [&]() -> HResult {
        if (!unbound)
            return DISP_E_MEMBERNOTFOUND;
        const Exception e = unbound(*member);
        if (excep)
            *excep = ExcepInfo{e.code(), e.source(), e.description(), -1};
        return DISP_E_EXCEPTION;
    };
    // A put flag wins over method and get flags given with it.
    const bool putting = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (putting) {
        if (member->kind == MemberKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        if (member->kind == MemberKind::PropertyGetOnly) {
            if (excep)
                *excep = ExcepInfo{CTL_E_SETNOTSUPPORTED, {}, QStringLiteral("%1 is read-only").arg(member->name), -1};
            return DISP_E_EXCEPTION;
        }
        // A put takes only the value, so a property with index parameters cannot be put.
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        if (!put)
            return notBound();
        return guardedCall([&] { put(args, nullptr); }, excep);
    }
    if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
        return DISP_E_MEMBERNOTFOUND;
    // The count is exact, with no optional parameters: a two-parameter method called with one
    // argument gives DISP_E_BADPARAMCOUNT.
    if (args.size() != std::size_t(member->params.size()))
        return DISP_E_BADPARAMCOUNT;
    if (!get)
        return notBound();
    Variant value;
    const HResult hr = guardedCall([&] { get(args, &value); }, excep);
    // The caller's result is written only on success.
    if (succeeded(hr) && result)
        *result = std::move(value);
    return hr;
}

QStringList signatureMismatches(const InterfaceInfo &info, DispId id, bool hasPut, const Signature &get,
                                const Signature &put)
{
    const MemberInfo *member = info.byId(id);
    if (!member)
        return {QStringLiteral("%1: no member has id %2").arg(info.name()).arg(id)};
    const auto typesText = [](const QList<ParamType> &types) {
        QStringList parts;
        for (const ParamType &t : types)
            parts << t.text();
        return parts.join(QStringLiteral(", "));
    };
    QStringList out;
    const QString where = QStringLiteral("%1.%2").arg(info.name(), member->name);
    if (member->kind == MemberKind::Method) {
        QList<ParamType> declared;
        for (const ParamInfo &p : member->params)
            declared << p.type;
        // For a method the whole get signature must match, and any put is an error.
        if (declared != get.params || member->result != get.result)
            out << QStringLiteral("%1: declared (%2) -> %3, bound (%4) -> %5")
                       .arg(where, typesText(declared), member->result.text(), typesText(get.params),
                            get.result.text());
        if (hasPut)
            out << QStringLiteral("%1: a method has no put").arg(where);
        return out;
    }
    if (!get.params.isEmpty() || get.result != member->result)
        out << QStringLiteral("%1: declared %2, get gives %3").arg(where, member->result.text(), get.result.text());
    if (hasPut) {
        if (member->kind == MemberKind::PropertyGetOnly)
            out << QStringLiteral("%1: a read-only property has a put").arg(where);
        else if (put.params != QList<ParamType>{member->result} || put.result.code != TypeCode::Void)
            out << QStringLiteral("%1: declared %2, put takes (%3)").arg(where, member->result.text(),
                                                                        typesText(put.params));
    }
    return out;
}

} // namespace com::detail
