/*
 * Writes the table's body cells into an xlsx workbook through libxlsxwriter. ExportToExcel
 * reserves a temporary file beside the target, chooses libxlsxwriter's constant-memory mode unless
 * some cell merges several rows, and adds one sheet whose name SheetNameFor cleans. Holding the
 * table lock, writeSheet walks the body row by row, giving each uncovered cell a format shared
 * through Formats and writing its formula, number, string or blank. asNumber decides whether a
 * text goes out as a number. Only when the workbook closes without error is the temporary file
 * renamed over the target.
 */
#include "reportcontrol/grid/model/SheetExport.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vorlyn {

namespace {


// The worksheet column at the grid column's own letters (which part from the spreadsheet's own
// numbering after column 52); -1 for a column the letter scheme does not name.
int sheetColumn(int col)
{
    const QString letters = names::columnToLetters(col);
    if (letters.isEmpty())
        return -1;
    // Reads the letters as base 26 with A as 1: "A" gives 0, "AB" gives 1*26+2-1 = 27.
    int n = 0;
    for (const QChar ch : letters)
        n = n * 26 + (ch.unicode() - 'A' + 1);
    return n - 1;
}

// Packs the colour as 0xRRGGBB, the layout libxlsxwriter's colour arguments take.
lxw_color_t rgbOf(Colorref c) { return (lxw_color_t(redOf(c)) << 16) | (lxw_color_t(greenOf(c)) << 8) | blueOf(c); }

// The border line weight nearest to a grid line of that width.
quint8 borderStyle(int width)
{
    // Width -1 or 0 gives hair, 1 thin, 2 medium; any other width, including one below -1, gives
    // thick.
    switch (width + 1) {
    case 0:
    case 1: return LXW_BORDER_HAIR;
    case 2: return LXW_BORDER_THIN;
    case 3: return LXW_BORDER_MEDIUM;
    default: return LXW_BORDER_THICK;
    }
}

// One format per distinct look: a listing of many rows shares a handful.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : book_(book) {}

    lxw_format *of(const TableCell &cell)
    {
        // The key covers every property the format below sets, so two cells with equal keys can
        // share one format; the string buffer is reused between calls.
        key_.clear();
        const int h = cell.horizontalAlign();
        const int v = cell.verticalAlign();
        key_ += std::to_string(h) + ',' + std::to_string(v) + ',' + std::to_string(cell.m_crText) + ',' +
                std::to_string(cell.m_crBack) + ',' + (cell.m_bRightLine ? std::to_string(cell.m_nRightLineWidth) : "-") +
                ',' + (cell.m_bBottomLine ? std::to_string(cell.m_nBottomLineWidth) : "-");
        const CellFontRecord *font = cell.m_pLogFont.get();
        if (font) {
            key_ += ',' + std::to_string(font->lfHeight) + ',' + std::to_string(font->lfWeight == kWeightBold) +
                    std::to_string(font->lfUnderline != 0) + std::to_string(font->lfStrikeOut != 0) +
                    std::to_string(font->lfItalic != 0) + ',';
            key_ += font->faceName().toStdString();
        }
        const auto found = cache_.find(key_);
        if (found != cache_.end())
            return found->second;

        lxw_format *format = workbook_add_format(book_);
        // Values above 2 leave the spreadsheet's default alignment.
        if (h <= 2)
            format_set_align(format, h == 0 ? LXW_ALIGN_LEFT : h == 1 ? LXW_ALIGN_CENTER : LXW_ALIGN_RIGHT);
        if (v <= 2)
            format_set_align(format, v == 0   ? LXW_ALIGN_VERTICAL_TOP
                                     : v == 1 ? LXW_ALIGN_VERTICAL_CENTER
                                              : LXW_ALIGN_VERTICAL_BOTTOM);
        if (font) {
            const std::string face = font->faceName().toStdString();
            format_set_font_name(format, face.c_str());
            // The magnitude of lfHeight is used as the point size, whatever its sign.
            format_set_font_size(format, std::abs(font->lfHeight));
            if (font->lfWeight == kWeightBold)
                format_set_bold(format);
            if (font->lfUnderline)
                format_set_underline(format, LXW_UNDERLINE_SINGLE);
            if (font->lfStrikeOut)
                format_set_font_strikeout(format);
            if (font->lfItalic)
                format_set_italic(format);
        }
        format_set_font_color(format, rgbOf(cell.m_crText));
        // Without a solid pattern the background colour would not show.
        if (cell.m_crBack != kNoBackground) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, rgbOf(cell.m_crBack));
        }
        if (cell.m_bRightLine)
            format_set_right(format, borderStyle(cell.m_nRightLineWidth));
        if (cell.m_bBottomLine)
            format_set_bottom(format, borderStyle(cell.m_nBottomLineWidth));
        cache_.emplace(key_, format);
        return format;
    }

