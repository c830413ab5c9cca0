// The grid's operations on what hangs on cells beyond their text: the pictures of image cells, the
// charts of chart cells and following hyperlinks. The table keeps them by cell identity, so they
// follow their cells through row and column changes and go with them.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/paint/CCellImage.h"
#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"

#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace vorlyn {
namespace {

// The address a link opens in the browser. A host name with its path and no scheme
// ("shop.example.com/x", "10.0.0.5:8080/a") is an http address, as a browser reads it; an address
// with a scheme keeps it; anything else is a local path (a file URL).
QUrl linkAddressUrl(const QString &address)
{
    const QString text = address.trimmed();
    // Labels of letters, digits and hyphens, the last one letters only, or four numbers; then an
    // optional port, and the path, query or fragment.
    static const QRegularExpression hostAndPath(QStringLiteral(
        "^(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}|\\d{1,3}(?:\\.\\d{1,3}){3})(?::\\d{1,5})?(?:[/?#].*)?$"));
    if (hostAndPath.match(text).hasMatch())
        return QUrl(QStringLiteral("http://") + text);
    return shell::documentUrl(text);
}

// A mail link gives the mail program an address, a subject and a body, nothing more: its other
// fields (attach, cc, bcc, ...) could make it attach a local file or send the mail elsewhere.
QUrl withSubjectAndBodyOnly(QUrl mail)
{
    QUrlQuery kept;
    for (const auto &[name, value] : QUrlQuery(mail).queryItems(QUrl::FullyEncoded))
        if (name.compare(u"subject", Qt::CaseInsensitive) == 0 || name.compare(u"body", Qt::CaseInsensitive) == 0)
            kept.addQueryItem(name, value);
    mail.setQuery(kept.isEmpty() ? QString() : kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    mail.setFragment(QString());
    return mail;
}

// Puts a loaded picture on the cell's merged area, replacing the one there.
bool putCellImage(CTableCtrl &grid, CTableCtrlPrivate &d, int row, int col, std::unique_ptr<CCellImage> image, int display)
{
    auto lock = grid.Lock();
    const TableCell *cell = d.table.cellAt(row, col);
    if (!cell)
        return false;
    const CellId id = d.table.masterOf(*cell)->id();
    d.graphics.removePicture(id);
    const TableCell *master = d.table.setCellImage(row, col, image->tag, image->bytes, display);
    image->setCell(id);
    image->display = display;
    image->version = d.table.cellImage(*master)->version;
    d.graphics.putPicture(std::move(image));
    d.repaintCell(master->row(), master->col());
    return true;
}

} // namespace

bool CTableCtrl::InsertCellImageData(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display)
{
    auto image = std::make_unique<CCellImage>();
    if (!IsValidCell(row, col) || !image->LoadFromMemory(bytes))
        return false;
    image->tag = tag.left(3);
    return putCellImage(*this, *d, row, col, std::move(image), display);
}

bool CTableCtrl::InsertCellImage(int row, int col, const QString &fileName, int display)
{
    auto image = std::make_unique<CCellImage>();
    if (fileName.isEmpty() || !IsValidCell(row, col) || !image->LoadFromFile(fileName))
        return false;
    return putCellImage(*this, *d, row, col, std::move(image), display);
}

void CTableCtrl::RemoveCellImage(int row, int col)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return;
    const TableCell *master = d->table.masterOf(*cell);
    d->graphics.removePicture(master->id());
    d->table.removeCellImage(*master);
}

void CTableCtrl::RemoveAllCellImages()
{
    auto lock = Lock();
    d->graphics.clearPictures();
    d->table.attachments().images.clear();
}

bool CTableCtrl::InsertCellChart(int row, int col, int kind)
{
    auto lock = Lock();
    const TableCell *at = d->table.cellAt(row, col);
    if (!at)
        return false;
    TableCell *cell = d->table.masterOf(*at);
    QList<ChartDefinition> &charts = d->table.attachments().charts;
    const auto old = std::find_if(charts.begin(), charts.end(), [cell](const ChartDefinition &c) { return c.cell == cell->id(); });
    if (old != charts.end()) {
        // The replaced chart's data cells stop repainting this cell.
        for (const ChartPoint &point : std::as_const(old->points))
            if (const TableCell *data = d->table.cellById(point.dataCell))
                d->table.addCellLinkNode(data->row(), data->col(), cell->row(), cell->col(), false);
        charts.erase(old);
    }
    d->graphics.removeChart(cell->id());
    charts.append(ChartDefinition{cell->id(), kind, {}});
    cell->m_nKind = quint16(kind);
    cell->m_strText = QStringLiteral("Chart");
    d->repaintCell(cell->row(), cell->col());
    return true;
}

bool CTableCtrl::AddChartPoint(int chartRow, int chartCol, int dataRow, int dataCol, Colorref colour, const QString &label)
{
    auto lock = Lock();
    const TableCell *chartCell = d->table.cellAt(chartRow, chartCol);
    const TableCell *dataCell = d->table.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const TableCell *master = d->table.masterOf(*chartCell);
    for (ChartDefinition &chart : d->table.attachments().charts) {
        if (chart.cell != master->id())
            continue;
        chart.points.append(ChartPoint{dataCell->id(), colour, ChartPointValue(d->table, dataCell->id()), label});
        d->table.addCellLinkNode(dataRow, dataCol, master->row(), master->col(), true);
        d->repaintCell(master->row(), master->col());
        return true;
    }
    return false;
}

bool CTableCtrl::EditChartPointLabel(int chartRow, int chartCol, int dataRow, int dataCol, const QString &label)
{
    auto lock = Lock();
    const TableCell *chartCell = d->table.cellAt(chartRow, chartCol);
    const TableCell *dataCell = d->table.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const CellId id = d->table.masterOf(*chartCell)->id();
    for (ChartDefinition &chart : d->table.attachments().charts) {
        if (chart.cell != id)
            continue;
        for (ChartPoint &point : chart.points)
            if (point.dataCell == dataCell->id()) {
                point.label = label;
                return true;
            }
        return false;
    }
    return false;
}

bool CTableCtrl::FollowLink(int row, int col)
{
    QString address;
    {
        auto lock = Lock();
        const TableCell *cell = d->table.cellAt(row, col);
        if (!cell || !cell->m_pLink || cell->m_pLink->m_strURL.isEmpty())
            return false;
        address = cell->m_pLink->m_strURL;
    }
    // The desktop's browser opens the address as one argument; no shell reads it. Only web and
    // mail addresses are followed: a report's link must not open a local file or program, and the
    // user learns why nothing opens.
    QUrl url = linkAddressUrl(address);
    if (url.scheme().compare(u"mailto", Qt::CaseInsensitive) == 0)
        url = withSubjectAndBodyOnly(url);
    static const QStringList followed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("mailto")};
    if (!followed.contains(url.scheme().toLower())) {
        ui::message(this, QStringLiteral("超链接“%1”不是网页或邮件地址，不能打开！").arg(address),
                    ui::boxTitle(QStringLiteral("Vorlyn Control")));
        return false;
    }
    return shell::host().openUrl(url);
}

} // namespace vorlyn
