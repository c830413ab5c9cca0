/*
 * Runs VBScript texts under a host's control and limits how long their code may run. StepBudget
 * spends steps and reads the clock every 256 of them, or sooner when a step is short. Engine keeps
 * its state in a shared Private, which the interpreter also holds. Each entry point takes its own
 * reference to that Private first, so script code that closes or destroys the engine can't free it
 * mid-call. Texts parsed before Started or Connected wait in `pending` until setState runs them in
 * order.
 */
#include "platform/script/Engine.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Parser.h"

#include <ctime>

namespace script {

using namespace com;

namespace {

// A budget reads its clock every so many steps.
constexpr quint64 kStepsPerReading = 256;

qint64 threadProcessorNanoseconds()
{
    // The processor time of the calling thread alone, through POSIX clock_gettime.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 wallNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

StepBudget::StepBudget(quint64 steps, std::chrono::milliseconds t) : limit(steps), left(steps), time(t) { refill(); }

void StepBudget::refill()
{
    left = limit;
    overtime_ = false;
    // The first reading is due once 256 steps are spent: a limit of 1000 first reads the clock
    // with 744 left.
    nextReading_ = limit > kStepsPerReading ? limit - kStepsPerReading : 0;
    if (time.count() > 0) {
        startCpu_ = threadProcessorNanoseconds();
        usedAtReading_ = 0;
        wallAtReading_ = wallNanoseconds();
    }
}

bool StepBudget::inTime()
{
    // Schedules the next reading 256 steps on, whether or not a time limit is set.
    nextReading_ = left > kStepsPerReading ? left - kStepsPerReading : 0;
    if (time.count() <= 0)
        return true;
    const qint64 allowed = std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    // A thread cannot have used more processor time than the wall clock shows passing, and the
    // processor clock costs far more to read: it is read once the wall clock leaves that open.
    const qint64 wall = wallNanoseconds();
    // With 5 s allowed, 2 s used at the last processor reading and 1 s of wall time since, 3 s < 5
    // s, so no processor read is needed yet.
    if (usedAtReading_ + (wall - wallAtReading_) < allowed)
        return true;
    usedAtReading_ = threadProcessorNanoseconds() - startCpu_;
    wallAtReading_ = wall;
    if (usedAtReading_ < allowed)
        return true;
    // Spending what is left makes the next take fail as well, so the code stops at its next step.
    left = 0;
    overtime_ = true;
    return false;
}

RuntimeError StepBudget::stopError() const
{
    const QString text = overtime_
        ? QStringLiteral("The script was stopped: it ran longer than %1 seconds.").arg(double(time.count()) / 1000)
        : QStringLiteral("The script was stopped: it ran more than %1 steps.").arg(limit);
    // E_ABORT stands for both the number and the HRESULT, which is what tells this error apart
    // from ordinary run errors.
    return RuntimeError(qint32(E_ABORT), E_ABORT, text, runtimeErrorSource());
}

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
    // The interpreter keeps the shared Private, so the engine's state outlives a delete of the
    // Engine made from inside running code.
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
    // Rebinds when connected, so an item added late has its handlers attached at once.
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
        // The error's line counts from startLine, so subtracting it indexes this text's own lines.
        // Out of range, QStringList::value gives an empty text.
        e.error().sourceLine = lines.value(e.error().line - startLine);
        keep->site.onScriptError(e.error());
        return SCRIPT_E_REPORTED;
    }
    const Program &defined = keep->interpreter.define(std::move(program));
    switch (keep->state) {
    case ScriptState::Started:
    case ScriptState::Connected:
        keep->interpreter.run(defined);
        // Checked again after the run because the top-level code may have changed or closed the
        // engine.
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
        // Leaving Connected for Started unbinds the handlers but keeps the parsed code.
        if (keep->state == ScriptState::Connected)
            keep->interpreter.disconnectEvents();
        keep->state = ScriptState::Started;
        keep->runPending();
        return S_OK;
    case ScriptState::Connected:
        keep->state = ScriptState::Connected;
        keep->runPending();
        // Pending code runs before binding and may close or disconnect the engine, in which case
        // nothing is bound.
        if (keep->state == ScriptState::Connected)
            keep->interpreter.connectEvents();
        return S_OK;
    case ScriptState::Disconnected:
        keep->interpreter.disconnectEvents();
        keep->state = ScriptState::Disconnected;
        return S_OK;
    case ScriptState::Closed: close(); return S_OK;
    // Returning to Initialized is refused. Values outside the enumeration give E_INVALIDARG below.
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
    // The state is marked Closed first, so calls made while the interpreter closes (from
    // Class_Terminate code) find a closed engine. Pending texts never run.
    keep->state = ScriptState::Closed;
    keep->pending.clear();
    keep->interpreter.close();
}

bool Engine::handlesEvents() const { return d->interpreter.handlesEvents(); }

void Engine::setStepBudget(std::shared_ptr<StepBudget> budget) { d->interpreter.setStepBudget(std::move(budget)); }

} // namespace script
