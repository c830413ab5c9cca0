/*
 * Expands a table's group band into one block of rows per run of records that share an order-field
 * value, and stores the band's bounds in the table's attachments. SetGroupRange and GetGroupRange
 * write and read those bounds, and GetOrderField pulls the ORDER BY field out of a query text. A
 * CGroupFill must be set up by InitGroupFill, which captures the band template and the aggregate
 * cells outside the band; without it FillGroup and FillGroupFromXml return an empty result.
 * FillGroup reads every record without holding the table lock, splits the records into runs and
 * cuts them to the table's row limit. Then, under the lock, it places each group's header, record
 * and footer rows, moves their formulas, records group spans and totals, and recalculates the
 * aggregate cells. The steps pass their data through members: keys_, values_ and fieldColumns_
 * from reading, and columnSums_, which grows while record rows are placed.
 */
#include "reportcontrol/grid/model/GroupFill.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <algorithm>
#include <mutex>

namespace vorlyn {

// The message FillGroup and FillGroupFromXml put in the result when there is no order field to
// group by.
const QString kGroupNeedsOrderBy = QStringLiteral("SQL语句中必须存在 Order by，才能进行分组处理！");

namespace {

bool isWordChar(QChar ch)
{
    // Letters include non-Latin ones, so a CJK character next to a word also keeps that word from
    // counting as whole.
    return ch.isLetterOrNumber() || ch == u'_';
}

bool isGroupBlank(QChar ch)
{
    // Only these four count as blanks between ORDER and BY or after BY; other whitespace does not.
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// Where `word` stands as a whole word at or after `from`; -1 when nowhere.
qsizetype findWord(const QString &text, QStringView word, qsizetype from)
{
    // Each hit is tested and the search resumes one character later. For example, "order" in
    // "orderno order" is skipped at 0 because 'n' follows it, and is found at 8.
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end])))
            return at;
    }
    return -1;
}

// The group functions whose cells are computed after a fill, from the totals it leaves.
bool namesGroupFunction(const QString &text)
{
    // The names are matched as upper-cased substrings, not as whole tokens, so any text containing
    // one of them counts.
    const QString upper = text.toUpper();
    for (const char *name : {"SUMG", "COUNTG", "MAXG", "MING", "AVERAGE"})
        if (upper.contains(QLatin1String(name)))
            return true;
    return false;
}

// The fields a formula's group functions total: the operand after each names its field, quoted or
// not.
QStringList groupFunctionFields(const QString &formula)
{
    // The calculator is used only to split the text into tokens; no table is given to it.
    CCalcFormula split(nullptr);
    split.Tokenize(formula);
    const QList<FormulaToken> &tokens = split.Tokens();
    QStringList fields;
    // The last token has no operand after it, so the loop stops one token short of the end.
    for (qsizetype k = 0; k + 1 < tokens.size(); ++k)
        if (namesGroupFunction(tokens[k].text))
            fields.append(QString(tokens[k + 1].text).remove(u'"'));
    return fields;
}

} // namespace

bool SetGroupRange(CellTable &table, int startRow, int endRow)
{
    // The record range and the attachments are read and written under the table's lock.
    std::lock_guard lock(table.mutex());
    const RecordRange &range = table.recordRange();
    // Row 0 is the ruler: a band over it would repeat the ruler with every group.
    if (startRow < 1 || startRow > endRow || !table.isValidCell(startRow, 1) || !table.isValidCell(endRow, 1))
        return false;
    // The record range must lie inside the table, with its corners in order, before a band can be
    // built around it.
    if (!table.isValidCell(range.firstRow, range.firstCol) || !table.isValidCell(range.lastRow, range.lastCol)
        || range.lastRow < range.firstRow || range.lastCol < range.firstCol)
        return false;
    // The band must enclose the record rows: for example, a range of rows 5..6 allows a band of
    // 4..8 but not one of 6..8.
    if (startRow > range.firstRow || endRow < range.lastRow)
        return false;
    // A missing group record is created here; an existing one has its four rows overwritten.
    std::optional<GroupRecord> &group = table.attachments().group;
    if (!group)
        group = GroupRecord{};
    group->bandFirstRow = quint16(startRow);
    group->rangeFirstRow = quint16(range.firstRow);
    group->rangeLastRow = quint16(range.lastRow);
    group->bandLastRow = quint16(endRow);
    return true;
}

