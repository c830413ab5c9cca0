// Records written into a table's record range, one record per row: the table loader's work, done on
// the model so that it runs without a window (a worker thread, a test, a batch program).
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vorlyn {

class CellTable;

// Where the records come from, walked forward once.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The index of a field, resolved once before the walk; -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) = 0;
    virtual bool atEnd() = 0;
    virtual void moveNext() = 0;
    // The current record's field as text, empty for a value with no text form; none when it cannot
    // be read (the cell then keeps its text).
    virtual std::optional<QString> fieldText(int index) = 0;
};

struct RecordFillOptions {
    // The field whose runs of equal values are merged; empty: none.
    QString autoMergeField;
    // Every field is asked of the source by its own name (XML data), not by its linked field.
    bool byFieldName = false;
    // Asked once per record, without the table lock: true ends the fill after the record it is on.
    std::function<bool()> shouldStop;
};

struct RecordFillResult {
    enum class End {
        Done,      // every record written (or the table full), the range trimmed to the records
        Stopped,   // asked to stop: the rows written stay, nothing is trimmed
        RangeLost, // the record range was cleared meanwhile
        Nothing,   // no record range, or no field linked: nothing was read
    };
    End end = End::Nothing;
    int records = 0;
    // The table reached its largest size with records left over.
    bool truncated = false;
    // The record range after the fill.
    int firstRow = 0;
    int lastRow = 0;
};

// Fills the record range from the source: each record's linked fields go into the current record
// row, with the table lock held for that record's writes; a record row is appended whenever the
// last one has been filled, and runs of equal values of the auto-merge field are merged. While the
// fill runs, the formulas that read the written cells (a total row over the range) wait: each is
// computed once when the fill ends, or stops. At the end the record range keeps one row per
// record (one emptied row when there was none) and its record count. The table tells its observer
// of every change, so a window repaints. Errors of the source pass through; what was written stays.
RecordFillResult fillRecordRange(CellTable &table, RecordSource &source, const RecordFillOptions &options = {});

// After a fill of `records` records into the record range: the rows beyond them (the spare row made
// ready for another record, template rows left over) are deleted, so the range holds exactly one
// row per record, or one emptied row when there was none. The current record row ends on the row
// after the last record. The caller holds the table lock.
void trimRecordRows(CellTable &table, int records);

} // namespace vorlyn
