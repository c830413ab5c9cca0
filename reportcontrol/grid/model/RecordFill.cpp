#include "reportcontrol/grid/model/RecordFill.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <vector>

namespace vorlyn {
namespace {

// One linked field of the record range as this fill writes it.
struct FieldWrite {
    int column;
    int sourceIndex; // -1: the source lacks the field, the cell keeps its text
    bool autoMerge;
};

// The field-to-column map of the fill, taken when it starts: every field name to its column, a
// later entry of the same name winning for both. Entries without a linked field write nothing,
// unless the fields are asked by their own names.
std::vector<FieldWrite> fieldWrites(const CellTable &table, RecordSource &source, const RecordFillOptions &options)
{
    const QString &autoMergeField = options.autoMergeField;
    QHash<QString, int> columns;
    for (const FieldNameEntry &field : table.fieldNames())
        columns.insert(field.name, field.column);
    std::vector<FieldWrite> writes;
    for (const FieldNameEntry &field : table.fieldNames())
        if (options.byFieldName || !field.linkedField.isEmpty())
            writes.push_back({columns.value(field.name),
                              source.fieldIndex(options.byFieldName ? field.name : field.linkedField),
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
    void take(CellTable &table, int row, const TableCell &master, const QString &text)
    {
        col_ = master.m_nMasterCol;
        lastCol_ = master.areaLastCol();
        if (text == value_) {
            end_ = row;
            return;
        }
        close(table);
        start_ = end_ = row;
        value_ = text;
    }

    // Merges the run when it spans more than one record.
    void close(CellTable &table)
    {
        if (end_ > start_)
            table.mergeCells(start_, col_, end_, lastCol_);
    }

private:
    int start_;
    int end_;
    QString value_;
    int col_ = 0;
    int lastCol_ = 0;
};

} // namespace

RecordFillResult fillRecordRange(CellTable &table, RecordSource &source, const RecordFillOptions &options)
{
    RecordFillResult result;
    std::vector<FieldWrite> writes;
    int firstRow = 0;
    {
        std::lock_guard lock(table.mutex());
        const RecordRange &range = table.recordRange();
        if (range.firstRow > range.lastRow)
            return result;
        writes = fieldWrites(table, source, options);
        firstRow = range.firstRow;
        table.recordRange().currentRow = firstRow;
    }
    // Formulas over the written cells (the total row) are computed once, at the end.
    DeferredRecalc deferred(table);
    MergeRun run(firstRow);
    while (!source.atEnd()) {
        {
            std::lock_guard lock(table.mutex());
            if (!table.recordRangeSet()) {
                // The range was cleared meanwhile: nothing more has a row to go to.
                result.end = RecordFillResult::End::RangeLost;
                return result;
            }
            RecordRange &range = table.recordRange();
            // The range's own rows first, then a row appended below it for each further record, so
            // that no spare row is left to take away again when the records end.
            if (range.currentRow > range.lastRow && !table.appendRecordRow()) {
                // Another record would overwrite the rows below the range.
                result.truncated = table.rowCount() >= table.rowLimit();
                break;
            }
        }
        if (options.shouldStop && options.shouldStop()) {
            // What was written stays, and the row made ready for this record.
            result.end = RecordFillResult::End::Stopped;
            return result;
        }
        {
            std::lock_guard lock(table.mutex());
            if (!table.recordRangeSet()) {
                result.end = RecordFillResult::End::RangeLost;
                return result;
            }
            RecordRange &range = table.recordRange();
            const int row = range.currentRow;
            for (const FieldWrite &field : writes) {
                TableCell *cell = table.cellAt(row, field.column);
                if (!cell)
                    continue;
                // A field the source lacks leaves the cell's text as it was.
                if (field.sourceIndex >= 0)
                    if (std::optional<QString> text = source.fieldText(field.sourceIndex))
                        cell->m_strText = std::move(*text);
                const TableCell &master = *table.masterOf(*cell);
                table.cellTextChanged(master.row(), master.col());
                if (field.autoMerge)
                    run.take(table, row, master, cell->m_strText);
            }
            ++range.currentRow;
        }
        ++result.records;
        source.moveNext();
    }

    std::lock_guard lock(table.mutex());
    run.close(table);
    trimRecordRows(table, result.records);
    RecordRange &range = table.recordRange();
    range.recordCount = range.lastRow - range.firstRow + 1;
    result.end = RecordFillResult::End::Done;
    result.firstRow = range.firstRow;
    result.lastRow = range.lastRow;
    return result;
}

void trimRecordRows(CellTable &table, int records)
{
    RecordRange &range = table.recordRange();
    if (records == 0 && table.recordRangeSet()) {
        // The one row kept shows no record.
        range.currentRow = range.firstRow;
        const QList<FieldNameEntry> fields = table.fieldNames();
        for (const FieldNameEntry &field : fields)
            table.setCellText(range.currentRow, table.fieldCol(field.name), QString());
        range.currentRow = std::clamp(range.currentRow + 1, range.firstRow, range.lastRow);
    }
    const int total = table.recordCount();
    const int kept = std::max(records, 1);
    const int firstSurplus = range.firstRow + kept;
    range.currentRow = firstSurplus;
    // Each deletion moves the following rows up: the totals below the range close the gap.
    for (int n = total - kept; n > 0; --n)
        table.deleteRow(firstSurplus);
}

} // namespace vorlyn
