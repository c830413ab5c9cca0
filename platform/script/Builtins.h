// The language's built-in functions and constants: text, conversion, inspection, dates, maths,
// MsgBox and InputBox (through platform/ui), the Err object, and Execute, Eval and GetRef.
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
    // The locale SetLocale chose (a Windows locale id); texts keep the system's Chinese forms.
    virtual qint32 &locale() = 0;
    // Execute and ExecuteGlobal: statements run where Execute is called (inside a procedure they
    // see and make its locals), or in the engine's global scope.
    virtual void execute(const QString &code, bool global) = 0;
    // Eval: the value of an expression, with the names of the place it is called from.
    virtual Variant evaluate(const QString &expression) = 0;
    // GetRef: an object whose default member calls the script's procedure of that name.
    virtual Variant procedureReference(const QString &name) = 0;
    // CreateObject: the language's own RegExp for "VBScript.RegExp"; a new object of a class of
    // this system's registry, where the host allows it; any other class, and any class on another
    // machine (`server`), is error 429 naming it.
    virtual Variant createObject(const QString &progId, const QString &server) = 0;
};

// The system's locale: Chinese (PRC).
constexpr qint32 kSystemLocale = 2052;

struct Builtin {
    using Function = Variant (*)(BuiltinHost &host, std::span<const Variant> args);
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    Function function = nullptr; // null for a constant
    Variant constant;
    bool conversion = false; // CInt and its kin, whose call as a statement is refused
};

// The built-in of that name (lower case), or null.
const Builtin *findBuiltin(const QString &key);

} // namespace script
