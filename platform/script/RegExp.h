// The language's built-in RegExp class (New RegExp): Pattern, IgnoreCase, Global, Multiline, Test,
// Replace and Execute, whose Matches hold a Match for each find (Value, FirstIndex, Length and the
// SubMatches of its groups). Patterns are read as VBScript reads them (JavaScript's syntax); a
// faulty one is error 5017.
#pragma once

#include "platform/com/Dispatch.h"

#include <memory>

namespace script {

struct StepBudget;

// `budget`: what the object's work draws on (that of the code that makes it); null for no bound.
com::DispatchPtr newRegExp(std::shared_ptr<StepBudget> budget);

} // namespace script
