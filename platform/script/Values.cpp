/*
 * Convert Variants by the language's rules and turn failures into RuntimeError. scalar reduces
 * by-reference values and objects to a plain value through the default member. convertTo, truth
 * and the to* helpers build on scalar. callError maps result codes and exception info from
 * dispatch calls to the language's errors, which memberId and invokeMember throw.
 */
#include "platform/script/Values.h"

namespace script {

using namespace com;

namespace {

[[noreturn]] void conversionFailed(HResult hr)
{
    // Overflow stays Overflow; any other failed conversion becomes Type mismatch.
    throw RuntimeError(hr == DISP_E_OVERFLOW ? errc::Overflow : errc::TypeMismatch);
}

// "#TRUE#" and "#FALSE#", as files write Booleans, are Booleans too.
std::optional<bool> writtenBoolean(const Variant &v)
{
    if (v.type() != VT_BSTR)
        return std::nullopt;
    // Surrounding blanks and case are ignored, so " #true# " is true.
    const QString t = v.bstr().trimmed();
    if (t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

Variant scalar(const Variant &v)
{
    // A by-reference chain is followed until a value that is not a reference is reached.
    if (v.isByRef())
        return scalar(v.deref());
    if (v.type() != VT_DISPATCH)
        return v;
    const DispatchPtr object = v.dispatch();
    if (!object)
        throw RuntimeError(errc::ObjectNotSet);
    Variant value;
    ExcepInfo excep;
    // The default member is asked for with no arguments, as a property get or as a method.
    const HResult hr = object->invoke(DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &value, &excep);
    if (failed(hr)) {
        if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT)
            throw RuntimeError(errc::NoSuchMember);
        throw callError(hr, excep, {});
    }
    // A default member that yields another object is not followed further.
    if (value.type() == VT_DISPATCH)
        throw RuntimeError(errc::TypeMismatch);
    return value;
}

std::optional<double> numberFromText(const QString &text)
{
    Variant number;
    // The text must first convert to a double; one that does but reads True or False is still not
    // a number.
    if (failed(Variant(text).changeType(VT_R8, number)))
        return std::nullopt;
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return number.r8();
}

Variant convertTo(const Variant &v, VarType type)
{
    const Variant s = scalar(v);
    // Null converts to no type, text included.
    if (s.isNull())
        throw RuntimeError(errc::InvalidUseOfNull);
    if (type == VT_BOOL) {
        if (const std::optional<bool> b = writtenBoolean(s))
            return Variant(*b);
    }
    // Text bound for a numeric type must pass numberFromText, so "True" to Long is a type
    // mismatch; targets of text, Boolean, Date or Variant are left to changeType.
    if (s.type() == VT_BSTR && type != VT_BSTR && type != VT_BOOL && type != VT_DATE && type != VT_VARIANT &&
        !numberFromText(s.bstr()))
        throw RuntimeError(errc::TypeMismatch);
    // A Byte takes the low bits of True, as VBScript's conversion does.
    if (s.type() == VT_BOOL && type == VT_UI1)
        return Variant(quint8(s.boolean() ? 255 : 0));
    Variant out;
    const HResult hr = s.changeType(type, out);
    if (failed(hr))
        conversionFailed(hr);
    return out;
}

void checkTextLength(qsizetype length)
{
    // A negative or too long length is reported as Out of memory.
    if (length < 0 || length > kMaxTextLength)
        throw RuntimeError(errc::OutOfMemory);
}

QString joinTexts(const QString &a, const QString &b)
{
    // The check comes before the concatenation, so an oversized text is never built.
    checkTextLength(a.size() + b.size());
    return a + b;
}

double toDouble(const Variant &v) { return convertTo(v, VT_R8).r8(); }
qint32 toLong(const Variant &v) { return convertTo(v, VT_I4).i4(); }
qint16 toInteger(const Variant &v) { return convertTo(v, VT_I2).i2(); }
QString toText(const Variant &v) { return convertTo(v, VT_BSTR).bstr(); }
bool toBoolean(const Variant &v) { return convertTo(v, VT_BOOL).boolean(); }

bool truth(const Variant &v)
{
    const Variant s = scalar(v);
    // Empty and Null are false and Booleans stand as they are; "#TRUE#"/"#FALSE#" come next, and
    // anything changeType cannot make Boolean is a type mismatch.
    switch (s.type()) {
    case VT_NULL:
    case VT_EMPTY: return false;
    case VT_BOOL: return s.boolean();
    default: break;
    }
    if (const std::optional<bool> b = writtenBoolean(s))
        return *b;
    Variant out;
    if (failed(s.changeType(VT_BOOL, out)))
        throw RuntimeError(errc::TypeMismatch);
    return out.boolean();
}

bool isNumericType(VarType type)
{
    switch (type) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_UI1: return true;
    default: return false;
    }
}

RuntimeError callError(HResult hr, const ExcepInfo &excep, const QString &name)
{
    switch (hr) {
    case DISP_E_EXCEPTION: {
        // An scode that is not a failure becomes E_FAIL, so the error always carries a failing
        // code. With the language's prefix the low 16 bits become the number: 0x800A0005 gives 5.
        // Other codes keep the whole code as their number.
        const HResult code = failed(excep.scode) ? excep.scode : E_FAIL;
        const QString source = excep.source.isEmpty() ? runtimeErrorSource() : excep.source;
        // A member that raised one of the language's own errors keeps its number.
        RuntimeError error = (quint32(code) & 0xFFFF0000u) == 0x800A0000u
            ? RuntimeError(int(quint32(code) & 0xFFFF), code,
                           excep.description.isEmpty() ? errorText(int(quint32(code) & 0xFFFF)) : excep.description, source)
            : RuntimeError(code, code, excep.description.isEmpty() ? hresultText(code) : excep.description, source);
        return error;
    }
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: return RuntimeError(errc::NoSuchMember, name);
    case DISP_E_BADPARAMCOUNT: return RuntimeError(errc::WrongArgumentCount, name);
    case DISP_E_TYPEMISMATCH: return RuntimeError(errc::TypeMismatch, name);
    case DISP_E_OVERFLOW: return RuntimeError(errc::Overflow, name);
    case DISP_E_PARAMNOTOPTIONAL:
    case DISP_E_PARAMNOTFOUND: return RuntimeError(errc::ArgumentNotOptional, name);
    default: {
        // With a name, it follows the text, as in "text: 'Name'".
        const QString text = name.isEmpty() ? hresultText(hr) : QStringLiteral("%1: '%2'").arg(hresultText(hr), name);
        return RuntimeError(hr, hr, text, runtimeErrorSource());
    }
    }
}

DispId memberId(const DispatchPtr &object, const QString &name)
{
    DispId id = DISPID_UNKNOWN;
    // Any failure of the lookup, whatever its code, becomes No such member naming the member.
    if (failed(object->idOfName(name, id)))
        throw RuntimeError(errc::NoSuchMember, name);
    return id;
}

Variant invokeMember(const DispatchPtr &object, DispId id, quint16 flags, std::span<const Variant> args,
                     const QString &name)
{
    Variant result;
    ExcepInfo excep;
    const HResult hr = object->invoke(id, flags, args, &result, &excep);
    // The member's name goes to callError so that its messages can name the member.
    if (failed(hr))
        throw callError(hr, excep, name);
    return result;
}

} // namespace script
