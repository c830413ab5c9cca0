// The objects a script makes: the instances of its classes (New) and the references to its
// procedures (GetRef). Each reaches its engine through a lifeline that the engine cuts when it
// closes; from then on the object answers every call with E_UNEXPECTED.
#pragma once

#include "platform/script/Ast.h"

namespace script {

class Interpreter;

struct Lifeline {
    Interpreter *interpreter = nullptr;
};

class ScriptMade : public com::Dispatch {
public:
    explicit ScriptMade(std::shared_ptr<Lifeline> lifeline) : lifeline_(std::move(lifeline)) {}

    // The engine that made it; null once that engine has closed.
    Interpreter *interpreter() const { return lifeline_->interpreter; }

    // A call from outside the engine's code (the host, another engine): it runs as the engine's
    // own code does, within its limits, and its errors come back as result codes.
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) final;

    // The call itself, for the engine's own code: the language's errors are thrown.
    virtual com::Variant call(Interpreter &interpreter, com::DispId id, quint16 flags,
                              std::span<const com::Variant> args, const QString &name) = 0;

protected:
    std::shared_ptr<Lifeline> lifeline_;
};

// The variables of one instance of a class.
struct Instance {
    explicit Instance(const ClassDef &c) : cls(&c), fields(c.fields.size()) {}
    const ClassDef *cls;
    std::vector<com::Variant> fields; // never resized: a by-reference argument may point into it
    bool terminated = false;          // Class_Terminate has run, or is not to run
};

// What a script holds of an instance. When its last reference goes, the instance waits for a
// point where script code may run, and Class_Terminate runs there.
class ScriptObject final : public ScriptMade, public std::enable_shared_from_this<ScriptObject> {
public:
    ScriptObject(std::shared_ptr<Lifeline> lifeline, std::shared_ptr<Instance> instance)
        : ScriptMade(std::move(lifeline)), instance_(std::move(instance))
    {
    }
    ~ScriptObject() override;

    Instance &instance() const { return *instance_; }
    const ClassDef &classDef() const { return *instance_->cls; }

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    // The public members only: the dispatch id of member n is n + 1, DISPID_VALUE the default.
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::Variant call(Interpreter &interpreter, com::DispId id, quint16 flags, std::span<const com::Variant> args,
                      const QString &name) override;

private:
    std::shared_ptr<Instance> instance_;
};

// GetRef("Name"): calling its default member calls the procedure.
class ProcedureRef final : public ScriptMade, public std::enable_shared_from_this<ProcedureRef> {
public:
    ProcedureRef(std::shared_ptr<Lifeline> lifeline, const Procedure &procedure)
        : ScriptMade(std::move(lifeline)), procedure_(&procedure)
    {
    }

    const Procedure &procedure() const { return *procedure_; }

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::Variant call(Interpreter &interpreter, com::DispId id, quint16 flags, std::span<const com::Variant> args,
                      const QString &name) override;

private:
    const Procedure *procedure_;
};

} // namespace script
