// Calls: of procedures, built-ins, and the members of objects (this engine's own and others'
// through their dispatch interfaces), with the arguments that go by reference; and the objects
// CreateObject makes.
#include "platform/script/Interpreter_p.h"

#include "platform/com/Activation.h"
#include "platform/script/RegExp.h"

namespace script {

using namespace com;

Variant Interpreter::createObject(const QString &progId, const QString &server)
{
    // The one Windows class that scripts make by name and the language has itself: its RegExp,
    // for any code, as New RegExp is.
    if (server.isEmpty() && progId.compare(QLatin1String("VBScript.RegExp"), Qt::CaseInsensitive) == 0)
        return Variant(newRegExp(budget_));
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

Variant Interpreter::call(const Expr &callee, const std::vector<ExprPtr> &args, CallForm form)
{
    if (callee.kind == Expr::Kind::Member) {
        const auto &m = static_cast<const MemberExpr &>(callee);
        return callMemberOf(m, eval(*m.object), args, form);
    }
    if (callee.kind != Expr::Kind::Name)
        return callValue(eval(callee), args, {});
    const auto &n = static_cast<const NameExpr &>(callee);
    // A variable that holds no array or object, alone as a statement or as "x()", calls nothing:
    // its value is no procedure.
    const auto callVariable = [&](const Variant &value) {
        if (args.empty() && value.type() != VT_DISPATCH && !value.isArray())
            throw RuntimeError(errc::TypeMismatch, n.name);
        return callValue(value, args, n.name);
    };
    const Ref r = resolve(n);
    switch (r.kind) {
    case Ref::Kind::Slot: return callVariable(r.slot->deref());
    case Ref::Kind::Global:
        if (r.global->kind == Global::Kind::Procedure)
            return callProcedure(*r.global->procedure, args);
        return callVariable(r.global->value);
    case Ref::Kind::Item: {
        const DispatchPtr object = itemObject(*r.item);
        if (args.empty() && form == CallForm::Statement)
            return Variant(object);
        return callValue(Variant(object), args, n.name);
    }
    case Ref::Kind::Builtin:
        if (form == CallForm::Statement && r.builtin->conversion) {
            // The conversion runs first: its own error (13, 94, 91) comes before the refusal of
            // a conversion called as a statement.
            callBuiltin(*r.builtin, args);
            throw RuntimeError(errc::UnsupportedType, n.name);
        }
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

} // namespace script