bool GetGroupRange(const CellTable &table, int &startRow, int &endRow)
{
    std::lock_guard lock(table.mutex());
    const std::optional<GroupRecord> &group = table.attachments().group;
    // When this returns false, startRow and endRow keep whatever the caller passed in.
    if (!group)
        return false;
    startRow = group->bandFirstRow;
    endRow = group->bandLastRow;
    return true;
}

QString GetOrderField(const QString &sql)
{
    // Because the search runs on a lower-cased copy, the name returned is also lower-cased.
    const QString text = sql.toLower();
    for (qsizetype order = findWord(text, u"order", 0); order >= 0; order = findWord(text, u"order", order + 1)) {
        qsizetype at = order + 5;
        while (at < text.size() && isGroupBlank(text[at]))
            ++at;
        // At least one blank must follow ORDER, and BY must start right there as a whole word.
        // "order by" passes, while "orderby" and "order x by" do not, and the search moves on to
        // the next ORDER.
        if (at == order + 5 || findWord(text, u"by", at) != at)
            continue;
        at += 2;
        while (at < text.size() && isGroupBlank(text[at]))
            ++at;
        qsizetype end = at;
        // The name runs up to a blank or a comma. For "ORDER BY t.Dept, id" the text taken is
        // "t.dept", which the next step cuts to "dept".
        while (end < text.size() && !isGroupBlank(text[end]) && text[end] != u',')
            ++end;
        QString name = text.mid(at, end - at);
        // The record set names the field without its table ("t.dept") or brackets ("[部门]").
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name = name.mid(dot + 1);
        if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        // Only the first clause that qualifies is used; any later ORDER BY is ignored.
        return name;
    }
    return {};
}

// A run of records with the same key: the first record's index and their number.
struct CGroupFill::Group {
    int first = 0;
    int count = 0;
    // The order-field value shared by the run. GroupRecords starts a new group whenever the value
    // changes.
    QString key;
};

// The fill keeps a reference to the table, so the table must outlive the fill object.
CGroupFill::CGroupFill(CellTable &table) : table_(table) {}

CGroupFill::~CGroupFill() = default;

bool CGroupFill::InitGroupFill(const GroupRangeRecord &band)
{
    std::lock_guard lock(table_.mutex());
    // These are cleared before any check, so a failed init leaves no earlier template for
    // FillGroup to use.
    aggregateCells_.clear();
    template_.reset();
    band_ = band;
    if (table_.fieldNames().isEmpty())
        return false;
    // The four rows must be in order: band start ≤ range start ≤ range end ≤ band end.
    if (band.bandFirstRow > band.rangeFirstRow || band.rangeFirstRow > band.rangeLastRow
        || band.rangeLastRow > band.bandLastRow)
        return false;
    if (!CaptureGroupTemplate())
        return false;
    // For example, a band of 4..8 with a record range of 5..6 gives h = 1, n = 2 and f = 2.
    headerRows_ = band.rangeFirstRow - band.bandFirstRow;
    detailRows_ = band.rangeLastRow - band.rangeFirstRow + 1;
    footerRows_ = band.bandLastRow - band.rangeLastRow;
    // The cells outside the band (and outside what an earlier fill wrote in its place).
    for (int r = 0; r < table_.rowCount(); ++r) {
        // Cells inside the region are rewritten by every fill. Header and footer aggregate cells
        // are added later, by RebaseGroupFormulas, at their placed rows.
        if (r >= band.bandFirstRow && r <= regionLast_)
            continue;
        for (int c = 0; c < table_.colCount(); ++c) {
            const TableCell &cell = *table_.cellAt(r, c);
            if (!cell.m_aFormula.isEmpty() && namesGroupFunction(FormulaTokensToText(table_, cell)))
                aggregateCells_.append(cell.id());
        }
    }
    return true;
}

