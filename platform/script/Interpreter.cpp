// The interpreter's core: the engine's life (items and their events, the programs it keeps, the
// runs from outside, the closing) and what every run shares: the step budget, the stack's bound
// and the position of an error.
#include "platform/script/Interpreter_p.h"

namespace script {

using namespace com;

// Tells the site that script code runs for the lifetime of the object.
class Interpreter::RunningScript {
public:
    explicit RunningScript(Interpreter &interpreter) : interpreter_(interpreter)
    {
        ++interpreter_.running_;
        interpreter_.site_.onEnterScript();
    }
    ~RunningScript()
    {
        interpreter_.site_.onLeaveScript();
        --interpreter_.running_;
    }
    RunningScript(const RunningScript &) = delete;
    RunningScript &operator=(const RunningScript &) = delete;

private:
    Interpreter &interpreter_;
};

// Script code entered from outside: it runs within the stack allowance of its thread, which the
// engines that run nested in each other share.
class Interpreter::StackBase {
public:
    explicit StackBase(Interpreter &interpreter) : interpreter_(interpreter), saved_(interpreter.stackLimit_)
    {
        interpreter_.stackLimit_ = guard_.limit();
    }
    ~StackBase() { interpreter_.stackLimit_ = saved_; }
    StackBase(const StackBase &) = delete;
    StackBase &operator=(const StackBase &) = delete;

private:
    const StackGuard guard_;
    Interpreter &interpreter_;
    std::uintptr_t saved_;
};

// The sink an engine connects to a named item's events: each event runs the script's Sub named
// Item_Event, if it has one.
class HandlerSink final : public Dispatch, public std::enable_shared_from_this<HandlerSink> {
public:
    HandlerSink(Interpreter *interpreter, std::weak_ptr<void> owner, const QString &itemKey,
                const InterfaceInfo &events)
        : interpreter_(interpreter), owner_(std::move(owner)), prefix_(itemKey + u'_'), events_(events)
    {
    }

    // The engine has let go: events are accepted and dropped.
    void detach() { interpreter_ = nullptr; }

    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        if (iid == Dispatch::iid() || iid == events_.iid())
            return interfaceOf<Dispatch>(shared_from_this());
        return nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override
    {
        const MemberInfo *event = events_.byName(name);
        if (!event)
            return DISP_E_UNKNOWNNAME;
        id = event->id;
        return S_OK;
    }
    HResult invoke(DispId id, quint16, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        if (result)
            *result = Variant();
        const MemberInfo *event = events_.byId(id);
        if (!event)
            return DISP_E_MEMBERNOTFOUND;
        // The engine stays alive while its handler runs, even if the host closes it meanwhile.
        const std::shared_ptr<void> owner = owner_.lock();
        if (!interpreter_ || !owner)
            return S_OK;
        const Procedure *handler = interpreter_->findHandler(prefix_ + event->name.toLower());
        if (!handler)
            return S_OK;
        return interpreter_->runHandler(*handler, args, excep);
    }
    const InterfaceInfo *typeInfo() const override { return &events_; }

