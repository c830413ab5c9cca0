#include "reportcontrol/control/ScriptHost.h"

#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "platform/script/Engine.h"
#include "platform/ui/Ui.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vorlyn {

namespace {

const QString kScripter = QStringLiteral("Scripter");
const QString kVorlyn = QStringLiteral("Vorlyn");

// The control as "Scripter" sees it: its own members, by the control's member table. It holds the
// control weakly, so that an engine kept alive by its handlers never keeps the control's COM object
// alive, and it answers failure once the control is gone.
class ScripterObject final : public com::Dispatch, public std::enable_shared_from_this<ScripterObject> {
public:
    explicit ScripterObject(CVorlynCtrl &control) : control_(&control) {}

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override
    {
        if (iid == com::Dispatch::iid() || iid == dVorlynInfo().iid())
            return com::interfaceOf<com::Dispatch>(shared_from_this());
        return nullptr;
    }
    com::HResult idOfName(const QString &name, com::DispId &id) override
    {
        return vorlynDispatchTable().idOfName(name, id);
    }
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override
    {
        return invokeVorlynMember(control_.data(), id, flags, args, result, excep);
    }
    const com::InterfaceInfo *typeInfo() const override { return &dVorlynInfo(); }

private:
    QPointer<CVorlynCtrl> control_;
};

// "%s\nSrc: %s\nLine:%d Error:%d Scode:%x": the line as the engine counts it, from 0.
QString scriptErrorText(const script::ScriptError &error)
{
    return QStringLiteral("%1\nSrc: %2\nLine:%3 Error:%4 Scode:%5")
        .arg(error.description, error.source)
        .arg(error.line)
        .arg(error.code())
        .arg(quint32(error.scode), 0, 16);
}

} // namespace

// The site of one engine: what its named items stand for, where its errors go, and whether its
// code may reach outside the control. It outlives its host when the control goes away while the
// engine's code runs; it then answers nothing.
class ScriptHost::Site final : public script::ScriptSite {
public:
    Site(ScriptHost &host, ScriptTrust trust) : host_(&host), trust_(trust), engine_(*this)
    {
        if (trust == ScriptTrust::Untrusted)
            engine_.setStepBudget(host.m_untrustedBudget);
    }

    script::Engine &engine() { return engine_; }
    ScriptTrust trust() const { return trust_; }
    void detach() { host_ = nullptr; }

    com::HResult itemInfo(const QString &name, bool wantObject, bool wantClassInfo, script::ItemInfo &info) override
    {
        info = {};
        if (!host_)
            return com::E_FAIL;
        CVorlynCtrl &control = host_->m_control;
        if (name.compare(kScripter, Qt::CaseInsensitive) == 0) {
            // The control tells no class to scripts: its events reach them only through "Vorlyn".
            if (wantObject)
                info.object = std::make_shared<ScripterObject>(control);
            return com::S_OK;
        }
        if (name != kVorlyn)
            return com::TYPE_E_ELEMENTNOTFOUND;
        const std::shared_ptr<LatrixDispatch> &vorlyn = control.latrix();
        if (wantClassInfo) {
            const auto provider = com::query<com::ProvideClassInfo>(vorlyn);
            if (!provider)
                return com::E_FAIL;
            info.classInfo = &provider->classInfo();
        }
        if (wantObject)
            info.object = vorlyn;
        return com::S_OK;
    }

    void onScriptError(const script::ScriptError &error) override
    {
        if (host_)
            ui::message(&host_->m_control, scriptErrorText(error), CVorlynCtrl::MessageTitle());
    }

    QWidget *window() override { return host_ ? &host_->m_control : nullptr; }

    // The host's own scripts make the classes of the system's registry; untrusted code, whose
    // members are refused what reaches outside the control, makes none.
    bool mayCreateObjects() override { return host_ && !host_->UntrustedScriptRunning(); }

    void onEnterScript() override
    {
        if (!host_)
            return;
        ++host_->m_runningDepth;
        if (trust_ == ScriptTrust::Untrusted && host_->m_untrustedDepth++ == 0 && host_->m_closingDepth == 0)
            host_->m_untrustedBudget->refill();
    }

    void onLeaveScript() override
    {
        if (!host_)
            return;
        --host_->m_runningDepth;
        if (trust_ == ScriptTrust::Untrusted)
            --host_->m_untrustedDepth;
    }

private:
    ScriptHost *host_;
    ScriptTrust trust_;
    script::Engine engine_; // last: it reports to the fields above until it is destroyed
};

