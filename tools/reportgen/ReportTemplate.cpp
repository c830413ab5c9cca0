/*
 * Converts a plain-text template description into report file records. parseDescription checks
 * each line and fills a TemplateDescription. buildTemplate lays it out on a Sheet, either as a
 * listing of titled, headed, field-linked and optionally totalled columns, or as a form of
 * labelled alias cells when there are no columns. templateBytes writes the result to bytes. Sheet
 * gathers cell properties, texts, fonts, number kinds, formulas and aliases per cell and turns
 * them into file records only in data(), so layout steps may set them in any order. Merges must
 * come before code that reads masterCol back from a cell.
 */
#include "tools/reportgen/ReportTemplate.h"

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include "platform/text/Gbk.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>

namespace reportgen {

namespace {

using namespace vorlyn;

// Produces "source:line: what", for example "sales.txt:7: unknown line \"colum\"".
QString lineError(const QString &source, int line, const QString &what)
{
    return QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(what);
}

// Any other word sets known to false and returns Text. Text is also a valid result, so callers
// must test known rather than the return value.
NumberFormat formatNamed(const QString &name, bool &known)
{
    known = true;
    if (name == QLatin1String("text"))
        return NumberFormat::Text;
    if (name == QLatin1String("0"))
        return NumberFormat::Whole;
    if (name == QLatin1String("0.00"))
        return NumberFormat::Fixed2;
    if (name == QLatin1String("0.000"))
        return NumberFormat::Fixed3;
    if (name == QLatin1String("#,##0.00"))
        return NumberFormat::Thousands2;
    known = false;
    return NumberFormat::Text;
}

// --- The sheet: the records of a report file, cell by cell ---------------------------------------

constexpr Colorref kHeadingBack = rgb(230, 230, 230);
constexpr int kBodyFont = 12;
constexpr int kMarginColumn = 1; // a narrow first column, whose right line is the table's left edge
// The low byte selects left (0), centre (1) or right (2), and bit 8 adds vertical centring, so
// kAlignRight is 2 | 256 = 258.
constexpr quint16 kAlignLeft = 0 | (1 << 8); // left, centred up and down
constexpr quint16 kAlignCentre = 1 | (1 << 8);
constexpr quint16 kAlignRight = 2 | (1 << 8);

// Only cells given a font get a font record; the defaults are the body height and normal weight.
struct Font {
    int height = kBodyFont;
    bool bold = false;
};

class Sheet {
public:
    // Row 0 and column 0 are the ruler and get no property records. Every other cell starts with
    // no bottom or right line and fixed set, stored row by row as cell() expects. Rows default to
    // 22 pixels high and columns to 80 wide.
    Sheet(int rows, int cols) : rows_(rows), cols_(cols)
    {
        for (int r = 1; r < rows; ++r)
            for (int c = 1; c < cols; ++c) {
                CellPropertyRecord p = CellPropertyRecord::ownCell(r, c);
                p.bottomLine = 0;
                p.rightLine = 0;
                p.fixed = 1;
                cells_.push_back(p);
            }
        heights_.assign(size_t(rows), 22);
        widths_.assign(size_t(cols), 80);
        heights_[0] = 20; // the ruler row and column
        widths_[0] = 40;
    }

    // Row-major index over the cells without the ruler. With 5 columns (4 real), cell(2, 3) is
    // (2-1)*4 + (3-1) = 6. Rows and columns must run from 1 to rows-1 and cols-1.
    CellPropertyRecord &cell(int row, int col) { return cells_[size_t((row - 1) * (cols_ - 1) + (col - 1))]; }

    void setHeight(int row, int height) { heights_[size_t(row)] = quint32(height); }
    void setWidth(int col, int width) { widths_[size_t(col)] = quint32(width); }
    int width(int col) const { return int(widths_[size_t(col)]); }

