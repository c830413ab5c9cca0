// Statements: blocks and the errors On Error Resume Next passes over, the branches and loops,
// With, assignment, ReDim and Erase.
#include "platform/script/Interpreter_p.h"
#include "platform/script/Operators.h"

namespace script {

using namespace com;

// The conditions of If and Do go through here. The value is passed to chargeSize before truth
// turns it into a Boolean, so a huge value is charged even though only its truth is kept.
bool Interpreter::holds(const Expr &condition)
{
    const Variant value = eval(condition);
    chargeSize(value);
    return truth(value);
}

// Runs the statements in order and returns the first flow that is not Normal, so Exit Do, Exit For
// and Exit Sub pass up to the loop or procedure that handles them. Runtime errors go to absorb,
// and the block goes on with the next statement when absorb accepts them. Memory exhaustion and
// other C++ exceptions become script errors here.
Interpreter::Flow Interpreter::execBlock(const Block &block)
{
    checkStack();
    for (const StmtPtr &s : block) {
        // The halt is checked before each statement and thrown outside the try, so absorb never
        // sees it and On Error Resume Next cannot swallow it.
        if (halted_)
            throw Halted{};
        // step runs outside the try, so an error it throws is not offered to absorb.
        step(*s);
        Flow flow = Flow::Normal;
        try {
            flow = exec(*s);
            // What the statement let go of ends before the next one runs.
            if (!pendingTerminates_.empty())
                runPendingTerminates();
        } catch (RuntimeError &e) {
            // When absorb refuses, the original RuntimeError is rethrown unchanged to the
            // enclosing block or caller.
            if (!absorb(e, *s))
                throw;
            continue;
        } catch (const std::bad_alloc &) {
            // A text or array too large for the memory there is: the script's error, not the host's.
            RuntimeError e(errc::OutOfMemory);
            // What leaves here is the new OutOfMemory RuntimeError, never the std::bad_alloc.
            if (!absorb(e, *s))
                throw e;
            continue;
        } catch (const std::exception &failure) {
            // A fault of the interpreter itself ends the script with an error, not the host.
            RuntimeError e(errc::InternalError, scodeOf(errc::InternalError),
                           QStringLiteral("Internal error: %1").arg(QString::fromUtf8(failure.what())), runtimeErrorSource());
            // This error is never offered to absorb, so even On Error Resume Next cannot let the
            // script go on past it.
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
        call(*s.callee, s.args, CallForm::Statement);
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
        // Leaving a procedure clears the Err object before the ExitProcedure flow unwinds the
        // blocks.
        case ExitStmt::What::Property: err_->clear(); return Flow::ExitProcedure;
        }
        return Flow::Normal;
    case Stmt::Kind::OnError:
        // The On Error mode is kept per frame, so it applies only to the procedure now running,
        // and the Err object is cleared as well.
        frame_->resumeNext = static_cast<const OnErrorStmt &>(statement).resumeNext;
        err_->clear();
        return Flow::Normal;
    case Stmt::Kind::With: return execWith(static_cast<const WithStmt &>(statement));
    }
    return Flow::Normal;
}

// Pushes the evaluated object at index s.level of the frame's With stack, where a WithObjectExpr
// of the same level reads it. For example, an outer With at level 0 makes the size 1, and a nested
// With at level 1 makes it 2.
Interpreter::Flow Interpreter::execWith(const WithStmt &s)
{
    // The object is evaluated before the stack is touched, so an expression that uses an enclosing
    // With still finds its object.
    Variant object = eval(*s.object);
    std::vector<Variant> &objects = frame_->withObjects;
    // resize drops any entries above this level and pads with Empty if there are fewer, so
    // push_back lands exactly at index s.level.
    objects.resize(std::size_t(s.level));
    objects.push_back(std::move(object));
    // The guard shrinks the stack back to s.level on every exit, including Exit flows and thrown
    // errors.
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
        // taken starts true, so a condition whose error absorb accepts runs its own branch.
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
    // No branch held, so the Else body runs. It may be empty, which gives Normal.
    return execBlock(s.elseBody);
}

Interpreter::Flow Interpreter::execSelect(const SelectStmt &s)
{
    // The subject is evaluated once. Case values are evaluated in order only until the first
    // match, so later values are never evaluated after a match.
    const Variant subject = eval(*s.subject);
    for (const SelectStmt::Case &c : s.cases) {
        for (const ExprPtr &value : c.values) {
            const Variant candidate = eval(*value);
            chargeSize(subject);
            chargeSize(candidate);
            const std::optional<int> order = compareValues(subject, candidate, false, isConstantExpr(value.get()));
            // A comparison with no order counts as no match.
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
    // Each bound goes through scalar first. Null is an error, Empty becomes Integer 0, and the
    // text "2.5" becomes the Double 2.5. Numeric values pass unchanged and anything else is
    // TypeMismatch.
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
    Variant to, increment;
    Variant *counter = nullptr;
    try {
        // From, To and Step are evaluated once, in that order, before the counter variable is
        // resolved and given the start value.
        const Variant from = loopNumber(eval(*s.from));
        to = loopNumber(eval(*s.to));
        increment = s.step ? loopNumber(eval(*s.step)) : Variant(qint16(1));
        counter = variable(*s.counter);
        store(*counter, from);
    } catch (RuntimeError &e) {
        // Under On Error Resume Next the script goes on into the body, and its Next finds a loop
        // that never began.
        if (!absorb(e, s))
            throw;
        // The body runs once. An Exit For inside it ends the statement normally, and any other
        // exit flow is passed on. Otherwise reaching the end raises ForLoopNotInitialized.
        const Flow flow = execBlock(s.body);
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        throw RuntimeError(errc::ForLoopNotInitialized);
    }
    // A negative step counts down. A step that cannot be ordered against 0 counts as up.
    const bool down = compareValues(increment, Variant(qint16(0))).value_or(0) < 0;
    for (;;) {
        step(s);
        // The counter is read again on each pass, so the body may change it. For "For i = 1 To 3"
        // the body runs with 1, 2 and 3, and the loop stops when i is 4, which it keeps. A
        // comparison with no order ends the loop.
        const std::optional<int> c = compareValues(counter->deref(), to);
        if (!c || (down ? *c < 0 : *c > 0))
            break;
        const Flow flow = execBlock(s.body);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
        // The step is added with the script's Add operator and written through store, so a ByRef
        // counter is written through its reference.
        store(*counter, binaryOperation(BinaryOp::Add, counter->deref(), increment));
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(const ForEachStmt &s)
{
    // The loop walks the elements the array had when it began.
    // An object's items come from the enumerator its _NewEnum member gives.
    const Variant collection = eval(*s.collection);
    // The enumerator is set only for an object. It stays null for an array, and the lambda then
    // reads from the local copy by index.
    std::shared_ptr<EnumVariant> enumerator;
    if (collection.type() == VT_DISPATCH)
        enumerator = enumeratorOf(collection.dispatch());
    else if (!collection.isArray())
        throw RuntimeError(errc::NotACollection);
    // The element variable is resolved once, after the collection is evaluated.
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
        // Items from an enumerator are new values and are charged. Array items are not.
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
    // Asks for the member with DISPID_NEWENUM. A missing member or a wrong argument count means
    // the value is no collection, while other failures keep their own error.
    const HResult hr = object->invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &items, &excep);
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME || hr == DISP_E_BADPARAMCOUNT)
        throw RuntimeError(errc::NotACollection);
    if (failed(hr))
        throw callError(hr, excep, {});
    // The result must be an object that query can turn into an EnumVariant. Anything else is
    // NotACollection.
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
        // Tests made before a pass can end the loop before the first pass. Tests made after the
        // body let it run at least once.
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
        // Set takes only an object. A plain assignment of an object stores what scalar gives for
        // it, not the object.
        if (value.type() != VT_DISPATCH)
            throw RuntimeError(errc::ObjectRequired);
    } else if (value.type() == VT_DISPATCH) {
        value = scalar(value);
    }
    assign(*s.target, value, s.isSet);
}

void Interpreter::execReDim(const ReDimStmt &s)
{
    for (const ReDimStmt::Entry &entry : s.entries) {
        // Each bound is an upper bound, so the count is upper + 1. ReDim a(2, 4) gives counts 3
        // and 5, which is 15 elements, and an upper bound of -1 gives an empty dimension.
        QList<qint32> counts;
        for (const ExprPtr &b : entry.bounds) {
            const qint32 upper = toLong(eval(*b));
            if (upper < -1)
                throw RuntimeError(errc::SubscriptOutOfRange);
            counts.append(upper + 1);
        }
        const qsizetype elements = elementCount(counts);
        // A negative elementCount is treated as too large and raised as OutOfMemory before
        // anything is allocated. The elements are charged before the new array is made.
        if (elements < 0)
            throw RuntimeError(errc::OutOfMemory);
        chargeElements(elements);
        // The name is resolved as a declaration, so Option Explicit lets ReDim create it.
        Variant *container = containerOf(variable(*entry.name, true));
        if (!container)
            throw RuntimeError(errc::TypeMismatch);
        if (container->isArray() && container->array().fixed)
            throw RuntimeError(errc::ArrayFixed);
        SafeArray fresh = SafeArray::ofSize(counts);
        // An array with no dimensions is not checked and simply replaced, as without Preserve.
        if (s.preserve && container->isArray() && container->array().dimensions() > 0) {
            // Only the last dimension may change; the elements before it keep their places.
            const SafeArray &old = container->array();
            if (old.dimensions() != counts.size())
                throw RuntimeError(errc::SubscriptOutOfRange);
            for (int d = 0; d + 1 < old.dimensions(); ++d) {
                if (old.counts[d] != counts[d])
                    throw RuntimeError(errc::SubscriptOutOfRange);
            }
            // Elements are copied as a flat prefix. An old array of 2×3 (6 items) grown to 2×5
            // keeps its 6 items, and a shrink keeps only as many as fit.
            const qsizetype kept = std::min(old.items.size(), fresh.items.size());
            std::copy(old.items.cbegin(), old.items.cbegin() + kept, fresh.items.begin());
        }
        *container = Variant(std::move(fresh));
    }
}

void Interpreter::execErase(const EraseStmt &s)
{
    // Exactly one target is taken.
    if (s.targets.size() != 1 || !s.targets.front())
        throw RuntimeError(errc::WrongArgumentCount, QStringLiteral("Erase"));
    const Expr &target = *s.targets.front();
    Variant *container = nullptr;
    ElementPlace place;
    if (target.kind == Expr::Kind::Name) {
        container = containerOf(variable(static_cast<const NameExpr &>(target)));
    } else if (elementPlace(target, place)) {
        // Erase a(1): the array that the element holds.
        std::size_t level = 0;
        Variant *element = walk(place, true, level);
        // If the walk stopped at an object on the way, the container stays null and the target is
        // a TypeMismatch.
        if (level == place.levels.size())
            container = element;
    }
    if (!container || !container->isArray())
        throw RuntimeError(errc::TypeMismatch);
    // A fixed array keeps its shape and each item becomes Empty. Any other array is replaced by
    // one with no elements.
    if (container->array().fixed) {
        chargeElements(container->array().items.size());
        for (Variant &item : container->mutableArray().items)
            item = Variant();
    } else {
        *container = Variant(SafeArray{});
    }
}

void Interpreter::assign(const Expr &target, const Variant &value, bool isSet)
{
    const quint16 put = isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    switch (target.kind) {
    case Expr::Kind::Name: {
        const auto &n = static_cast<const NameExpr &>(target);
        const Ref r = resolve(n);
        // Names that stand for a property go through a property put with the value as the only
        // argument. Named items and built-ins cannot be assigned.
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
        // variable may create the name, and store writes through a ByRef slot.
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
    // The index arguments are evaluated after the object, and the new value is appended as the
    // last argument of the put.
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
    // This succeeds only for a non-constant variable that holds an array. Other forms fall through
    // to the cases below.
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
    // This point is reached after elementPlace refused. A variable holding an object gives its
    // default member the value, and anything other than an array is a TypeMismatch.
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
    // The flat position of the element comes from indexOf. A negative result means some index is
    // outside its bounds.
    const qsizetype i = container->array().indexOf(std::span<const qint32>(at.constData(), at.size()));
    if (i < 0)
        throw RuntimeError(errc::SubscriptOutOfRange, n.name);
    if (container->sharesArray())
        chargeElements(container->array().items.size()); // the write copies the elements first
    container->mutableArray().items[i] = value;
}

} // namespace script