private:
    lxw_workbook *book_;
    std::string key_;
    std::unordered_map<std::string, lxw_format *> cache_;
};

// The text as a number only when the number reads back as the same text, so that the spreadsheet
// sums it and shows what the report showed: plain decimal digits with an optional "-" and point,
// no more than the fifteen digits a spreadsheet keeps. A code with a leading zero ("0012"), an
// exponent ("12E3"), more digits or a number beyond a double's range stays text.
bool asNumber(const std::string &text, double &value)
{
    // A leading "-" is skipped for the checks; a lone "-" or an empty text is rejected by the size
    // test.
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= sign || text.find_first_not_of("0123456789.", sign) != std::string::npos
        || text.find('.') != text.rfind('.'))
        return false;
    // Rejects a leading zero unless a point follows it: "0012" stays text, "0.5" goes on.
    if (text.size() > sign + 1 && text[sign] == '0' && text[sign + 1] != '.')
        return false;
    // Counts digits from the first non-zero one, so leading zeros after the point ("0.0001") do
    // not count toward the fifteen.
    const size_t firstSignificant = text.find_first_of("123456789", sign);
    int digits = 0;
    for (size_t i = firstSignificant; i < text.size(); ++i)
        digits += text[i] != '.' ? 1 : 0;
    if (firstSignificant != std::string::npos && digits > 15)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    const size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    char back[400];
    // Prints the value back with as many decimals as the text had: "-12.50" parses to -12.5 and
    // prints "-12.50", a match; "12." prints "12" and ".5" prints "0.5", so both stay text.
    const int n = std::snprintf(back, sizeof back, "%.*f", decimals, value);
    return n > 0 && size_t(n) < sizeof back && text == back;
}

bool writeSheet(const CellTable &t, lxw_workbook *book, lxw_worksheet *sheet)
{
    Formats formats(book);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
    const int firstRow = t.fixedRowCount();
    const int firstCol = t.fixedColCount();
    std::string text;
    for (int r = firstRow; r < t.rowCount(); ++r) {
        // The worksheet row is one less than the grid row.
        const lxw_row_t row = lxw_row_t(r - 1);
        // Integer arithmetic: a row height of 25 becomes 20, a column width of 64 becomes 9.
        if (worksheet_set_row(sheet, row, double(t.rowHeight(r) * 4 / 5), nullptr) != LXW_NO_ERROR)
            return false;
        for (int c = firstCol; c < t.colCount(); ++c) {
            const int col = sheetColumn(c);
            if (col < 0)
                continue;
            // Column widths are set only while the first body row is written, so each column gets
            // its width once.
            if (r == firstRow &&
                worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), double(t.colWidth(c) / 7), nullptr) !=
                    LXW_NO_ERROR)
                return false;
            const TableCell *cell = t.cellAt(r, c);
            // A covered cell lies inside another cell's merged area, which its master writes.
            if (!cell || cell->m_bCovered)
                continue;
            lxw_format *format = formats.of(*cell);
            // The merge is written with an empty value; the cell's own value is written next into
            // the area's first cell. When the last column has no worksheet column, the cell is
            // written unmerged.
            if (cell->m_nSpanRows > 0 || cell->m_nSpanCols > 0) {
                const int lastCol = sheetColumn(cell->areaLastCol());
                if (lastCol >= 0 && worksheet_merge_range(sheet, row, lxw_col_t(col), lxw_row_t(cell->areaLastRow() - 1),
                                                          lxw_col_t(lastCol), "", format) != LXW_NO_ERROR)
                    return false;
            }
            const QString formula = cell->m_aFormula.isEmpty() ? QString() : FormulaTokensToText(t, *cell);
            text = cell->m_strText.toStdString();
            double value = 0;
            lxw_error written = LXW_NO_ERROR;
            if (!formula.isEmpty()) {
                const std::string f = "=" + formula.toStdString();
                // A formula cell also carries its shown text as the cached result: a number when
                // it reads as one, otherwise a string.
                written = asNumber(text, value)
                              ? worksheet_write_formula_num(sheet, row, lxw_col_t(col), f.c_str(), format, value)
                              : worksheet_write_formula_str(sheet, row, lxw_col_t(col), f.c_str(), format, text.c_str());
            } else if (asNumber(text, value)) {
                written = worksheet_write_number(sheet, row, lxw_col_t(col), value, format);
            } else if (!text.empty()) {
                written = worksheet_write_string(sheet, row, lxw_col_t(col), text.c_str(), format);
            } else {
                // A blank still carries the format, so borders and background show on empty cells.
                written = worksheet_write_blank(sheet, row, lxw_col_t(col), format);
            }
            if (written != LXW_NO_ERROR)
                return false;
        }
    }
    // The first scrolling body cell is selected; the panes freeze there when rows or columns do
    // not scroll.
    const int selRow = firstRow + t.notScrollRows();
    const int selCol = sheetColumn(firstCol + t.notScrollCols());
    // Sheet row selRow-1 must exist, hence selRow of at least 1.
    if (selRow >= 1 && selCol >= 0) {
        worksheet_set_selection(sheet, lxw_row_t(selRow - 1), lxw_col_t(selCol), lxw_row_t(selRow - 1), lxw_col_t(selCol));
        if (t.notScrollRows() > 0 || t.notScrollCols() > 0)
            worksheet_freeze_panes(sheet, lxw_row_t(selRow - 1), lxw_col_t(selCol));
    }
    return true;
}

