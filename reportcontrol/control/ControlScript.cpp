// The members of _DVorlyn that run scripts, call the functions of a hosting page and keep the user
// menu, and the messages that run the scripts of cells and in-cell push buttons.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableMutex.h"

#include "platform/ui/Ui.h"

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

// --- Functions of the hosting page -----------------------------------------------------------------

namespace {

// Calls a function of the hosting page's script through the client site and keeps the text of its
// last failure for the user.
class CWebScriptCaller {
public:
    // `page`: the client site of the hosting page; null when the control has none.
    explicit CWebScriptCaller(std::shared_ptr<com::ClientSite> page) : m_page(std::move(page)) {}

    // False, with the error text set, when there is no page script to call or the call fails.
    bool CallPageFunction(const QString &name, const QStringList &arguments)
    {
        const com::PageFunctionCall call = m_page ? m_page->callPageFunction(name, arguments) : com::PageFunctionCall{};
        switch (call.outcome) {
        case com::PageFunctionCall::Outcome::Done:
            return true;
        case com::PageFunctionCall::Outcome::Failed:
            m_error = kErrorHead + (call.error.isEmpty() ? QStringLiteral("FormatMessage Netive Error") : call.error);
            return false;
        case com::PageFunctionCall::Outcome::NoPageScript:
            break;
        }
        m_error = kErrorHead + QStringLiteral("Cannot GetScript");
        return false;
    }
    const QString &ErrorText() const { return m_error; }

private:
    static inline const QString kErrorHead = QStringLiteral("Vorlyn Call Script Error:\n");
    std::shared_ptr<com::ClientSite> m_page;
    QString m_error;
};

} // namespace

bool CVorlynCtrl::RunWebScriptFunc(const QString &strFunctionName, const QString &strParam)
{
    if (!m_bHostedInPage)
        return false;
    // The arguments end at the first empty piece: "a,,b" passes "a" alone.
    QStringList arguments;
    for (const QString &piece : strParam.split(u',')) {
        if (piece.isEmpty())
            break;
        arguments << piece;
    }
    // The page may withdraw its site, or close the control, while its function runs: the site is
    // held for the call.
    CWebScriptCaller caller(m_clientSite);
    const QPointer<CVorlynCtrl> self(this);
    if (caller.CallPageFunction(strFunctionName, arguments))
        return true;
    if (self)
        ui::message(this, caller.ErrorText(), ui::boxTitle(QStringLiteral("Vorlyn Call Script Function error")));
    return false;
}

// --- The user menu --------------------------------------------------------------------------------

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
    // Where the pointer is: in the control's window, and the cell under it (-1 where none).
    const QPoint screen = QCursor::pos();
    const QPoint client = mapFromGlobal(screen);
    const QPoint inGrid = m_grid.viewport()->mapFromGlobal(screen);
    const CellPos cell = m_grid.CellFromPoint(inGrid.x(), inGrid.y());
    const std::optional<UserMenuItem> chosen = m_userMenu.Choose(&m_grid, screen);
    if (!chosen)
        return false;
    if (chosen->kind == UserMenuItem::RunScript) {
        m_scripts.RunScript(chosen->script, chosen->trust);
    } else if (chosen->kind == UserMenuItem::CallPageFunction && chosen->trust == ScriptTrust::Trusted) {
        // An item that untrusted code added reaches the page no more than that code could itself
        // (RunWebScriptFunc is refused to it).
        RunWebScriptFunc(chosen->script, QStringLiteral("%1,%2,%3,%4,%5")
                                             .arg(cell.row)
                                             .arg(cell.col)
                                             .arg(GridWindowId())
                                             .arg(client.x())
                                             .arg(client.y()));
    }
    return true;
}

} // namespace vorlyn
