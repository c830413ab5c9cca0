// What the group fill and the multi-row fill share: the band taken as a template and written into
// the table again and again, the band as the report gave it kept for the next fill, the rows of a
// formula moved with a copy, the records of an XML section, and how a fill ends.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/RecordFill.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vorlyn {

class CellTable;
class CXmlDoc;
class TableCell;

// How a group or multi-row fill ended.
struct BandFillResult {
    enum class End {
        Done,    // every record placed (or the table full): the caller reports the fill complete
        Stopped, // asked to stop: the blocks placed so far stay, the totals are not written
        Refused, // nothing filled: no band, nothing to fill it with, or `message` says why
    };
    End end = End::Refused;
    int records = 0;
    // The table reached its largest size with records left over.
    bool truncated = false;
    // What the user is told of a refusal; empty: nothing.
    QString message;
    // The record range after the fill, which the completion names.
    int firstRow = 0;
    int lastRow = -1;
};

struct BandFillOptions {
    // Asked once per record, without the table lock: true ends the fill before that record.
    std::function<bool()> shouldStop;
    // A record's block is in the table (rows first..last), told without the lock.
    std::function<void(int firstRow, int lastRow)> placed;
};

// One row of a band template: copies of the band's cells, each with its merge counted from the
// band's first row (m_nMasterRow is an offset), the formula of each cell as text, and the height.
struct TemplateRow {
    int height = 0;
    std::vector<std::unique_ptr<TableCell>> cells;
    QStringList formulas; // one per column; empty: none
};

// A named cell of the band: its row counted from the band's first row, its column and its name.
struct BandAlias {
    int rowOffset = 0;
    int col = 0;
    QString name;
};

// The band as the report gave it, taken by the first fill before it writes, and where the rows that
// the band or its fills hold now begin and end. A later fill of the same band starts from this and
// not from the rows an earlier fill wrote, so a second fill gives what the first gave.
struct FilledBand {
    FilledBand();
    ~FilledBand();
    FilledBand(const FilledBand &) = delete;
    FilledBand &operator=(const FilledBand &) = delete;

    bool group = false; // taken for the group fill, else for the multi-row fill
    int bandFirst = 0;
    int bandLast = 0;
    int recordFirst = 0; // the group band's detail rows
    int recordLast = 0;
    int colCount = 0;
    std::vector<TemplateRow> rows;
    QList<BandAlias> aliases;
    // The column-0 cells of the first and the last row the band or its fills hold now.
    CellId firstCell;
    CellId lastCell;

    int rowCount() const { return int(rows.size()); }
};

// The band's template for a fill, the caller holding the lock: the one kept from an earlier fill of
// the same band (same rows, same columns) while the rows that fill wrote are still where it left
// them (`filled` true), else a copy of the band rows as they stand, kept from now on. `regionLast`
// gets the last row the band or its fills hold now. Null when the band does not lie in the table's
// body rows.
std::shared_ptr<FilledBand> CaptureBandTemplate(CellTable &table, bool group, int bandFirst, int bandLast,
                                                int recordFirst, int recordLast, int &regionLast, bool &filled);

// How a template cell goes into the table: whole (text, script, field, link and all), or with its
// formats only, as a fresh row takes them (a record row beyond the band's own).
enum class CopyMode { Whole, FormatOnly };

// Copies everything the report keeps of a cell but its merge, its formula and its links: kind,
// formats, borders, colours, alignment, font (a copy of its own), format text, and with the whole
// cell also text, script, bound field name, hyperlink (a copy of its own) and the not-drawn flag.
// What the mode leaves out is emptied in the target.
void CopyTemplateCell(const TableCell &source, TableCell &target, CopyMode mode);

// Makes the rows first..last hold `count` rows: rows are opened after `last` or deleted from the
// end, and merged areas reaching over the rows' bounds are split first. False, and nothing
// changed, when the table cannot hold that many rows. The caller holds the lock and rebuilds the
// formula links when its fill is done.
bool FitBandRows(CellTable &table, int first, int last, int count);

// Writes template rows a..b into the table rows from `at` on, which exist: cells (up to the
// shorter of the two rows), heights, and the merged areas that lie within rows a..b, placed with
// their rows; any other area's cells go in unmerged. Formulas and the lists of the formulas that
// read the cells are emptied: the fill gives the formulas (setCellFormula, which registers them)
// and RelinkAfterFill registers those outside the filled rows again.
void PlaceTemplateRows(CellTable &table, const FilledBand &band, int a, int b, int at, CopyMode mode);

// Puts the template rows back over rows first..last: the band as the report gave it, with its
// formulas, after a fill that placed nothing.
void RestoreBandRows(CellTable &table, const FilledBand &band, int first, int last);

// The formula with the row of every cell reference mapped: `map` gets the row and whether the
// reference ends a range ("B2" in "A1:B2") and gives the new row. Other operands stay as written.
QString RebaseFormulaRows(const QString &formula, const std::function<int(int row, bool rangeEnd)> &map);

// After a fill wrote rows first..last: the formulas outside those rows register again with the
// cells they read, and every one that `skip` does not name is computed once, with what depends on
// it, each after the cells it reads.
void RelinkAfterFill(CellTable &table, int first, int last, const std::function<bool(const TableCell &)> &skip);

// The records of an XML section at the document's cursor (its ROW elements, read at once), as a
// fill walks them. A field is any child name some ROW has; a ROW without it reads as none, so the
// cell keeps its text. `orderField` of a group section is the text of its first ORDER_FIELD.
class XmlRecordSource final : public RecordSource {
public:
    explicit XmlRecordSource(CXmlDoc &doc);

    int fieldIndex(const QString &name) override;
    bool atEnd() override { return next_ >= int(rows_.size()); }
    void moveNext() override { ++next_; }
    std::optional<QString> fieldText(int index) override;

    QString orderField() const { return orderField_; }
    bool hasOrderField() const { return hasOrderField_; }

private:
    std::vector<QHash<QString, QString>> rows_;
    QStringList names_;
    int next_ = 0;
    QString orderField_;
    bool hasOrderField_ = false;
};

} // namespace vorlyn
