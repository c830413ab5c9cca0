/*
 * Gives result codes short English texts and builds the exception that carries a code, a
 * description and a source.
 */
#include "platform/com/HResult.h"

namespace com {

QString hresultText(HResult hr)
{
    // CONNECT_E_NOCONNECTION and SELFREG_E_TYPELIB share one number, so only one case label can
    // exist for it, and its text names both meanings. Codes without a case, such as E_ABORT, fall
    // through to the hex form.
    switch (hr) {
    case S_OK: return QStringLiteral("success");
    case S_FALSE: return QStringLiteral("false");
    case E_NOTIMPL: return QStringLiteral("not implemented");
    case E_NOINTERFACE: return QStringLiteral("no such interface");
    case E_POINTER: return QStringLiteral("null pointer");
    case E_FAIL: return QStringLiteral("unspecified failure");
    case E_UNEXPECTED: return QStringLiteral("the object is no longer usable");
    case E_INVALIDARG: return QStringLiteral("invalid argument");
    case E_ACCESSDENIED: return QStringLiteral("access denied");
    case DISP_E_UNKNOWNINTERFACE: return QStringLiteral("unknown interface");
    case DISP_E_MEMBERNOTFOUND: return QStringLiteral("member not found");
    case DISP_E_PARAMNOTFOUND: return QStringLiteral("parameter not found");
    case DISP_E_TYPEMISMATCH: return QStringLiteral("type mismatch");
    case DISP_E_UNKNOWNNAME: return QStringLiteral("unknown name");
    case DISP_E_NONAMEDARGS: return QStringLiteral("named arguments are not supported");
    case DISP_E_BADVARTYPE: return QStringLiteral("bad variable type");
    case DISP_E_EXCEPTION: return QStringLiteral("exception occurred");
    case DISP_E_OVERFLOW: return QStringLiteral("out of present range");
    case DISP_E_BADPARAMCOUNT: return QStringLiteral("invalid number of parameters");
    case DISP_E_PARAMNOTOPTIONAL: return QStringLiteral("parameter not optional");
    case TYPE_E_ELEMENTNOTFOUND: return QStringLiteral("element not found");
    case CLASS_E_NOAGGREGATION: return QStringLiteral("class does not support aggregation");
    case CLASS_E_CLASSNOTAVAILABLE: return QStringLiteral("class not available from this library");
    case REGDB_E_CLASSNOTREG: return QStringLiteral("class not registered");
    case CO_E_DLLNOTFOUND: return QStringLiteral("the class's library cannot be loaded");
    case CO_E_ERRORINDLL: return QStringLiteral("the class's library has no class objects");
    case CO_E_CLASSSTRING: return QStringLiteral("invalid class string");
    case CONNECT_E_NOCONNECTION: return QStringLiteral("no such connection (or type library registration failed)");
    case CONNECT_E_CANNOTCONNECT: return QStringLiteral("the sink cannot be connected");
    case SELFREG_E_CLASS: return QStringLiteral("class registration failed");
    case CTL_E_SETNOTSUPPORTED: return QStringLiteral("set not supported (read-only property)");
    // The cast to quint32 prints a negative code as its unsigned bits, padded to 8 digits: E_ABORT
    // gives "0x80004004", and 5 gives "0x00000005".
    default: return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    }
}

// The base is built before the members, so it receives description before it is moved into
// description_. what_ is declared after description_ and code_, so both are set when it is built.
// An empty description falls back to hresultText. The UTF-8 bytes are kept in the object so the
// pointer that what() returns stays valid for as long as the exception does.
Exception::Exception(HResult code, QString description, QString source)
    : failures::NumberedError(code, description), code_(code), description_(std::move(description)), source_(std::move(source)),
      what_((description_.isEmpty() ? hresultText(code_) : description_).toUtf8())
{
}

} // namespace com