bool CGroupFill::CaptureGroupTemplate()
{
    template_ = CaptureBandTemplate(table_, true, band_.bandFirstRow, band_.bandLastRow, band_.rangeFirstRow,
                                    band_.rangeLastRow, regionLast_, filled_);
    return template_ != nullptr;
}

BandFillResult CGroupFill::FillGroup(RecordSource &records, const QString &orderField)
{
    BandFillResult result;
    {
        std::lock_guard lock(table_.mutex());
        // Old spans are dropped even when the fill goes no further, so a refused fill leaves no
        // stale spans.
        table_.groupSpans().clear();
    }
    if (!template_)
        return result;
    if (orderField.isEmpty()) {
        result.message = kGroupNeedsOrderBy;
        return result;
    }

    // Every record is read before the table changes: a database that fails half way leaves it as
    // it was.
    ReadRecords(records, orderField);
    std::vector<Group> groups = GroupRecords();

    std::lock_guard lock(table_.mutex());
    // The truncation flag is only ever set here, never cleared; it starts as the result's default.
    const int rows = CutToRoom(groups, result.truncated);
    CollectColumnSums();
    if (groups.empty())
        KeepBandAsGiven();
    else if (!PlaceGroups(groups, orderField, rows, result))
        return result;
    // When there are no groups, the band keeps its template height, so that height is the number
    // of rows relinked.
    FinishFill(groups.empty() ? template_->rowCount() : rows, result);
    return result;
}

void CGroupFill::ReadRecords(RecordSource &records, const QString &orderField)
{
    QStringList linked;
    {
        std::lock_guard lock(table_.mutex());
        // Only fields with a linked field are read. fieldColumns_[k] is the column that takes the
        // k-th linked value of every record.
        fieldColumns_.clear();
        for (const FieldNameEntry &field : table_.fieldNames())
            if (!field.linkedField.isEmpty()) {
                fieldColumns_.push_back(field.column);
                linked.append(field.linkedField);
            }
    }
    std::vector<int> indices;
    for (const QString &name : linked)
        indices.push_back(records.fieldIndex(name));
    // An order field the records lack reads as "" for every record: one group.
    const int keyIndex = records.fieldIndex(orderField);
    // If the order field is also a linked field, its position in indices is found here so the key
    // can be taken from values_ instead of being read again.
    const auto keyField = std::find(indices.begin(), indices.end(), keyIndex);
    const size_t fields = indices.size();
    keys_.clear();
    values_.clear();
    QString key;
    while (!records.atEnd()) {
        for (int index : indices)
            values_.push_back(index >= 0 ? records.fieldText(index) : std::nullopt);
        // The order field read once when it is also a linked field.
        if (keyIndex >= 0) {
            const std::optional<QString> read = keyField != indices.end()
                ? values_[values_.size() - fields + size_t(keyField - indices.begin())]
                : records.fieldText(keyIndex);
            // A key that reads as none takes the previous record's key, so such a record joins the
            // run before it; the first such record gets "".
            key = read.value_or(key);
        }
        keys_.push_back(key);
        records.moveNext();
    }
}

std::vector<CGroupFill::Group> CGroupFill::GroupRecords() const
{
    std::vector<Group> groups;
    for (int i = 0; i < int(keys_.size()); ++i) {
        // Only adjacent records are grouped. Keys a, a, b, a give three groups, {0,2,a}, {2,1,b}
        // and {3,1,a}, which is why the records must be ordered by the key.
        if (groups.empty() || keys_[size_t(i)] != groups.back().key)
            groups.push_back({i, 0, keys_[size_t(i)]});
        ++groups.back().count;
    }
    return groups;
}

int CGroupFill::CutToRoom(std::vector<Group> &groups, bool &truncated) const
{
    const int h = headerRows_;
    const int f = footerRows_;
    // Room is the row limit minus the rows outside the band's region. With a limit of 100, 30
    // rows, and a region of 10..14, room = 100 − 25 = 75.
    const int room = table_.rowLimit() - (table_.rowCount() - (regionLast_ - band_.bandFirstRow + 1));
    int total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (total + h + groups[g].count + f <= room) {
            total += h + groups[g].count + f;
            continue;
        }
        truncated = true;
        // The group that does not fit whole keeps as many records as fit between its header and
        // footer. With room 75, h = f = 1 and groups of 40 and 40, the first takes 42 rows and the
        // second is cut to 31 records. If not even one record fits, that group is dropped along
        // with every later one.
        const int fits = room - total - h - f;
        if (fits >= 1) {
            groups[g].count = fits;
            total += h + fits + f;
            ++g;
        }
        groups.resize(g);
        break;
    }
    return total;
}

