// Interpreter: runs parsed programs for one engine. It holds the engine's global names (variables,
// constants, procedures), its named items and the event sinks bound to them, the Err object, and
// the frames of the procedures that are running.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/script/Ast.h"
#include "platform/script/Builtins.h"
#include "platform/script/Engine.h"
#include "platform/script/ErrObject.h"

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

    // What owns the interpreter: the handlers hold it while they run.
    void setOwner(const std::shared_ptr<void> &owner) { owner_ = owner; }
    // Stops the running script at its next statement; nothing runs any more.
    void halt() { halted_ = true; }
    void setStepBudget(std::shared_ptr<StepBudget> budget) { budget_ = std::move(budget); }

    void addItem(const QString &name, quint32 flags);
    // Keeps a parsed program and defines its procedures, variables and constants.
    const Program &define(std::unique_ptr<Program> program);
    // Runs a program's top-level code; an error it does not handle goes to the site.
    void run(const Program &program);

    void connectEvents();
    void disconnectEvents();
    bool handlesEvents() const;
    // Lets go of the items' objects.
    void releaseItems();

    const Procedure *findProcedure(const QString &key) const;
    // Runs an event handler with the event's arguments; a failure is reported and returned.
    com::HResult runHandler(const Procedure &procedure, std::span<const Variant> args, com::ExcepInfo *excep);

    QWidget *dialogParent() override;
    com::DispatchPtr errObject() override;
    quint32 &randomSeed() override { return randomSeed_; }
    float &lastRandom() override { return lastRandom_; }

private:
    enum class Flow : quint8 { Normal, ExitDo, ExitFor, ExitProcedure };

    struct Frame {
        const Procedure *procedure = nullptr;
        const Program *program = nullptr;
        Variant *locals = nullptr;
        bool resumeNext = false;
        Frame *caller = nullptr;
    };

    // What a name stands for where it is used.
    struct Ref {
        enum class Kind : quint8 { None, Slot, Global, Item, Builtin, GlobalMember };
        Kind kind = Kind::None;
        Variant *slot = nullptr;
        Global *global = nullptr;
        NamedItem *item = nullptr;
        const Builtin *builtin = nullptr;
        com::DispId id = com::DISPID_UNKNOWN;
    };

    using ArgValues = QVarLengthArray<Variant, 8>;
    using Locals = QVarLengthArray<Variant, 16>;

    Ref resolve(const NameExpr &name);
    Global *findGlobal(const QString &key) const;
    Global &createGlobal(const QString &key);
    NamedItem *findItem(const QString &key) const;
    com::DispatchPtr itemObject(NamedItem &item);
    bool optionExplicit() const;

    // Statements.
    Flow execBlock(const Block &block);
    Flow exec(const Stmt &statement);
    Flow execIf(const IfStmt &s);
    Flow execSelect(const SelectStmt &s);
    Flow execFor(const ForStmt &s);
    Flow execForEach(const ForEachStmt &s);
    Flow execDo(const DoStmt &s);
    void execAssign(const AssignStmt &s);
    void execReDim(const ReDimStmt &s);
    void execErase(const EraseStmt &s);
    // One step of the budget (a statement, a turn of a loop); a spent budget stops the script.
    void step(const Stmt &at);
    // Steps drawn for work beyond the statement's own: a text or an array that an operation reads
    // or makes costs steps in proportion to its size, so that a budget bounds the time and the
    // memory a script takes, not only its statements.
    void draw(quint64 steps);
    void chargeSize(const Variant &value);
    void chargeElements(qsizetype elements);
    // A condition's value, charged for what reading it takes.
    bool holds(const Expr &condition);
    // A call of an object's member, charged for its arguments and its result.
    Variant memberCall(const com::DispatchPtr &object, com::DispId id, quint16 flags, std::span<const Variant> args,
                       const QString &name);
    void position(RuntimeError &error, const Stmt &at) const;
    // An error that On Error Resume Next lets the script go past.
    bool absorb(RuntimeError &error, const Stmt &at);

    // Expressions.
    Variant eval(const Expr &e);
    Variant evalName(const NameExpr &n);
    Variant call(const Expr &callee, const std::vector<ExprPtr> &args, bool hasParentheses);
    Variant callValue(const Variant &value, const std::vector<ExprPtr> &args, const QString &name);
    Variant callBuiltin(const Builtin &builtin, const std::vector<ExprPtr> &args);
    Variant callProcedure(const Procedure &procedure, const std::vector<ExprPtr> &args);
    Variant invokeProcedure(const Procedure &procedure, Locals &locals);
    void dispatchArgs(const std::vector<ExprPtr> &args, ArgValues &out);
    QVarLengthArray<qint32, 4> indexes(const std::vector<ExprPtr> &args);
    com::DispatchPtr objectOf(const Expr &e);
    com::DispId memberIdOf(const MemberExpr &m, const com::DispatchPtr &object);

    // Assignment.
    void assign(const Expr &target, const Variant &value, bool isSet);
    void assignIndexed(const CallExpr &target, const Variant &value, bool isSet);
    Variant *variable(const NameExpr &n);
    Variant *byReference(const NameExpr &n);
    static void store(Variant &slot, const Variant &value);

    ScriptSite &site_;
    std::weak_ptr<void> owner_;
    bool halted_ = false;
    std::shared_ptr<StepBudget> budget_;
    const Stmt *statement_ = nullptr; // the statement running now, for a stop's position
    std::vector<std::unique_ptr<Program>> programs_;
    std::deque<Global> globals_;
    QHash<QString, Global *> globalsByKey_;
    std::vector<std::unique_ptr<NamedItem>> items_;
    std::shared_ptr<ErrObject> err_;
    Frame *frame_ = nullptr;
    const char *stackBase_ = nullptr;
    quint32 randomSeed_ = 0x50000;
    float lastRandom_ = 0;
};

} // namespace script
