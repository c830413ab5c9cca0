#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/control/AdoError.h"
#include "reportcontrol/control/CADODataBase.h"
#include "reportcontrol/control/CADORecordset.h"

#include "reportcontrol/grid/CTableCtrl.h"
#include "reportcontrol/grid/CellTable.h"
#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/TableMembers.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace vorlyn {

namespace {

// One linked field of the record range as this load writes it.
struct FieldWrite {
    int column;
    QString linkedField;
    bool autoMerge;
};

// The field-to-column map of the load, taken when it starts: every field name to its column, a
// later entry of the same name winning for both. Entries without a linked field write nothing.
std::vector<FieldWrite> fieldWrites(CellTable &table, const QString &autoMergeField)
{
    QHash<QString, int> columns;
    for (const FieldNameEntry &field : table.fieldNames())
        columns.insert(field.name, field.column);
    std::vector<FieldWrite> writes;
    for (const FieldNameEntry &field : table.fieldNames())
        if (!field.linkedField.isEmpty())
            writes.push_back({columns.value(field.name),
                              field.linkedField,
                              !autoMergeField.isEmpty() && field.name.compare(autoMergeField, Qt::CaseInsensitive) == 0});
    return writes;
}

// A run of records with the same value of the auto-merge field: its cells become one merged area
// when a different value follows, and at the end of the records.
class MergeRun {
public:
    explicit MergeRun(int firstRow) : start_(firstRow), end_(firstRow) {}

    // The auto-merge cell of `row` took `text`; `master` is the cell's merge master, whose columns
    // the merged area takes.
    void take(CTableCtrl &grid, int row, const TableCell &master, const QString &text)
    {
        col_ = master.m_nMasterCol;
        lastCol_ = master.areaLastCol();
        if (text == value_) {
            end_ = row;
            return;
        }
        close(grid);
        start_ = end_ = row;
        value_ = text;
    }

    // Merges the run when it spans more than one record.
    void close(CTableCtrl &grid)
    {
        if (end_ > start_)
            grid.MergeCells(start_, col_, end_, lastCol_);
    }

private:
    int start_;
    int end_;
    QString value_;
    int col_ = 0;
    int lastCol_ = 0;
};

// Formulas that read a loaded cell: those on the record rows follow each record at once (a row's
// amount, a running balance); those outside them, the totals under the listing, too while the
// record rows are few. Past that a total is computed once when the records are in: recomputed after
// every record, a column total would cost the square of the records, seconds for a few thousand.
class DependentFormulas {
public:
    // Recomputes what depends on the cell (the merge master of a written field), depth first as the
    // table does, and notes the formulas it leaves for the end.
    void recalc(CTableCtrl &grid, const TableCell &written)
    {
        if (written.m_aLinkNodes.isEmpty())
            return;
        CellTable &table = grid.table();
        const RecordRange &range = table.recordRange();
        struct Frame {
            CellId cell;
            qsizetype next;
        };
        std::vector<Frame> stack{{written.id(), 0}};
        QSet<CellId> chain{written.id()};
        while (!stack.empty()) {
            const CellId current = stack.back().cell;
            const TableCell *cell = table.cellById(current);
            if (!cell || stack.back().next >= cell->m_aLinkNodes.size()) {
                chain.remove(current);
                stack.pop_back();
                continue;
            }
            const TableCell *entry = table.cellById(cell->m_aLinkNodes[stack.back().next++]);
            if (!entry)
                continue;
            const int r = entry->m_nMasterRow;
            const int c = entry->m_nMasterCol;
            const TableCell *target = table.cellAt(r, c);
            if (!target)
                continue;
            if ((r < range.firstRow || r > range.lastRow) && range.lastRow - range.firstRow >= kEagerRows) {
                deferred_.insert(target->id());
                continue;
            }
            table.recalcCell(r, c);
            if (!chain.contains(target->id())) {
                chain.insert(target->id());
                stack.push_back({target->id(), 0});
            }
        }
    }

    // Computes the noted formulas, each once, and what depends on them.
    void finish(CTableCtrl &grid)
    {
        CellTable &table = grid.table();
        for (const CellId id : std::as_const(deferred_))
            if (const TableCell *cell = table.cellById(id)) {
                const int r = cell->m_nMasterRow;
                const int c = cell->m_nMasterCol;
                table.recalcCell(r, c);
                table.recalcDependents(r, c);
                if (grid.IsCellInView(r, c))
                    grid.RedrawCell(r, c);
            }
        deferred_.clear();
    }

private:
    static constexpr int kEagerRows = 32;
    QSet<CellId> deferred_;
};

// The text the user is told of a failure while the records are read.
QString readFailureText(const QString &source, const std::exception &e)
{
    if (const auto *ado = dynamic_cast<const AdoError *>(&e))
        return QStringLiteral("Query = ") + source + QLatin1Char('\n') + ado->detail("CADORecordset");
    return QStringLiteral("Query = ") + source + QLatin1Char('\n') + QString::fromUtf8(e.what());
}

} // namespace

