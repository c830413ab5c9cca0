// Expressions: literals, names, operators, and the chains of operators, members and indexes,
// which are evaluated in a loop rather than by recursion.
#include "platform/script/Interpreter_p.h"
#include "platform/script/Operators.h"

namespace script {

using namespace com;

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
            return call(*c.callee, c.args, CallForm::Parentheses);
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
        const int level = static_cast<const WithObjectExpr &>(e).level;
        if (level < 0 || std::size_t(level) >= frame_->withObjects.size())
            throw RuntimeError(errc::InvalidReference);
        return frame_->withObjects[std::size_t(level)];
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
                        ? call(*static_cast<const CallExpr &>(*innermost).callee, static_cast<const CallExpr &>(*innermost).args,
                               CallForm::Parentheses)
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
    case Expr::Kind::Member: return callMemberOf(static_cast<const MemberExpr &>(link), value, kNoArguments, CallForm::Bare);
    case Expr::Kind::Call: {
        const auto &c = static_cast<const CallExpr &>(link);
        if (c.callee->kind == Expr::Kind::Member)
            return callMemberOf(static_cast<const MemberExpr &>(*c.callee), value, c.args, CallForm::Parentheses);
        return callValue(value, c.args, {});
    }
    default: return value;
    }
}

// m(args), where the object of m has been evaluated to `objectValue`.
Variant Interpreter::callMemberOf(const MemberExpr &m, const Variant &objectValue, const std::vector<ExprPtr> &args,
                                  CallForm form)
{
    const DispatchPtr object = objectIn(objectValue, *m.object);
    ScriptMade *made = nullptr;
    const DispId id = memberIdOf(m, object, made);
    if (form == CallForm::Parentheses && args.empty() && made) {
        if (const auto *instance = dynamic_cast<const ScriptObject *>(made))
            refuseEmptyIndex(*instance, id, m.name);
    }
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

} // namespace script
