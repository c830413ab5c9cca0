// The exports of a 65 000 x 10 listing (texts, numbers, a few merges and fonts), each held against
// its floor in the same run: the workbook against libxlsxwriter writing the same cells directly in
// its constant-memory mode (with the export's peak memory above the loaded report's), the HTML page
// against the same escaped table (the markup of a plain cell) written with a plain text stream, and
// the XML export and import back against Qt's XML stream writer and reader over the same cells.
#include "bench/support/PathAndFloor.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/HtmlExport.h"
#include "reportcontrol/grid/model/SheetExport.h"
#include "reportcontrol/grid/model/XmlExport.h"
#include "reportcontrol/grid/model/XmlImport.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>

using namespace vorlyn;

namespace {

// 65 000 rows of 10 columns: 650 000 cells, with row 0 and column 0 left over by the reset's extra
// row and column.
constexpr int kRows = 65'000;
constexpr int kCols = 10;

// Odd columns get a text holding "<", ">" and "&", which the exports must escape (row 1, column 1
// gives "商品<11>&"); even columns get a number, row 1, column 2 giving "3.25".
std::unique_ptr<CellTable> listing()
{
    auto t = std::make_unique<CellTable>();
    std::lock_guard lock(t->mutex());
    t->reset(kRows + 1, kCols + 1, 1, 1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            t->cellAt(r, c)->m_strText = c % 2 ? QStringLiteral("商品<%1>&").arg(r * 10 + c) : QString::number(r * 1.25 + c);
    // Rows 1, 5001, ..., 60001, thirteen in all, merge columns 1 to 3 and make their first cell
    // bold.
    for (int r = 1; r <= kRows; r += 5000) {
        t->mergeCells(r, 1, r, 3);
        TableCell *cell = t->cellAt(r, 1);
        // The cell owns its font record; it is initialised first so only the weight differs from
        // the default.
        cell->m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell->m_pLogFont);
        cell->m_pLogFont->lfWeight = kWeightBold;
    }
    return t;
}

CellTable &table()
{
    // Built once on the first call and shared by the three benchmarks; each benchmark calls this
    // before its loop, so the build never falls in a timed closure.
    static const std::unique_ptr<CellTable> t = listing();
    return *t;
}

long peakKb()
{
    // Reads the peak resident size in kB from /proc/self/status; the ignore skips the rest of each
    // line, and 0 comes back where the file or the key is missing.
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

long currentKb()
{
    // Same reading as peakKb, but of the present resident size.
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// The peak resident size starts again from the present one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Workbook(benchmark::State &state)
{
    CellTable &t = table();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.xlsx"));
    const std::string floorPath = QFile::encodeName(dir.filePath(QStringLiteral("floor.xlsx"))).toStdString();
    PathAndFloor timing;
    long above = 0;
    for (auto _ : state) {
        // The resident size is read before the peak is reset, so the peak minus it is the growth
        // in this round; that peak is read after both closures have run.
        const long loaded = currentKb();
        resetPeak();
        bool ok = false;
        timing.time([&] { ok = ExportToExcel(t, path, QStringLiteral("listing")); },
                    [&] {
                        // The options are zeroed before constant-memory mode is set; in that mode
                        // libxlsxwriter writes rows in order, which the loop below keeps.
                        lxw_workbook_options options = {};
                        options.constant_memory = LXW_TRUE;
                        lxw_workbook *book = workbook_new_opt(floorPath.c_str(), &options);
                        lxw_worksheet *sheet = workbook_add_worksheet(book, "listing");
                        // The floor holds the table's mutex while it reads the cells.
                        std::lock_guard lock(t.mutex());
                        for (int r = 1; r <= kRows; ++r)
                            for (int c = 1; c <= kCols; ++c) {
                                const QString &text = t.cellAt(r, c)->m_strText;
                                // Odd columns go in as strings and even ones as numbers, with rows
                                // and columns shifted to libxlsxwriter's zero-based indexes.
                                if (c % 2)
                                    worksheet_write_string(sheet, lxw_row_t(r - 1), lxw_col_t(c - 1), text.toStdString().c_str(), nullptr);
                                else
                                    worksheet_write_number(sheet, lxw_row_t(r - 1), lxw_col_t(c - 1), text.toDouble(), nullptr);
                            }
                        // Closing the workbook writes the file and frees the book.
                        workbook_close(book);
                    });
        // A workbook under 1 000 000 bytes is taken as not written.
        if (!ok || QFileInfo(path).size() < 1'000'000) {
            state.SkipWithError("the workbook was not written");
            return;
        }
        // The largest growth over all rounds is kept.
        above = std::max(above, peakKb() - loaded);
    }
    timing.report(state, "workbook");
    // Reported in MB, converted from the kB that /proc gives.
    state.counters["peak_above_report_mb"] = double(above) / 1024;
}

void BM_Html(benchmark::State &state)
{
    CellTable &t = table();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.htm"));
    PathAndFloor timing;
    for (auto _ : state) {
        bool ok = false;
        timing.time([&] { ok = WriteHtmlFile(t, path); },
                    [&] {
                        // If the file will not open, the floor returns without writing anything.
                        QFile file(dir.filePath(QStringLiteral("floor.htm")));
                        if (!file.open(QIODevice::WriteOnly))
                            return;
                        std::lock_guard lock(t.mutex());
                        QByteArray out;
                        // The same markup of a plain cell, its pieces written as they stand.
                        for (int r = 1; r <= kRows; ++r) {
                            out += "<tr style='mso-height-source:userset;height:";
                            out += QByteArray::number(t.rowHeight(r) - 30);
                            out += "pt'>\r\n";
                            for (int c = 1; c <= kCols; ++c) {
                                out += "<td width=\"";
                                out += QByteArray::number(t.colWidth(c));
                                out += "\" height=\"";
                                out += QByteArray::number(t.rowHeight(r));
                                // The same markup for every cell, written as one constant piece.
                                out += "\" valign=\"top\" align=\"left\" style=\"border-right-style: solid; "
                                       "border-right-width: 1; border-bottom-style: solid; border-bottom-width: 1; "
                                       "padding: 0\"    bgcolor=\"#ffffff\"><span style='font-family:;font-size:10pt;"
                                       "color:#000000'>";
                                // The cell text is XML-escaped, then encoded as GBK before it
                                // joins the buffer.
                                out += text::toGbk(xmlEscaped(t.cellAt(r, c)->m_strText));
                                out += "</span></td>\r\n";
                            }
                            out += "</tr>\r\n";
                            // The buffer goes to the file once it passes 2 000 bytes, so it stays
                            // small; the write after the loop sends the rest.
                            if (out.size() > 2000) {
                                file.write(out);
                                out.clear();
                            }
                        }
                        file.write(out);
                    });
        if (!ok || QFileInfo(path).size() < 1'000'000) {
            state.SkipWithError("the page was not written");
            return;
        }
    }
    timing.report(state, "html");
}

void BM_XmlRoundTrip(benchmark::State &state)
{
    CellTable &t = table();
    CellTable back;
    PathAndFloor timing;
    for (auto _ : state) {
        {
            // The target table is reset outside the timing, so each round's import starts from
            // empty cells.
            std::lock_guard lock(back.mutex());
            back.reset(kRows + 1, kCols + 1, 1, 1);
        }
        bool ok = false;
        timing.time(
            [&] {
                // The export is wrapped in one Vorlyn root element and passed as GBK bytes to the
                // import.
                const QString xml = QStringLiteral("<Vorlyn>") + ExportXml(t, 0) + QStringLiteral("</Vorlyn>");
                ok = ImportXml(back, text::toGbk(xml), {});
            },
            [&] {
                QByteArray bytes;
                QXmlStreamWriter writer(&bytes);
                // Each cell is written as a CELL element with ROW, COL and VALUE children, all
                // under one CELLDATA root.
                writer.writeStartElement(QStringLiteral("CELLDATA"));
                {
                    std::lock_guard lock(t.mutex());
                    for (int r = 1; r <= kRows; ++r)
                        for (int c = 1; c <= kCols; ++c) {
                            writer.writeStartElement(QStringLiteral("CELL"));
                            writer.writeTextElement(QStringLiteral("ROW"), QString::number(r));
                            writer.writeTextElement(QStringLiteral("COL"), QString::number(c));
                            writer.writeTextElement(QStringLiteral("VALUE"), t.cellAt(r, c)->m_strText);
                            writer.writeEndElement();
                        }
                }
                writer.writeEndElement();
                QXmlStreamReader reader(bytes);
                std::lock_guard lock(back.mutex());
                int row = 0, col = 0;
                // ROW and COL are written before VALUE, so by the time a VALUE is read they
                // already name its cell.
                while (!reader.atEnd()) {
                    if (reader.readNext() != QXmlStreamReader::StartElement)
                        continue;
                    if (reader.name() == QLatin1String("ROW"))
                        row = reader.readElementText().toInt();
                    else if (reader.name() == QLatin1String("COL"))
                        col = reader.readElementText().toInt();
                    else if (reader.name() == QLatin1String("VALUE"))
                        back.cellAt(row, col)->m_strText = reader.readElementText();
                }
            });
        std::lock_guard lock(back.mutex());
        // Only the last cell is compared: row 65 000, column 10, an even column, whose text is
        // "81260".
        if (!ok || back.cellText(kRows, kCols) != t.cellText(kRows, kCols)) {
            state.SkipWithError("the cells did not come back");
            return;
        }
    }
    timing.report(state, "xml");
}

} // namespace

// Two rounds each, since every round handles all 650 000 cells on both sides.
BENCHMARK(BM_Workbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Html)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmlRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(2);
// This file supplies the main function of its benchmark program.
BENCHMARK_MAIN();
