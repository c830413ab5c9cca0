#include "platform/script/ErrObject.h"

namespace script {

using namespace com;

namespace {

enum Member : DispId { Number = DISPID_VALUE, Description, Source, HelpFile, HelpContext, Clear, Raise };

const std::pair<const char *, DispId> kMembers[] = {
    {"Number", Number},         {"Description", Description}, {"Source", Source}, {"HelpFile", HelpFile},
    {"HelpContext", HelpContext}, {"Clear", Clear},           {"Raise", Raise},
};

} // namespace

void ErrObject::set(const ScriptError &error)
{
    number_ = error.number;
    description_ = error.description;
    source_ = error.source;
    helpFile_.clear();
    helpContext_ = 0;
}

void ErrObject::clear()
{
    number_ = 0;
    description_.clear();
    source_.clear();
    helpFile_.clear();
    helpContext_ = 0;
}

std::shared_ptr<void> ErrObject::queryInterface(const Iid &iid)
{
    return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
}

HResult ErrObject::idOfName(const QString &name, DispId &id)
{
    for (const auto &[memberName, memberId] : kMembers) {
        if (name.compare(QLatin1String(memberName), Qt::CaseInsensitive) == 0) {
            id = memberId;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HResult ErrObject::invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
{
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    Variant value;
    if (put) {
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        value = args[0].deref();
    }
    // A property: its value for a get; for a put, the value converted to the field's type.
    const auto property = [&]<class T>(T &field, VarType type) -> HResult {
        if (!put) {
            if (!args.empty())
                return DISP_E_BADPARAMCOUNT;
            if (result)
                *result = Variant(field);
            return S_OK;
        }
        Variant converted;
        const HResult hr = value.changeType(type, converted);
        if (succeeded(hr)) {
            if constexpr (std::is_same_v<T, QString>)
                field = converted.bstr();
            else
                field = converted.i4();
        }
        return hr;
    };
    switch (id) {
    case Number: return property(number_, VT_I4);
    case Description: return property(description_, VT_BSTR);
    case Source: return property(source_, VT_BSTR);
    case HelpFile: return property(helpFile_, VT_BSTR);
    case HelpContext: return property(helpContext_, VT_I4);
    case Clear:
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        if (!args.empty())
            return DISP_E_BADPARAMCOUNT;
        clear();
        if (result)
            *result = Variant();
        return S_OK;
    case Raise:
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        return raise(args, excep);
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// Err.Raise number[, source[, description[, helpfile[, helpcontext]]]]: fails the call with the
// error, which the script then sees like any other.
HResult ErrObject::raise(std::span<const Variant> args, ExcepInfo *excep)
{
    if (args.empty() || args.size() > 5 || args[0].isMissing())
        return DISP_E_BADPARAMCOUNT;
    Variant n;
    if (failed(args[0].changeType(VT_I4, n)))
        return DISP_E_TYPEMISMATCH;
    const qint32 number = n.i4();
    if (number == 0) {
        if (excep)
            *excep = ExcepInfo{scodeOf(errc::InvalidCall), runtimeErrorSource(), errorText(errc::InvalidCall), -1};
        return DISP_E_EXCEPTION;
    }
    const auto textArg = [&](std::size_t i, const QString &fallback) {
        if (i >= args.size() || args[i].isMissing())
            return fallback;
        Variant t;
        return succeeded(args[i].changeType(VT_BSTR, t)) ? t.bstr() : fallback;
    };
    // Numbers of the language's own range become its result codes; others are codes already.
    const HResult scode = number > 0 && number <= 0xFFFF ? scodeOf(number) : HResult(number);
    if (excep) {
        excep->scode = scode;
        excep->source = textArg(1, runtimeErrorSource());
        excep->description = textArg(2, errorText(number));
        excep->argError = -1;
    }
    return DISP_E_EXCEPTION;
}

} // namespace script