    // Every cell in the run names the first cell as its master and records the span beyond it (a
    // run of three has spanCols 2). All cells but the first are marked covered. A merge stays
    // within one row, so spanRows is 0.
    void merge(int row, int firstCol, int lastCol)
    {
        for (int c = firstCol; c <= lastCol; ++c) {
            CellPropertyRecord &p = cell(row, c);
            p.masterRow = quint16(row);
            p.masterCol = quint16(firstCol);
            p.spanRows = 0;
            p.spanCols = quint16(lastCol - firstCol);
            p.covered = c != firstCol ? 1 : 0;
        }
    }
    void align(int row, int col, quint16 align) { cell(row, col).align = align; }
    void back(int row, int col, Colorref colour) { cell(row, col).back = colour; }
    // A second call on the same cell replaces the text.
    void text(int row, int col, const QString &text) { texts_[{row, col}] = text; }
    void font(int row, int col, Font font) { fonts_[{row, col}] = font; }
    // Text adds no kind or parameter record, so the cell stays plain. Every other format adds one
    // kind and one decimals record; for example, Thousands2 gives Thousands with 2 decimals.
    void number(int row, int col, NumberFormat format)
    {
        switch (format) {
        case NumberFormat::Text:
            return;
        case NumberFormat::Whole:
            return setNumber(row, col, CellKind::FixedDecimals, 0);
        case NumberFormat::Fixed2:
            return setNumber(row, col, CellKind::FixedDecimals, 2);
        case NumberFormat::Fixed3:
            return setNumber(row, col, CellKind::FixedDecimals, 3);
        case NumberFormat::Thousands2:
            return setNumber(row, col, CellKind::Thousands, 2);
        }
    }
    // Formulas and aliases are stored GBK-encoded, in the order they are added.
    void formula(int row, int col, const QString &formula) { formulas_.push_back({{row, col}, text::toGbk(formula)}); }
    void alias(int row, int col, const QString &name, const QString &description)
    {
        aliases_.push_back({{row, col}, text::toGbk(name), text::toGbk(description)});
    }

    // Empty texts are dropped. Each stored font becomes a log font of its height and weight, in
    // black, and groupFontBlocks combines those uses into the file's blocks. Only the row and
    // column counts of the header are set here; callers fill in the rest.
    ReportFileData data() const
    {
        ReportFileData r;
        r.header.m_nRows = quint16(rows_);
        r.header.m_nCols = quint16(cols_);
        r.cells = cells_;
        r.rowHeights = heights_;
        r.colWidths = widths_;
        r.kinds = kinds_;
        r.formatParams = params_;
        for (const auto &[at, text] : texts_)
            if (!text.isEmpty())
                r.texts.push_back({{at.first, at.second}, text::toGbk(text)});
        std::vector<CellFontUse> uses;
        for (const auto &[at, font] : fonts_) {
            CellFontRecord record;
            InitCellLogFont(record);
            record.lfHeight = font.height;
            record.lfWeight = font.bold ? kWeightBold : kWeightNormal;
            uses.push_back({{at.first, at.second}, record, kBlack});
        }
        r.fonts = groupFontBlocks(uses);
        r.formulas = formulas_;
        r.aliases = aliases_;
        return r;
    }

private:
    void setNumber(int row, int col, quint16 kind, int decimals)
    {
        kinds_.push_back({{row, col}, kind});
        params_.push_back({{row, col}, decimals});
    }

