// The members of _DVorlyn that run scripts and keep the user menu, and the messages that run the
// scripts of cells and in-cell push buttons.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableMutex.h"

#include <QCursor>
#include <QPointer>

namespace vorlyn {

bool CVorlynCtrl::RunScript(const QString &sScript) { return m_scripts.RunScript(sScript, ScriptTrust::Trusted); }

ScriptTrust CVorlynCtrl::DocumentTrust() const
{
    return m_documentOrigin == DocumentOrigin::Http || m_plantedByUntrusted ? ScriptTrust::Untrusted : ScriptTrust::Trusted;
}

void CVorlynCtrl::NotePlantedScript()
{
    if (UntrustedScriptRunning())
        m_plantedByUntrusted = true;
}

void CVorlynCtrl::ForgetUntrustedCode()
{
    m_scripts.CloseUntrusted();
    m_userMenu.DropUntrusted();
}

bool CVorlynCtrl::RunDocumentScript(const QString &script) { return m_scripts.RunScript(script, DocumentTrust()); }

void CVorlynCtrl::RunStartScriptNow()
{
    m_scripts.CloseScriptEngine();
    const QString script = GetTableScript();
    if (!script.isEmpty())
        RunDocumentScript(script);
}

bool CVorlynCtrl::RunCellScript(qint16 row, qint16 col)
{
    if (!m_grid.IsValidCell(row, col))
        return false;
    const QString script = m_grid.formulas().GetCellScript(row, col);
    if (!script.isEmpty())
        RunDocumentScript(script);
    return true;
}

bool CVorlynCtrl::SetCellScript(qint16 row, qint16 col, const QString &sScript)
{
    NotePlantedScript();
    return m_grid.formulas().SetCellScript(row, col, sScript);
}

QString CVorlynCtrl::GetCellScript(qint16 row, qint16 col) { return m_grid.formulas().GetCellScript(row, col); }

bool CVorlynCtrl::SetTableScript(const QString &sScript)
{
    NotePlantedScript();
    auto lock = m_grid.Lock();
    m_grid.table().setTableScript(sScript);
    return true;
}

QString CVorlynCtrl::GetTableScript()
{
    auto lock = m_grid.Lock();
    return m_grid.table().tableScript();
}

void CVorlynCtrl::OnRunCellScript(int row, int col)
{
    const QString script = m_grid.formulas().GetCellScript(row, col);
    if (script.isEmpty())
        return;
    // The grid asks with its table locked; a loader must go on while the script runs.
    TableUnlocker unlocked(m_grid.table().mutex());
    RunDocumentScript(script);
}

// An in-cell push button carries its script as the property "script".
void CVorlynCtrl::OnRunButtonScript()
{
    const QWidget *button = m_grid.PressedButton();
    const QString script = button ? button->property("script").toString() : QString();
    if (script.isEmpty())
        return;
    const QPointer<CVorlynCtrl> self(this);
    RunDocumentScript(script);
    if (self)
        update();
}

// --- The user menu --------------------------------------------------------------------------------

bool CVorlynCtrl::RunWebScriptFunc(const QString &, const QString &) { return false; }

bool CVorlynCtrl::AddMenu(const QString &strName, const QString &strScript, qint16 nType)
{
    // An item added by a script that may not reach outside the control runs as that script would.
    const ScriptTrust trust = UntrustedScriptRunning() ? ScriptTrust::Untrusted : ScriptTrust::Trusted;
    return m_userMenu.Add(strName, strScript, nType, trust);
}

void CVorlynCtrl::DeleteAllMenu() { m_userMenu.DeleteAll(); }

bool CVorlynCtrl::EnableMenu(const QString &strName, bool bEnabled) { return m_userMenu.Enable(strName, bEnabled); }

bool CVorlynCtrl::PopupMenu()
{
    const std::optional<UserMenuItem> chosen = m_userMenu.Choose(&m_grid, QCursor::pos());
    if (!chosen)
        return false;
    // Page functions have no page to run in; other kinds do nothing.
    if (chosen->kind == UserMenuItem::RunScript)
        m_scripts.RunScript(chosen->script, chosen->trust);
    return true;
}

} // namespace vorlyn
