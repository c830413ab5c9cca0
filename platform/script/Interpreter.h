// Interpreter: runs parsed programs for one engine. It holds the engine's global names (variables,
// constants, procedures, classes), its named items and the event sinks bound to them, the Err
// object, the frames of the procedures that are running, and the instances of its classes.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/script/Ast.h"
#include "platform/script/Builtins.h"
#include "platform/script/Engine.h"
#include "platform/script/ErrObject.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptObjects.h"

#include <QVarLengthArray>

#include <deque>

namespace script {

class HandlerSink;

struct NamedItem {
    QString name;
    QString key;
    quint32 flags = 0;
    com::DispatchPtr object;
    std::shared_ptr<HandlerSink> sink;
    std::shared_ptr<com::ConnectionPoint> point;
    quint32 cookie = 0;
};

struct Global {
    enum class Kind : quint8 { Variable, Constant, Procedure };
    Kind kind = Kind::Variable;
    Variant value;
    const Procedure *procedure = nullptr;
};

class Interpreter final : public BuiltinHost {
public:
    explicit Interpreter(ScriptSite &site);
    ~Interpreter() override;

    // What owns the interpreter: the handlers and the calls from outside hold it while they run.
    void setOwner(const std::shared_ptr<void> &owner) { owner_ = owner; }
    void setStepBudget(std::shared_ptr<StepBudget> budget) { budget_ = std::move(budget); }

    void addItem(const QString &name, quint32 flags);
    // Keeps a parsed program and defines its procedures, variables and constants.
    const Program &define(std::unique_ptr<Program> program);
    // Runs a program's top-level code; an error it does not handle goes to the site.
    void run(const Program &program);

    void connectEvents();
    void disconnectEvents();
    bool handlesEvents() const;
    // Closes: Class_Terminate runs for every instance still alive (the items still answer), then
    // the running script stops at its next statement, the items' objects are let go, and every
    // instance lets go of what it holds, so that instances holding each other are freed too.
    // Nothing of the engine runs afterwards.
    void close();

    // The Sub that handles an item's event (Item_Event), or the procedure that a variable of that
    // name refers to through GetRef.
    const Procedure *findHandler(const QString &key) const;
    // Runs an event handler with the event's arguments; a failure is reported and returned.
    com::HResult runHandler(const Procedure &procedure, std::span<const Variant> args, com::ExcepInfo *excep);

    // A call into an object the script made, from outside the engine's code.
    com::HResult invokeFromOutside(ScriptMade &object, com::DispId id, quint16 flags, std::span<const Variant> args,
                                   Variant *result, com::ExcepInfo *excep);
    // The members of an instance and the call of a procedure reference, by dispatch id.
    Variant callObject(ScriptObject &object, com::DispId id, quint16 flags, std::span<const Variant> args,
                       const QString &name);
    Variant callReference(const Procedure &procedure, com::DispId id, quint16 flags, std::span<const Variant> args,
                          const QString &name);
    // An instance whose last reference went: its Class_Terminate runs at the next point where
    // script code may run.
    void terminateLater(std::shared_ptr<Instance> instance);

    QWidget *dialogParent() override;
    com::DispatchPtr errObject() override;
    quint32 &randomSeed() override { return randomSeed_; }
    float &lastRandom() override { return lastRandom_; }
    qint32 &locale() override { return locale_; }
    void execute(const QString &code, bool global) override;
    Variant evaluate(const QString &expression) override;
    Variant procedureReference(const QString &name) override;
    Variant createObject(const QString &progId, const QString &server) override;

private:
    enum class Flow : quint8 { Normal, ExitDo, ExitFor, ExitProcedure };

    // The parts of a run, defined in Interpreter_p.h for the interpreter's own files.
    struct Halted;
    struct BudgetSpent;
    class RunningScript;
    class StackBase;
    struct ExtraLocals;
    struct Frame;
    class FrameScope;
    struct Ref;
    struct ElementPlace;
    struct ElementCopies;

    // How a call is written: as a statement ("F 1", "Call F(1)"), with parentheses in an
    // expression ("F(1)", "F()"), or a member alone in one ("o.P").
    enum class CallForm : quint8 { Statement, Parentheses, Bare };

