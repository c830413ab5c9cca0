// VBScript's operators on Variants: the result type each pair of operand types gives (Integer
// sums that overflow become Long, then Double; text and numbers; Empty; Null that propagates),
// comparisons, the logical and bitwise operators with Null's three values, and Is.
#pragma once

#include "platform/script/Ast.h"
#include "platform/script/Values.h"

#include <optional>

namespace script {

// `leftConstant`/`rightConstant`: the operand is a constant written in the script (it decides how
// a number and a text compare).
Variant binaryOperation(BinaryOp op, const Variant &left, const Variant &right, bool leftConstant = false,
                        bool rightConstant = false);
Variant unaryOperation(UnaryOp op, const Variant &operand);

// -1, 0 or 1; nullopt when either side is Null.
std::optional<int> compareValues(const Variant &left, const Variant &right, bool leftConstant = false,
                                 bool rightConstant = false, bool textCompare = false);

// Round half to even, as VBScript rounds to an integer.
double roundHalfEven(double v);

} // namespace script
