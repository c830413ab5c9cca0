#include "GridFixture.h"

#include "reportcontrol/grid/TableCell.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

using namespace vorlyn;

namespace grid_test {

std::unique_ptr<CTableCtrl> makeGrid(int rows, int cols, QSize client)
{
    auto grid = std::make_unique<CTableCtrl>();
    showGrid(*grid, rows, cols, client);
    return grid;
}

void showGrid(CTableCtrl &grid, int rows, int cols, QSize client)
{
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.ResetTable(rows, cols, 1, 1);
    grid.resize(client);
    grid.show();
    (void)QTest::qWaitForWindowExposed(&grid);
    grid.UpdateScrollBars();
}

void merge(CTableCtrl &grid, int r1, int c1, int r2, int c2)
{
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            TableCell *cell = grid.CellRecordAt(r, c);
            cell->m_nMasterRow = quint16(r1);
            cell->m_nMasterCol = quint16(c1);
            cell->m_nSpanRows = quint16(r2 - r1);
            cell->m_nSpanCols = quint16(c2 - c1);
            cell->m_bCovered = (r != r1 || c != c1) ? 1 : 0;
        }
}

QImage render(CTableCtrl &grid)
{
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    grid.viewport()->render(&image);
    return image;
}

void savePng(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(VORLYN_RENDER_DIR);
    QDir().mkpath(dir);
    image.save(dir + u'/' + name + QStringLiteral(".png"));
}

void focusGrid(CTableCtrl &grid)
{
    grid.activateWindow();
    grid.setFocus();
    (void)QTest::qWaitForWindowActive(&grid);
    QApplication::processEvents();
}

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The CJK fonts share glyphs between ideographs and radicals, and the PDF maps such a glyph
    // back to the radical: compatibility normalisation gives the ideograph for the Kangxi
    // radicals, a table for the simplified ones, which have no decomposition.
    static const std::pair<char16_t, char16_t> simplifiedRadicals[] = {
        {u'\u2EC5', u'见'}, {u'\u2EC9', u'贝'}, {u'\u2ECB', u'车'}, {u'\u2ED3', u'长'}, {u'\u2ED4', u'门'},
        {u'\u2EDA', u'页'}, {u'\u2EDB', u'风'}, {u'\u2EDC', u'飞'}, {u'\u2EE2', u'马'}, {u'\u2EE5', u'鱼'},
        {u'\u2EE6', u'鸟'}, {u'\u2EE9', u'黄'}, {u'\u2EEC', u'齐'}, {u'\u2EEE', u'齿'}, {u'\u2EF0', u'龙'},
    };
    QString text = QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (auto [radical, ideograph] : simplifiedRadicals)
        text.replace(QChar(radical), QChar(ideograph));
    return text;
}

bool pdfShows(const QString &page, const QString &text)
{
    auto compact = [](QString s) { return s.remove(u' '); };
    return compact(page).contains(compact(text));
}

QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

PrintingTest::PrintingTest()
    : pdf(dir.filePath(QStringLiteral("report.pdf"))), env("SHOP_REPORT_PDF", pdf)
{
}

std::unique_ptr<CTableCtrl> PrintingTest::salesReport(int rows, const QString &title)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(rows + 2, 4, 1, 1);
    grid->SetNotScrollCount(1, 0);
    const char *heads[] = {"商品编码", "商品名称", "销售金额"};
    for (int c = 1; c <= 3; ++c)
        grid->CellRecordAt(1, c)->m_strText = QString::fromUtf8(heads[c - 1]);
    grid->SetColWidth(2, 160);
    for (int r = 2; r < rows + 2; ++r) {
        grid->CellRecordAt(r, 1)->m_strText = QString::number(r + 10000);
        grid->CellRecordAt(r, 2)->m_strText = QStringLiteral("矿泉水%1").arg(r);
        grid->CellRecordAt(r, 3)->m_strText = QString::number(r * 1.5, 'f', 2);
    }
    grid->SetPrintPageNo(true);
    grid->SetPrintHeaderText(title);
    return grid;
}

static QString cell(int row, int col)
{
    return QStringLiteral("%1,%2").arg(row).arg(col);
}

void RecordingEvents::OnClick(int row, int col) { log << "click " + cell(row, col); }
void RecordingEvents::OnDblClick(int row, int col) { log << "dblclick " + cell(row, col); }

void RecordingEvents::OnContextMenu(int row, int col, QWidget *, int, int)
{
    log << "menu " + cell(row, col);
}

void RecordingEvents::OnFocusCell(int row, int col, const QString &value, bool &focusCell, bool &editCell,
                                  const CellPlace &place)
{
    log << "focus " + cell(row, col) + " " + value;
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnFocusAliasCell(int row, int col, const QString &alias, const QString &value,
                                       bool &focusCell, bool &editCell, const CellPlace &place)
{
    log << "focusAlias " + cell(row, col) + " " + alias + " " + value;
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnFocusFieldCell(int row, int col, const QString &field, const QString &value, int recordId,
                                       bool &focusCell, bool &editCell, const CellPlace &place)
{
    log << QStringLiteral("focusField %1 %2 %3 %4").arg(cell(row, col), field, value).arg(recordId);
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnKeyDown(int key, int, int, bool &dispose)
{
    log << QStringLiteral("key %1").arg(key);
    dispose = disposeAnswer;
}

void RecordingEvents::OnExitEdit(int row, int col, const QString &value, const QString &, const QString &formula,
                                 const QString &links, bool &moveNext)
{
    log << "exit " + cell(row, col) + " " + value + " [" + formula + "] [" + links + "]";
    moveNext = moveNextAnswer;
}

void RecordingEvents::OnExitAliasCellEdit(int row, int col, const QString &alias, const QString &value,
                                          bool &moveNext)
{
    log << "exitAlias " + cell(row, col) + " " + alias + " " + value;
    moveNext = moveNextAnswer;
}

void RecordingEvents::OnAfterVOComplete(int first, int last, int count)
{
    log << QStringLiteral("complete %1 %2 %3").arg(first).arg(last).arg(count);
}

} // namespace grid_test