void CGroupFill::CollectColumnSums()
{
    columnSums_.clear();
    // Each column is added once, with a zero sum; FillGroupRecords adds to it as record rows are
    // written.
    const auto sumsOf = [this](const QString &formula) {
        for (const QString &field : groupFunctionFields(formula))
            if (const int col = FieldColumnByName(field);
                col >= 0 && std::none_of(columnSums_.begin(), columnSums_.end(), [col](const auto &s) { return s.first == col; }))
                columnSums_.emplace_back(col, 0.0);
    };
    for (CellId id : aggregateCells_)
        if (const TableCell *cell = table_.cellById(id))
            sumsOf(FormulaTokensToText(table_, *cell));
    // Formulas in the band template also count, because header and footer group functions are
    // placed with every group.
    for (const TemplateRow &row : template_->rows)
        for (const QString &formula : row.formulas)
            if (!formula.isEmpty())
                sumsOf(formula);
}

void CGroupFill::KeepBandAsGiven()
{
    const int first = band_.bandFirstRow;
    // Rows written by an earlier fill are put back to the template, so an empty fill shows the
    // band as designed.
    if (filled_)
        RestoreBandRows(table_, *template_, first, regionLast_);
    template_->lastCell = table_.cellAt(first + template_->rowCount() - 1, 0)->id();
    RecordRange &range = table_.recordRange();
    range.firstRow = band_.rangeFirstRow;
    range.lastRow = band_.rangeLastRow;
}

bool CGroupFill::PlaceGroups(const std::vector<Group> &groups, const QString &orderField, int rows,
                             BandFillResult &result)
{
    const int first = band_.bandFirstRow;
    // The region is resized to exactly the rows CutToRoom counted. Rows below the band then start
    // at first + rows, which is belowFirst.
    if (!FitBandRows(table_, first, regionLast_, rows))
        return false;
    const int bandRows = template_->rowCount();
    const int h = headerRows_;
    const int n = detailRows_;
    const int f = footerRows_;
    const int belowFirst = first + rows;
    int cursor = first;
    // Each group takes h header rows, count record rows and f footer rows. With first = 5, h = f =
    // 1 and groups of 2 and 3 records, group 0 takes rows 5..8 and group 1 takes rows 9..13.
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group &group = groups[g];
        const int groupFirst = cursor;
        if (h > 0)
            PlaceTemplateRows(table_, *template_, 0, h - 1, cursor, CopyMode::Whole);
        cursor += h;
        const int detailStart = cursor;
        // Records are written before any formula is moved, so the recalculations below see the
        // group's values.
        FillGroupRecords(group, detailStart);
        cursor += group.count;
        const int detailEnd = cursor - 1;
        if (f > 0)
            PlaceTemplateRows(table_, *template_, h + n, bandRows - 1, cursor, CopyMode::Whole);
        cursor += f;
        SetGroupKeyAliases(groupFirst, orderField, group.key);
        RebaseDetailFormulas(group, groupFirst, detailStart, detailEnd, belowFirst);
        // Header formulas are moved before footer formulas. Both run after the detail rows, whose
        // cells their ranges cover.
        RebaseGroupFormulas(true, groupFirst, detailStart, detailEnd, belowFirst);
        RebaseGroupFormulas(false, groupFirst, detailStart, detailEnd, belowFirst);
        table_.groupSpans().append({quint16(g), quint16(groupFirst), quint16(cursor - 1)});
        result.records += group.count;
    }
    template_->lastCell = table_.cellAt(cursor - 1, 0)->id();
    // The record rows went into the groups: the range keeps its first row and no row.
    RecordRange &range = table_.recordRange();
    range.firstRow = band_.rangeFirstRow;
    // With lastRow one less than firstRow, FinishFill counts zero records in the range.
    range.lastRow = band_.rangeFirstRow - 1;
    return true;
}

