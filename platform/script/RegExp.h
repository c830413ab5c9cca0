// The language's built-in RegExp class (New RegExp): Pattern, IgnoreCase, Global, Multiline, Test,
// Replace and Execute, whose Matches hold a Match for each find (Value, FirstIndex, Length and the
// SubMatches of its groups). Patterns are read as VBScript reads them (JavaScript's syntax); a
// faulty one is error 5017.
#pragma once

#include "platform/com/Dispatch.h"

namespace script {

com::DispatchPtr newRegExp();

} // namespace script
