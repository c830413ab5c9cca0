// Engine: a VBScript engine as a host drives it, in place of the Windows scripting engine: named
// items (one may lend its members to the script as global names), script text parsed into it, the
// states Started (top-level code runs) and Connected (Item_Event handlers receive the items'
// events), and every error the script does not handle reported to the host's site.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/TypeInfo.h"
#include "platform/script/Errors.h"

#include <QString>

#include <chrono>
#include <memory>

class QWidget;

namespace script {

// A parse or run error has been shown to the site already (SCRIPT_E_REPORTED).
constexpr com::HResult SCRIPT_E_REPORTED = com::makeHResult(0x80020101);

enum class ScriptState { Initialized, Started, Connected, Disconnected, Closed };

// How a named item takes part, with the numbers of the scripting interfaces (SCRIPTITEM_*).
enum ItemFlag : quint32 {
    ItemVisible = 0x2,       // the script reaches the object by the item's name
    ItemIsSource = 0x4,      // the script may handle the object's events as Item_Event
    ItemGlobalMembers = 0x8, // the object's members are names of the script itself
};

struct ItemInfo {
    com::DispatchPtr object;
    // The object's class; its default source is the event interface that handlers bind to. Null
    // when the host gives none: the item's events are then out of the script's reach.
    const com::CoClassInfo *classInfo = nullptr;
};

// The steps (statements and loop turns) and the time that script code may take before it is
// stopped with an error that On Error Resume Next cannot pass over. One budget may be shared by
// several engines, so that code cannot outrun it by handing work to another engine; its holder
// refills it. The time is the processor time of the thread that runs the code, from the refill on:
// a message box waiting for the user takes none of it. The clock is read every so many steps, and
// as they go by built-ins whose own work may be long (a regular expression's search), so that
// neither slow calls nor a long built-in outrun it.
struct StepBudget {
    // What reading or making a text or an array costs: one step for so many characters or
    // elements. A budget of a million steps then reads or makes at most 128M characters and 8M
    // elements.
    static constexpr quint64 kCharactersPerStep = 128;
    static constexpr quint64 kElementsPerStep = 8;

    // `time` zero: the steps alone bound the code.
    explicit StepBudget(quint64 steps, std::chrono::milliseconds time = std::chrono::milliseconds::zero());
    void refill();
    // Draws steps; a budget that cannot pay, or whose time is up, is spent, so that the code that
    // asked stops at its next step.
    bool take(quint64 steps)
    {
        if (left < steps) {
            left = 0;
            return false;
        }
        left -= steps;
        return left >= nextReading_ || inTime();
    }
    // Reads the clock: false, and the budget spent, once the time is up.
    bool inTime();
    // The error that stops code whose budget is spent: "The script was stopped: it ran more than
    // 1000 steps." or "... longer than 5 seconds."
    RuntimeError stopError() const;

    quint64 limit;
    quint64 left;
    std::chrono::milliseconds time;

private:
    quint64 nextReading_ = 0; // `left` at which the clock is read next
    bool overtime_ = false;
    qint64 startCpu_ = 0;      // the thread's processor time at the refill, in nanoseconds
    qint64 usedAtReading_ = 0; // of the time, at the last reading of the processor clock
    qint64 wallAtReading_ = 0; // the wall clock then
};

// The host's side of an engine.
class ScriptSite {
public:
    virtual ~ScriptSite() = default;
    // What stands behind a named item: the object when `wantObject`, its class when
    // `wantClassInfo`. TYPE_E_ELEMENTNOTFOUND when the host knows no item of that name.
    virtual com::HResult itemInfo(const QString &name, bool wantObject, bool wantClassInfo, ItemInfo &info) = 0;
    // A parse or run error that the script did not handle.
    virtual void onScriptError(const ScriptError &error) = 0;
    // The window that MsgBox and InputBox belong to; null for none.
    virtual QWidget *window() { return nullptr; }
    // Whether CreateObject may make objects of the classes of this system's registry for the code
    // running now. Their members act outside the script (they write files), so a host that says
    // nothing lets its scripts make none.
    virtual bool mayCreateObjects() { return false; }
    // The engine starts and ends running script code: top-level code or an event handler. Calls
    // nest when a script calls into the host, which fires an event that a handler takes.
    virtual void onEnterScript() {}
    virtual void onLeaveScript() {}
};

class Engine {
public:
    explicit Engine(ScriptSite &site);
    ~Engine(); // closes the engine
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Makes a name known to the script; the site gives its object when the script first uses it.
    com::HResult addNamedItem(const QString &name, quint32 flags);

    // Parses a text into the engine. Its procedures and variables join the engine's; its top-level
    // code runs at once when the engine is started, otherwise when it is. A parse error goes to
    // the site (nothing of that text is kept) and gives SCRIPT_E_REPORTED. `itemName` names the
    // item whose context the text runs in; `startLine` is the number of its first line in error
    // reports (lines count from 0).
    com::HResult parseScriptText(const QString &code, const QString &itemName = {}, int startLine = 0);

    // Started: runs the top-level code parsed so far. Connected: also binds the handlers, so that
    // a Sub named Item_Event (or a variable of that name set to GetRef("Sub")) runs when that
    // item's object fires Event. Disconnected: unbinds them. Closed: runs Class_Terminate of the
    // instances still alive, then unbinds, lets go of every object (instances that hold each
    // other included) and stops a script that is running. Run errors go to the site and do not
    // make the call fail.
    com::HResult setState(ScriptState state);
    ScriptState state() const;
    void close();

    // Whether a handler of this engine is bound to an item's events.
    bool handlesEvents() const;

    // Every step of this engine's code from now on draws on the budget (null: no limit).
    void setStepBudget(std::shared_ptr<StepBudget> budget);

private:
    // Shared with the calls that are running, so that a host may close or destroy the engine from
    // inside a call its own script made: the script stops and the call returns safely.
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace script
