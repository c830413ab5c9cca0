#include "platform/script/Interpreter.h"

#include "platform/script/Operators.h"

#include "platform/com/Activation.h"

namespace script {

using namespace com;

namespace {

// What reading or making a text or an array costs of a step budget: one step for so many
// characters or elements. A budget of a million steps then reads or makes at most 128M
// characters and 8M elements.
constexpr quint64 kCharactersPerStep = 128;
constexpr quint64 kElementsPerStep = 8;

} // namespace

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

NamedItem *Interpreter::findItem(const QString &key) const
{
    for (const auto &item : items_) {
        if (item->key == key)
            return item.get();
    }
    return nullptr;
}

DispatchPtr Interpreter::itemObject(NamedItem &item)
{
    if (!item.object && !halted_) {
        ItemInfo info;
        if (succeeded(site_.itemInfo(item.name, true, false, info)))
            item.object = info.object;
    }
    return item.object;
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

Global *Interpreter::findGlobal(const QString &key) const { return globalsByKey_.value(key, nullptr); }

Global &Interpreter::createGlobal(const QString &key)
{
    globals_.emplace_back();
    globalsByKey_.insert(key, &globals_.back());
    return globals_.back();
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
// variables and constants too.
void Interpreter::declareProgram(const Program &program, bool variables)
{
    if (variables) {
        for (const Constant &c : program.constants) {
            Global *g = findGlobal(c.key);
            if (!g)
                g = &createGlobal(c.key);
            g->kind = Global::Kind::Constant;
            g->value = c.value;
        }
        for (const Declaration &d : program.globals) {
            Global *g = findGlobal(d.key);
            if (g && g->kind == Global::Kind::Variable)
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

Variant Interpreter::createObject(const QString &progId, const QString &server)
{
    if (server.isEmpty() && site_.mayCreateObjects()) {
        const Registry registry;
        if (registry.clsidFromProgId(progId)) {
            try {
                return Variant(createInstance<Dispatch>(progId, registry));
            } catch (const Exception &) {
                // its library is gone or makes no object: no class the script can have
            }
        }
    }
    throw RuntimeError(errc::CannotCreateObject, progId);
}

bool Interpreter::optionExplicit() const { return frame_ && frame_->program && frame_->program->optionExplicit; }

// --- names ---

Interpreter::Ref Interpreter::resolve(const NameExpr &n)
{
    Ref r;
    if (n.slot >= 0 && (n.declared || (frame_->extra && frame_->extra->declaredSlots.contains(n.slot)))) {
        r.kind = Ref::Kind::Slot;
        r.slot = &frame_->locals[n.slot];
        return r;
    }
    if (n.member >= 0)
        return memberRef(frame_->self, n.member);
    const NameCache &cache = n.cache;
    switch (cache.kind) {
    case NameCache::Kind::Global:
        r.kind = Ref::Kind::Global;
        r.global = static_cast<Global *>(cache.target);
        return r;
    case NameCache::Kind::Item:
        r.kind = Ref::Kind::Item;
        r.item = static_cast<NamedItem *>(cache.target);
        return r;
    case NameCache::Kind::Builtin:
        r.kind = Ref::Kind::Builtin;
        r.builtin = static_cast<const Builtin *>(cache.target);
        return r;
    case NameCache::Kind::GlobalMember:
        r.kind = Ref::Kind::GlobalMember;
        r.item = static_cast<NamedItem *>(cache.target);
        r.id = cache.id;
        return r;
    case NameCache::Kind::None: break;
    }
    if (n.dynamic)
        return resolveInScope(n);
    if (resolveOutside(n))
        return resolve(n);
    if (n.slot >= 0) {
        r.kind = Ref::Kind::Slot;
        r.slot = &frame_->locals[n.slot];
    }
    return r;
}

bool Interpreter::resolveOutside(const NameExpr &n)
{
    NameCache &cache = n.cache;
    if (Global *g = findGlobal(n.key)) {
        cache = {NameCache::Kind::Global, g, DISPID_UNKNOWN};
        return true;
    }
    if (NamedItem *item = findItem(n.key)) {
        cache = {NameCache::Kind::Item, item, DISPID_UNKNOWN};
        return true;
    }
    if (const Builtin *b = findBuiltin(n.key)) {
        cache = {NameCache::Kind::Builtin, const_cast<Builtin *>(b), DISPID_UNKNOWN};
        return true;
    }
    for (const auto &item : items_) {
        if (!(item->flags & ItemGlobalMembers))
            continue;
        const DispatchPtr object = itemObject(*item);
        DispId id = DISPID_UNKNOWN;
        if (object && succeeded(object->idOfName(n.name, id))) {
            cache = {NameCache::Kind::GlobalMember, item.get(), id};
            return true;
        }
    }
    return false;
}

// Not cached where it is a local or a member: the same text may run in another procedure. What
// is found outside is cached, as no local of that name can appear later (a name that nothing
// has becomes one, and that is never cached).
Interpreter::Ref Interpreter::resolveInScope(const NameExpr &n)
{
    Frame &scope = scopeFrame();
    Ref r;
    Variant *implicit = nullptr;
    if (scope.procedure) {
        const auto it = scope.procedure->localNames.constFind(n.key);
        if (it != scope.procedure->localNames.cend()) {
            if (it->declared) {
                r.kind = Ref::Kind::Slot;
                r.slot = &scope.locals[it->slot];
                r.constant = it->constant;
                return r;
            }
            implicit = &scope.locals[it->slot];
            if (scope.extra && scope.extra->declaredSlots.contains(it->slot)) {
                r.kind = Ref::Kind::Slot;
                r.slot = implicit;
                return r;
            }
        }
    }
    if (scope.extra) {
        if (Variant *local = scope.extra->byKey.value(n.key, nullptr)) {
            r.kind = Ref::Kind::Slot;
            r.slot = local;
            return r;
        }
    }
    if (scope.self) {
        const int member = scope.self->classDef().memberByKey.value(n.key, -1);
        if (member >= 0)
            return memberRef(scope.self, member);
    }
    if (resolveOutside(n))
        return resolve(n);
    if (implicit) {
        r.kind = Ref::Kind::Slot;
        r.slot = implicit;
    }
    return r;
}

Interpreter::Ref Interpreter::memberRef(ScriptObject *self, int member) const
{
    if (!self)
        throw RuntimeError(errc::ObjectRequired);
    const ClassMember &m = self->classDef().members[std::size_t(member)];
    Ref r;
    if (m.kind == ClassMember::Kind::Field) {
        r.kind = Ref::Kind::Slot;
        r.slot = &self->instance().fields[std::size_t(m.field)];
    } else {
        r.kind = Ref::Kind::Member;
        r.object = self;
        r.member = member;
    }
    return r;
}

Variant *Interpreter::newLocal(const QString &key)
{
    Frame &scope = scopeFrame();
    if (!scope.procedure && !scope.self)
        return nullptr;
    if (!scope.extra)
        scope.extra = std::make_unique<ExtraLocals>();
    Variant &local = scope.extra->values.emplace_back();
    scope.extra->byKey.insert(key, &local);
    return &local;
}

// The storage of a variable, made when the name is new (unless Option Explicit forbids it).
Variant *Interpreter::variable(const NameExpr &n, bool declaring)
{
    const Ref r = resolve(n);
    switch (r.kind) {
    case Ref::Kind::Slot:
        if (n.constant || r.constant)
            throw RuntimeError(errc::IllegalAssignment, n.name);
        return r.slot;
    case Ref::Kind::Global:
        if (r.global->kind != Global::Kind::Variable)
            throw RuntimeError(errc::IllegalAssignment, n.name);
        return &r.global->value;
    case Ref::Kind::None:
        if (optionExplicit() && !declaring)
            throw RuntimeError(errc::VariableUndefined, n.name);
        if (Variant *local = n.dynamic ? newLocal(n.key) : nullptr)
            return local;
        return &createGlobal(n.key).value;
    default: throw RuntimeError(errc::IllegalAssignment, n.name);
    }
}

// The storage of a variable given as an argument, which then goes by reference; a new name
// becomes a variable, as VBScript makes it. Null for what is no variable.
Variant *Interpreter::byReference(const NameExpr &n)
{
    const Ref r = resolve(n);
    switch (r.kind) {
    case Ref::Kind::Slot: return n.constant || r.constant ? nullptr : r.slot;
    case Ref::Kind::Global: return r.global->kind == Global::Kind::Variable ? &r.global->value : nullptr;
    case Ref::Kind::None:
        if (optionExplicit())
            return nullptr;
        if (Variant *local = n.dynamic ? newLocal(n.key) : nullptr)
            return local;
        return &createGlobal(n.key).value;
    default: return nullptr;
    }
}

void Interpreter::store(Variant &slot, const Variant &value)
{
    if (!slot.isByRef()) {
        slot = value;
        return;
    }
    const HResult hr = slot.assign(value);
    if (failed(hr))
        throw RuntimeError(hr == DISP_E_OVERFLOW ? errc::Overflow : errc::TypeMismatch);
}

// --- statements ---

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
        draw(quint64(v.bstr().size()) / kCharactersPerStep);
    else if (v.isArray())
        chargeElements(v.array().items.size());
}

void Interpreter::chargeElements(qsizetype elements)
{
    if (budget_ && elements > 0)
        draw(quint64(elements) / kElementsPerStep);
}

bool Interpreter::holds(const Expr &condition)
{
    const Variant value = eval(condition);
    chargeSize(value);
    return truth(value);
}

Variant Interpreter::memberCall(const DispatchPtr &object, DispId id, quint16 flags, std::span<const Variant> args,
                                const QString &name, ScriptMade *made)
{
    for (const Variant &a : args)
        chargeSize(a);
    Variant result = made ? made->call(*this, id, flags, args, name) : invokeMember(object, id, flags, args, name);
    chargeSize(result);
    return result;
}

ScriptMade *Interpreter::own(const DispatchPtr &object) const
{
    auto *made = dynamic_cast<ScriptMade *>(object.get());
    return made && made->interpreter() == this ? made : nullptr;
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

Interpreter::Flow Interpreter::execBlock(const Block &block)
{
    checkStack();
    for (const StmtPtr &s : block) {
        if (halted_)
            throw Halted{};
        step(*s);
        Flow flow = Flow::Normal;
        try {
            flow = exec(*s);
            // What the statement let go of ends before the next one runs.
            if (!pendingTerminates_.empty())
                runPendingTerminates();
        } catch (RuntimeError &e) {
            if (!absorb(e, *s))
                throw;
            continue;
        } catch (const std::bad_alloc &) {
            // A text or array too large for the memory there is: the script's error, not the host's.
            RuntimeError e(errc::OutOfMemory);
            if (!absorb(e, *s))
                throw e;
            continue;
        } catch (const std::exception &failure) {
            // A fault of the interpreter itself ends the script with an error, not the host.
            RuntimeError e(errc::InternalError, scodeOf(errc::InternalError),
                           QStringLiteral("Internal error: %1").arg(QString::fromUtf8(failure.what())), runtimeErrorSource());
            position(e, *s);
            throw e;
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt &statement)
{
    switch (statement.kind) {
    case Stmt::Kind::Call: {
        const auto &s = static_cast<const CallStmt &>(statement);
        call(*s.callee, s.args, false);
        return Flow::Normal;
    }
    case Stmt::Kind::Assign: execAssign(static_cast<const AssignStmt &>(statement)); return Flow::Normal;
    case Stmt::Kind::ReDim: execReDim(static_cast<const ReDimStmt &>(statement)); return Flow::Normal;
    case Stmt::Kind::Erase: execErase(static_cast<const EraseStmt &>(statement)); return Flow::Normal;
    case Stmt::Kind::If: return execIf(static_cast<const IfStmt &>(statement));
    case Stmt::Kind::Select: return execSelect(static_cast<const SelectStmt &>(statement));
    case Stmt::Kind::For: return execFor(static_cast<const ForStmt &>(statement));
    case Stmt::Kind::ForEach: return execForEach(static_cast<const ForEachStmt &>(statement));
    case Stmt::Kind::Do: return execDo(static_cast<const DoStmt &>(statement));
    case Stmt::Kind::Exit:
        switch (static_cast<const ExitStmt &>(statement).what) {
        case ExitStmt::What::Do: return Flow::ExitDo;
        case ExitStmt::What::For: return Flow::ExitFor;
        case ExitStmt::What::Sub:
        case ExitStmt::What::Function:
        case ExitStmt::What::Property: err_->clear(); return Flow::ExitProcedure;
        }
        return Flow::Normal;
    case Stmt::Kind::OnError:
        frame_->resumeNext = static_cast<const OnErrorStmt &>(statement).resumeNext;
        err_->clear();
        return Flow::Normal;
    case Stmt::Kind::With: return execWith(static_cast<const WithStmt &>(statement));
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execWith(const WithStmt &s)
{
    Variant object = eval(*s.object);
    std::vector<Variant> &objects = frame_->withObjects;
    objects.resize(std::size_t(s.level));
    objects.push_back(std::move(object));
    const struct Leave {
        std::vector<Variant> &objects;
        std::size_t level;
        ~Leave() { objects.resize(level); }
    } leave{objects, std::size_t(s.level)};
    return execBlock(s.body);
}

Interpreter::Flow Interpreter::execIf(const IfStmt &s)
{
    for (const IfStmt::Branch &branch : s.branches) {
        bool taken = true;
        try {
            taken = holds(*branch.condition);
        } catch (RuntimeError &e) {
            // Under On Error Resume Next the statement after the failed condition is the first of
            // its branch, as VBScript goes on.
            if (!absorb(e, s))
                throw;
        }
        if (taken)
            return execBlock(branch.body);
    }
    return execBlock(s.elseBody);
}

Interpreter::Flow Interpreter::execSelect(const SelectStmt &s)
{
    const Variant subject = eval(*s.subject);
    for (const SelectStmt::Case &c : s.cases) {
        for (const ExprPtr &value : c.values) {
            const Variant candidate = eval(*value);
            chargeSize(subject);
            chargeSize(candidate);
            const std::optional<int> order = compareValues(subject, candidate, false, isConstantExpr(value.get()));
            if (order && *order == 0)
                return execBlock(c.body);
        }
    }
    return s.hasElse ? execBlock(s.elseBody) : Flow::Normal;
}

namespace {

// A loop bound: a number (text is read as a Double).
Variant loopNumber(const Variant &v)
{
    const Variant s = scalar(v);
    switch (s.type()) {
    case VT_NULL: throw RuntimeError(errc::InvalidUseOfNull);
    case VT_EMPTY: return Variant(qint16(0));
    case VT_BSTR: return Variant(toDouble(s));
    default:
        if (!isNumericType(s.type()))
            throw RuntimeError(errc::TypeMismatch);
        return s;
    }
}

} // namespace

Interpreter::Flow Interpreter::execFor(const ForStmt &s)
{
    const Variant from = loopNumber(eval(*s.from));
    const Variant to = loopNumber(eval(*s.to));
    const Variant increment = s.step ? loopNumber(eval(*s.step)) : Variant(qint16(1));
    const bool down = compareValues(increment, Variant(qint16(0))).value_or(0) < 0;
    Variant *counter = variable(*s.counter);
    store(*counter, from);
    for (;;) {
        step(s);
        const std::optional<int> c = compareValues(counter->deref(), to);
        if (!c || (down ? *c < 0 : *c > 0))
            break;
        const Flow flow = execBlock(s.body);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
        store(*counter, binaryOperation(BinaryOp::Add, counter->deref(), increment));
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(const ForEachStmt &s)
{
    // The loop walks the elements the array had when it began.
    // An object's items come from the enumerator its _NewEnum member gives.
    const Variant collection = eval(*s.collection);
    std::shared_ptr<EnumVariant> enumerator;
    if (collection.type() == VT_DISPATCH)
        enumerator = enumeratorOf(collection.dispatch());
    else if (!collection.isArray())
        throw RuntimeError(errc::NotACollection);
    Variant *element = variable(*s.element);
    qsizetype index = 0;
    const auto next = [&](Variant &item) {
        if (enumerator)
            return enumerator->next(item);
        if (index >= collection.array().items.size())
            return false;
        item = collection.array().items[index++];
        return true;
    };
    Variant item;
    while (next(item)) {
        step(s);
        if (enumerator)
            chargeSize(item);
        store(*element, item);
        const Flow flow = execBlock(s.body);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

std::shared_ptr<EnumVariant> Interpreter::enumeratorOf(const DispatchPtr &object)
{
    if (!object)
        throw RuntimeError(errc::ObjectNotSet);
    Variant items;
    ExcepInfo excep;
    const HResult hr = object->invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &items, &excep);
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME || hr == DISP_E_BADPARAMCOUNT)
        throw RuntimeError(errc::NotACollection);
    if (failed(hr))
        throw callError(hr, excep, {});
    const std::shared_ptr<EnumVariant> enumerator =
        items.type() == VT_DISPATCH ? query<EnumVariant>(items.dispatch()) : nullptr;
    if (!enumerator)
        throw RuntimeError(errc::NotACollection);
    return enumerator;
}

Interpreter::Flow Interpreter::execDo(const DoStmt &s)
{
    using Test = DoStmt::Test;
    for (;;) {
        step(s);
        if (s.test == Test::WhileBefore && !holds(*s.condition))
            break;
        if (s.test == Test::UntilBefore && holds(*s.condition))
            break;
        const Flow flow = execBlock(s.body);
        if (flow == Flow::ExitDo)
            break;
        if (flow != Flow::Normal)
            return flow;
        if (s.test == Test::WhileAfter && !holds(*s.condition))
            break;
        if (s.test == Test::UntilAfter && holds(*s.condition))
            break;
    }
    return Flow::Normal;
}

void Interpreter::execAssign(const AssignStmt &s)
{
    Variant value = eval(*s.value);
    if (s.isSet) {
        if (value.type() != VT_DISPATCH)
            throw RuntimeError(errc::ObjectRequired);
    } else if (value.type() == VT_DISPATCH) {
        value = scalar(value);
    }
    assign(*s.target, value, s.isSet);
}

namespace {

Variant *containerOf(Variant *storage) { return storage->isByRef() ? storage->refVariant() : storage; }

} // namespace

void Interpreter::execReDim(const ReDimStmt &s)
{
    for (const ReDimStmt::Entry &entry : s.entries) {
        QList<qint32> counts;
        for (const ExprPtr &b : entry.bounds) {
            const qint32 upper = toLong(eval(*b));
            if (upper < -1)
                throw RuntimeError(errc::SubscriptOutOfRange);
            counts.append(upper + 1);
        }
        const qsizetype elements = elementCount(counts);
        if (elements < 0)
            throw RuntimeError(errc::OutOfMemory);
        chargeElements(elements);
        Variant *container = containerOf(variable(*entry.name, true));
        if (!container)
            throw RuntimeError(errc::TypeMismatch);
        if (container->isArray() && container->array().fixed)
            throw RuntimeError(errc::ArrayFixed);
        SafeArray fresh = SafeArray::ofSize(counts);
        if (s.preserve && container->isArray() && container->array().dimensions() > 0) {
            // Only the last dimension may change; the elements before it keep their places.
            const SafeArray &old = container->array();
            if (old.dimensions() != counts.size())
                throw RuntimeError(errc::SubscriptOutOfRange);
            for (int d = 0; d + 1 < old.dimensions(); ++d) {
                if (old.counts[d] != counts[d])
                    throw RuntimeError(errc::SubscriptOutOfRange);
            }
            const qsizetype kept = std::min(old.items.size(), fresh.items.size());
            std::copy(old.items.cbegin(), old.items.cbegin() + kept, fresh.items.begin());
        }
        *container = Variant(std::move(fresh));
    }
}

void Interpreter::execErase(const EraseStmt &s)
{
    Variant *container = containerOf(variable(*s.name));
    if (!container || !container->isArray())
        throw RuntimeError(errc::TypeMismatch);
    if (container->array().fixed) {
        chargeElements(container->array().items.size());
        for (Variant &item : container->mutableArray().items)
            item = Variant();
    } else {
        *container = Variant(SafeArray{});
    }
}

// --- expressions ---

namespace {

const std::vector<ExprPtr> kNoArguments;

// The expression a link of a chain applies to: the left operand of an operator, the object of a
// member (also of a member called with arguments), the value called with arguments; null for what
// is no link. A call by name is no link: the name says what is called.
const Expr *linkedOperand(const Expr &e)
{
    switch (e.kind) {
    case Expr::Kind::Binary: return static_cast<const BinaryExpr &>(e).left.get();
    case Expr::Kind::Member: return static_cast<const MemberExpr &>(e).object.get();
    case Expr::Kind::Call: {
        const Expr &callee = *static_cast<const CallExpr &>(e).callee;
        if (callee.kind == Expr::Kind::Member)
            return static_cast<const MemberExpr &>(callee).object.get();
        return callee.kind == Expr::Kind::Name ? nullptr : &callee;
    }
    default: return nullptr;
    }
}

// The object a value holds, for a member of it; `e` is the expression that gave the value.
DispatchPtr objectIn(const Variant &v, const Expr &e)
{
    if (v.type() != VT_DISPATCH)
        throw RuntimeError(errc::ObjectRequired, e.kind == Expr::Kind::Name ? static_cast<const NameExpr &>(e).name : QString());
    DispatchPtr object = v.dispatch();
    if (!object)
        throw RuntimeError(errc::ObjectNotSet);
    return object;
}

} // namespace

Variant Interpreter::eval(const Expr &e)
{
    switch (e.kind) {
    case Expr::Kind::Literal: return static_cast<const LiteralExpr &>(e).value;
    case Expr::Kind::Name: return evalName(static_cast<const NameExpr &>(e));
    case Expr::Kind::Call:
        if (static_cast<const CallExpr &>(e).callee->kind == Expr::Kind::Name) {
            const auto &c = static_cast<const CallExpr &>(e);
            return call(*c.callee, c.args, true);
        }
        [[fallthrough]];
    case Expr::Kind::Member:
    case Expr::Kind::Binary: {
        // A single link goes straight on, taking no more of the stack than it must where a
        // procedure calls itself through it; a chain of them goes round a loop.
        checkStack();
        const Expr &operand = *linkedOperand(e);
        if (linkedOperand(operand))
            return evalChain(e);
        return applyLink(e, eval(operand));
    }
    case Expr::Kind::Unary: {
        checkStack();
        const auto &u = static_cast<const UnaryExpr &>(e);
        return unaryOperation(u.op, eval(*u.operand));
    }
    case Expr::Kind::Paren: checkStack(); return eval(*static_cast<const ParenExpr &>(e).inner);
    case Expr::Kind::New: return newInstance(static_cast<const NewExpr &>(e));
    case Expr::Kind::Me: return me();
    case Expr::Kind::WithObject: {
        const std::size_t level = std::size_t(static_cast<const WithObjectExpr &>(e).level);
        if (level >= frame_->withObjects.size())
            throw RuntimeError(errc::InvalidReference);
        return frame_->withObjects[level];
    }
    }
    return {};
}

// A chain grows on one side without bound ("1+1+1...", "a.b.c...", "a(0)(0)..."), while the
// parser bounds how deep anything else nests. Its links are listed from the outermost in, the
// innermost operand is evaluated, and then each link applies to the value so far: a chain of any
// length takes the native frames of one link, and its parts run in the order they are written.
Variant Interpreter::evalChain(const Expr &outermost)
{
    checkStack();
    QVarLengthArray<const Expr *, 8> links;
    const Expr *innermost = &outermost;
    while (const Expr *operand = linkedOperand(*innermost)) {
        links.append(innermost);
        innermost = operand;
    }
    Variant value = innermost->kind == Expr::Kind::Call
                        ? call(*static_cast<const CallExpr &>(*innermost).callee, static_cast<const CallExpr &>(*innermost).args, true)
                        : eval(*innermost);
    for (qsizetype i = links.size(); i-- > 0;)
        value = applyLink(*links[i], value);
    return value;
}

Variant Interpreter::applyLink(const Expr &link, const Variant &value)
{
    switch (link.kind) {
    case Expr::Kind::Binary: {
        const auto &b = static_cast<const BinaryExpr &>(link);
        const Variant right = eval(*b.right);
        chargeSize(value);
        chargeSize(right);
        Variant result = binaryOperation(b.op, value, right, b.leftConstant, b.rightConstant);
        chargeSize(result);
        return result;
    }
    case Expr::Kind::Member: return callMemberOf(static_cast<const MemberExpr &>(link), value, kNoArguments);
    case Expr::Kind::Call: {
        const auto &c = static_cast<const CallExpr &>(link);
        if (c.callee->kind == Expr::Kind::Member)
            return callMemberOf(static_cast<const MemberExpr &>(*c.callee), value, c.args);
        return callValue(value, c.args, {});
    }
    default: return value;
    }
}

// m(args), where the object of m has been evaluated to `objectValue`.
Variant Interpreter::callMemberOf(const MemberExpr &m, const Variant &objectValue, const std::vector<ExprPtr> &args)
{
    const DispatchPtr object = objectIn(objectValue, *m.object);
    ScriptMade *made = nullptr;
    const DispId id = memberIdOf(m, object, made);
    ArgValues values;
    ElementArgs elements;
    dispatchArgs(args, values, &elements);
    Variant result = memberCall(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, m.name, made);
    writeBack(elements);
    return result;
}

Variant Interpreter::evalName(const NameExpr &n)
{
    const Ref r = resolve(n);
    switch (r.kind) {
    case Ref::Kind::Slot: return r.slot->deref();
    case Ref::Kind::Global:
        if (r.global->kind == Global::Kind::Procedure)
            return callProcedure(*r.global->procedure, {});
        return r.global->value;
    case Ref::Kind::Item: return Variant(itemObject(*r.item));
    case Ref::Kind::Builtin:
        if (!r.builtin->function)
            return r.builtin->constant;
        return callBuiltin(*r.builtin, {});
    case Ref::Kind::GlobalMember:
        return memberCall(itemObject(*r.item), r.id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, n.name);
    case Ref::Kind::Member:
        return callMember(*r.object, r.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, n.name, false);
    case Ref::Kind::None:
        if (optionExplicit())
            throw RuntimeError(errc::VariableUndefined, n.name);
        return {};
    }
    return {};
}

DispatchPtr Interpreter::objectOf(const Expr &e) { return objectIn(eval(e), e); }

DispId Interpreter::memberIdOf(const MemberExpr &m, const DispatchPtr &object, ScriptMade *&made)
{
    // The same object (the same interface of the same owner) answers with the same id.
    if (m.cachedRaw == object.get() && !m.cachedObject.owner_before(object) && !object.owner_before(m.cachedObject)) {
        made = m.cachedMade && m.cachedMade->interpreter() == this ? m.cachedMade : nullptr;
        return m.cachedId;
    }
    const DispId id = memberId(object, m.name);
    made = own(object);
    m.cachedObject = object;
    m.cachedRaw = object.get();
    m.cachedId = id;
    m.cachedMade = made;
    return id;
}

void Interpreter::dispatchArgs(const std::vector<ExprPtr> &args, ArgValues &out, ElementArgs *elements)
{
    for (const ExprPtr &arg : args) {
        if (!arg) {
            out.append(Variant::missing());
            continue;
        }
        if (arg->kind == Expr::Kind::Name) {
            // A variable goes by reference, so that the member can write it.
            if (Variant *storage = byReference(static_cast<const NameExpr &>(*arg))) {
                out.append(storage->isByRef() ? *storage : Variant::ref(storage));
                continue;
            }
        } else if (elements && arg->kind == Expr::Kind::Call) {
            // So does an array element.
            Variant element;
            if (elementArgument(*arg, *elements, element)) {
                out.append(std::move(element));
                continue;
            }
        }
        out.append(eval(*arg));
    }
}

QVarLengthArray<qint32, 4> Interpreter::indexes(const std::vector<ExprPtr> &args)
{
    QVarLengthArray<qint32, 4> out;
    for (const ExprPtr &arg : args) {
        if (!arg)
            throw RuntimeError(errc::SubscriptOutOfRange);
        out.append(toLong(eval(*arg)));
    }
    return out;
}

Variant Interpreter::call(const Expr &callee, const std::vector<ExprPtr> &args, bool hasParentheses)
{
    if (callee.kind == Expr::Kind::Member) {
        const auto &m = static_cast<const MemberExpr &>(callee);
        return callMemberOf(m, eval(*m.object), args);
    }
    if (callee.kind != Expr::Kind::Name)
        return callValue(eval(callee), args, {});
    const auto &n = static_cast<const NameExpr &>(callee);
    const Ref r = resolve(n);
    switch (r.kind) {
    case Ref::Kind::Slot: return callValue(r.slot->deref(), args, n.name);
    case Ref::Kind::Global:
        if (r.global->kind == Global::Kind::Procedure)
            return callProcedure(*r.global->procedure, args);
        return callValue(r.global->value, args, n.name);
    case Ref::Kind::Item: {
        const DispatchPtr object = itemObject(*r.item);
        if (args.empty() && !hasParentheses)
            return Variant(object);
        return callValue(Variant(object), args, n.name);
    }
    case Ref::Kind::Builtin:
        if (!r.builtin->function) {
            if (!args.empty())
                throw RuntimeError(errc::TypeMismatch, n.name);
            return r.builtin->constant;
        }
        return callBuiltin(*r.builtin, args);
    case Ref::Kind::GlobalMember: {
        ArgValues values;
        ElementArgs elements;
        dispatchArgs(args, values, &elements);
        Variant result = memberCall(itemObject(*r.item), r.id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, n.name);
        writeBack(elements);
        return result;
    }
    case Ref::Kind::Member: {
        ArgValues values;
        ElementArgs elements;
        dispatchArgs(args, values, &elements);
        Variant result = callMember(*r.object, r.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, n.name, false);
        writeBack(elements);
        return result;
    }
    case Ref::Kind::None:
        // What VBScript says of a procedure it does not know.
        throw RuntimeError(errc::TypeMismatch, n.name);
    }
    return {};
}

// x(args) where x holds a value: an array element, or the object's default member.
Variant Interpreter::callValue(const Variant &value, const std::vector<ExprPtr> &args, const QString &name)
{
    if (value.isArray()) {
        const QVarLengthArray<qint32, 4> at = indexes(args);
        const qsizetype i = value.array().indexOf(std::span<const qint32>(at.constData(), at.size()));
        if (i < 0)
            throw RuntimeError(errc::SubscriptOutOfRange, name);
        return value.array().items[i];
    }
    if (value.type() == VT_DISPATCH) {
        const DispatchPtr object = value.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet, name);
        ArgValues values;
        ElementArgs elements;
        dispatchArgs(args, values, &elements);
        Variant result = memberCall(object, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, name, own(object));
        writeBack(elements);
        return result;
    }
    if (args.empty())
        return value;
    throw RuntimeError(errc::TypeMismatch, name);
}

Variant Interpreter::callBuiltin(const Builtin &builtin, const std::vector<ExprPtr> &args)
{
    if (int(args.size()) < builtin.minArgs || int(args.size()) > builtin.maxArgs)
        throw RuntimeError(errc::WrongArgumentCount, builtin.name);
    ArgValues values;
    for (const ExprPtr &arg : args) {
        values.append(arg ? eval(*arg) : Variant::missing());
        chargeSize(values.back());
    }
    Variant result = builtin.function(*this, std::span<const Variant>(values.constData(), std::size_t(values.size())));
    chargeSize(result);
    return result;
}

Variant Interpreter::callProcedure(const Procedure &procedure, const std::vector<ExprPtr> &args)
{
    if (args.size() != procedure.params.size())
        throw RuntimeError(errc::WrongArgumentCount, procedure.name);
    Variant result;
    ElementArgs elements;
    {
        Locals locals(procedure.slotCount);
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Expr *arg = args[i].get();
            Variant &slot = locals[qsizetype(i) + 1];
            if (!arg)
                throw RuntimeError(errc::ArgumentNotOptional, procedure.name);
            if (!procedure.params[i].byVal && arg->kind == Expr::Kind::Name) {
                // ByRef: the parameter is the caller's variable.
                if (Variant *storage = byReference(static_cast<const NameExpr &>(*arg))) {
                    slot = storage->isByRef() ? *storage : Variant::ref(storage);
                    continue;
                }
            } else if (!procedure.params[i].byVal && arg->kind == Expr::Kind::Call &&
                       elementArgument(*arg, elements, slot)) {
                continue; // an array element, written back when the procedure returns
            }
            slot = eval(*arg).deref();
        }
        result = invokeProcedure(procedure, locals);
    }
    writeBack(elements);
    // The instances its locals held end as it returns.
    if (!pendingTerminates_.empty())
        runPendingTerminates();
    return result;
}

Variant Interpreter::callWith(const Procedure &procedure, ScriptObject *self, std::span<const Variant> args)
{
    if (args.size() != procedure.params.size())
        throw RuntimeError(errc::WrongArgumentCount, procedure.name);
    Variant result;
    {
        Locals locals(procedure.slotCount);
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i].isMissing())
                throw RuntimeError(errc::ArgumentNotOptional, procedure.name);
            // A by-reference argument stays a reference, so that the procedure writes the caller's
            // variable (or an event's flag); ByVal takes a copy.
            locals[qsizetype(i) + 1] = procedure.params[i].byVal ? args[i].deref() : args[i];
        }
        result = invokeProcedure(procedure, locals, self);
    }
    if (!pendingTerminates_.empty())
        runPendingTerminates();
    return result;
}

Variant Interpreter::invokeProcedure(const Procedure &procedure, Locals &locals, ScriptObject *self)
{
    checkStack();
    for (const auto &[slot, declaration] : procedure.arrays) {
        locals[slot] = declaredArray(declaration);
        chargeSize(locals[slot]);
    }
    for (const auto &[slot, value] : procedure.constants)
        locals[slot] = value;
    Frame frame;
    frame.procedure = &procedure;
    frame.program = procedure.program;
    frame.locals = locals.data();
    frame.caller = frame_;
    frame.callerStatement = statement_;
    frame.self = self;
    const FrameScope scope(*this, frame);
    execBlock(procedure.body);
    return procedure.isFunction ? locals[0].deref() : Variant();
}

// --- assignment ---

void Interpreter::assign(const Expr &target, const Variant &value, bool isSet)
{
    const quint16 put = isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    switch (target.kind) {
    case Expr::Kind::Name: {
        const auto &n = static_cast<const NameExpr &>(target);
        const Ref r = resolve(n);
        if (r.kind == Ref::Kind::GlobalMember) {
            memberCall(itemObject(*r.item), r.id, put, std::span<const Variant>(&value, 1), n.name);
            return;
        }
        if (r.kind == Ref::Kind::Member) {
            callMember(*r.object, r.member, put, std::span<const Variant>(&value, 1), n.name, false);
            return;
        }
        if (r.kind == Ref::Kind::Item || r.kind == Ref::Kind::Builtin)
            throw RuntimeError(errc::IllegalAssignment, n.name);
        store(*variable(n), value);
        return;
    }
    case Expr::Kind::Member: {
        const auto &m = static_cast<const MemberExpr &>(target);
        const DispatchPtr object = objectOf(*m.object);
        ScriptMade *made = nullptr;
        const DispId id = memberIdOf(m, object, made);
        memberCall(object, id, put, std::span<const Variant>(&value, 1), m.name, made);
        return;
    }
    case Expr::Kind::Call: assignIndexed(static_cast<const CallExpr &>(target), value, isSet); return;
    default: throw RuntimeError(errc::IllegalAssignment);
    }
}

// a(i) = v, obj.Items(i) = v, Prop(i) = v: an array element or a property with arguments.
void Interpreter::assignIndexed(const CallExpr &target, const Variant &value, bool isSet)
{
    const quint16 put = isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    const auto putWith = [&](const DispatchPtr &object, DispId id, const QString &name, ScriptMade *made) {
        ArgValues values;
        dispatchArgs(target.args, values);
        values.append(value);
        memberCall(object, id, put, values, name, made);
    };
    if (target.callee->kind == Expr::Kind::Member) {
        const auto &m = static_cast<const MemberExpr &>(*target.callee);
        const DispatchPtr object = objectOf(*m.object);
        ScriptMade *made = nullptr;
        const DispId id = memberIdOf(m, object, made);
        putWith(object, id, m.name, made);
        return;
    }
    ElementPlace place;
    if (elementPlace(target, place)) {
        storeElement(place, value, isSet);
        return;
    }
    if (target.callee->kind == Expr::Kind::Call) {
        // f(1)(2) = v where f(1) gives an object: its default member takes the value.
        const Variant holder = eval(*target.callee);
        if (holder.type() != VT_DISPATCH)
            throw RuntimeError(errc::IllegalAssignment);
        const DispatchPtr object = holder.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet);
        putWith(object, DISPID_VALUE, {}, own(object));
        return;
    }
    if (target.callee->kind != Expr::Kind::Name)
        throw RuntimeError(errc::IllegalAssignment);
    const auto &n = static_cast<const NameExpr &>(*target.callee);
    const Ref r = resolve(n);
    if (r.kind == Ref::Kind::GlobalMember) {
        putWith(itemObject(*r.item), r.id, n.name, nullptr);
        return;
    }
    if (r.kind == Ref::Kind::Item) {
        putWith(itemObject(*r.item), DISPID_VALUE, n.name, nullptr);
        return;
    }
    if (r.kind == Ref::Kind::Member) {
        ArgValues values;
        dispatchArgs(target.args, values);
        values.append(value);
        callMember(*r.object, r.member, put, values, n.name, false);
        return;
    }
    if (r.kind != Ref::Kind::Slot && !(r.kind == Ref::Kind::Global && r.global->kind == Global::Kind::Variable))
        throw RuntimeError(errc::IllegalAssignment, n.name);
    Variant *storage = r.kind == Ref::Kind::Slot ? r.slot : &r.global->value;
    const Variant current = storage->deref();
    if (current.type() == VT_DISPATCH) {
        const DispatchPtr object = current.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet, n.name);
        putWith(object, DISPID_VALUE, n.name, own(object));
        return;
    }
    if (!current.isArray())
        throw RuntimeError(errc::TypeMismatch, n.name);
    const QVarLengthArray<qint32, 4> at = indexes(target.args);
    // The indexes may have run code that changed the variable: look at it again.
    Variant *container = containerOf(storage);
    if (!container || !container->isArray())
        throw RuntimeError(errc::TypeMismatch, n.name);
    const qsizetype i = container->array().indexOf(std::span<const qint32>(at.constData(), at.size()));
    if (i < 0)
        throw RuntimeError(errc::SubscriptOutOfRange, n.name);
    if (container->sharesArray())
        chargeElements(container->array().items.size()); // the write copies the elements first
    container->mutableArray().items[i] = value;
}

bool Interpreter::elementPlace(const Expr &e, ElementPlace &place)
{
    QVarLengthArray<const CallExpr *, 4> calls; // innermost level first
    const Expr *at = &e;
    while (at->kind == Expr::Kind::Call) {
        const auto &c = static_cast<const CallExpr &>(*at);
        if (c.args.empty())
            return false;
        calls.append(&c);
        at = c.callee.get();
    }
    if (calls.empty() || at->kind != Expr::Kind::Name)
        return false;
    const auto &n = static_cast<const NameExpr &>(*at);
    const Ref r = resolve(n);
    Variant *root = nullptr;
    if (r.kind == Ref::Kind::Slot && !n.constant && !r.constant)
        root = r.slot;
    else if (r.kind == Ref::Kind::Global && r.global->kind == Global::Kind::Variable)
        root = &r.global->value;
    const Variant *container = root ? containerOf(root) : nullptr;
    if (!container || !container->isArray())
        return false;
    place.root = root;
    place.name = &n;
    place.levels.resize(std::size_t(calls.size()));
    for (qsizetype i = calls.size(); i-- > 0;) {
        ArgValues &values = place.levels[std::size_t(calls.size() - 1 - i)];
        for (const ExprPtr &arg : calls[i]->args) {
            if (!arg)
                throw RuntimeError(errc::SubscriptOutOfRange, n.name);
            values.append(eval(*arg).deref());
        }
    }
    return true;
}

Variant *Interpreter::walk(const ElementPlace &place, bool forWriting, std::size_t &level)
{
    // The indexes may have run code that changed the variable: it is read only now.
    Variant *at = containerOf(place.root);
    for (level = 0; level < place.levels.size(); ++level) {
        if (!at || !at->isArray()) {
            if (at && at->type() == VT_DISPATCH)
                return at;
            throw RuntimeError(errc::TypeMismatch, place.name->name);
        }
        QVarLengthArray<qint32, 4> indexes;
        for (const Variant &v : place.levels[level])
            indexes.append(toLong(v));
        const qsizetype i = at->array().indexOf(std::span<const qint32>(indexes.constData(), indexes.size()));
        if (i < 0)
            throw RuntimeError(errc::SubscriptOutOfRange, place.name->name);
        if (!forWriting) {
            at = const_cast<Variant *>(&at->array().items[i]);
            continue;
        }
        if (at->sharesArray())
            chargeElements(at->array().items.size()); // the write copies the elements first
        at = &at->mutableArray().items[i];
    }
    return at;
}

Variant Interpreter::readFrom(Variant value, const ElementPlace &place, std::size_t level, std::size_t end)
{
    for (; level < end; ++level) {
        const ArgValues &args = place.levels[level];
        if (value.type() != VT_DISPATCH) {
            ElementPlace inner{&value, place.name, {args}};
            std::size_t reached = 0;
            Variant element = *walk(inner, false, reached); // a copy before `value` lets go of it
            value = std::move(element);
            continue;
        }
        const DispatchPtr object = value.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet, place.name->name);
        value = memberCall(object, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                           std::span<const Variant>(args.constData(), std::size_t(args.size())), place.name->name,
                           own(object));
    }
    return value;
}

void Interpreter::storeElement(const ElementPlace &place, const Variant &value, bool isSet)
{
    std::size_t level = 0;
    Variant *at = walk(place, true, level);
    if (level == place.levels.size()) {
        *at = value;
        return;
    }
    // An object on the way: what it gives for the levels but the last takes the value.
    const Variant holder = readFrom(*at, place, level, place.levels.size() - 1);
    if (holder.type() != VT_DISPATCH)
        throw RuntimeError(errc::IllegalAssignment, place.name->name);
    const DispatchPtr object = holder.dispatch();
    if (!object)
        throw RuntimeError(errc::ObjectNotSet, place.name->name);
    ArgValues values = place.levels.back();
    values.append(value);
    memberCall(object, DISPID_VALUE, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT,
               std::span<const Variant>(values.constData(), std::size_t(values.size())), place.name->name, own(object));
}

bool Interpreter::elementArgument(const Expr &arg, ElementArgs &elements, Variant &out)
{
    ElementPlace place;
    if (!elementPlace(arg, place))
        return false;
    std::size_t level = 0;
    const Variant *at = walk(place, false, level);
    if (level < place.levels.size()) {
        // Through an object's default member: a value, not an element.
        out = readFrom(*at, place, level, place.levels.size());
        return true;
    }
    if (!elements)
        elements = std::make_unique<ElementCopies>();
    Variant &copy = elements->copies.emplace_back(*at);
    elements->places.emplace_back(std::move(place), &copy);
    out = Variant::ref(&copy);
    return true;
}

void Interpreter::writeBack(ElementArgs &elements)
{
    if (!elements)
        return;
    for (auto &[place, copy] : elements->places) {
        try {
            std::size_t level = 0;
            Variant *at = walk(place, true, level);
            if (level == place.levels.size())
                *at = *copy;
        } catch (RuntimeError &) {
            // The call changed the array so that the element is gone: its value goes nowhere.
        }
    }
}

} // namespace script
