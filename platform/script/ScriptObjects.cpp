/*
 * Give script-made objects their dispatch behaviour. invoke hands each call from outside to the
 * engine the object's lifeline still points at, or answers E_UNEXPECTED once that engine has
 * closed. idOfName and call do the lookup and the work for instances of script classes.
 * ProcedureRef exposes no names and passes every call to the procedure it refers to. Releasing an
 * instance may either be handed to the engine so Class_Terminate can run, or be flattened into one
 * loop per thread.
 */
#include "platform/script/ScriptObjects.h"

#include "platform/script/Interpreter.h"

namespace script {

using namespace com;

namespace {

// Instances let go while another is being let go: a list of a hundred thousand instances, each
// holding the next, is released in a loop instead of a hundred thousand nested destructors.
thread_local std::vector<std::shared_ptr<Instance>> *releasing = nullptr;

} // namespace

HResult ScriptMade::invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
{
    // The result is cleared first, so a caller never sees a leftover value, even on E_UNEXPECTED.
    if (result)
        *result = Variant();
    Interpreter *owner = interpreter();
    if (!owner)
        return E_UNEXPECTED;
    return owner->invokeFromOutside(*this, id, flags, args, result, excep);
}

ScriptObject::~ScriptObject()
{
    // While the engine is alive and the class has a Class_Terminate that has not run, the engine
    // takes the instance and runs Class_Terminate later; nothing is released here.
    if (Interpreter *owner = interpreter(); owner && instance_->cls->terminate && !instance_->terminated) {
        owner->terminateLater(std::move(instance_));
        return;
    }
    // A destructor that runs inside another's release only queues its instance; the outermost
    // destructor's loop releases it.
    if (releasing) {
        releasing->push_back(std::move(instance_));
        return;
    }
    std::vector<std::shared_ptr<Instance>> queue;
    releasing = &queue;
    instance_.reset();
    // Each popped instance is released when `next` leaves scope at the end of the iteration, and
    // its fields may queue more instances, so the loop runs until none remain.
    while (!queue.empty()) {
        const std::shared_ptr<Instance> next = std::move(queue.back());
        queue.pop_back();
    }
    releasing = nullptr;
}

std::shared_ptr<void> ScriptObject::queryInterface(const Iid &iid)
{
    return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
}

HResult ScriptObject::idOfName(const QString &name, DispId &id)
{
    // Lookup is case-insensitive through the lowercased key; -1 marks an unknown name.
    const int index = classDef().memberByKey.value(name.toLower(), -1);
    if (index < 0 || !classDef().members[std::size_t(index)].hasPublicPart())
        return DISP_E_UNKNOWNNAME;
    // Ids start at 1 so that 0 stays free for the default member: member index 2 gets id 3.
    id = index + 1;
    return S_OK;
}

Variant ScriptObject::call(Interpreter &interpreter, DispId id, quint16 flags, std::span<const Variant> args,
                           const QString &name)
{
    return interpreter.callObject(*this, id, flags, args, name);
}

std::shared_ptr<void> ProcedureRef::queryInterface(const Iid &iid)
{
    return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
}

HResult ProcedureRef::idOfName(const QString &, DispId &) { return DISP_E_UNKNOWNNAME; }

Variant ProcedureRef::call(Interpreter &interpreter, DispId id, quint16 flags, std::span<const Variant> args,
                           const QString &name)
{
    return interpreter.callReference(*procedure_, id, flags, args, name);
}

} // namespace script
