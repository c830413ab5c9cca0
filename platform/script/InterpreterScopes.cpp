// What a name stands for where it is used: a local, a member of the object whose method runs, a
// global, a named item, a built-in, a member of an item whose members are global; and the
// storage of the variables the script makes.
#include "platform/script/Interpreter_p.h"

namespace script {

using namespace com;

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

Global *Interpreter::findGlobal(const QString &key) const { return globalsByKey_.value(key, nullptr); }

Global &Interpreter::createGlobal(const QString &key)
{
    globals_.emplace_back();
    globalsByKey_.insert(key, &globals_.back());
    return globals_.back();
}

bool Interpreter::optionExplicit() const { return frame_ && frame_->program && frame_->program->optionExplicit; }

Interpreter::Frame &Interpreter::scopeFrame() const { return frame_->scope ? *frame_->scope : *frame_; }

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
    // "F(n - 1)" in text run inside Function F calls F, as the function's own code does: the
    // locals, among them F's result, are passed over.
    const bool callsItself = n.called && scope.procedure && scope.procedure->isFunction && scope.procedure->key == n.key;
    if (scope.procedure && !callsItself) {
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
    if (scope.extra && !callsItself) {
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

} // namespace script
