// Result codes of the object layer, with the numbers COM gives them so that scripts and hosts can
// report them as Windows programs do, and the exception record of a failed call.
#pragma once

#include "platform/error/Failure.h"

#include <QString>
#include <QtGlobal>

#include <exception>

namespace com {

using HResult = qint32;

constexpr HResult makeHResult(quint32 value) { return HResult(value); }

constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_NOTIMPL = makeHResult(0x80004001);
constexpr HResult E_NOINTERFACE = makeHResult(0x80004002);
constexpr HResult E_POINTER = makeHResult(0x80004003);
constexpr HResult E_ABORT = makeHResult(0x80004004);
constexpr HResult E_FAIL = makeHResult(0x80004005);
constexpr HResult E_UNEXPECTED = makeHResult(0x8000FFFF);
constexpr HResult E_INVALIDARG = makeHResult(0x80070057);
constexpr HResult E_ACCESSDENIED = makeHResult(0x80070005);

constexpr HResult DISP_E_UNKNOWNINTERFACE = makeHResult(0x80020001);
constexpr HResult DISP_E_MEMBERNOTFOUND = makeHResult(0x80020003);
constexpr HResult DISP_E_PARAMNOTFOUND = makeHResult(0x80020004);
constexpr HResult DISP_E_TYPEMISMATCH = makeHResult(0x80020005);
constexpr HResult DISP_E_UNKNOWNNAME = makeHResult(0x80020006);
constexpr HResult DISP_E_NONAMEDARGS = makeHResult(0x80020007);
constexpr HResult DISP_E_BADVARTYPE = makeHResult(0x80020008);
constexpr HResult DISP_E_EXCEPTION = makeHResult(0x80020009);
constexpr HResult DISP_E_OVERFLOW = makeHResult(0x8002000A);
constexpr HResult DISP_E_BADPARAMCOUNT = makeHResult(0x8002000E);
constexpr HResult DISP_E_PARAMNOTOPTIONAL = makeHResult(0x8002000F);
constexpr HResult TYPE_E_ELEMENTNOTFOUND = makeHResult(0x8002802B);

constexpr HResult CLASS_E_NOAGGREGATION = makeHResult(0x80040110);
constexpr HResult CLASS_E_CLASSNOTAVAILABLE = makeHResult(0x80040111);
constexpr HResult REGDB_E_CLASSNOTREG = makeHResult(0x80040154);
constexpr HResult CO_E_DLLNOTFOUND = makeHResult(0x8004F001); // the library a class names cannot be loaded
constexpr HResult CO_E_ERRORINDLL = makeHResult(0x800401F9);  // it lacks the class-object entry point
constexpr HResult CO_E_CLASSSTRING = makeHResult(0x800401F3); // neither a ProgID nor a class id
constexpr HResult CONNECT_E_NOCONNECTION = makeHResult(0x80040200);
constexpr HResult CONNECT_E_CANNOTCONNECT = makeHResult(0x80040202);
constexpr HResult SELFREG_E_TYPELIB = makeHResult(0x80040200);
constexpr HResult SELFREG_E_CLASS = makeHResult(0x80040201);
// "Set not supported (read-only property)", the control framework's answer to a put on a
// read-only property.
constexpr HResult CTL_E_SETNOTSUPPORTED = makeHResult(0x800A017F);

constexpr bool succeeded(HResult hr) { return hr >= 0; }
constexpr bool failed(HResult hr) { return hr < 0; }

// A short English text for the codes above; "0x8xxxxxxx" for others.
QString hresultText(HResult hr);

// What a member that failed with DISP_E_EXCEPTION tells its caller.
struct ExcepInfo {
    HResult scode = S_OK;
    QString source;
    QString description;
    int argError = -1; // with DISP_E_TYPEMISMATCH or DISP_E_PARAMNOTFOUND: the argument, first = 0
};

// Thrown by member implementations and by the call helpers of the host side: a result code with a
// text a person can act on. The dispatch layer turns it into DISP_E_EXCEPTION at the boundary.
// A numbered failure: the code is the number the programs' messages show beside the description.
class Exception : public failures::NumberedError {
public:
    Exception(HResult code, QString description, QString source = {});

    HResult code() const { return code_; }
    const QString &description() const { return description_; }
    const QString &source() const { return source_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    HResult code_;
    QString description_;
    QString source_;
    QByteArray what_;
};

} // namespace com
