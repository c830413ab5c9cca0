// The members of _DVorlyn over the cells that bring more than text: ledger cells, charts, pictures
// and hyperlinks. The grid carries them out (GridCellObjects).
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/internet/CQelInternet.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/window/GridCellObjects.h"
#include "reportcontrol/grid/paint/cells/LinkCells.h"

#include <QPointer>
#include <QUrl>

namespace vorlyn {

// --- Ledger cells ---------------------------------------------------------------------------------

void CVorlynCtrl::SetCellFinancialHead(qint16 row, qint16 col)
{
    m_grid.cellObjects().SetCellFinancialHead(row, col);
}

void CVorlynCtrl::SetCellFinancialDetail(qint16 row, qint16 col)
{
    m_grid.cellObjects().SetCellFinancialDetail(row, col);
}

void CVorlynCtrl::SetCellFinancialMoneyUp(qint16 row, qint16 col)
{
    m_grid.cellObjects().SetCellFinancialMoneyUp(row, col);
}

void CVorlynCtrl::DelCellFinancial(qint16 nRow, qint16 nCol) { m_grid.cellObjects().DelCellFinancial(nRow, nCol); }

// --- Charts -----------------------------------------------------------------------------------------

void CVorlynCtrl::InsertCellChart(qint16 nRow, qint16 nCol, qint16 nChartType)
{
    m_grid.cellObjects().InsertCellChart(nRow, nCol, nChartType);
}

bool CVorlynCtrl::AddLinkChartCell(const QString &sChartCell, const QString &sLinkChartCell, const QString &sDisplayLable)
{
    return m_grid.cellObjects().AddLinkChartCell(sChartCell, sLinkChartCell, sDisplayLable);
}

bool CVorlynCtrl::EditLinkChartCellLable(const QString &sChartCell, const QString &sLinkChartCell,
                                         const QString &sDisplayLable)
{
    return m_grid.cellObjects().EditLinkChartCellLable(sChartCell, sLinkChartCell, sDisplayLable);
}

// --- Pictures -------------------------------------------------------------------------------------

void CVorlynCtrl::InsertCellImage(qint16 nRow, qint16 nCol, const QString &ImageName, qint16 nDisplayType)
{
    const QString name = ImageName.trimmed();
    const bool drivePath = name.mid(1, 2) == QLatin1String(":\\");
    if (m_bHostedInPage && !m_strPageRoot.isEmpty() && !drivePath && !name.isEmpty()) {
        if (m_grid.IsValidCell(nRow, nCol))
            InsertPageImage(nRow, nCol, name, nDisplayType);
        return;
    }
    m_grid.cellObjects().InsertCellImage(nRow, nCol, name, nDisplayType);
}

void CVorlynCtrl::InsertPageImage(int row, int col, const QString &name, int display)
{
    const QString address = ResolvePageRelative(name);
    if (address.endsWith(u'.'))
        return;
    const qsizetype dot = address.lastIndexOf(u'.');
    const QByteArray tag = dot < 0 ? QByteArray() : address.mid(dot + 1).toLatin1();
    CQelInternet internet;
    QByteArray bytes;
    QString message;
    int code = 0;
    // The window answers events while the picture comes: one of them may close the control.
    const QPointer<CVorlynCtrl> self(this);
    if (!internet.GetUrlChunks(address, bytes, code, message) || !self)
        return;
    m_grid.cellObjects().InsertCellImageData(row, col, tag, bytes, display);
}

// --- Hyperlinks -----------------------------------------------------------------------------------

bool CVorlynCtrl::SetCellURL(qint16 row, qint16 col, const QString &strURL, const QString &strTip)
{
    return m_grid.cellObjects().SetCellURL(row, col, strURL, strTip);
}

QString CVorlynCtrl::GetCellURL(qint16 row, qint16 col) { return m_grid.cellObjects().GetCellURL(row, col); }

// The page runs the code with the page's rights, so a link reaches no further there than in a
// window: the link's own script only from a trusted document, else an address that the browser
// path would follow, opened as the browser path would open it.
bool CVorlynCtrl::FollowCellLink(const CLinkCell &link)
{
    QString code;
    if (!link.m_strScript.isEmpty() && DocumentTrust() == ScriptTrust::Trusted) {
        code = link.m_strScript;
    } else {
        const QUrl url = m_grid.LinkUrlToFollow(link.m_strURL);
        if (url.isEmpty())
            return false;
        code = LinkPageScript(link, url.toString(QUrl::FullyEncoded));
    }
    // The client site may be withdrawn by what the page runs: it is held for the call.
    const std::shared_ptr<com::ClientSite> site = m_clientSite;
    return !code.isEmpty() && site && site->runPageScript(code, QStringLiteral("JavaScript"));
}

bool CVorlynCtrl::SetCellURLScript(qint16 row, qint16 col, const QString &strScript, qint16)
{
    // A link script runs in the hosting page: planted by untrusted code, it marks the document.
    NotePlantedScript();
    return m_grid.cellObjects().SetCellURLScript(row, col, strScript);
}

QString CVorlynCtrl::GetCellURLScript(qint16 row, qint16 col)
{
    return m_grid.cellObjects().GetCellURLScript(row, col);
}

bool CVorlynCtrl::SetCellURLWindow(qint16 row, qint16 col, qint16 nOpenIEType, qint16 nOpenIEStyle, qint16 nIETop,
                                   qint16 nIELeft, qint16 nIEHeight, qint16 nIEWidth)
{
    return m_grid.cellObjects().SetCellURLWindow(row, col, nOpenIEType, nOpenIEStyle, nIETop, nIELeft, nIEHeight,
                                                 nIEWidth);
}

} // namespace vorlyn