void CGroupFill::FinishFill(int rows, BandFillResult &result)
{
    RecordRange &range = table_.recordRange();
    // The count is clamped at zero for a range emptied by PlaceGroups.
    range.recordCount = std::max(range.lastRow - range.firstRow + 1, 0);
    keys_.clear();
    values_.clear();

    const int first = band_.bandFirstRow;
    // Totals are computed before the aggregate cells are recalculated, since their group functions
    // are computed from these totals.
    ComputeGroupTotals();
    RelinkAfterFill(table_, first, first + rows - 1, nullptr);
    for (CellId id : aggregateCells_)
        if (const TableCell *cell = table_.cellById(id))
            table_.recalcCell(cell->m_nMasterRow, cell->m_nMasterCol);
    result.end = BandFillResult::End::Done;
    result.firstRow = range.firstRow;
    result.lastRow = range.lastRow;
}

BandFillResult CGroupFill::FillGroupFromXml(CXmlDoc &doc)
{
    XmlRecordSource records(doc);
    // A section with no ORDER_FIELD, or an empty one, is refused without reading its rows. The
    // message is only given when a template exists, as in FillGroup.
    if (!records.hasOrderField() || records.orderField().isEmpty()) {
        std::lock_guard lock(table_.mutex());
        table_.groupSpans().clear();
        BandFillResult result;
        if (template_)
            result.message = kGroupNeedsOrderBy;
        return result;
    }
    return FillGroup(records, records.orderField());
}

void CGroupFill::FillGroupRecords(const Group &group, int detailStart)
{
    const int h = headerRows_;
    const int n = detailRows_;
    for (int j = 0; j < group.count; ++j) {
        // The detail rows take the first records; every further record takes the last detail
        // row's formats, as a fresh row would.
        const int t = std::min(j, n - 1);
        const int row = detailStart + j;
        // With n = 2, record 0 copies detail row 0 whole, while record 1, and every record after
        // it, copies only the formats of detail row 1. Formulas are set afterwards by
        // RebaseDetailFormulas.
        PlaceTemplateRows(table_, *template_, h + t, h + t, row, j < n - 1 ? CopyMode::Whole : CopyMode::FormatOnly);
        const size_t at = size_t(group.first + j) * fieldColumns_.size();
        for (size_t k = 0; k < fieldColumns_.size(); ++k)
            if (const std::optional<QString> &value = values_[at + k])
                if (TableCell *cell = table_.cellAt(row, fieldColumns_[k]))
                    cell->m_strText = *value;
        // The totals are summed while the row is at hand.
        for (auto &[col, sum] : columnSums_)
            if (const TableCell *cell = table_.cellAt(row, col))
                sum += formulaValue(cell->m_strText);
    }
}

void CGroupFill::SetGroupKeyAliases(int groupFirst, const QString &orderField, const QString &key)
{
    for (const BandAlias &alias : template_->aliases)
        if (alias.rowOffset <= headerRows_ && alias.name.compare(orderField, Qt::CaseInsensitive) == 0)
            if (TableCell *cell = table_.cellAt(groupFirst + alias.rowOffset, alias.col))
                cell->m_strText = key;
}

void CGroupFill::RebaseDetailFormulas(const Group &group, int groupFirst, int detailStart, int detailEnd,
                                      int belowFirst)
{
    const int first = band_.bandFirstRow;
    const int last = band_.bandLastRow;
    const int h = headerRows_;
    const int n = detailRows_;
    for (int j = 0; j < group.count; ++j) {
        const int t = std::min(j, n - 1);
        const int row = detailStart + j;
        const QStringList &formulas = template_->rows[size_t(h + t)].formulas;
        for (int c = 0; c < formulas.size(); ++c) {
            if (formulas[c].isEmpty())
                continue;
            // A record row's formula reads its own row where the detail row's read the detail row.
            const QString text = RebaseFormulaRows(formulas[c], [&](int r, bool) {
                if (r < first)
                    return r;
                if (r > last)
                    return belowFirst + r - last - 1;
                const int offset = r - first;
                if (offset < h)
                    return groupFirst + offset;
                if (offset < h + n)
                    return row + offset - h - t;
                return detailEnd + 1 + offset - h - n;
            });
            if (TableCell *cell = table_.cellAt(row, c)) {
                table_.setCellFormula(cell->row(), cell->col(), text);
                table_.recalcCell(row, c);
            }
        }
    }
}