    bool handles(const Interpreter &interpreter) const
    {
        for (const MemberInfo &event : events_.members()) {
            if (interpreter.findHandler(prefix_ + event.name.toLower()))
                return true;
        }
        return false;
    }

private:
    Interpreter *interpreter_;
    std::weak_ptr<void> owner_;
    QString prefix_;
    const InterfaceInfo &events_;
};

Interpreter::Interpreter(ScriptSite &site)
    : site_(site), lifeline_(std::make_shared<Lifeline>(Lifeline{this})), err_(std::make_shared<ErrObject>())
{
}

Interpreter::~Interpreter()
{
    halted_ = true;
    releaseEverything();
}

void Interpreter::addItem(const QString &name, quint32 flags)
{
    const QString key = name.toLower();
    if (NamedItem *existing = findItem(key)) {
        existing->flags = flags;
        existing->object.reset();
        return;
    }
    auto item = std::make_unique<NamedItem>();
    item->name = name;
    item->key = key;
    item->flags = flags;
    items_.push_back(std::move(item));
}

void Interpreter::close()
{
    if (halted_)
        return;
    // What is still alive ends as it would have ended when its last reference went, while the
    // items still answer.
    std::vector<std::shared_ptr<Instance>> ending = liveInstances();
    std::erase_if(ending, [](const std::shared_ptr<Instance> &i) { return i->terminated || !i->cls->terminate; });
    if (!ending.empty()) {
        const RunningScript running(*this);
        const StackBase base(*this);
        const auto report = [this](const ScriptError &error) {
            err_->set(error);
            site_.onScriptError(error);
        };
        const auto end = [&](const std::shared_ptr<Instance> &instance) {
            if (instance->terminated)
                return;
            try {
                terminate(instance);
            } catch (RuntimeError &e) {
                report(e.error());
            }
        };
        try {
            for (const std::shared_ptr<Instance> &instance : ending)
                end(instance);
            // Instances that the Class_Terminate code made and let go.
            while (!pendingTerminates_.empty()) {
                const std::shared_ptr<Instance> instance = pendingTerminates_.takeFirst();
                end(instance);
            }
        } catch (const BudgetSpent &spent) {
            site_.onScriptError(spent.error);
        } catch (Halted) {
        }
    }
    halted_ = true;
    releaseEverything();
}

void Interpreter::releaseEverything()
{
    disconnectEvents();
    for (const auto &item : items_)
        item->object.reset();
    lifeline_->interpreter = nullptr;
    pendingTerminates_.clear();
    // Instances that hold each other keep each other alive: empty their variables. The variables
    // stay in place, as a by-reference argument on the stack of a script being stopped may point
    // at one.
    const std::vector<std::shared_ptr<Instance>> alive = liveInstances();
    for (const std::shared_ptr<Instance> &instance : alive) {
        for (Variant &field : instance->fields) {
            Variant released;
            std::swap(released, field);
        }
    }
    instances_.clear();
}

const Procedure *Interpreter::findHandler(const QString &key) const
{
    const Global *g = findGlobal(key);
    if (!g)
        return nullptr;
    if (g->kind == Global::Kind::Procedure)
        return g->procedure;
    // As a page binds a handler to an event by reference: Set Item_Event = GetRef("Name").
    if (g->kind == Global::Kind::Variable && g->value.type() == VT_DISPATCH) {
        const DispatchPtr object = g->value.dispatch();
        const auto *reference = dynamic_cast<const ProcedureRef *>(object.get());
        if (reference && reference->interpreter() == this)
            return &reference->procedure();
    }
    return nullptr;
}

const Program &Interpreter::define(std::unique_ptr<Program> program)
{
    declareProgram(*program, true);
    programs_.push_back(std::move(program));
    return *programs_.back();
}

// The program's procedures and classes become the engine's, and with `variables` its top-level
// variables and constants too. Text the script runs (`executed`) leaves the engine's constants
// as they are, and declaring an array where a variable or constant stands is a type mismatch.
void Interpreter::declareProgram(const Program &program, bool variables, bool executed)
{
    if (variables) {
        if (executed) {
            for (const Declaration &d : program.globals) {
                const Global *g = findGlobal(d.key);
                if (d.isArray && g && g->kind != Global::Kind::Procedure)
                    throw RuntimeError(errc::TypeMismatch, d.name);
            }
        }
        for (const Constant &c : program.constants) {
            Global *g = findGlobal(c.key);
            if (executed && g && g->kind == Global::Kind::Constant)
                continue;
            if (!g)
                g = &createGlobal(c.key);
            g->kind = Global::Kind::Constant;
            g->value = c.value;
        }
        for (const Declaration &d : program.globals) {
            Global *g = findGlobal(d.key);
            if (g && (g->kind == Global::Kind::Variable || (executed && g->kind == Global::Kind::Constant)))
                continue;
            if (!g)
                g = &createGlobal(d.key);
            g->kind = Global::Kind::Variable;
            g->value = d.isArray ? declaredArray(d) : Variant();
        }
    }
    for (const auto &p : program.procedures) {
        p->program = &program;
        Global *g = findGlobal(p->key);
        if (!g)
            g = &createGlobal(p->key);
        // A later text's procedure of the same name takes the place of the earlier one.
        g->kind = Global::Kind::Procedure;
        g->procedure = p.get();
    }
    for (const auto &c : program.classes) {
        c->program = &program;
        for (const auto &p : c->procedures)
            p->program = &program;
        // So does a later class of the same name; the instances made so far keep their class.
        classes_.insert(c->key, c.get());
    }
}

void Interpreter::run(const Program &program)
{
    const RunningScript running(*this);
    const StackBase base(*this);
    Frame frame;
    frame.program = &program;
    frame.caller = frame_;
    const FrameScope scope(*this, frame);
    try {
        checkStack(); // an engine started by a script runs where that script stands
        execBlock(program.code);
    } catch (RuntimeError &e) {
        err_->set(e.error());
        site_.onScriptError(e.error());
    } catch (const BudgetSpent &spent) {
        site_.onScriptError(spent.error);
    } catch (Halted) {
    }
}

HResult Interpreter::runHandler(const Procedure &procedure, std::span<const Variant> args, ExcepInfo *excep)
{
    const RunningScript running(*this);
    const StackBase base(*this);
    try {
        callWith(procedure, nullptr, args);
    } catch (Halted) {
        return S_OK;
    } catch (const BudgetSpent &spent) {
        site_.onScriptError(spent.error);
        if (excep)
            *excep = ExcepInfo{spent.error.scode, spent.error.source, spent.error.description, -1};
        return DISP_E_EXCEPTION;
    } catch (RuntimeError &e) {
        if (!e.positioned) {
            e.error().line = procedure.line;
            e.error().sourceLine = procedure.program->lines.value(procedure.line - procedure.program->startLine);
        }
        err_->set(e.error());
        site_.onScriptError(e.error());
        if (excep)
            *excep = ExcepInfo{e.error().scode, e.error().source, e.error().description, -1};
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}

HResult Interpreter::invokeFromOutside(ScriptMade &object, DispId id, quint16 flags, std::span<const Variant> args,
                                       Variant *result, ExcepInfo *excep)
{
    // The engine stays alive while the call runs, even if the host closes it meanwhile.
    const std::shared_ptr<void> owner = owner_.lock();
    if (halted_ || !owner)
        return E_UNEXPECTED;
    // Called while none of the engine's code runs (the host calls an object it was given), the
    // engine tells its site of the errors; called from inside, the code that called hears them.
    const bool outermost = running_ == 0;
    const RunningScript running(*this);
    const StackBase base(*this);
    const auto fail = [&](const ScriptError &error) {
        if (outermost)
            site_.onScriptError(error);
        if (excep)
            *excep = ExcepInfo{error.scode, error.source, error.description, -1};
        return DISP_E_EXCEPTION;
    };
    try {
        Variant value = object.call(*this, id, flags, args, {});
        if (result)
            *result = std::move(value);
        return S_OK;
    } catch (Halted) {
        return E_ABORT;
    } catch (const BudgetSpent &spent) {
        return fail(spent.error);
    } catch (RuntimeError &e) {
        if (outermost)
            err_->set(e.error());
        return fail(e.error());
    } catch (const std::exception &failure) {
        const RuntimeError e(errc::InternalError, scodeOf(errc::InternalError),
                             QStringLiteral("Internal error: %1").arg(QString::fromUtf8(failure.what())), runtimeErrorSource());
        return fail(e.error());
    }
}

void Interpreter::connectEvents()
{
    for (const auto &item : items_) {
        if (!(item->flags & ItemIsSource) || item->sink)
            continue;
        ItemInfo info;
        if (failed(site_.itemInfo(item->name, true, true, info)) || !info.object || !info.classInfo ||
            !info.classInfo->defaultSource)
            continue;
        const InterfaceInfo &events = *info.classInfo->defaultSource;
        auto sink = std::make_shared<HandlerSink>(this, owner_, item->key, events);
        if (!sink->handles(*this))
            continue;
        const auto container = query<ConnectionPointContainer>(std::shared_ptr<Unknown>(info.object));
        const auto point = container ? container->findConnectionPoint(events.iid()) : nullptr;
        quint32 cookie = 0;
        if (!point || failed(point->advise(sink, cookie)))
            continue;
        item->sink = std::move(sink);
        item->point = point;
        item->cookie = cookie;
    }
}

void Interpreter::disconnectEvents()
{
    for (const auto &item : items_) {
        if (!item->sink)
            continue;
        item->point->unadvise(item->cookie);
        item->sink->detach();
        item->sink.reset();
        item->point.reset();
    }
}

bool Interpreter::handlesEvents() const
{
    for (const auto &item : items_) {
        if (item->sink)
            return true;
    }
    return false;
}

QWidget *Interpreter::dialogParent() { return site_.window(); }
DispatchPtr Interpreter::errObject() { return err_; }

void Interpreter::position(RuntimeError &error, const Stmt &at) const
{
    if (error.positioned)
        return;
    error.positioned = true;
    // An error in text that the script ran (Execute, ExecuteGlobal, Eval, and the procedures that
    // text defined) is reported at the statement of the script's own text that ran it: that is
    // the line the host can show.
    const Frame *frame = frame_;
    const Stmt *statement = &at;
    while (frame && frame->program && frame->program->nested && frame->caller && frame->callerStatement) {
        statement = frame->callerStatement;
        frame = frame->caller;
    }
    ScriptError &e = error.error();
    e.line = statement->line;
    e.column = statement->column;
    if (frame && frame->program)
        e.sourceLine = frame->program->lines.value(statement->line - frame->program->startLine);
}

void Interpreter::step(const Stmt &at)
{
    statement_ = &at;
    draw(1);
}

void Interpreter::draw(quint64 steps)
{
    if (!budget_ || budget_->take(steps))
        return;
    RuntimeError stopped = budget_->stopError();
    if (statement_)
        position(stopped, *statement_);
    throw BudgetSpent{stopped.error()};
}

void Interpreter::chargeSize(const Variant &value)
{
    if (!budget_)
        return;
    const Variant &v = value.isByRef() ? value.deref() : value;
    if (v.type() == VT_BSTR)
        draw(quint64(v.bstr().size()) / StepBudget::kCharactersPerStep);
    else if (v.isArray())
        chargeElements(v.array().items.size());
}

void Interpreter::chargeElements(qsizetype elements)
{
    if (budget_ && elements > 0)
        draw(quint64(elements) / StepBudget::kElementsPerStep);
}

void Interpreter::checkStack() const
{
    if (frameAddress() < stackLimit_)
        throw RuntimeError(errc::OutOfStack);
}

bool Interpreter::absorb(RuntimeError &error, const Stmt &at)
{
    position(error, at);
    if (!frame_->resumeNext)
        return false;
    err_->set(error.error());
    return true;
}
} // namespace script