void LoadTableFromDatabase(CTableCtrl &grid, const QString &connectionString, const QString &sourceText,
                           const TableLoadSlot::WorkerPtr &self, const LoadMessage &tell)
{
    // The stop flag was cleared when this worker was registered: a stop asked since is kept.
    TableLoadSlot &slot = grid.LoadSlot();
    std::vector<FieldWrite> writes;
    int firstRow = 0;
    {
        auto lock = grid.Lock();
        const RecordRange &range = grid.table().recordRange();
        if (connectionString.isEmpty() || sourceText.isEmpty() || range.firstRow > range.lastRow)
            return;
        writes = fieldWrites(grid.table(), grid.AutoMergeField());
        firstRow = range.firstRow;
    }
    const bool procedure = sourceText.startsWith(QLatin1Char(':'));
    const QString source = (procedure ? sourceText.mid(1) : sourceText).trimmed();

    CADODataBase database;
    if (!database.Open(connectionString)) {
        tell(database.GetLastErrorText());
        return;
    }
    auto recordset = std::make_unique<CADORecordset>(database);
    if (!recordset->Open(source, procedure ? openStoredProc : openQuery)) {
        database.Close();
        tell(procedure ? QStringLiteral("打开存储过程错误!") : QStringLiteral("打开表错误!"));
        return;
    }

    DependentFormulas formulas;
    try {
        int records = 0;
        bool full = false;
        bool atLimit = false;
        MergeRun run(firstRow);
        {
            auto lock = grid.Lock();
            grid.table().recordRange().currentRow = firstRow;
        }
        while (!recordset->IsEof() && slot.IsRegistered(self)) {
            if (slot.StopRequested()) {
                {
                    auto lock = grid.Lock();
                    formulas.finish(grid); // the rows written stay: so do their totals
                }
                recordset->Close();
                database.Close();
                slot.ClearStop();
                return;
            }
            {
                auto lock = grid.Lock();
                CellTable &table = grid.table();
                RecordRange &range = table.recordRange();
                const int row = range.currentRow;
                for (const FieldWrite &field : writes) {
                    TableCell *cell = table.cellAt(row, field.column);
                    if (!cell)
                        continue;
                    // A field the query lacks leaves the cell's text as it was.
                    recordset->GetFieldValue(field.linkedField, cell->m_strText);
                    const TableCell &master = *table.masterOf(*cell);
                    const int masterRow = master.row();
                    const int masterCol = master.col();
                    formulas.recalc(grid, master);
                    if (field.autoMerge)
                        run.take(grid, row, master, cell->m_strText);
                    if (grid.IsCellInView(masterRow, masterCol))
                        grid.RedrawCell(masterRow, masterCol);
                }
                if (!table.recordRangeSet()) {
                    // The host cleared the range meanwhile: nothing more has a row to go to.
                    formulas.finish(grid);
                    recordset->Close();
                    database.Close();
                    slot.ClearStop();
                    return;
                }
                // The range always keeps a row ready for the next record, until the table is full.
                if (range.currentRow == range.lastRow && !grid.AppendRecordRow()) {
                    full = true;
                    atLimit = table.rowCount() >= CellTable::kMaxCount;
                }
                ++range.currentRow;
            }
            ++records;
            recordset->MoveNext();
            if (full) {
                // Another record would overwrite the rows below the range.
                if (atLimit && !recordset->IsEof())
                    tell(QStringLiteral("报表行数已达上限，其余记录未能载入！"));
                break;
            }
        }

        int lastRow = 0;
        {
            auto lock = grid.Lock();
            run.close(grid);
            members::TrimRecordRows(grid, records);
            formulas.finish(grid);
            RecordRange &range = grid.table().recordRange();
            range.recordCount = range.lastRow - range.firstRow + 1;
            firstRow = range.firstRow;
            lastRow = range.lastRow;
        }
        recordset->Close();
        database.Close();
        grid.InvalidateGrid();
        grid.PostLoadDone(firstRow, lastRow);
    } catch (const std::exception &e) {
        // The records could not be read to their end: what was written stays, nothing is posted.
        {
            auto lock = grid.Lock();
            formulas.finish(grid);
        }
        try {
            recordset->Close();
        } catch (const std::exception &) {
            // The record set is released below whatever state it is in.
        }
        database.Close();
        grid.InvalidateGrid();
        tell(readFailureText(source, e));
    }
}

} // namespace vorlyn