    int rows_;
    int cols_;
    std::vector<CellPropertyRecord> cells_;
    std::vector<quint32> heights_;
    std::vector<quint32> widths_;
    std::vector<CellKindRecord> kinds_;
    std::vector<FormatParamRecord> params_;
    std::map<std::pair<int, int>, QString> texts_; // row by row: the order a file keeps
    std::map<std::pair<int, int>, Font> fonts_;
    std::vector<CellTextRecord> formulas_;
    std::vector<AliasRecord> aliases_;
};

// The column letters of a cell name: column 1 is "A".
QString columnLetters(int col)
{
    // Bijective base 26. Column 28 gives (28-1)%26 = 1, which is 'B'; then n = 27/26 = 1 prepends
    // 'A', giving "AB". Column 26 gives "Z" alone. A column below 1 gives an empty string.
    QString letters;
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Columns from `from` towards `step` until their widths reach `wanted` (at least one column, never
// past `limit`): the last column of that run.
int runTo(const Sheet &sheet, int from, int step, int limit, int wanted)
{
    // The starting column always counts, so the run has at least one column even when that column
    // alone exceeds wanted. The run stops at limit even if still short, so limit must lie on the
    // way from `from` in the direction of step.
    int col = from;
    int width = sheet.width(col);
    while (width < wanted && col != limit) {
        col += step;
        width += sheet.width(col);
    }
    return col;
}

// A label and the alias cell that follows it, at the right end of a row: the alias over the last
// columns, the label over those before it.
void rightHeading(Sheet &sheet, int row, int lastCol, int firstFree, const QString &label, const QString &alias,
                  const QString &description)
{
    // The alias takes columns leftwards from lastCol until it reaches 96 pixels, stopping at
    // firstFree + 1 so that one column is left for the label. The label then runs leftwards until
    // it reaches 72 pixels, no further than firstFree. With 80-pixel columns, firstFree 2 and
    // lastCol 7, the alias gets columns 6 and 7 and the label gets column 5.
    const int aliasFirst = runTo(sheet, lastCol, -1, firstFree + 1, 96);
    const int labelFirst = runTo(sheet, aliasFirst - 1, -1, firstFree, 72);
    sheet.merge(row, labelFirst, aliasFirst - 1);
    sheet.text(row, labelFirst, label);
    sheet.align(row, labelFirst, kAlignRight);
    sheet.merge(row, aliasFirst, lastCol);
    sheet.align(row, aliasFirst, kAlignLeft);
    sheet.alias(row, aliasFirst, alias, description);
}

} // namespace

TemplateDescription parseDescription(const QString &text, const QString &source)
{
    TemplateDescription d;
    bool paperSeen = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Words are split on any run of blanks, so a title, heading or label is a single word.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString content = lines[i].trimmed();
        // Skipped lines still advance the line number, so messages point at the real line of the
        // text.
        if (content.isEmpty() || content.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = content.split(blanks);
        const QString &key = words[0];
        // Word counts include the key, but the message counts only the words after it. A column
        // line of three words fails expect(5, 6) with "\"column\" takes 4 to 5 words".
        auto expect = [&](qsizetype low, qsizetype high) {
            if (words.size() < low || words.size() > high)
                throw DescriptionError(lineError(source, line, low == high ? QStringLiteral("\"%1\" takes %2 words").arg(key).arg(low - 1)
                                                                           : QStringLiteral("\"%1\" takes %2 to %3 words")
                                                                                 .arg(key)
                                                                                 .arg(low - 1)
                                                                                 .arg(high - 1)));
        };
        // A later file, title, paper, operator or headings line replaces an earlier one. Column
        // and alias lines add an entry and refuse a name that is already given.
        if (key == QLatin1String("file")) {
            expect(2, 2);
            d.file = words[1];
            // Only these two endings are accepted; ".VO" is refused.
            if (!d.file.endsWith(QLatin1String(".vO")) && !d.file.endsWith(QLatin1String(".vo")))
                throw DescriptionError(lineError(source, line, QStringLiteral("a template file ends in .vO or .vo")));
        } else if (key == QLatin1String("title")) {
            expect(2, 2);
            d.title = words[1];
        } else if (key == QLatin1String("paper")) {
            expect(3, 3);
            // A4 is stored as paper code 9 and A3 as 8, and the code goes into the page set-up
            // script unchanged.
            if (words[1] == QLatin1String("A4"))
                d.paperCode = 9;
            else if (words[1] == QLatin1String("A3"))
                d.paperCode = 8;
            else
                throw DescriptionError(lineError(source, line, QStringLiteral("the paper is A4 or A3")));
            if (words[2] != QLatin1String("portrait") && words[2] != QLatin1String("landscape"))
                throw DescriptionError(lineError(source, line, QStringLiteral("the paper is portrait or landscape")));
            d.landscape = words[2] == QLatin1String("landscape");
            paperSeen = true;
        } else if (key == QLatin1String("column")) {
            expect(5, 6);
            TemplateColumn c;
            c.field = words[1];
            c.heading = words[2];
            bool number = false;
            c.width = words[3].toInt(&number);
            // toInt leaves number false for a word that is not a number. "0" and "1200" parse but
            // fall outside the range of 8 to 1000.
            if (!number || c.width < 8 || c.width > 1000)
                throw DescriptionError(lineError(source, line, QStringLiteral("the width is a number of pixels from 8 to 1000")));
            bool known = false;
            c.format = formatNamed(words[4], known);
            if (!known)
                throw DescriptionError(lineError(source, line, QStringLiteral("unknown format \"%1\"").arg(words[4])));
            if (words.size() == 6) {
                if (words[5] != QLatin1String("sum"))
                    throw DescriptionError(lineError(source, line, QStringLiteral("the last word of a column is \"sum\" or nothing")));
                if (c.format == NumberFormat::Text)
                    throw DescriptionError(lineError(source, line, QStringLiteral("a text column has no total")));
                c.sum = true;
            }
            // Fields are compared without case, so "Qty" and "qty" clash.
            for (const TemplateColumn &other : std::as_const(d.columns))
                if (other.field.compare(c.field, Qt::CaseInsensitive) == 0)
                    throw DescriptionError(lineError(source, line, QStringLiteral("the field %1 is named twice").arg(c.field)));
            d.columns.push_back(c);
        } else if (key == QLatin1String("operator")) {
            expect(2, 2);
            d.operatorAlias = words[1];
        } else if (key == QLatin1String("alias")) {
            expect(3, 3);
            for (const TemplateAlias &other : std::as_const(d.aliases))
                if (other.alias.compare(words[1], Qt::CaseInsensitive) == 0)
                    throw DescriptionError(lineError(source, line, QStringLiteral("the alias %1 is named twice").arg(words[1])));
            d.aliases.push_back({words[1], words[2]});
        } else if (key == QLatin1String("headings")) {
            expect(2, 2);
            if (words[1] != QLatin1String("none") && words[1] != QLatin1String("standard"))
                throw DescriptionError(lineError(source, line, QStringLiteral("the headings are \"none\" or \"standard\"")));
            d.headings = words[1] == QLatin1String("standard");
        } else {
            throw DescriptionError(lineError(source, line, QStringLiteral("unknown line \"%1\"").arg(key)));
        }
    }
    // These checks run after every line has been read, so their message carries the source but no
    // line number.
    if (d.file.isEmpty() || d.title.isEmpty() || !paperSeen)
        throw DescriptionError(QStringLiteral("%1: a description gives file, title and paper").arg(source));
    // A form of aliases alone.
    if (!d.aliases.isEmpty() && d.columns.isEmpty())
        return d;
    // The shop, operator and date aliases appear only with standard headings, so only then must a
    // header alias avoid those names, compared without case.
    if (d.headings)
        for (const TemplateAlias &a : std::as_const(d.aliases))
            for (const QString &heading : {kShopAlias, d.operatorAlias, kDateAlias})
                if (a.alias.compare(heading, Qt::CaseInsensitive) == 0)
                    throw DescriptionError(QStringLiteral("%1: the alias %2 is a heading's").arg(source, a.alias));
    // The heading row needs two labels and two values beside each other.
    if (d.columns.size() < 4)
        throw DescriptionError(QStringLiteral("%1: a template has four columns at least").arg(source));
    // The total width must be at least 420 pixels; for example, four columns of 100 pixels (400)
    // are refused.
    int width = 0;
    for (const TemplateColumn &c : std::as_const(d.columns))
        width += c.width;
    if (width < 420)
        throw DescriptionError(QStringLiteral("%1: the columns are too narrow for the headings (%2 pixels, 420 at least)")
                                   .arg(source)
                                   .arg(width));
    return d;
}

namespace {

// The report's title, large and bold, across the columns from `first` to `last` of its row.
void title(Sheet &sheet, int row, int first, int last, const QString &text)
{
    // The title row is 44 pixels high, with a 22-pixel bold font centred across the merged
    // columns.
    sheet.setHeight(row, 44);
    sheet.merge(row, first, last);
    sheet.text(row, first, text);
    sheet.align(row, first, kAlignCentre);
    sheet.font(row, first, {22, true});
}

// The page set-up travels as the table script, which the control runs when it opens the report.
QByteArray pageSetupScript(const TemplateDescription &d)
{
    // For A3 portrait this is "SetPrintPaperSize 8, 0, 0\r\nPrintDirectH = False\r\n", encoded in
    // GBK.
    return text::toGbk(QStringLiteral("SetPrintPaperSize %1, 0, 0\r\nPrintDirectH = %2\r\n")
                           .arg(d.paperCode)
                           .arg(d.landscape ? QStringLiteral("True") : QStringLiteral("False")));
}

// A form filled cell by cell: the title over both columns, then each alias's label and its cell.
vorlyn::ReportFileData buildForm(const TemplateDescription &d)
{
    // Column 1 is the margin, column 2 the labels and column 3 the values. With 3 aliases the rows
    // are 2 to 4, and the sheet is 5 by 4, ruler included.
    const int titleRow = 1, firstRow = 2;
    const int labelCol = kMarginColumn + 1, valueCol = labelCol + 1;
    const int lastRow = firstRow + int(d.aliases.size()) - 1;
    Sheet sheet(lastRow + 1, valueCol + 1);
    sheet.setWidth(kMarginColumn, 8);
    sheet.setWidth(labelCol, 120);
    sheet.setWidth(valueCol, 300);
    title(sheet, titleRow, labelCol, valueCol, d.title);
    for (int i = 0; i < d.aliases.size(); ++i) {
        const int row = firstRow + i;
        sheet.setHeight(row, 30);
        sheet.text(row, labelCol, d.aliases[i].label);
        sheet.align(row, labelCol, kAlignCentre);
        sheet.back(row, labelCol, kHeadingBack);
        sheet.font(row, labelCol, {kBodyFont, true});
        sheet.align(row, valueCol, kAlignLeft);
        sheet.alias(row, valueCol, d.aliases[i].alias, d.aliases[i].label);
        for (const int col : {labelCol, valueCol}) {
            sheet.cell(row, col).bottomLine = 1;
            sheet.cell(row, col).rightLine = 1;
        }
        // The margin column's right line forms the form's left edge, and the title row's bottom
        // lines below form its top edge.
        sheet.cell(row, kMarginColumn).rightLine = 1;
    }
    for (const int col : {labelCol, valueCol})
        sheet.cell(titleRow, col).bottomLine = 1;
    ReportFileData r = sheet.data();
    // The title stays put as a listing's headings do, and so the form prints as a listing prints:
    // without the grid's column letters and row numbers.
    r.header.m_nNotScrollRows = quint16(titleRow);
    r.tableScript = pageSetupScript(d);
    return r;
}

} // namespace

vorlyn::ReportFileData buildTemplate(const TemplateDescription &d)
{
    // A description with no columns is built as a form.
    if (d.columns.isEmpty())
        return buildForm(d);
    bool totals = false;
    for (const TemplateColumn &c : d.columns)
        totals = totals || c.sum;
    // Rows: the title, the shop and date, the cells of the header two to a row, the headings, the
    // record row, the totals, the operator.
    int row = 1;
    // With headings, 3 aliases and a total: title 1, shop 2, aliases 3 and 4, headings 5, record
    // 6, total 7, operator 8. That leaves row at 9, so the sheet has rows 0 to 8.
    const int titleRow = row++;
    const int shopRow = d.headings ? row++ : -1;
    const int firstAliasRow = row;
    // (n + 1) / 2 rows hold n header aliases two to a row: 3 aliases take 2 rows, and 0 take none.
    row += int((d.aliases.size() + 1) / 2);
    const int headingRow = row++;
    const int recordRow = row++;
    const int totalRow = totals ? row++ : -1;
    const int footRow = d.headings ? row++ : -1;
    const int lastTableRow = totals ? totalRow : recordRow;
    const int firstCol = kMarginColumn + 1;
    const int lastCol = firstCol + int(d.columns.size()) - 1;

    // Four columns give firstCol 2 and lastCol 5, so the sheet is 6 columns wide with the ruler
    // and margin.
    Sheet sheet(row, lastCol + 1);
    sheet.setWidth(kMarginColumn, 8);
    int tableWidth = 0;
    for (int i = 0; i < d.columns.size(); ++i) {
        sheet.setWidth(firstCol + i, d.columns[i].width);
        tableWidth += d.columns[i].width;
    }
    sheet.setHeight(headingRow, 26);
    title(sheet, titleRow, firstCol, lastCol, d.title);

    if (d.headings) {
        sheet.setHeight(shopRow, 26);
        // The shop label runs rightwards until it reaches 72 pixels, but no further than lastCol -
        // 3. Passing shopLabelLast + 2 to rightHeading keeps one column free for the shop value.
        const int shopLabelLast = runTo(sheet, firstCol, 1, lastCol - 3, 72);
        sheet.merge(shopRow, firstCol, shopLabelLast);
        sheet.text(shopRow, firstCol, QStringLiteral("单位名称："));
        rightHeading(sheet, shopRow, lastCol, shopLabelLast + 2, QStringLiteral("制表日期："), kDateAlias,
                     QStringLiteral("营业日期"));
        // This reads back rightHeading's merges. The last column's master is the first column of
        // the date alias, so one column left of it is the label's last column, and that cell's
        // master is the label's first column. The shop value fills the columns between.
        const int shopLast = sheet.cell(shopRow, lastCol).masterCol - 1;
        const int labelFirst = sheet.cell(shopRow, shopLast).masterCol;
        sheet.merge(shopRow, shopLabelLast + 1, labelFirst - 1);
        sheet.align(shopRow, shopLabelLast + 1, kAlignLeft);
        sheet.alias(shopRow, shopLabelLast + 1, kShopAlias, QStringLiteral("商店名称"));
    }

    // The header's cells: the first of a row over the left half of the table, the second over the
    // right half; each its label, then the cell bearing its alias.
    const int leftLast = std::max(firstCol + 1, runTo(sheet, firstCol, 1, lastCol - 2, tableWidth / 2));
    for (int i = 0; i < d.aliases.size(); ++i) {
        const TemplateAlias &a = d.aliases[i];
        const int aliasRow = firstAliasRow + i / 2;
        const int from = i % 2 == 0 ? firstCol : leftLast + 1;
        const int to = i % 2 == 0 ? leftLast : lastCol;
        // The label stops at to - 1, so the value always keeps at least one column.
        const int labelLast = runTo(sheet, from, 1, to - 1, 72);
        sheet.setHeight(aliasRow, 26);
        sheet.merge(aliasRow, from, labelLast);
        sheet.text(aliasRow, from, a.label + QStringLiteral("："));
        sheet.align(aliasRow, from, kAlignRight);
        sheet.merge(aliasRow, labelLast + 1, to);
        sheet.align(aliasRow, labelLast + 1, kAlignLeft);
        sheet.alias(aliasRow, labelLast + 1, a.alias, a.label);
    }

    for (int i = 0; i < d.columns.size(); ++i) {
        const TemplateColumn &c = d.columns[i];
        const int col = firstCol + i;
        sheet.text(headingRow, col, c.heading);
        sheet.align(headingRow, col, kAlignCentre);
        sheet.back(headingRow, col, kHeadingBack);
        sheet.font(headingRow, col, {kBodyFont, true});
        // The record row is the only row whose cells are cleared of fixed.
        sheet.cell(recordRow, col).fixed = 0;
        sheet.align(recordRow, col, c.format == NumberFormat::Text ? kAlignLeft : kAlignRight);
        sheet.number(recordRow, col, c.format);
        if (totals) {
            sheet.align(totalRow, col, c.format == NumberFormat::Text ? kAlignCentre : kAlignRight);
            sheet.font(totalRow, col, {kBodyFont, true});
            if (c.sum) {
                sheet.number(totalRow, col, c.format);
                const QString letters = columnLetters(col);
                // The formula names only the column's record cell; for example, column 3 with
                // record row 6 gives "SUM(C6:C6)".
                sheet.formula(totalRow, col, QStringLiteral("SUM(%1%2:%1%2)").arg(letters).arg(recordRow));
            }
        }
    }
    // "合    计" over the columns before the first total.
    qsizetype firstSum = 0;
    // When totals is set, some column sums, so this loop stops within the columns. firstSum ends
    // as the index of the first summed column. When that index is 0, no column comes before it and
    // no label is written.
    while (totals && !d.columns[firstSum].sum)
        ++firstSum;
    if (totals && firstSum > 0) {
        sheet.merge(totalRow, firstCol, firstCol + int(firstSum) - 1);
        sheet.text(totalRow, firstCol, QStringLiteral("合    计"));
    }
    if (d.headings)
        rightHeading(sheet, footRow, lastCol, firstCol, d.operatorAlias + QStringLiteral("："), d.operatorAlias,
                     QStringLiteral("操作员"));

    // Borders: every cell of the table, its top edge under the row above it and its left edge on
    // the margin column.
    for (int r = headingRow; r <= lastTableRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            sheet.cell(r, c).bottomLine = 1;
            sheet.cell(r, c).rightLine = 1;
        }
        sheet.cell(r, kMarginColumn).rightLine = 1;
    }
    for (int c = firstCol; c <= lastCol; ++c)
        sheet.cell(headingRow - 1, c).bottomLine = 1;

    ReportFileData r = sheet.data();
    // Every row up to and including the headings stays fixed while the rest scrolls.
    r.header.m_nNotScrollRows = quint16(headingRow);
    // Only the record row is linked; each column carries its field name, heading and field name
    // again, all GBK-encoded.
    FieldLinksSection links;
    links.firstRow = recordRow;
    links.lastRow = recordRow;
    links.firstCol = firstCol;
    links.lastCol = lastCol;
    for (int i = 0; i < d.columns.size(); ++i) {
        const TemplateColumn &c = d.columns[i];
        links.fields.push_back({firstCol + i, text::toGbk(c.field), text::toGbk(c.heading), text::toGbk(c.field)});
    }
    r.fieldLinks = links;
    r.tableScript = pageSetupScript(d);
    return r;
}

QByteArray templateBytes(const TemplateDescription &description)
{
    // The built records are written into an in-memory report file, and its bytes are returned.
    return vorlyn::writeReportMemory(buildTemplate(description));
}

} // namespace reportgen
