/*
 * Finds or makes the graphic for a chart or image cell and keeps it by cell id, in one map for
 * charts and one for pictures. of() sends a cell by its kind to chartOf or pictureOf, which reuse
 * the entry kept for the cell or build one: a CCellChart when the table defines a chart for the
 * cell, or a CCellImage decoded from the bytes the table stores. Pictures are checked against the
 * table's stored version on each lookup, and removeFreed drops entries whose cell the table no
 * longer has.
 */
#include "reportcontrol/grid/paint/cells/CellGraphics.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/CCellImage.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"

namespace vorlyn {

CellGraphics::CellGraphics(const CellTable &table) : table_(table) {}

CellGraphics::~CellGraphics() = default;

CellGraphic *CellGraphics::of(const TableCell &cell)
{
    if (CellKind::isChart(cell.m_nKind))
        return chartOf(cell);
    if (CellKind::isImage(cell.m_nKind))
        return pictureOf(cell);
    return nullptr;
}

CellGraphic *CellGraphics::chartOf(const TableCell &cell)
{
    if (const auto it = charts_.find(cell.id()); it != charts_.end())
        return it->second.get();
    // A cell with no chart definition gets no entry, so the table is searched again on its next
    // lookup.
    if (!FindCellChart(table_, cell.id()))
        return nullptr;
    return (charts_[cell.id()] = std::make_unique<CCellChart>(table_, cell.id())).get();
}

CellGraphic *CellGraphics::pictureOf(const TableCell &cell)
{
    const auto it = pictures_.find(cell.id());
    if (it == pictures_.end()) {
        std::unique_ptr<CCellImage> picture = decode(cell);
        // A failed decode keeps nothing, so the next lookup tries again.
        return picture ? (pictures_[cell.id()] = std::move(picture)).get() : nullptr;
    }
    // A graphic given through putPicture that is not a CCellImage is returned as it is and never
    // checked against the table.
    auto *picture = dynamic_cast<CCellImage *>(it->second.get());
    if (!picture)
        return it->second.get();
    // Where the table kept the picture last time: checked at once instead of searched.
    const QList<CellImageData> &stored = table_.attachments().images;
    const qsizetype at = picture->storedIndex;
    // The kept index is only a hint: it holds while that slot still has this cell's bytes at the
    // same version. If an earlier image was removed, slot 3 may now hold another cell, and the
    // full lookup below runs.
    if (at >= 0 && at < stored.size() && stored[at].cell == cell.id() && stored[at].version == picture->version)
        return picture;
    const CellImageData *now = table_.cellImage(cell);
    if (!now)
        return picture;
    // A picture decoded from bytes the table has replaced since is decoded again.
    if (now->version != picture->version)
        it->second = decode(cell);
    auto &current = static_cast<CCellImage &>(*it->second);
    // The slot's position in the table's image list, kept for the quick check on the next call.
    current.storedIndex = now - stored.data();
    return &current;
}

std::unique_ptr<CCellImage> CellGraphics::decode(const TableCell &cell) const
{
    const CellImageData *stored = table_.cellImage(cell);
    if (!stored)
        return nullptr;
    auto picture = std::make_unique<CCellImage>(*stored);
    picture->storedIndex = stored - table_.attachments().images.data();
    if (picture->isBad() && badPicture)
        badPicture();
    return picture;
}

void CellGraphics::putChart(std::unique_ptr<CellGraphic> chart)
{
    if (chart) {
        const CellId cell = chart->cell();
        charts_[cell] = std::move(chart);
    }
}

void CellGraphics::putPicture(std::unique_ptr<CellGraphic> picture)
{
    if (picture) {
        const CellId cell = picture->cell();
        pictures_[cell] = std::move(picture);
    }
}

void CellGraphics::removePicture(CellId cell) { pictures_.erase(cell); }

void CellGraphics::removeChart(CellId cell) { charts_.erase(cell); }

void CellGraphics::clearPictures() { pictures_.clear(); }

void CellGraphics::clearCharts() { charts_.clear(); }

void CellGraphics::removeFreed()
{
    // True for an entry whose cell id the table no longer finds.
    auto freed = [this](const auto &entry) { return !table_.cellById(entry.first); };
    std::erase_if(charts_, freed);
    std::erase_if(pictures_, freed);
}

void CellGraphics::updatePointValue(CellId chartCell, int row, int col)
{
    // A chart not made yet ignores the change.
    if (const auto it = charts_.find(chartCell); it != charts_.end())
        it->second->UpdatePointValue(row, col);
}

} // namespace vorlyn
