// The group fill: a grouped report repeats its group band once per group of records (those with
// the same value of the query's ORDER BY field): the band's header rows, one row per record of the
// group, and its footer rows, whose formulas move with the group. A function over the table: it
// runs without a window, from a database query or from the records of an XML section.
#pragma once

#include "reportcontrol/grid/model/BandFill.h"
#include "reportcontrol/grid/model/BandRecords.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorlyn {

class CellTable;
class CXmlDoc;

// What a grouped report without an ORDER BY in its query is told.
extern const QString kGroupNeedsOrderBy;

// Defines the table's group band: rows startRow..endRow around the record range, whose rows are
// the detail rows. False, and nothing changed, unless both rows are body rows of the table in
// order, the record range is set and lies in the table, and the band encloses its rows.
bool SetGroupRange(CellTable &table, int startRow, int endRow);
// The band's first and last row; false when the table has no group band.
bool GetGroupRange(const CellTable &table, int &startRow, int &endRow);

// The field an SQL text is ordered by, lower-cased: the first name after the words ORDER BY (any
// case, whole words, blanks between), up to a blank or comma, without brackets or a table name
// before it. Empty when the text has no such clause.
QString GetOrderField(const QString &sql);

class CGroupFill {
public:
    explicit CGroupFill(CellTable &table);
    virtual ~CGroupFill();
    CGroupFill(const CGroupFill &) = delete;
    CGroupFill &operator=(const CGroupFill &) = delete;

    // Takes the band's template (CaptureGroupTemplate) and the aggregate cells outside it: those
    // whose formulas name SUMG, COUNTG, MAXG, MING or AVERAGE. False when the table has no field
    // names or the band does not fit the table.
    bool InitGroupFill(const GroupRangeRecord &band);

    // Fills the band from the records, walked to their end before the table changes, so that a
    // failure while they are read (passed on to the caller) leaves the table as it was. One group
    // per run of equal values of `orderField`: its header rows with the value in the aliases named
    // after the field, a row for each record with its linked fields (the detail rows' formats, a
    // record beyond them taking the last detail row's formats and a formula there moved to its own
    // row), and its footer rows. Header and footer formulas move with the group, a range over the
    // detail row spanning the group's record rows. Then the group spans, the totals of the fields
    // the aggregate cells name, and the cells computed. Records that would take the table past its
    // largest size are left out (truncated). No records leave the band as the report gave it.
    // Refused with kGroupNeedsOrderBy for an empty order field.
    BandFillResult FillGroup(RecordSource &records, const QString &orderField);
    // The same from an XML section at the document's cursor (inside the GROUP_ROWDATA element):
    // the order field is its first ORDER_FIELD element's text, the records its ROW elements.
    BandFillResult FillGroupFromXml(CXmlDoc &doc);

private:
    struct Group;
    bool CaptureGroupTemplate();
    // The steps of a fill: the records read into keys_ and values_; their runs of one key; the
    // groups cut to what the table holds (the rows they take); the columns the group functions
    // total; the groups placed (false when the table cannot take their rows), or the band kept as
    // the report gave it when there are none; then the range, totals and computed cells.
    void ReadRecords(RecordSource &records, const QString &orderField);
    std::vector<Group> GroupRecords() const;
    int CutToRoom(std::vector<Group> &groups, bool &truncated) const;
    void CollectColumnSums();
    bool PlaceGroups(const std::vector<Group> &groups, const QString &orderField, int rows, BandFillResult &result);
    void KeepBandAsGiven();
    void FinishFill(int rows, BandFillResult &result);
    void FillGroupRecords(const Group &group, int detailStart);
    void SetGroupKeyAliases(int groupFirst, const QString &orderField, const QString &key);
    // `belowFirst` is the first row below the filled rows, where the rows below the band went.
    void RebaseDetailFormulas(const Group &group, int groupFirst, int detailStart, int detailEnd, int belowFirst);
    void RebaseGroupFormulas(bool footer, int groupFirst, int detailStart, int detailEnd, int belowFirst);
    void ComputeGroupTotals();
    int FieldColumnByName(const QString &key) const;

    CellTable &table_;
    GroupRangeRecord band_;
    std::shared_ptr<FilledBand> template_;
    int regionLast_ = 0;  // the last row the band or an earlier fill of it holds
    bool filled_ = false; // the band's rows hold what an earlier fill wrote
    int headerRows_ = 0; // h
    int detailRows_ = 0; // n
    int footerRows_ = 0; // f
    QList<CellId> aggregateCells_;
    // The records of the fill being made, read before the table changes: each record's order field
    // value, and its linked fields' texts, a record after another (none: the cell keeps its text).
    std::vector<QString> keys_;
    std::vector<std::optional<QString>> values_;
    std::vector<int> fieldColumns_;
    // The columns whose fields the group functions total, and their sums.
    std::vector<std::pair<int, double>> columnSums_;
};

} // namespace vorlyn
