// Private state of CellTable.
#pragma once

#include "reportcontrol/grid/model/CellTable.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace vorlyn {

// Running sums of a list of sizes, rebuilt on the first query after a change.
class SizeList {
public:
    int count() const { return int(sizes_.size()); }
    quint32 at(int i) const { return sizes_[size_t(i)]; }
    void set(int i, quint32 size)
    {
        sizes_[size_t(i)] = size;
        dirty_ = true;
    }
    void assign(int n, quint32 first, quint32 rest);
    void insert(int i, quint32 size, int n = 1)
    {
        sizes_.insert(sizes_.begin() + i, size_t(n), size);
        dirty_ = true;
    }
    void erase(int i, int n = 1)
    {
        sizes_.erase(sizes_.begin() + i, sizes_.begin() + i + n);
        dirty_ = true;
    }
    void clear()
    {
        sizes_.clear();
        dirty_ = true;
    }
    qint64 before(int i) const; // sum of [0, i)
    int atOffset(int from, qint64 offset) const;

private:
    void rebuild() const;

    std::vector<quint32> sizes_;
    mutable std::vector<qint64> prefix_;
    mutable bool dirty_ = true;
};

// The identity slots of a table's cells: the cell a slot holds and the generation its identity
// carries. Kept in chunks that stay where they are, so that a listing adding hundreds of thousands
// of cells never copies the slots it has into fresh memory as one growing array would.
class CellSlots {
public:
    struct Slot {
        TableCell *cell = nullptr;
        quint32 generation = 0;
    };

    size_t size() const { return size_; }
    Slot &operator[](size_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
    const Slot &operator[](size_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }
    // A new empty slot at the end; its number is the size before.
    Slot &add()
    {
        if (size_ % kChunk == 0)
            chunks_.push_back(std::make_unique<Slot[]>(kChunk));
        return (*this)[size_++];
    }

private:
    static constexpr size_t kChunk = 4096;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    size_t size_ = 0;
};

class CellTablePrivate {
public:
    using Slot = CellSlots::Slot;

    mutable TableMutex mutex;
    TablePropertyRecord header;
    int rows = 0;
    int cols = 0;
    int rowLimit = CellTable::kMaxCount;
    int fixedRows = 0;
    int fixedCols = 0;
    int notScrollRows = 0;
    int notScrollCols = 0;
    int defRowHeight = 24;
    int defColWidth = 60;
    int rulerWidth = 30;
    int rulerHeight = 20;
    // Before the rows, so that it outlives every cell they hold.
    CellPool cellPool;
    std::vector<TableRow> rowList;
    SizeList rowHeights;
    SizeList colWidths;
    QStringList colHeaders;
    CellSlots identities;
    std::vector<quint32> freeSlots;
    QString tableScript;
    QString connectionString;
    QString sourceName;
    bool databaseActive = false;
    bool runStartScript = true;
    QString defaultLibFileName;
    RecordRange recordRange;
    QList<AliasEntry> aliases;
    QList<FieldNameEntry> fieldNames;
    QHash<QString, QString> groupTotals;
    QList<GroupSpan> groupSpans;
    CellAttachments attachments;
    PageSetup pageSetup;
    quint64 imageVersions = 0;
    TableObserver *observer = nullptr;

    // The cell at a position known to lie inside the table: what the table's own loops over rows
    // and columns read, without the bounds test and the call of CellTable::cellAt.
    TableCell *at(int row, int col) const { return rowList[size_t(row)].at(col); }

    // Takes off every attachment, mark and page break that names a freed cell.
    void dropFreedCells(const CellTable &table);
    quint64 recalcs = 0;
    // Deferred recalculation: its depth, the thread that opened it, and the formula cells noted,
    // each once (in the order first noted).
    int deferDepth = 0;
    Qt::HANDLE deferringThread = nullptr;
    std::vector<CellId> noted;
    QSet<CellId> notedSet;
};

} // namespace vorlyn
