// The interpreter's side of the script's classes: New, the members of an instance as its own
// methods and code outside the class reach them, Me, and Class_Terminate when an instance ends.
#include "platform/script/Interpreter_p.h"
#include "platform/script/RegExp.h"

namespace script {

using namespace com;

Variant Interpreter::newInstance(const NewExpr &e)
{
    const ClassDef *cls = classes_.value(e.key, nullptr);
    if (!cls && e.key == QLatin1String("regexp"))
        return Variant(newRegExp(budget_));
    if (!cls)
        throw RuntimeError(errc::ClassNotDefined, e.name);
    const auto instance = std::make_shared<Instance>(*cls);
    for (std::size_t i = 0; i < cls->fields.size(); ++i) {
        if (cls->fields[i].isArray) {
            instance->fields[i] = declaredArray(cls->fields[i]);
            chargeSize(instance->fields[i]);
        }
    }
    if (instances_.size() >= pruneInstancesAt_) {
        std::erase_if(instances_, [](const std::weak_ptr<Instance> &i) { return i.expired(); });
        pruneInstancesAt_ = std::max<std::size_t>(64, instances_.size() * 2);
    }
    instances_.push_back(instance);
    const auto object = std::make_shared<ScriptObject>(lifeline_, instance);
    if (cls->initialize) {
        try {
            callWith(*cls->initialize, object.get(), {});
        } catch (...) {
            instance->terminated = true; // an instance that never came to be does not end either
            throw;
        }
    }
    return Variant(DispatchPtr(object));
}

Variant Interpreter::me() const
{
    ScriptObject *self = frame_ ? frame_->self : nullptr;
    if (!self)
        throw RuntimeError(errc::ObjectRequired, QStringLiteral("Me"));
    return Variant(DispatchPtr(self->shared_from_this()));
}

Variant Interpreter::callObject(ScriptObject &object, DispId id, quint16 flags, std::span<const Variant> args,
                                const QString &name)
{
    const ClassDef &cls = object.classDef();
    const int member = id == DISPID_VALUE ? cls.defaultMember : id - 1;
    if (member < 0 || member >= int(cls.members.size()))
        throw RuntimeError(errc::NoSuchMember, name);
    return callMember(object, member, flags, args, name, true);
}

Variant Interpreter::callReference(const Procedure &procedure, DispId id, quint16 flags, std::span<const Variant> args,
                                   const QString &name)
{
    if (id != DISPID_VALUE || (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
        throw RuntimeError(errc::NoSuchMember, name);
    return callWith(procedure, nullptr, args);
}

Variant Interpreter::callMember(ScriptObject &object, int member, quint16 flags, std::span<const Variant> args,
                                const QString &name, bool outside)
{
    const ClassMember &m = object.classDef().members[std::size_t(member)];
    const QString &shown = name.isEmpty() ? m.name : name;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const auto reachable = [outside](const Procedure *p) { return p && (!outside || p->isPublic); };
    switch (m.kind) {
    case ClassMember::Kind::Field: {
        if (outside && !m.isPublic)
            throw RuntimeError(errc::NoSuchMember, shown);
        Variant &field = object.instance().fields[std::size_t(m.field)];
        if (!put)
            return fieldValue(field, args, shown);
        putField(field, args, flags, shown);
        return {};
    }
    case ClassMember::Kind::Method:
    case ClassMember::Kind::Property: {
        const Procedure *accessor = !put ? m.read : (flags & DISPATCH_PROPERTYPUTREF) ? m.set : m.let;
        if (!reachable(accessor))
            throw RuntimeError(errc::NoSuchMember, shown);
        Variant result = callWith(*accessor, &object, args);
        return put ? Variant() : result;
    }
    }
    return {};
}

namespace {

QVarLengthArray<qint32, 4> indexesOf(std::span<const Variant> args)
{
    QVarLengthArray<qint32, 4> at;
    for (const Variant &a : args)
        at.append(toLong(a));
    return at;
}

} // namespace

// obj.Field or obj.Field(i): the value, an element of an array it holds, or its object's default
// member with the arguments.
Variant Interpreter::fieldValue(const Variant &field, std::span<const Variant> args, const QString &name)
{
    if (args.empty())
        return field;
    if (field.type() == VT_DISPATCH) {
        const DispatchPtr object = field.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet, name);
        return memberCall(object, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, name, own(object));
    }
    // Indexes on a variable that holds no array: the member takes no arguments.
    if (!field.isArray())
        throw RuntimeError(errc::NoSuchMember, name);
    const QVarLengthArray<qint32, 4> at = indexesOf(args);
    const qsizetype i = field.array().indexOf(std::span<const qint32>(at.constData(), at.size()));
    if (i < 0)
        throw RuntimeError(errc::SubscriptOutOfRange, name);
    return field.array().items[i];
}

void Interpreter::refuseEmptyIndex(const ScriptObject &object, DispId id, const QString &name) const
{
    const ClassDef &cls = object.classDef();
    const int member = id == DISPID_VALUE ? cls.defaultMember : id - 1;
    if (member < 0 || member >= int(cls.members.size()) || cls.members[std::size_t(member)].kind != ClassMember::Kind::Field)
        return;
    const Variant &field = object.instance().fields[std::size_t(cls.members[std::size_t(member)].field)];
    if (!field.isArray() && field.type() != VT_DISPATCH)
        throw RuntimeError(errc::InvalidCall, name);
}

// obj.Field = v, obj.Field(i) = v: the value (the last argument) into the field or an element.
void Interpreter::putField(Variant &field, std::span<const Variant> args, quint16 flags, const QString &name)
{
    if (args.empty())
        throw RuntimeError(errc::WrongArgumentCount, name);
    const Variant value = args.back().deref();
    if (args.size() == 1) {
        field = value;
        return;
    }
    if (field.type() == VT_DISPATCH) {
        const DispatchPtr object = field.dispatch();
        if (!object)
            throw RuntimeError(errc::ObjectNotSet, name);
        memberCall(object, DISPID_VALUE, flags, args, name, own(object));
        return;
    }
    // The indexes may run code that changes the field: look at it afterwards.
    const QVarLengthArray<qint32, 4> at = indexesOf(args.first(args.size() - 1));
    if (!field.isArray())
        throw RuntimeError(errc::TypeMismatch, name);
    const qsizetype i = field.array().indexOf(std::span<const qint32>(at.constData(), at.size()));
    if (i < 0)
        throw RuntimeError(errc::SubscriptOutOfRange, name);
    if (field.sharesArray())
        chargeElements(field.array().items.size()); // the write copies the elements first
    field.mutableArray().items[i] = value;
}

void Interpreter::terminateLater(std::shared_ptr<Instance> instance) { pendingTerminates_.push_back(std::move(instance)); }

// One loop ends them all, also those that a Class_Terminate lets go of in turn: a chain of
// instances ends one after the other, not nested ever deeper.
void Interpreter::runPendingTerminates()
{
    if (terminating_)
        return;
    terminating_ = true;
    const struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{terminating_};
    while (!pendingTerminates_.empty() && !halted_) {
        const std::shared_ptr<Instance> instance = pendingTerminates_.takeFirst();
        terminate(instance);
    }
}

void Interpreter::terminate(const std::shared_ptr<Instance> &instance)
{
    instance->terminated = true;
    // Me in Class_Terminate: a new reference to the instance, which lives on if the method keeps it.
    const auto object = std::make_shared<ScriptObject>(lifeline_, instance);
    callWith(*instance->cls->terminate, object.get(), {});
}

std::vector<std::shared_ptr<Instance>> Interpreter::liveInstances()
{
    std::vector<std::shared_ptr<Instance>> alive;
    for (const std::weak_ptr<Instance> &i : instances_) {
        if (std::shared_ptr<Instance> instance = i.lock())
            alive.push_back(std::move(instance));
    }
    return alive;
}

} // namespace script