void CGroupFill::RebaseGroupFormulas(bool footer, int groupFirst, int detailStart, int detailEnd, int belowFirst)
{
    const int first = band_.bandFirstRow;
    const int last = band_.bandLastRow;
    const int h = headerRows_;
    const int n = detailRows_;
    const int from = footer ? h + n : 0;
    const int to = footer ? template_->rowCount() - 1 : h - 1;
    const auto map = [&](int r, bool rangeEnd) {
        int moved = r;
        if (r > last) {
            moved = belowFirst + r - last - 1;
        } else if (r >= first) {
            const int offset = r - first;
            if (offset < h)
                moved = groupFirst + offset;
            else if (r == band_.rangeFirstRow)
                moved = detailStart;
            else if (r == band_.rangeLastRow)
                moved = detailEnd;
            else if (offset < h + n)
                moved = std::min(detailStart + offset - h, detailEnd);
            else
                moved = detailEnd + 1 + offset - h - n;
        }
        // A range that ends on the detail row spans every record row of the group.
        return rangeEnd && moved == detailStart ? detailEnd : moved;
    };
    for (int i = from; i <= to; ++i) {
        const QStringList &formulas = template_->rows[size_t(i)].formulas;
        // Footer row i lands just after the group's records, and header row i lands at the group's
        // first row plus i.
        const int row = footer ? detailEnd + 1 + i - h - n : groupFirst + i;
        for (int c = 0; c < formulas.size(); ++c) {
            if (formulas[c].isEmpty())
                continue;
            TableCell *cell = table_.cellAt(row, c);
            if (!cell)
                continue;
            const QString text = RebaseFormulaRows(formulas[c], map);
            table_.setCellFormula(cell->row(), cell->col(), text);
            // Placed header and footer cells that hold group functions join the aggregate cells,
            // so that ComputeGroupTotals and FinishFill cover them.
            if (namesGroupFunction(text) && !aggregateCells_.contains(cell->id()))
                aggregateCells_.append(cell->id());
            table_.recalcCell(cell->m_nMasterRow, cell->m_nMasterCol);
        }
    }
}

void CGroupFill::ComputeGroupTotals()
{
    QHash<QString, QString> &totals = table_.groupTotals();
    totals.clear();
    QStringList keys;
    for (CellId id : aggregateCells_) {
        const TableCell *cell = table_.cellById(id);
        if (!cell)
            continue;
        for (const QString &key : groupFunctionFields(FormulaTokensToText(table_, *cell)))
            if (!keys.contains(key))
                keys.append(key);
    }
    // Each total is the sum of the field's column over the record rows of every group: the map holds
    // grand totals, a group's own total comes from its footer's formulas.
    for (const QString &key : keys) {
        // Every named field gets an entry, even one with no column, which stays empty.
        totals.insert(key, QString());
        const int col = FieldColumnByName(key);
        if (col < 0)
            continue;
        double sum = 0;
        const auto summed = std::find_if(columnSums_.begin(), columnSums_.end(), [col](const auto &s) { return s.first == col; });
        if (summed != columnSums_.end()) {
            sum = summed->second;
        } else {
            // A column without a running sum is summed here over each group's record rows, between
            // its header and footer rows.
            for (const GroupSpan &span : table_.groupSpans())
                for (int r = span.firstRow + headerRows_; r <= span.lastRow - footerRows_; ++r)
                    if (const TableCell *cell = table_.cellAt(r, col))
                        sum += formulaValue(cell->m_strText);
        }
        totals.insert(key, QString::asprintf("%2f", sum));
    }
}

int CGroupFill::FieldColumnByName(const QString &key) const
{
    // Names are compared exactly, case included. The first match wins, and -1 means no field has
    // that name.
    for (const FieldNameEntry &field : table_.fieldNames())
        if (field.name == key)
            return field.column;
    return -1;
}

} // namespace vorlyn
