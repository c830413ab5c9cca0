// The language's built-in functions and constants: text, conversion, inspection, dates, maths,
// MsgBox and InputBox (through platform/ui), and the Err object.
#pragma once

#include "platform/script/Values.h"

#include <QString>

class QWidget;

namespace script {

// What the built-ins need of the engine that runs them.
class BuiltinHost {
public:
    virtual ~BuiltinHost() = default;
    virtual QWidget *dialogParent() = 0;
    virtual com::DispatchPtr errObject() = 0;
    // The state of Rnd, as VBScript keeps it (24 bits).
    virtual quint32 &randomSeed() = 0;
    virtual float &lastRandom() = 0;
};

struct Builtin {
    using Function = Variant (*)(BuiltinHost &host, std::span<const Variant> args);
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    Function function = nullptr; // null for a constant
    Variant constant;
};

// The built-in of that name (lower case), or null.
const Builtin *findBuiltin(const QString &key);

} // namespace script
