#include "reportcontrol/grid/model/MultiRowFill.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QSet>

#include <algorithm>
#include <mutex>

namespace vorlyn {

namespace {

const char *const kAggregateFunctions[] = {"SUM", "COUNT", "MAX", "MIN", "AVERAGE"};

} // namespace

// One function of one field over the records, written into the formulas outside the band that name
// it when the records are in.
struct CMultiRowFill::Aggregate {
    QString field;    // as the formula names it, without quotes
    QString function; // the formula's function token, upper-cased
    int index = -1;   // the field in the records
    int alias = -1;   // the band alias that shows the field, whose read it takes
    int count = 0;
    double sum = 0;
    double best = 0; // MAX and MIN

    // The value the function's expression stands for; empty before any record.
    QString text() const
    {
        if (count == 0)
            return {};
        if (function == u"SUM")
            return QString::asprintf("%f", sum);
        if (function == u"COUNT")
            return QString::number(count);
        if (function == u"AVERAGE")
            return QString::asprintf("%f", sum / count);
        return QString::asprintf("%f", best);
    }
};

// A formula cell outside the band, with its formula as it was when the fill began.
struct CMultiRowFill::OutsideFormula {
    CellId cell;
    QString text;
};

CMultiRowFill::CMultiRowFill(CellTable &table) : table_(table) {}

CMultiRowFill::~CMultiRowFill() = default;

bool CMultiRowFill::InitMultiRowFill(int bandStart, int bandEnd)
{
    std::lock_guard lock(table_.mutex());
    template_.reset();
    aggregates_.clear();
    outside_.clear();
    if (table_.aliases().isEmpty())
        return false;
    bandStart_ = bandStart;
    bandEnd_ = bandEnd;
    template_ = CaptureBandTemplate(table_, false, bandStart, bandEnd, 0, 0, regionLast_, filled_);
    if (!template_)
        return false;
    CollectMultiRowFormulas();
    return true;
}

void CMultiRowFill::CollectMultiRowFormulas()
{
    for (int r = 0; r < table_.rowCount(); ++r) {
        if (r >= bandStart_ && r <= regionLast_)
            continue;
        for (int c = 0; c < table_.colCount(); ++c)
            if (const TableCell &cell = *table_.cellAt(r, c); !cell.m_aFormula.isEmpty())
                outside_.push_back({cell.id(), FormulaTokensToText(table_, cell)});
    }
    // A function over a field name (quoted or bare) is an aggregate of that field; over a cell range
    // it stays an ordinary formula.
    for (const OutsideFormula &formula : outside_) {
        CCalcFormula split(nullptr);
        split.Tokenize(formula.text);
        const QList<FormulaToken> &tokens = split.Tokens();
        for (qsizetype k = 0; k + 1 < tokens.size(); ++k) {
            const QString function = tokens[k].text.toUpper();
            const bool named = std::any_of(std::begin(kAggregateFunctions), std::end(kAggregateFunctions),
                                           [&](const char *name) { return function.contains(QLatin1String(name)); });
            if (function.isEmpty() || !named)
                continue;
            // A bare name that is a cell of the table names that cell: SUM(C3) stays the sum of C3.
            const QString &operand = tokens[k + 1].text;
            int row = 0, col = 0;
            const bool cell = !operand.contains(u'"') && names::parseTableCell(table_, operand, row, col);
            if (tokens[k + 1].op != ':' && !cell) {
                QString field = operand;
                field.remove(u'"');
                const bool known = std::any_of(aggregates_.begin(), aggregates_.end(), [&](const Aggregate &a) {
                    return a.field == field && a.function == function;
                });
                if (!known)
                    aggregates_.push_back({field, function});
            }
            ++k;
        }
    }
}

BandFillResult CMultiRowFill::FillMultiRows(RecordSource &records, const BandFillOptions &options)
{
    BandFillResult result;
    if (!template_)
        return result;
    const int first = bandStart_;
    const int blockRows = template_->rowCount();
    const QList<BandAlias> &aliases = template_->aliases;
    QStringList values;
    {
        std::lock_guard lock(table_.mutex());
        table_.groupSpans().clear();
    }
    // A record's values start as the template's texts: a field the records lack keeps the last.
    std::vector<int> aliasFields;
    for (const BandAlias &alias : aliases) {
        values.append(template_->rows[size_t(alias.rowOffset)].cells[size_t(alias.col)]->m_strText);
        aliasFields.push_back(records.fieldIndex(alias.name));
    }
    // What this record's aliases read; an aggregate of a field an alias shows takes it from there.
    std::vector<std::optional<QString>> read(aliasFields.size());
    for (Aggregate &aggregate : aggregates_) {
        aggregate.index = aggregate.field.isEmpty() ? -1 : records.fieldIndex(aggregate.field);
        const auto alias = std::find(aliasFields.begin(), aliasFields.end(), aggregate.index);
        aggregate.alias = aggregate.index >= 0 && alias != aliasFields.end() ? int(alias - aliasFields.begin()) : -1;
    }

    int placed = 0;
    int cursor = first;
    try {
        while (!records.atEnd()) {
            if (options.shouldStop && options.shouldStop()) {
                RelinkAfterFill(table_, first, cursor - 1, [](const TableCell &) { return true; });
                result.end = BandFillResult::End::Stopped;
                result.records = placed;
                return result;
            }
            for (size_t k = 0; k < aliasFields.size(); ++k) {
                read[k] = aliasFields[k] >= 0 ? records.fieldText(aliasFields[k]) : std::nullopt;
                if (read[k])
                    values[qsizetype(k)] = *read[k];
            }
            int blockStart = cursor;
            {
                std::lock_guard lock(table_.mutex());
                // The first block takes the band's place; every further one goes in below the last.
                const bool room = placed == 0 ? FitBandRows(table_, first, regionLast_, blockRows)
                                              : table_.insertRows(cursor, blockRows) >= 0;
                if (!room) {
                    result.truncated = true;
                    break;
                }
                PlaceTemplateRows(table_, *template_, 0, blockRows - 1, blockStart, CopyMode::Whole);
                for (qsizetype k = 0; k < aliases.size(); ++k)
                    if (TableCell *cell = table_.cellAt(blockStart + aliases[k].rowOffset, aliases[k].col))
                        cell->m_strText = values[k];
                cursor = blockStart + blockRows;
                RebaseRecordFormulas(blockStart, cursor - 1, placed);
                table_.groupSpans().append({quint16(placed), quint16(blockStart), quint16(cursor - 1)});
                template_->lastCell = table_.cellAt(cursor - 1, 0)->id();
            }
            UpdateMultiRowAggregates(records, read);
            ++placed;
            if (options.placed)
                options.placed(blockStart, cursor - 1);
            records.moveNext();
        }
    } catch (...) {
        // The blocks placed stay, the formulas around them linked to them.
        RelinkAfterFill(table_, first, cursor - 1, [](const TableCell &) { return true; });
        throw;
    }

    std::lock_guard lock(table_.mutex());
    if (placed == 0) {
        // No records: the band stays as the report gave it.
        if (filled_)
            RestoreBandRows(table_, *template_, first, regionLast_);
        cursor = first + blockRows;
        template_->lastCell = table_.cellAt(cursor - 1, 0)->id();
    }
    const QSet<CellId> written = WriteMultiRowAggregates();
    RelinkAfterFill(table_, first, cursor - 1, [&](const TableCell &cell) { return written.contains(cell.id()); });
    RecordRange &range = table_.recordRange();
    range.recordCount = placed;
    result.end = BandFillResult::End::Done;
    result.records = placed;
    result.firstRow = range.firstRow;
    result.lastRow = range.lastRow;
    return result;
}

BandFillResult CMultiRowFill::FillMultiRowsFromXml(CXmlDoc &doc)
{
    XmlRecordSource records(doc);
    return FillMultiRows(records);
}

void CMultiRowFill::UpdateMultiRowAggregates(RecordSource &records, const std::vector<std::optional<QString>> &read)
{
    for (Aggregate &a : aggregates_) {
        // A field the records lack, or a value that cannot be read, counts as empty.
        const std::optional<QString> text = a.alias >= 0 ? read[size_t(a.alias)]
                                           : a.index >= 0 ? records.fieldText(a.index) : std::nullopt;
        const double value = formulaValue(text.value_or(QString()));
        if (a.function == u"MAX" || a.function == u"MIN") {
            if (a.count == 0 || (a.function == u"MAX" ? value > a.best : value < a.best))
                a.best = value;
        }
        a.sum += value;
        ++a.count;
    }
}

QSet<CellId> CMultiRowFill::WriteMultiRowAggregates()
{
    QSet<CellId> written;
    for (const OutsideFormula &formula : outside_) {
        TableCell *cell = table_.cellById(formula.cell);
        if (!cell)
            continue;
        QString text = formula.text;
        text.remove(u'"');
        text = text.toUpper();
        bool replaced = false;
        for (const Aggregate &a : aggregates_) {
            const bool exact = std::any_of(std::begin(kAggregateFunctions), std::end(kAggregateFunctions),
                                           [&](const char *name) { return a.function == QLatin1String(name); });
            const QString expression = QStringLiteral("%1(%2)").arg(a.function, a.field).toUpper();
            if (exact && text.contains(expression)) {
                text.replace(expression, a.text());
                replaced = true;
            }
        }
        if (replaced) {
            cell->m_strText = QString::asprintf("%f", table_.calcFormula(text));
            written.insert(formula.cell);
        }
    }
    return written;
}

void CMultiRowFill::RebaseRecordFormulas(int blockStart, int blockEnd, int k)
{
    const int rows = blockEnd - blockStart + 1;
    for (int i = 0; i < rows; ++i) {
        const QStringList &formulas = template_->rows[size_t(i)].formulas;
        for (int c = 0; c < formulas.size(); ++c) {
            if (formulas[c].isEmpty())
                continue;
            TableCell *cell = table_.cellAt(blockStart + i, c);
            if (!cell)
                continue;
            const QString text = RebaseFormulaRows(formulas[c], [&](int r, bool rangeEnd) {
                int moved = r;
                if (r >= bandStart_ && r <= bandEnd_)
                    moved = r + rows * k;
                else if (r > bandEnd_)
                    moved = blockEnd + r - bandEnd_; // the rows below the band are below the blocks
                return rangeEnd && moved == blockStart ? blockEnd : moved;
            });
            table_.setCellFormula(cell->row(), cell->col(), text);
            cell->m_strText = QString::asprintf("%f", table_.calcFormula(FormulaTokensToText(table_, *cell)));
        }
    }
}

} // namespace vorlyn