bool tallMerges(const CellTable &t)
{
    // Only merges down several rows matter; a merge across columns stays within the row being
    // written.
    for (int r = t.fixedRowCount(); r < t.rowCount(); ++r)
        for (int c = t.fixedColCount(); c < t.colCount(); ++c)
            if (const TableCell *cell = t.cellAt(r, c); cell && !cell->m_bCovered && cell->m_nSpanRows > 0)
                return true;
    return false;
}

} // namespace

QString SheetNameFor(const QString &title)
{
    QString name;
    for (const QChar ch : title)
        if (!QStringView(u"[]:*?/\\").contains(ch))
            name += ch;
    // Leading apostrophes go before truncation, trailing ones after it, so cutting to 31
    // characters cannot leave an apostrophe at the end.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name.truncate(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    // A name of spaces only also falls back to "Sheet1".
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool ExportToExcel(const CellTable &table, const QString &fileName, const QString &sheetName)
{
    if (fileName.isEmpty())
        return false;
    // Written beside the target and renamed over it at the end, so a failure leaves no half file.
    QTemporaryFile part(QFileInfo(fileName).absoluteDir().filePath(QStringLiteral(".sheet-XXXXXX")));
    // Opening creates the file under a unique name; it is closed at once so that libxlsxwriter can
    // write to that path.
    if (!part.open())
        return false;
    part.close();
    const std::string partPath = QFile::encodeName(part.fileName()).toStdString();

    // Rows go out as they are written, so a long listing takes no memory per cell, unless an area
    // merges several rows: its blank cells below would reach past the row being written.
    lxw_workbook_options options = {};
    {
        std::lock_guard lock(table.mutex());
        // The table lock is held only for this test and taken again for the writing.
        options.constant_memory = tallMerges(table) ? LXW_FALSE : LXW_TRUE;
    }
    lxw_workbook *book = workbook_new_opt(partPath.c_str(), &options);
    if (!book)
        return false;
    const std::string title = SheetNameFor(sheetName).toStdString();
    lxw_worksheet *sheet = workbook_add_worksheet(book, title.c_str());
    bool ok = sheet != nullptr;
    if (ok) {
        std::lock_guard lock(table.mutex());
        ok = writeSheet(table, book, sheet);
    }
    // The workbook is closed even when writing failed, so its memory is freed; either failure
    // counts.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok)
        return false;
    // If the rename fails, the temporary file is still auto-removed when part goes out of scope.
    if (std::rename(partPath.c_str(), QFile::encodeName(fileName).constData()) != 0)
        return false;
    // After the rename nothing is left at the temporary name, so no removal is attempted.
    part.setAutoRemove(false);
    return true;
}

} // namespace vorlyn
