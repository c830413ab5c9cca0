#include "platform/script/Engine.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Parser.h"

#include <QRegularExpression>

namespace script {

using namespace com;

struct Engine::Private {
    explicit Private(ScriptSite &s) : site(s), interpreter(s) {}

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

Engine::Engine(ScriptSite &site) : d(std::make_unique<Private>(site)) {}

Engine::~Engine() { close(); }

HResult Engine::addNamedItem(const QString &name, quint32 flags)
{
    if (d->state == ScriptState::Closed)
        return E_UNEXPECTED;
    if (name.isEmpty())
        return E_INVALIDARG;
    d->interpreter.addItem(name, flags);
    if (d->state == ScriptState::Connected)
        d->interpreter.connectEvents();
    return S_OK;
}

HResult Engine::parseScriptText(const QString &code, const QString &, int startLine)
{
    if (d->state == ScriptState::Closed)
        return E_UNEXPECTED;
    std::unique_ptr<Program> program;
    try {
        program = parse(code, startLine);
    } catch (CompileError &e) {
        const QStringList lines = code.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        e.error().sourceLine = lines.value(e.error().line - startLine);
        d->site.onScriptError(e.error());
        return SCRIPT_E_REPORTED;
    }
    const Program &defined = d->interpreter.define(std::move(program));
    switch (d->state) {
    case ScriptState::Started:
    case ScriptState::Connected:
        d->interpreter.run(defined);
        if (d->state == ScriptState::Connected)
            d->interpreter.connectEvents();
        break;
    default: d->pending.push_back(&defined); break;
    }
    return S_OK;
}

HResult Engine::setState(ScriptState state)
{
    if (d->state == ScriptState::Closed)
        return E_UNEXPECTED;
    switch (state) {
    case ScriptState::Started:
        if (d->state == ScriptState::Connected)
            d->interpreter.disconnectEvents();
        d->state = ScriptState::Started;
        d->runPending();
        return S_OK;
    case ScriptState::Connected:
        d->state = ScriptState::Connected;
        d->runPending();
        if (d->state == ScriptState::Connected)
            d->interpreter.connectEvents();
        return S_OK;
    case ScriptState::Disconnected:
        d->interpreter.disconnectEvents();
        d->state = ScriptState::Disconnected;
        return S_OK;
    case ScriptState::Closed: close(); return S_OK;
    case ScriptState::Initialized: return E_NOTIMPL;
    }
    return E_INVALIDARG;
}

ScriptState Engine::state() const { return d->state; }

void Engine::close()
{
    if (d->state == ScriptState::Closed)
        return;
    d->state = ScriptState::Closed;
    d->pending.clear();
    d->interpreter.releaseItems();
}

bool Engine::handlesEvents() const { return d->interpreter.handlesEvents(); }

} // namespace script
