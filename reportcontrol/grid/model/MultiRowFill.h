// The multi-row fill: a report that prints each record as a block of rows repeats its multi-row
// band once per record, the first block over the band and every further one below it. The cells
// named with aliases show the record's fields of those names; the band's formulas move with each
// block; cells outside the band may sum, count, average or take the largest or smallest value of a
// field over all records. A function over the table: it runs without a window, on a filling worker
// from a database query, or from the records of an XML section.
#pragma once

#include "reportcontrol/grid/model/BandFill.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlyn {

class CellTable;
class CXmlDoc;

class CMultiRowFill {
public:
    explicit CMultiRowFill(CellTable &table);
    virtual ~CMultiRowFill();
    CMultiRowFill(const CMultiRowFill &) = delete;
    CMultiRowFill &operator=(const CMultiRowFill &) = delete;

    // Takes the band's template and collects the formulas inside and outside it. False when the
    // table has no alias or the band does not lie in the table's body rows.
    bool InitMultiRowFill(int bandStart, int bandEnd);

    // Fills the band from the records, one block per record, each placed under the table lock and
    // told through options.placed: the block's aliased cells show the record's fields of the
    // aliases' names (a field the records lack repeats the last value), its formulas read their
    // own block. A stop asked before a record ends the fill there: the blocks placed stay and the
    // totals are not written. At the end the cells outside the band that SUM, COUNT, MAX, MIN or
    // AVERAGE a field of the records ("%f"), one group span per block and the record count.
    // Records that would take the table past its largest size are left out (truncated). No
    // records leave the band as the report gave it. Failures of the records pass on to the
    // caller, the blocks placed so far staying.
    BandFillResult FillMultiRows(RecordSource &records, const BandFillOptions &options = {});
    // The same from an XML section at the document's cursor (inside MULTI_ROWS): its ROW elements.
    BandFillResult FillMultiRowsFromXml(CXmlDoc &doc);

private:
    struct Aggregate;
    struct OutsideFormula;
    void CollectMultiRowFormulas();
    void UpdateMultiRowAggregates(RecordSource &records, const std::vector<std::optional<QString>> &read);
    // The cells it wrote, which keep their formulas but are not computed from them.
    QSet<CellId> WriteMultiRowAggregates();
    void RebaseRecordFormulas(int blockStart, int blockEnd, int k);

    CellTable &table_;
    int bandStart_ = 0;
    int bandEnd_ = 0;
    int regionLast_ = 0;
    bool filled_ = false;
    std::shared_ptr<FilledBand> template_;
    std::vector<Aggregate> aggregates_;
    std::vector<OutsideFormula> outside_;
};

} // namespace vorlyn
