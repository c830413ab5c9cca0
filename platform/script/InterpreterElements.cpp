// Array elements named by their indexes ("a(1)", "a(0)(2)"): written by an assignment, and given
// for ByRef parameters as references to copies that are written back when the call returns.
#include "platform/script/Interpreter_p.h"

namespace script {

using namespace com;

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
