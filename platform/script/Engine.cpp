#include "platform/script/Engine.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Parser.h"


namespace script {

using namespace com;

struct Engine::Private {
    explicit Private(ScriptSite &s) : site(s), interpreter(s) {}
    Private(const Private &) = delete;

    void runPending()
    {
        // A text's code may parse more text into the engine through its host: take the list first.
        const std::vector<const Program *> programs = std::exchange(pending, {});
        for (const Program *p : programs)
            interpreter.run(*p);
    }

    ScriptSite &site;
    Interpreter interpreter;
    ScriptState state = ScriptState::Initialized;
    std::vector<const Program *> pending;
};

Engine::Engine(ScriptSite &site) : d(std::make_shared<Private>(site))
{
    d->interpreter.setOwner(d);
}

Engine::~Engine() { close(); }

HResult Engine::addNamedItem(const QString &name, quint32 flags)
{
    const std::shared_ptr<Private> keep = d; // the script may destroy the engine
    if (keep->state == ScriptState::Closed)
        return E_UNEXPECTED;
    if (name.isEmpty())
        return E_INVALIDARG;
    keep->interpreter.addItem(name, flags);
    if (keep->state == ScriptState::Connected)
        keep->interpreter.connectEvents();
    return S_OK;
}

HResult Engine::parseScriptText(const QString &code, const QString &, int startLine)
{
    const std::shared_ptr<Private> keep = d; // the script may destroy the engine
    if (keep->state == ScriptState::Closed)
        return E_UNEXPECTED;
    std::unique_ptr<Program> program;
    try {
        program = parse(code, startLine);
    } catch (CompileError &e) {
        const QStringList lines = splitLines(code);
        e.error().sourceLine = lines.value(e.error().line - startLine);
        keep->site.onScriptError(e.error());
        return SCRIPT_E_REPORTED;
    }
    const Program &defined = keep->interpreter.define(std::move(program));
    switch (keep->state) {
    case ScriptState::Started:
    case ScriptState::Connected:
        keep->interpreter.run(defined);
        if (keep->state == ScriptState::Connected)
            keep->interpreter.connectEvents();
        break;
    default: keep->pending.push_back(&defined); break;
    }
    return S_OK;
}

HResult Engine::setState(ScriptState state)
{
    const std::shared_ptr<Private> keep = d; // the script may destroy the engine
    if (keep->state == ScriptState::Closed)
        return E_UNEXPECTED;
    switch (state) {
    case ScriptState::Started:
        if (keep->state == ScriptState::Connected)
            keep->interpreter.disconnectEvents();
        keep->state = ScriptState::Started;
        keep->runPending();
        return S_OK;
    case ScriptState::Connected:
        keep->state = ScriptState::Connected;
        keep->runPending();
        if (keep->state == ScriptState::Connected)
            keep->interpreter.connectEvents();
        return S_OK;
    case ScriptState::Disconnected:
        keep->interpreter.disconnectEvents();
        keep->state = ScriptState::Disconnected;
        return S_OK;
    case ScriptState::Closed: close(); return S_OK;
    case ScriptState::Initialized: return E_NOTIMPL;
    }
    return E_INVALIDARG;
}

ScriptState Engine::state() const { return d->state; }

void Engine::close()
{
    const std::shared_ptr<Private> keep = d; // the script may destroy the engine
    if (keep->state == ScriptState::Closed)
        return;
    keep->state = ScriptState::Closed;
    keep->pending.clear();
    keep->interpreter.close();
}

bool Engine::handlesEvents() const { return d->interpreter.handlesEvents(); }

void Engine::setStepBudget(std::shared_ptr<StepBudget> budget) { d->interpreter.setStepBudget(std::move(budget)); }

} // namespace script