    using ArgValues = QVarLengthArray<Variant, 8>;
    using Locals = QVarLengthArray<Variant, 16>;
    // Array elements given for ByRef parameters; made only when a call has one.
    using ElementArgs = std::unique_ptr<ElementCopies>;

    // The core (Interpreter.cpp).
    void declareProgram(const Program &program, bool variables, bool executed = false);
    void releaseEverything();
    // One step of the budget (a statement, a turn of a loop); a spent budget stops the script.
    void step(const Stmt &at);
    // Steps drawn for work beyond the statement's own: a text or an array that an operation reads
    // or makes costs steps in proportion to its size, so that a budget bounds the time and the
    // memory a script takes, not only its statements.
    void draw(quint64 steps);
    void chargeSize(const Variant &value);
    void chargeElements(qsizetype elements);
    void checkStack() const;
    void position(RuntimeError &error, const Stmt &at) const;
    // An error that On Error Resume Next lets the script go past.
    bool absorb(RuntimeError &error, const Stmt &at);

    // Names and scopes (InterpreterScopes.cpp).
    Ref resolve(const NameExpr &name);
    // Fills the name's cache with what it stands for outside every procedure; false for nothing.
    bool resolveOutside(const NameExpr &name);
    // A name of text run by Execute or Eval: the locals of the procedure it runs in and the
    // members of its object come first.
    Ref resolveInScope(const NameExpr &name);
    Ref memberRef(ScriptObject *self, int member) const;
    Frame &scopeFrame() const;
    // A variable that text run by Execute makes in the procedure it runs in; null outside one.
    Variant *newLocal(const QString &key);
    Global *findGlobal(const QString &key) const;
    Global &createGlobal(const QString &key);
    NamedItem *findItem(const QString &key) const;
    com::DispatchPtr itemObject(NamedItem &item);
    bool optionExplicit() const;
    // `declaring`: ReDim, which makes the variable even under Option Explicit.
    Variant *variable(const NameExpr &n, bool declaring = false);
    Variant *byReference(const NameExpr &n);
    static void store(Variant &slot, const Variant &value);

    // Statements (InterpreterStatements.cpp).
    Flow execBlock(const Block &block);
    Flow exec(const Stmt &statement);
    Flow execIf(const IfStmt &s);
    Flow execSelect(const SelectStmt &s);
    Flow execFor(const ForStmt &s);
    Flow execForEach(const ForEachStmt &s);
    // The enumerator of an object's items (its _NewEnum); error 451 for an object without one.
    std::shared_ptr<com::EnumVariant> enumeratorOf(const com::DispatchPtr &object);
    Flow execDo(const DoStmt &s);
    Flow execWith(const WithStmt &s);
    void execAssign(const AssignStmt &s);
    void execReDim(const ReDimStmt &s);
    void execErase(const EraseStmt &s);
    // A condition's value, charged for what reading it takes.
    bool holds(const Expr &condition);
    void assign(const Expr &target, const Variant &value, bool isSet);
    void assignIndexed(const CallExpr &target, const Variant &value, bool isSet);

    // Expressions and chains (InterpreterExpressions.cpp).
    Variant eval(const Expr &e);
    Variant evalChain(const Expr &outermost);
    Variant applyLink(const Expr &link, const Variant &value);
    Variant callMemberOf(const MemberExpr &m, const Variant &objectValue, const std::vector<ExprPtr> &args,
                         CallForm form);
    Variant evalName(const NameExpr &n);
    QVarLengthArray<qint32, 4> indexes(const std::vector<ExprPtr> &args);
    com::DispatchPtr objectOf(const Expr &e);

