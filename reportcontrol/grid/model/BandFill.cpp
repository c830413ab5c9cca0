/*
 * Takes a band of rows as a template for repeated fills and puts it back. CaptureBandTemplate
 * copies the band's cells, heights, formula texts and aliases into a FilledBand kept in the
 * table's attachments. A later fill reuses that template while the column-0 cells it tracks still
 * bound the filled region. A fill sizes the region with FitBandRows, writes template rows with
 * PlaceTemplateRows and then calls RelinkAfterFill, which registers and computes the formulas
 * outside the filled rows again. RestoreBandRows combines sizing, placing and formulas to put the
 * band back as captured. XmlRecordSource loads all ROW elements into memory before a fill walks
 * them.
 */
#include "reportcontrol/grid/model/BandFill.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "platform/text/Gbk.h"

#include <algorithm>
#include <mutex>

namespace vorlyn {

// Defined here rather than in the header because TemplateRow holds unique_ptr<TableCell>, and
// destroying one needs the complete TableCell type.
FilledBand::FilledBand() = default;
FilledBand::~FilledBand() = default;

namespace {

// The kept band still describes the table: the same band and columns, and the rows it says the
// band or its fills hold begin where the band does.
bool stillHolds(const CellTable &table, const FilledBand &kept, bool group, int bandFirst, int bandLast,
                int recordFirst, int recordLast, int &regionLast)
{
    // Every band parameter and the live column count must match. For example, inserting a column
    // after the capture makes the kept template stale.
    if (kept.group != group || kept.bandFirst != bandFirst || kept.bandLast != bandLast
        || kept.recordFirst != recordFirst || kept.recordLast != recordLast || kept.colCount != table.colCount())
        return false;
    // The bounds are tracked as cell ids, so rows inserted or deleted above move them. For
    // example, if a band of rows 5..7 is filled to 5..34 and two rows are then inserted above it,
    // the first cell sits at row 7 instead of 5, and the band is taken again.
    const TableCell *first = table.cellById(kept.firstCell);
    const TableCell *last = table.cellById(kept.lastCell);
    if (!first || !last || first->row() != bandFirst || last->row() < bandFirst)
        return false;
    regionLast = last->row();
    return true;
}

} // namespace

// `filled` is reset first. A null return leaves `regionLast` untouched.
std::shared_ptr<FilledBand> CaptureBandTemplate(CellTable &table, bool group, int bandFirst, int bandLast,
                                                int recordFirst, int recordLast, int &regionLast, bool &filled)
{
    filled = false;
    // Row 0 is the ruler, never a band row.
    if (bandFirst < 1 || bandFirst > bandLast || bandLast >= table.rowCount())
        return nullptr;
    std::shared_ptr<FilledBand> &kept = table.attachments().filledBand;
    if (kept && stillHolds(table, *kept, group, bandFirst, bandLast, recordFirst, recordLast, regionLast)) {
        filled = true;
        return kept;
    }

    auto band = std::make_shared<FilledBand>();
    band->group = group;
    band->bandFirst = bandFirst;
    band->bandLast = bandLast;
    band->recordFirst = recordFirst;
    band->recordLast = recordLast;
    band->colCount = table.colCount();
    // One template row per band row, and each holds every column, the ruler column 0 included.
    band->rows.resize(size_t(bandLast - bandFirst + 1));
    for (int r = bandFirst; r <= bandLast; ++r) {
        TemplateRow &row = band->rows[size_t(r - bandFirst)];
        row.height = table.rowHeight(r);
        row.formulas.resize(band->colCount);
        row.cells.reserve(size_t(band->colCount));
        for (int c = 0; c < band->colCount; ++c) {
            const TableCell &cell = *table.cellAt(r, c);
            auto copy = std::make_unique<TableCell>();
            CopyTemplateCell(cell, *copy, CopyMode::Whole);
            // An area that reaches out of the band cannot be repeated with it: its cells go in alone.
            if (cell.inMergedArea() && cell.m_nMasterRow >= bandFirst && cell.areaLastRow() <= bandLast) {
                copy->m_nMasterRow = quint16(cell.m_nMasterRow - bandFirst);
                copy->m_nMasterCol = cell.m_nMasterCol;
                copy->m_nSpanRows = cell.m_nSpanRows;
                copy->m_nSpanCols = cell.m_nSpanCols;
                copy->m_bCovered = cell.m_bCovered;
            } else {
                copy->m_nMasterRow = quint16(r - bandFirst);
                copy->m_nMasterCol = quint16(c);
            }
            // Formulas are kept as text, not tokens, so each fill can bind them to the rows it
            // writes.
            if (!cell.m_aFormula.isEmpty())
                row.formulas[c] = FormulaTokensToText(table, cell);
            row.cells.push_back(std::move(copy));
        }
    }
    // An alias goes with the band when its cell's master row lies in the band. It is stored with
    // the cell's own row counted from bandFirst. Empty names are skipped.
    for (const AliasEntry &alias : table.aliases()) {
        const TableCell *cell = table.cellById(alias.cell);
        if (cell && !alias.name.isEmpty() && cell->m_nMasterRow >= bandFirst && cell->m_nMasterRow <= bandLast)
            band->aliases.append({cell->row() - bandFirst, cell->col(), alias.name});
    }
    // A fresh capture tracks the band's own first and last rows, so the region ends at bandLast.
    band->firstCell = table.cellAt(bandFirst, 0)->id();
    band->lastCell = table.cellAt(bandLast, 0)->id();
    kept = band;
    regionLast = bandLast;
    return band;
}

// The font and hyperlink are copied into objects of the target's own, so later changes to one cell
// do not reach the other. The merge, formula and link-node fields are not touched.
void CopyTemplateCell(const TableCell &source, TableCell &target, CopyMode mode)
{
    target.m_nKind = source.m_nKind;
    target.m_nFormatParam = source.m_nFormatParam;
    target.m_bFixed = source.m_bFixed;
    target.m_bBottomLine = source.m_bBottomLine;
    target.m_bRightLine = source.m_bRightLine;
    target.m_nRightLineWidth = source.m_nRightLineWidth;
    target.m_nBottomLineWidth = source.m_nBottomLineWidth;
    target.m_crRightLine = source.m_crRightLine;
    target.m_crBottomLine = source.m_crBottomLine;
    target.m_crBack = source.m_crBack;
    target.m_crText = source.m_crText;
    target.m_nAlign = source.m_nAlign;
    target.m_strFormat = source.m_strFormat;
    target.m_pLogFont = source.m_pLogFont ? std::make_unique<CellFontRecord>(*source.m_pLogFont) : nullptr;
    const bool whole = mode == CopyMode::Whole;
    target.m_strText = whole ? source.m_strText : QString();
    target.m_strScript = whole ? source.m_strScript : QString();
    target.m_strField = whole ? source.m_strField : QString();
    target.m_pLink = whole && source.m_pLink ? std::make_shared<CLinkCell>(*source.m_pLink) : nullptr;
    target.m_bNotDrawn = whole ? source.m_bNotDrawn : 0;
}

// The size check comes before any change, so a refusal leaves the table as it was. For example,
// with first 5, last 7 and count 10, seven more rows are needed, and the fill is refused when
// rowLimit - rowCount is below 7. Areas crossing the top or bottom bound are split in every
// column.
bool FitBandRows(CellTable &table, int first, int last, int count)
{
    const int have = last - first + 1;
    if (count > have && count - have > table.rowLimit() - table.rowCount())
        return false;
    for (int c = 0; c < table.colCount(); ++c) {
        if (const TableCell *top = table.cellAt(first, c); top && top->m_nMasterRow < first)
            table.unMergedCell(first, c);
        if (const TableCell *bottom = table.cellAt(last, c); bottom && bottom->areaLastRow() > last)
            table.unMergedCell(last, c);
    }
    // For growth, rows open after `last`. For shrinking, rows go from the end. For example, count
    // 1 of 3 rows deletes rows 6..7 when first is 5.
    if (count > have)
        return table.insertRows(last + 1, count - have) >= 0;
    if (count < have)
        return table.deleteRows(first + count, have - count);
    return true;
}

// Template row i lands on table row at + i - a. For example, with a=2, b=3 and at=40, template
// rows 2 and 3 go to rows 40 and 41. Columns past the shorter of the table and the template row
// keep what they had.
void PlaceTemplateRows(CellTable &table, const FilledBand &band, int a, int b, int at, CopyMode mode)
{
    for (int i = a; i <= b; ++i) {
        const TemplateRow &source = band.rows[size_t(i)];
        const int row = at + i - a;
        table.setRowHeight(row, source.height);
        const int cols = std::min(table.colCount(), int(source.cells.size()));
        for (int c = 0; c < cols; ++c) {
            const TableCell &from = *source.cells[size_t(c)];
            TableCell &to = *table.cellAt(row, c);
            CopyTemplateCell(from, to, mode);
            // The fill gives the cell its formula and registers what reads what again.
            to.m_aFormula.clear();
            to.m_aLinkNodes.clear();
            const int areaFirst = from.m_nMasterRow;
            const int areaLast = areaFirst + from.m_nSpanRows;
            // An area is kept only when it lies within rows a..b. Its master row is moved by the
            // same shift as its cells. Any other area's cells go in as single cells.
            if (from.inMergedArea() && areaFirst >= a && areaLast <= b) {
                to.m_nMasterRow = quint16(at + areaFirst - a);
                to.m_nMasterCol = from.m_nMasterCol;
                to.m_nSpanRows = from.m_nSpanRows;
                to.m_nSpanCols = from.m_nSpanCols;
                to.m_bCovered = from.m_bCovered;
            } else {
                to.m_nMasterRow = quint16(row);
                to.m_nMasterCol = quint16(c);
                to.m_nSpanRows = 0;
                to.m_nSpanCols = 0;
                to.m_bCovered = 0;
            }
        }
    }
}

// If the rows cannot be fitted, nothing happens and nothing is reported. Formulas are set only
// after every row is placed, so each one binds to cells that already hold the band's contents.
// Nothing is computed here.
void RestoreBandRows(CellTable &table, const FilledBand &band, int first, int last)
{
    if (!FitBandRows(table, first, last, band.rowCount()))
        return;
    PlaceTemplateRows(table, band, 0, band.rowCount() - 1, first, CopyMode::Whole);
    for (int i = 0; i < band.rowCount(); ++i)
        for (int c = 0; c < band.rows[size_t(i)].formulas.size(); ++c)
            if (const QString &formula = band.rows[size_t(i)].formulas[c]; !formula.isEmpty())
                table.setCellFormula(first + i, c, formula);
}

// Each token's text is followed by its operator, except after the last token. A token whose
// operator is '(' is a function name, so it is not read as a reference. A reference that parses to
// column 0 stays as written. For example, if the tokens are A3 with '+' and B3, a map adding 10
// gives "A13+B13".
QString RebaseFormulaRows(const QString &formula, const std::function<int(int row, bool rangeEnd)> &map)
{
    CCalcFormula split(nullptr);
    split.Tokenize(formula);
    const QList<FormulaToken> &tokens = split.Tokens();
    QString text;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const FormulaToken &token = tokens[k];
        int row = 0, col = 0;
        if (token.op != '(' && names::parseCellRef(token.text, row, col) && col > 0)
            text += names::cellName(map(row, k > 0 && tokens[k - 1].op == ':'), col);
        else
            text += token.text;
        if (k + 1 < tokens.size())
            text += QChar(char16_t(quint8(token.op)));
    }
    return text;
}

