/*
 * Tests GridClipboard, which copies, cuts, pastes and clears the grid's selected cells through the
 * system clipboard. Copy writes tab- and line-separated text together with a GBK flavour, and
 * paste splits clipboard text into cells from a start cell, dropping whatever falls outside the
 * table. Clearing depends on each cell's kind and on the pictures bound to it. Key presses on the
 * grid obey read-only mode, while calls to GridClipboard itself do not.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridClipboard.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridCellObjects.h"

#include "platform/text/Gbk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlyn;
using grid_test::makeGrid;

namespace {

// The MIME type under which copy places GBK bytes and from which paste reads them.
const QString kGbk = QStringLiteral("text/plain;charset=GBK");

void setClipboardText(const QString &text)
{
    // The clipboard takes ownership of the data passed to setMimeData.
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Reads the stored text of a cell directly, with no formatting.
QString text(CTableCtrl &grid, int row, int col)
{
    return grid.CellRecordAt(row, col)->m_strText;
}

TEST(Clipboard, CopyWritesTabsAndLineFeedsWithASpaceForEmptyCells)
{
    auto grid = makeGrid(6, 6);
    const char *values[2][3] = {{"a", "", "c"}, {"d", "e", "商品"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid->CellRecordAt(2 + r, 2 + c)->m_strText = QString::fromUtf8(values[r][c]);
    grid->SetCurCell(2, 2);
    // Rows 2 to 3, columns 2 to 4; the empty cell is written as a single space so each line keeps
    // its tab count.
    grid->SelectRange(2, 2, 3, 4);
    GridClipboard(*grid).copy();

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("a\t \tc\nd\te\t商品"));
    // The GBK flavour carries the same text followed by one zero byte.
    EXPECT_EQ(data->data(kGbk), text::toGbk(QStringLiteral("a\t \tc\nd\te\t商品")) + QByteArray(1, '\0'));
}

TEST(Clipboard, PasteSplitsLinesTabsAndCommas)
{
    // The four cells (2,2) (2,3) (3,2) (3,3) start as "k" and are pasted into from (2,2).
    struct Case { const char *clip; QStringList expected; } cases[] = {
        {"1\t2\r\n3\t4\r\n", {"1", "2", "3", "4"}},  // no carriage return stays behind
        {"1,234", {"1", "234", "k", "k"}},                // a comma separates too
        {"a\t\tb", {"a", "b", "k", "k"}},                // no empty field between separators
        {"\nx\ty", {"", "k", "x", "y"}},                  // an empty line empties its first cell
        {"\t,\t\n7", {"k", "k", "7", "k"}},              // a line of separators writes nothing
        {" padded \t tab ", {"padded", "tab", "k", "k"}},
    };
    for (const Case &c : cases) {
        auto grid = makeGrid(6, 6);
        for (int r = 2; r <= 3; ++r)
            for (int col = 2; col <= 3; ++col)
                grid->CellRecordAt(r, col)->m_strText = QStringLiteral("k");
        QMimeData data;
        data.setText(QString::fromUtf8(c.clip));
        ASSERT_TRUE(GridClipboard(*grid).pasteText(2, 2, &data));
        // The order matches the expected lists: (2,2), (2,3), (3,2), (3,3).
        const QStringList got = {text(*grid, 2, 2), text(*grid, 2, 3), text(*grid, 3, 2), text(*grid, 3, 3)};
        EXPECT_EQ(got, c.expected) << c.clip;
    }
}

TEST(Clipboard, PasteKeepsInsideTheTable)
{
    auto grid = makeGrid(6, 4);
    auto *data = new QMimeData;
    // GBK text whose first line has four fields and two more lines; only 甲 and 乙 land, as the
    // other fields and lines fall outside the 6 by 4 table.
    data->setData(kGbk, text::toGbk(QStringLiteral("甲\t乙\t丙\t丁\n2\n3")) + QByteArray("\0junk", 5));
    EXPECT_TRUE(GridClipboard(*grid).pasteText(5, 2, data));
    EXPECT_EQ(text(*grid, 5, 2), QStringLiteral("甲"));
    EXPECT_EQ(text(*grid, 5, 3), QStringLiteral("乙"));
    // A start row outside the table pastes nothing and returns false.
    EXPECT_FALSE(GridClipboard(*grid).pasteText(6, 2, data));
    delete data;
    auto *image = new QMimeData;
    image->setImageData(QImage(2, 2, QImage::Format_RGB32));
    // Data with an image but no text returns false.
    EXPECT_FALSE(GridClipboard(*grid).pasteText(1, 1, image));
    delete image;
}

TEST(Clipboard, PasteStartsAtTheFocusCellAndCutClears)
{
    auto grid = makeGrid(6, 6);
    grid->SetCurCell(3, 3);
    grid->SelectRange(3, 3, 3, 3);
    setClipboardText(QStringLiteral("x\ty\nz"));
    // Paste starts at the focus cell (3, 3) and fills right and down from it.
    GridClipboard(*grid).paste();
    EXPECT_EQ(text(*grid, 3, 3), QStringLiteral("x"));
    EXPECT_EQ(text(*grid, 3, 4), QStringLiteral("y"));
    EXPECT_EQ(text(*grid, 4, 3), QStringLiteral("z"));

    grid->SelectRange(3, 3, 3, 4);
    // Cut puts the selected cells' text on the clipboard and clears only those cells, so (4, 3)
    // keeps "z".
    GridClipboard(*grid).cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x\ty"));
    EXPECT_EQ(text(*grid, 3, 3), QString());
    EXPECT_EQ(text(*grid, 3, 4), QString());
    EXPECT_EQ(text(*grid, 4, 3), QStringLiteral("z"));
}

class Picture : public CellGraphic {
public:
    explicit Picture(CellId id) : id_(id) {}
    CellId cell() const override { return id_; }
    void draw(QPainter &, const QRect &, bool, bool) override {}

private:
    CellId id_;
};

TEST(Clipboard, ClearByKind)
{
    auto grid = makeGrid(6, 6);
    // One kind per cell of row 1; the expectations below record which texts survive a clear.
    const int kinds[] = {0, 104, 203, 301, 401};
    for (int c = 1; c <= 5; ++c) {
        TableCell *cell = grid->CellRecordAt(1, c);
        cell->m_nKind = quint16(kinds[c - 1]);
        cell->m_strText = QStringLiteral("t%1").arg(c);
    }
    grid->CellRecordAt(2, 1)->m_nKind = 502;
    grid->CellRecordAt(2, 1)->m_strText = QStringLiteral("list");
    // The picture is bound to cell (1, 5) by id; clearing removes it and turns the cell into a
    // text cell of kind 0.
    grid->cellObjects().AddCellImage(std::make_unique<Picture>(grid->CellRecordAt(1, 5)->id()));
    grid->SelectRange(1, 1, 2, 5);
    GridClipboard(*grid).clearSelectionText();
    EXPECT_EQ(text(*grid, 1, 1), QString());
    EXPECT_EQ(text(*grid, 1, 2), QString());
    EXPECT_EQ(text(*grid, 1, 3), QString());
    EXPECT_EQ(text(*grid, 1, 4), QStringLiteral("t4")); // a chart keeps its marker
    EXPECT_EQ(text(*grid, 1, 5), QString());             // a picture goes, the cell becomes text
    EXPECT_EQ(grid->GetCellType(1, 5), 0);
    EXPECT_EQ(text(*grid, 2, 1), QStringLiteral("list"));
}

TEST(Clipboard, KeysObeyReadOnlyButTheMembersDoNot)
{
    auto grid = makeGrid(6, 6);
    grid->SetCurCell(2, 2);
    grid->SelectRange(2, 2, 2, 2);
    setClipboardText(QStringLiteral("pasted"));
    grid->SetReadOnly(true);
    // Read-only mode blocks Ctrl+V and Delete sent to the widget, but a direct paste() still
    // writes.
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(*grid, 2, 2), QString());
    GridClipboard(*grid).paste();
    EXPECT_EQ(text(*grid, 2, 2), QStringLiteral("pasted"));
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(text(*grid, 2, 2), QStringLiteral("pasted"));

    grid->SetReadOnly(false);
    // Once writable, Ctrl+C, Delete and Ctrl+V act through the same clipboard paths.
    QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pasted"));
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(text(*grid, 2, 2), QString());
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(*grid, 2, 2), QStringLiteral("pasted"));
}

TEST(Clipboard, WithoutASelectionCopyIsEnabledAndEmpty)
{
    auto grid = makeGrid(6, 6);
    // With no selection, copy stays enabled and puts empty text on the clipboard; the selection
    // start is reported as "-1".
    EXPECT_TRUE(GridClipboard(*grid).canCopy());
    GridClipboard(*grid).copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_EQ(grid->names().SelectionStartCell(), QStringLiteral("-1"));
}

} // namespace