    // Calls and COM (InterpreterCalls.cpp).
    Variant call(const Expr &callee, const std::vector<ExprPtr> &args, CallForm form);
    Variant callValue(const Variant &value, const std::vector<ExprPtr> &args, const QString &name);
    Variant callBuiltin(const Builtin &builtin, const std::vector<ExprPtr> &args);
    Variant callProcedure(const Procedure &procedure, const std::vector<ExprPtr> &args);
    Variant invokeProcedure(const Procedure &procedure, Locals &locals, ScriptObject *self = nullptr);
    // A procedure or method called with values (by-reference slots for ByRef parameters).
    Variant callWith(const Procedure &procedure, ScriptObject *self, std::span<const Variant> args);
    // `elements`: array elements among the arguments go by reference (ByRef), to be written
    // back with writeBack once the call has returned.
    void dispatchArgs(const std::vector<ExprPtr> &args, ArgValues &out, ElementArgs *elements = nullptr);
    // A call of an object's member, charged for its arguments and its result. `made` is the
    // object when this engine made it: the call then runs here, its errors thrown as they are.
    Variant memberCall(const com::DispatchPtr &object, com::DispId id, quint16 flags, std::span<const Variant> args,
                       const QString &name, ScriptMade *made = nullptr);
    ScriptMade *own(const com::DispatchPtr &object) const;
    com::DispId memberIdOf(const MemberExpr &m, const com::DispatchPtr &object, ScriptMade *&made);

    // Array elements by their indexes (InterpreterElements.cpp).
    // Whether `e` names an element of an array a variable holds: the place, its indexes
    // evaluated; false, with nothing evaluated, for anything else.
    bool elementPlace(const Expr &e, ElementPlace &place);
    // Follows the place down through the arrays: the element, or (with `level` short of the
    // levels) the object met on the way, whose default member takes the levels left.
    // `forWriting`: each array on the way takes elements of its own first.
    Variant *walk(const ElementPlace &place, bool forWriting, std::size_t &level);
    // The value reached from `value` through the levels [level, end): an array indexed, an
    // object's default member called.
    Variant readFrom(Variant value, const ElementPlace &place, std::size_t level, std::size_t end);
    void storeElement(const ElementPlace &place, const Variant &value, bool isSet);
    // An argument that names an array element, as a reference to a copy of it; false for others.
    bool elementArgument(const Expr &arg, ElementArgs &elements, Variant &out);
    void writeBack(ElementArgs &elements);

    // Classes (Classes.cpp).
    Variant newInstance(const NewExpr &e);
    Variant me() const;
    // Member `member` of an instance: from outside its class only the public parts answer.
    Variant callMember(ScriptObject &object, int member, quint16 flags, std::span<const Variant> args,
                       const QString &name, bool outside);
    Variant fieldValue(const Variant &field, std::span<const Variant> args, const QString &name);
    // o.P() of a variable of an instance that holds no array or object: error 5.
    void refuseEmptyIndex(const ScriptObject &object, com::DispId id, const QString &name) const;
    void putField(Variant &field, std::span<const Variant> args, quint16 flags, const QString &name);
    void runPendingTerminates();
    void terminate(const std::shared_ptr<Instance> &instance);
    std::vector<std::shared_ptr<Instance>> liveInstances();

    // Execute, ExecuteGlobal, Eval (ExecuteText.cpp).
    std::unique_ptr<Program> compile(const QString &code, ParseMode mode);

    ScriptSite &site_;
    std::weak_ptr<void> owner_;
    bool halted_ = false;
    std::shared_ptr<StepBudget> budget_;
    const Stmt *statement_ = nullptr; // the statement running now, for a stop's position
    int running_ = 0;                 // script code of this engine running now, nested calls counted
    std::vector<std::unique_ptr<Program>> programs_;
    std::deque<Global> globals_;
    QHash<QString, Global *> globalsByKey_;
    QHash<QString, const ClassDef *> classes_;
    std::shared_ptr<Lifeline> lifeline_;
    std::vector<std::weak_ptr<Instance>> instances_; // every instance made, for the closing
    std::size_t pruneInstancesAt_ = 64;
    QList<std::shared_ptr<Instance>> pendingTerminates_; // takes nothing until one is queued
    bool terminating_ = false;
    std::vector<std::unique_ptr<NamedItem>> items_;
    std::shared_ptr<ErrObject> err_;
    Frame *frame_ = nullptr;
    std::uintptr_t stackLimit_ = 0; // of the script code running now; 0 while none runs
    quint32 randomSeed_ = 0x50000;
    float lastRandom_ = 0;
    qint32 locale_ = kSystemLocale;
};

} // namespace script
