// Parser: VBScript text to a Program. Throws CompileError with VBScript's number, line and column
// for the first fault; language the interpreter does not support is a compile error that says so.
#pragma once

#include "platform/script/Ast.h"

namespace script {

enum class ParseMode : quint8 {
    Script,     // a script: its names are resolved where they are declared
    Local,      // statements that Execute runs inside a procedure: top-level names are its locals first
    Expression, // the expression of Eval, whose names are looked up as Local's
};

// `startLine` is the number the first line of the text has in error reports.
std::unique_ptr<Program> parse(const QString &source, int startLine = 0, ParseMode mode = ParseMode::Script);

} // namespace script