// Engines being closed: the Class_Terminate code that closing runs starts no engine, and the
// untrusted code among it draws on one budget for the whole closing, however many engines it
// spread over: it cannot make the closing outlast the step limit.
class ScriptHost::Closing {
public:
    explicit Closing(ScriptHost &host) : host_(host)
    {
        if (host_.m_closingDepth++ == 0 && host_.m_untrustedDepth == 0)
            host_.m_untrustedBudget->refill();
    }
    ~Closing() { --host_.m_closingDepth; }
    Closing(const Closing &) = delete;
    Closing &operator=(const Closing &) = delete;

private:
    ScriptHost &host_;
};

ScriptHost::ScriptHost(CVorlynCtrl &control)
    : m_control(control), m_untrustedBudget(std::make_shared<script::StepBudget>(kUntrustedStepBudget, kUntrustedTime))
{
}

ScriptHost::~ScriptHost()
{
    CloseAll();
    if (m_closed.empty())
        return;
    // The control goes away under a running script: its engines' sites stay until the script has
    // unwound, and hear nothing more from here.
    for (const std::shared_ptr<Site> &site : m_closed)
        site->detach();
    QTimer::singleShot(0, [closed = std::move(m_closed)] {});
}

bool ScriptHost::RunScript(const QString &script, ScriptTrust trust)
{
    if (m_closingDepth > 0)
        return false;
    if (UntrustedScriptRunning()) {
        trust = ScriptTrust::Untrusted;
        if (!m_untrustedBudget->take(kStepsPerEngine))
            return false; // the code that asks stops at its next step
    }
    auto site = std::make_shared<Site>(*this, trust);
    script::Engine &engine = site->engine();
    if (com::failed(engine.addNamedItem(kScripter, script::ItemVisible | script::ItemIsSource | script::ItemGlobalMembers))
        || com::failed(engine.addNamedItem(kVorlyn, script::ItemVisible | script::ItemIsSource))) {
        ui::message(&m_control, QStringLiteral("创建脚本引擎时错误，不能运行脚本公式."), CVorlynCtrl::MessageTitle());
        return false;
    }
    m_engines.push_back(site);
    m_current = site;

    // A parse error has been shown by the site; the run itself goes on as far as it can.
    const std::weak_ptr<char> alive = m_alive;
    engine.parseScriptText(script, kScripter, 0);
    const bool started = com::succeeded(engine.setState(script::ScriptState::Started))
                         && com::succeeded(engine.setState(script::ScriptState::Connected));
    if (alive.expired())
        return started; // the control and this host are gone; the engine went with them
    // Nothing can reach an engine that handles no event once its code has run.
    if (engine.state() != script::ScriptState::Closed && !engine.handlesEvents()) {
        if (m_current == site)
            m_current.reset();
        const Closing closing(*this);
        Release(site);
    }
    ReleaseClosed();
    return started;
}

void ScriptHost::CloseScriptEngine()
{
    if (const std::shared_ptr<Site> current = std::exchange(m_current, nullptr)) {
        const Closing closing(*this);
        Release(current);
    }
    ReleaseClosed();
}

void ScriptHost::CloseAll()
{
    m_current.reset();
    const Closing closing(*this);
    while (!m_engines.empty())
        Release(m_engines.back());
    ReleaseClosed();
}

void ScriptHost::CloseUntrusted()
{
    if (m_current && m_current->trust() == ScriptTrust::Untrusted)
        m_current.reset();
    const Closing closing(*this);
    // Release takes the engine off the list: walk a copy.
    const std::vector<std::shared_ptr<Site>> engines = m_engines;
    for (const std::shared_ptr<Site> &site : engines)
        if (site->trust() == ScriptTrust::Untrusted)
            Release(site);
    ReleaseClosed();
}

void ScriptHost::Release(const std::shared_ptr<Site> &site)
{
    const std::shared_ptr<Site> keep = site;
    std::erase(m_engines, keep);
    keep->engine().setState(script::ScriptState::Disconnected);
    keep->engine().close();
    m_closed.push_back(keep);
}

void ScriptHost::ReleaseClosed()
{
    if (m_runningDepth == 0)
        m_closed.clear();
}

} // namespace vorlyn
