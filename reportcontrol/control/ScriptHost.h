// ScriptHost: runs the report's and the host's VBScript for one control. Every run gets an engine
// of its own that knows the control as "Scripter" (its members are the script's global names) and
// the second object as "Vorlyn" (whose events the script may handle); an engine whose script
// handles events stays connected after its run, one that handles none is let go. Script errors
// are shown in a message box.
#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace script {
struct StepBudget;
}

namespace vorlyn {

class CVorlynCtrl;

// Whether a script may reach outside the control (membersRefusedToUntrustedCode). The scripts of a
// report fetched from an HTTP address may not, nor may what they run, bind or plant in turn.
enum class ScriptTrust { Trusted, Untrusted };

class ScriptHost {
public:
    // The steps (statements and turns of loops) untrusted code may take from the moment it starts
    // until no untrusted code runs any more, whatever engines it spreads over: then it is stopped
    // with an error. A report's own script fills a few thousand cells in a fraction of it.
    static constexpr quint64 kUntrustedStepBudget = 1'000'000;
    // The processor time it may take over that, whatever the steps cost: calls into the control
    // and built-ins whose work the steps cannot foresee (a regular expression's search) stop there.
    // It lies well above what the whole budget of steps takes in ordinary statements (up to about
    // three seconds here, for text built-ins in every step), so that code within its steps is not
    // stopped on a slower PC, or in a build checked by the sanitizers, which runs it a few times
    // slower.
    static constexpr std::chrono::milliseconds kUntrustedTime{20'000};
    // What a new engine started by untrusted code costs of that budget: making one takes about
    // as long as a hundred statements.
    static constexpr quint64 kStepsPerEngine = 100;

    explicit ScriptHost(CVorlynCtrl &control);
    ~ScriptHost(); // closes every engine
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    // Runs the text in a new engine, which becomes the current one; the engines of earlier runs
    // stay as they are. False when no engine could be made (the user is told) or started; errors
    // of the script itself are shown and leave the result TRUE. While an untrusted script runs,
    // every script it starts is untrusted too. While engines are being closed (their classes'
    // Class_Terminate code runs then) no engine starts: False.
    bool RunScript(const QString &script, ScriptTrust trust);
    // Closes the current engine, if the last run left one: its handlers hear no more events.
    void CloseScriptEngine();
    // Closes every engine. Nothing runs afterwards.
    void CloseAll();
    // Closes every engine that untrusted code started: the handlers it bound hear no event of the
    // document the host opens next.
    void CloseUntrusted();

    // Script code of an untrusted engine is running: its top-level code, a handler of it, or
    // anything the control does on its behalf.
    bool UntrustedScriptRunning() const { return m_untrustedDepth > 0; }
    // The engines alive now: those whose handlers are bound, and the one of a run in progress.
    int EngineCount() const { return int(m_engines.size()); }

private:
    class Site;
    friend class Site;
    class Closing;

    // An engine that is let go while script code runs is kept until no script runs any more:
    // the code on the stack may still report to its site.
    void Release(const std::shared_ptr<Site> &site);
    void ReleaseClosed();

    CVorlynCtrl &m_control;
    std::vector<std::shared_ptr<Site>> m_engines; // oldest first
    std::shared_ptr<Site> m_current;
    std::vector<std::shared_ptr<Site>> m_closed;
    int m_runningDepth = 0;
    int m_untrustedDepth = 0;
    int m_closingDepth = 0;
    // Drawn on by every untrusted engine; refilled when untrusted code starts with none running.
    std::shared_ptr<script::StepBudget> m_untrustedBudget;
    // Expires with the host: a run finds out whether the control went away under its script.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace vorlyn
