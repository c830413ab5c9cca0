// The charts and pictures of a table's chart and image cells, kept by cell: made when a cell is
// first drawn and reused after. The grid window and a table drawn with no window keep theirs here.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/paint/CellGraphic.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace vorlyn {

class CCellImage;
class CellTable;
class TableCell;

class CellGraphics {
public:
    explicit CellGraphics(const CellTable &table);
    ~CellGraphics();
    CellGraphics(const CellGraphics &) = delete;
    CellGraphics &operator=(const CellGraphics &) = delete;

    // The chart or picture of a chart or image cell; null when it has none. A chart is made when
    // the table defines one for the cell, a picture decoded from the bytes the table keeps; a
    // picture whose bytes the table has replaced since is decoded again. One given to the cache
    // (put) is kept as it is.
    CellGraphic *of(const TableCell &cell);

    // Puts a chart or a picture on its cell, in place of the one there.
    void putChart(std::unique_ptr<CellGraphic> chart);
    void putPicture(std::unique_ptr<CellGraphic> picture);
    void removePicture(CellId cell);
    void removeChart(CellId cell);
    void clearPictures();
    void clearCharts();
    // The charts and pictures whose cells the table freed go.
    void removeFreed();
    int chartCount() const { return int(charts_.size()); }
    // A data cell of the cell's chart changed.
    void updatePointValue(CellId chartCell, int row, int col);

    // Told of each picture decoded from bytes that are no picture (it draws nothing).
    std::function<void()> badPicture;

private:
    CellGraphic *chartOf(const TableCell &cell);
    CellGraphic *pictureOf(const TableCell &cell);
    std::unique_ptr<CCellImage> decode(const TableCell &cell) const;

    struct Hash {
        size_t operator()(CellId id) const { return qHash(id); }
    };
    using ByCell = std::unordered_map<CellId, std::unique_ptr<CellGraphic>, Hash>;

    const CellTable &table_;
    ByCell charts_;
    ByCell pictures_;
};

} // namespace vorlyn
