// Parser: VBScript text to a Program. Throws CompileError with VBScript's number, line and column
// for the first fault; language the interpreter does not support is a compile error that says so.
#pragma once

#include "platform/script/Ast.h"

namespace script {

// `startLine` is the number the first line of the text has in error reports.
std::unique_ptr<Program> parse(const QString &source, int startLine = 0);

} // namespace script
