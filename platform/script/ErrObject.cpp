#include "platform/script/ErrObject.h"

namespace script {

using namespace com;

namespace {

enum Member : DispId { NumberMember = DISPID_VALUE, Description, Source, HelpFile, HelpContext, Clear, Raise };

const std::pair<const char *, DispId> kMembers[] = {
    {"Number", NumberMember},         {"Description", Description}, {"Source", Source}, {"HelpFile", HelpFile},
    {"HelpContext", HelpContext}, {"Clear", Clear},           {"Raise", Raise},
};

} // namespace

void ErrObject::set(const ScriptError &error)
{
    number_ = error.number;
    description_ = error.description;
    source_ = error.source;
    // The help that Err.Raise named comes with the error it raised.
    const bool raised = raised_ && raised_->scode == error.scode && raised_->description == error.description &&
                        raised_->source == error.source;
    helpFile_ = raised ? raised_->helpFile : QString();
    helpContext_ = raised ? raised_->helpContext : 0;
    raised_.reset();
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
    case NumberMember: return property(number_, VT_I4);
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
// error, which the script then sees like any other. What it is not given it takes from what Err
// holds (a source, a text that is not the standard text of Err's number, a help file and topic),
// else the standard ones.
HResult ErrObject::raise(std::span<const Variant> args, ExcepInfo *excep)
{
    if (args.empty() || args.size() > 5 || args[0].isMissing())
        return DISP_E_BADPARAMCOUNT;
    Variant n;
    if (failed(args[0].changeType(VT_I4, n)))
        return DISP_E_TYPEMISMATCH;
    qint32 number = n.i4();
    // A result code of the system that the language has a number for raises that number.
    if (const int known = number < 0 ? errorOfResult(HResult(number)) : 0)
        number = known;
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
    const bool ownText = !description_.isEmpty() && description_ != errorText(number_);
    // Numbers of the language's own range become its result codes; others are codes already.
    const HResult scode = number > 0 && number <= 0xFFFF ? scodeOf(number) : HResult(number);
    if (excep) {
        excep->scode = scode;
        excep->source = textArg(1, source_.isEmpty() ? runtimeErrorSource() : source_);
        excep->description = textArg(2, ownText ? description_ : errorText(number));
        excep->argError = -1;
        Raised raised{scode, excep->source, excep->description, textArg(3, helpFile_), helpContext_};
        if (args.size() > 4 && !args[4].isMissing()) {
            Variant context;
            if (failed(args[4].changeType(VT_I4, context)))
                return DISP_E_TYPEMISMATCH;
            raised.helpContext = context.i4();
        }
        raised_ = std::move(raised);
    }
    return DISP_E_EXCEPTION;
}

} // namespace script