// The scan covers the body rows, skipping the filled rows. `skip` keeps a formula out of the
// computation only; its links are still registered again.
void RelinkAfterFill(CellTable &table, int first, int last, const std::function<bool(const TableCell &)> &skip)
{
    std::lock_guard lock(table.mutex());
    // The formulas outside the filled rows register again with the cells they read: a range over the
    // filled rows now reads more rows or fewer, and the filled cells' lists were emptied.
    std::vector<std::pair<int, int>> formulas;
    for (int r = table.fixedRowCount(); r < table.rowCount(); ++r) {
        if (r >= first && r <= last)
            continue;
        for (int c = table.fixedColCount(); c < table.colCount(); ++c)
            if (const TableCell &cell = *table.cellAt(r, c); !cell.m_aFormula.isEmpty()) {
                // Setting a formula again with its own text registers its links with the cells it
                // reads as they now stand.
                table.setCellFormula(r, c, FormulaTokensToText(table, cell));
                if (!(skip && skip(cell)))
                    formulas.emplace_back(r, c);
            }
    }
    // What reads the filled rows is computed once, in the order of what it reads.
    DeferredRecalc deferred(table);
    for (const auto &[r, c] : formulas)
        table.recalcWithDependents(r, c);
}

// Element names are compared in upper case. Only the first ORDER_FIELD counts, and elements other
// than ROW and ORDER_FIELD are ignored. Field names are kept in the order they are first seen. A
// child repeated within one ROW keeps its last text, since QHash::insert replaces the earlier
// value.
XmlRecordSource::XmlRecordSource(CXmlDoc &doc)
{
    while (doc.FindElement()) {
        const QByteArray name = doc.GetElementName().toUpper();
        if (name == "ORDER_FIELD" && !hasOrderField_) {
            hasOrderField_ = true;
            orderField_ = text::fromGbk(doc.GetElementText());
        } else if (name == "ROW") {
            QHash<QString, QString> &row = rows_.emplace_back();
            doc.EnterElement();
            while (doc.FindElement()) {
                const QString field = text::fromGbk(doc.GetElementName());
                if (!names_.contains(field))
                    names_.append(field);
                row.insert(field, text::fromGbk(doc.GetElementText()));
            }
            doc.LeaveElement();
        }
    }
}

int XmlRecordSource::fieldIndex(const QString &name)
{
    // Gives -1 for a name no ROW has.
    return int(names_.indexOf(name));
}

std::optional<QString> XmlRecordSource::fieldText(int index)
{
    // Gives none past the last record, for an index outside the names, or when the current row
    // lacks the field. In that case the caller's cell keeps its text.
    if (atEnd() || index < 0 || index >= names_.size())
        return std::nullopt;
    const QHash<QString, QString> &row = rows_[size_t(next_)];
    const auto it = row.constFind(names_[index]);
    if (it == row.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vorlyn
