// The parts of a run that only the interpreter's own files see: the frames of running procedures,
// what a name stands for, array elements named by their indexes, and the guards of a run.
#pragma once

#include "platform/script/Interpreter.h"
#include "platform/script/StackGuard.h"

#include <list>

namespace script {

// Unwinds a script whose engine has been closed under it.
struct Interpreter::Halted {};

// Unwinds a script whose step budget is spent: no On Error Resume Next stops it on its way out.
struct Interpreter::BudgetSpent {
    ScriptError error;
};

// The locals that text run by Execute made in a procedure, and the names of the procedure's own
// code that such text declared (their slots then stand for the local, not for a global of that
// name).
struct Interpreter::ExtraLocals {
    std::deque<Variant> values;
    QHash<QString, Variant *> byKey;
    QList<int> declaredSlots;
};

struct Interpreter::Frame {
    const Procedure *procedure = nullptr;
    const Program *program = nullptr;
    Variant *locals = nullptr;
    bool resumeNext = false;
    Frame *caller = nullptr;
    const Stmt *callerStatement = nullptr; // the caller's statement that made this frame
    ScriptObject *self = nullptr;          // Me, in a method
    // In text run by Execute: the frame of the procedure whose names the text sees.
    Frame *scope = nullptr;
    std::unique_ptr<ExtraLocals> extra;
    std::vector<Variant> withObjects; // of the enclosing With statements, outermost first
};

// Code runs in the frame for the lifetime of the object; then the frame and the statement that ran
// before come back.
class Interpreter::FrameScope {
public:
    FrameScope(Interpreter &interpreter, Frame &frame)
        : interpreter_(interpreter), frame_(interpreter.frame_), statement_(interpreter.statement_)
    {
        interpreter_.frame_ = &frame;
    }
    ~FrameScope()
    {
        interpreter_.frame_ = frame_;
        interpreter_.statement_ = statement_;
    }
    FrameScope(const FrameScope &) = delete;
    FrameScope &operator=(const FrameScope &) = delete;

private:
    Interpreter &interpreter_;
    Frame *frame_;
    const Stmt *statement_;
};

// What a name stands for where it is used.
struct Interpreter::Ref {
    enum class Kind : quint8 { None, Slot, Global, Item, Builtin, GlobalMember, Member };
    Kind kind = Kind::None;
    bool constant = false; // a slot that holds a constant
    Variant *slot = nullptr;
    Global *global = nullptr;
    NamedItem *item = nullptr;
    const Builtin *builtin = nullptr;
    com::DispId id = com::DISPID_UNKNOWN;
    ScriptObject *object = nullptr; // a method or property of the object whose method runs
    int member = -1;
};

// An element of an array that a variable holds, named by its indexes ("a(1)", "a(0)(2)"): the
// variable and the index values of each level, outermost first, evaluated once.
struct Interpreter::ElementPlace {
    Variant *root = nullptr;
    const NameExpr *name = nullptr;
    std::vector<ArgValues> levels;
};

// Array elements given for ByRef parameters: each goes as a reference to a copy, which is written
// back to its element when the call returns.
struct Interpreter::ElementCopies {
    std::list<Variant> copies;
    std::vector<std::pair<ElementPlace, Variant *>> places;
};

// The variant that holds a variable's value: the one a by-reference slot points at.
inline Variant *containerOf(Variant *storage) { return storage->isByRef() ? storage->refVariant() : storage; }

} // namespace script
