// How scripts see a Variant: an object stands for its default member's value, and conversions and
// calls fail with VBScript's run-time errors (RuntimeError) instead of result codes.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/script/Errors.h"

#include <optional>

namespace script {

using com::Variant;

// The value itself: by-reference slots read through, an object replaced by its default member's
// value (error 91 for Nothing, 438 for an object without one).
Variant scalar(const Variant &v);

// Conversions with VBScript's errors: 94 for Null, 13 for what does not convert, 6 for overflow.
double toDouble(const Variant &v);
qint32 toLong(const Variant &v);
qint16 toInteger(const Variant &v);
QString toText(const Variant &v);
bool toBoolean(const Variant &v);
Variant convertTo(const Variant &v, com::VarType type);

// The longest text a script may make: 4 194 304 characters (8 MB). Longer is "Out of memory"
// instead of an allocation that could take the host down: a text that doubles on every turn of a
// loop reaches the cap in a few steps.
constexpr qsizetype kMaxTextLength = qsizetype(1) << 22;
// Error 7 unless a text of that length may be made.
void checkTextLength(qsizetype length);
// a & b, within the cap.
QString joinTexts(const QString &a, const QString &b);

// Whether a condition holds: Null and Empty do not; text must read as a Boolean or a number.
bool truth(const Variant &v);

bool isNumericType(com::VarType type);

// The number a text reads as, as VBScript reads it for arithmetic and the numeric conversions:
// "True" and "False" are no numbers there (only a Boolean conversion takes them).
std::optional<double> numberFromText(const QString &text);

// A member call on an object; a failure becomes the run-time error VBScript gives for it, with
// the member's name in the text ("Object doesn't support this property or method: 'Foo'").
Variant invokeMember(const com::DispatchPtr &object, com::DispId id, quint16 flags, std::span<const Variant> args,
                     const QString &name);
com::DispId memberId(const com::DispatchPtr &object, const QString &name);

// The error of a failed call, as Err shows it.
RuntimeError callError(com::HResult hr, const com::ExcepInfo &excep, const QString &name);

} // namespace script
