// The members of _DVorlyn that transfer over HTTP and hand names to the desktop shell. A transfer
// ends within its size cap and deadline while the window goes on; a failure is a FALSE or empty
// result, never a message. Untrusted code reaches none of them (membersRefusedToUntrustedCode).
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/internet/CQelInternet.h"

#include "platform/shell/Shell.h"

namespace vorlyn {

QString CVorlynCtrl::ResolvePageAddress(const QString &address) const
{
    if (!m_bHostedInPage || address.left(7).compare(QLatin1String("HTTP://"), Qt::CaseInsensitive) == 0)
        return address;
    if (address.startsWith(u'/'))
        return (m_strPageRoot.isEmpty() ? QString() : m_strPageRoot.chopped(1)) + address;
    return m_strPageBase + address;
}

QString CVorlynCtrl::HttpGetText(const QString &sURL)
{
    CQelInternet internet;
    QString text, message;
    int code = 0;
    return internet.GetUrlText(ResolvePageAddress(sURL), text, code, message) ? text : QString();
}

bool CVorlynCtrl::HttpGetFile(const QString &sURL, const QString &sSaveFile)
{
    CQelInternet internet;
    QString message;
    int code = 0;
    return internet.GetUrlToFile(ResolvePageAddress(sURL), sSaveFile, code, message);
}

QString CVorlynCtrl::HttpPost(const QString &sURL, const QString &sFormData)
{
    CQelInternet internet;
    QString reply, message;
    int code = 0;
    return internet.PostForm(ResolvePageAddress(sURL), sFormData, reply, code, message) ? reply : QString();
}

bool CVorlynCtrl::HttpPostSaveToFile(const QString &sURL, const QString &sFormData, const QString &sSaveFileName)
{
    CQelInternet internet;
    QString message;
    int code = 0;
    return internet.PostFormToFile(ResolvePageAddress(sURL), sFormData, sSaveFileName, code, message);
}

// The upload's own result: a missing local file or a refused upload is FALSE, not a success.
bool CVorlynCtrl::HttpPutFile(const QString &sLocalFile, const QString &sHost, const QString &sHostFileName)
{
    CQelInternet internet;
    QString message;
    int code = 0;
    return internet.PutFile(sLocalFile, sHost, sHostFileName, code, message);
}

// The shell's answer is the result: FALSE when nothing could be started or opened.
bool CVorlynCtrl::ShellExec(const QString &exeFileName, const QString &sParam)
{
    const QString program = exeFileName.trimmed();
    if (!program.isEmpty())
        return shell::shellOpen(program, sParam);
    return !sParam.isEmpty() && shell::shellOpen(sParam);
}

bool CVorlynCtrl::ShellWeb(const QString &webHost)
{
    const QString address = webHost.trimmed();
    return !address.isEmpty() && shell::shellOpen(address);
}

} // namespace vorlyn
