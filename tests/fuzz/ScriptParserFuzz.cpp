// libFuzzer target: any text, however broken, becomes a program or a compile error; the lexer
// and parser never crash, hang, overflow the stack or read outside the text.
#include "platform/script/Errors.h"
#include "platform/script/Parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        script::parse(text, 0);
    } catch (const script::CompileError &) {
        // A faulty script is expected; only a crash or a hang is a finding.
    }
    return 0;
}
