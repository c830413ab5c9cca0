// The cell members as the designer and report scripts call them through the control's dispatch
// interface: cells in the table, outside it, the master of a merged area and a cell it covers;
// borders over merged areas, fonts, alignment, fixed cells, the cell's rectangle and the repaint.
#include "ControlFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;
using control_test::PaintSpy;
using vorlyn::CellTable;
using vorlyn::TableCell;

using control_test::colour;
using control_test::i2;

// A new control with the area B2:C3 merged: B2 is its master, C3 a covered cell.
struct Sheet : Control {
    Sheet() { call(QStringLiteral("MergeCells"), {i2(2), i2(2), i2(3), i2(3)}); }

    const TableCell &cell(int row, int col) { return *ctrl().grid().table().cellAt(row, col); }

    // Every field a cell member may write, for every cell of the table.
    QStringList snapshot()
    {
        QStringList out;
        const CellTable &t = ctrl().grid().table();
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 0; c < t.colCount(); ++c) {
                const TableCell &x = *t.cellAt(r, c);
                out << QStringLiteral("%1,%2 %3 %4 %5 %6 %7 %8/%9 %10/%11 %12 %13 %14 %15 %16")
                           .arg(r).arg(c).arg(x.m_strText).arg(x.m_crText).arg(x.m_crBack).arg(x.m_nAlign)
                           .arg(x.m_nRightLineWidth).arg(x.m_crRightLine).arg(x.m_nBottomLineWidth)
                           .arg(x.m_crBottomLine).arg(int(x.m_bFixed)).arg(x.m_nKind).arg(x.m_nFormatParam)
                           .arg(x.m_strFormat).arg(x.m_pLogFont ? x.m_pLogFont->faceName() : QStringLiteral("-"));
            }
        return out;
    }
};

TEST(CellMembers, CellsOutsideTheTableGetTheFailureAnswerAndChangeNothing)
{
    Sheet s;
    const QStringList before = s.snapshot();
    // 21 rows and 11 columns, rulers included.
    const std::pair<int, int> outside[] = {{21, 1}, {1, 11}, {-1, 2}, {3, -4}};
    struct Case {
        const char *member;
        std::vector<Variant> more; // after row and column
        Variant answer;
    };
    const Case cases[] = {
        {"SetCell", {Variant("x")}, Variant(false)},
        {"GetCell", {}, Variant("")},
        {"ChRowColStr", {}, Variant("")},
        {"SetCellColor", {colour(0xFF)}, Variant(false)},
        {"SetCellBkColor", {colour(0xFF)}, Variant(false)},
        {"GetCellColor", {}, colour(0xFFFFFF)},
        {"GetCellBkColor", {}, colour(0)},
        {"SetCellFont", {Variant("黑体"), i2(12)}, Variant(false)},
        {"SetCellFontStyle", {i2(1)}, Variant(false)},
        {"GetCellFontStyle", {}, i2(-1)},
        {"GetCellFontName", {}, Variant("")},
        {"GetCellFontSize", {}, i2(-1)},
        {"SetCellAlign", {i2(2)}, Variant(false)},
        {"SetCellRightLineWidth", {i2(2)}, Variant(false)},
        {"SetCellRightLineColor", {colour(0xFF)}, Variant(false)},
        {"SetCellBottomLineWidth", {i2(2)}, Variant(false)},
        {"SetCellBottomLineColor", {colour(0xFF)}, Variant(false)},
        {"SetCellLineWidth", {i2(2)}, Variant(false)},
        {"SetCellLineColor", {colour(0xFF)}, Variant(false)},
        {"GetCellFixed", {}, Variant(false)},
        {"SetCellType", {i2(104)}, Variant(false)},
        {"GetCellType", {}, i2(-1)},
        {"SetCellNumType", {i2(104), i2(2), Variant("￥")}, Variant()},
    };
    for (const auto &[row, col] : outside) {
        for (const Case &k : cases) {
            std::vector<Variant> args{i2(row), i2(col)};
            args.insert(args.end(), k.more.begin(), k.more.end());
            const Variant answer = invokeByName(s.dispatch(), QString::fromLatin1(k.member), DISPATCH_METHOD, args);
            EXPECT_EQ(answer, k.answer) << k.member << " at " << row << "," << col;
        }
        qint16 x = 77, y = 77, w = 77, h = 77;
        EXPECT_EQ(s.call(QStringLiteral("GetCellRect"), {i2(row), i2(col), Variant::ref(&x), Variant::ref(&y),
                                                         Variant::ref(&w), Variant::ref(&h)}),
                  Variant(false));
        EXPECT_EQ(QList<qint16>({x, y, w, h}), QList<qint16>({77, 77, 77, 77})) << "outputs untouched";
    }
    // Names that do not parse, or name a cell outside the table.
    for (const char *name : {"1A", "", "K1", "A21"}) {
        EXPECT_EQ(s.call(QStringLiteral("SetCell2"), {Variant(name), Variant("x")}), Variant(false)) << name;
        EXPECT_EQ(s.call(QStringLiteral("GetCell2"), {Variant(name)}), Variant("")) << name;
    }
    EXPECT_EQ(s.call(QStringLiteral("SetCellFixed"), {i2(30), i2(1), i2(40), i2(5), Variant(true)}), Variant(false));
    EXPECT_EQ(s.snapshot(), before);
}

TEST(CellMembers, SettersWriteTheCellTheyNameAndGettersReadItBack)
{
    // A plain cell, the master of a merged area, and a cell inside the area: each member works on
    // the record it names, the covered one too (its text is kept even though it is not shown).
    struct Pair {
        const char *setter;
        std::vector<Variant> value;
        const char *getter;
        Variant read;
    };
    const Pair pairs[] = {
        {"SetCell", {Variant("12.5")}, "GetCell", Variant("12.5")},
        {"SetCellColor", {colour(0x0000FF)}, "GetCellColor", colour(0x0000FF)},
        {"SetCellBkColor", {colour(0xC0FFC0)}, "GetCellBkColor", colour(0xC0FFC0)},
        {"SetCellFont", {Variant("黑体"), i2(20)}, "GetCellFontName", Variant("黑体")},
        {"SetCellFont", {Variant("黑体"), i2(20)}, "GetCellFontSize", i2(20)},
        {"SetCellFontStyle", {i2(2 | 8)}, "GetCellFontStyle", i2(10)},
        {"SetCellType", {i2(503)}, "GetCellType", i2(503)},
    };
    for (const auto &[row, col] : {std::pair{4, 4}, std::pair{2, 2}, std::pair{3, 3}}) {
        for (const Pair &p : pairs) {
            Sheet s;
            std::vector<Variant> args{i2(row), i2(col)};
            args.insert(args.end(), p.value.begin(), p.value.end());
            EXPECT_EQ(invokeByName(s.dispatch(), QString::fromLatin1(p.setter), DISPATCH_METHOD, args), Variant(true))
                << p.setter << " at " << row << "," << col;
            EXPECT_EQ(s.call(QString::fromLatin1(p.getter), {i2(row), i2(col)}), p.read)
                << p.getter << " at " << row << "," << col;
        }
    }
    Sheet s;
    s.call(QStringLiteral("SetCellNumType"), {i2(4), i2(4), i2(111), i2(2), Variant("￥")});
    EXPECT_EQ(s.cell(4, 4).m_nKind, 111);
    EXPECT_EQ(s.cell(4, 4).m_nFormatParam, 2);
    EXPECT_EQ(s.cell(4, 4).m_strFormat, QStringLiteral("￥"));
    EXPECT_EQ(s.call(QStringLiteral("SetCell2"), {Variant("c7"), Variant("甲")}), Variant(true));
    EXPECT_EQ(s.call(QStringLiteral("GetCell"), {i2(7), i2(3)}), Variant("甲"));
    EXPECT_EQ(s.call(QStringLiteral("GetCell2"), {Variant("C7")}), Variant("甲"));
    EXPECT_EQ(s.call(QStringLiteral("ChRowColStr"), {i2(7), i2(3)}), Variant("C7"));
    EXPECT_EQ(s.call(QStringLiteral("ChRowColStr"), {i2(20), i2(10)}), Variant("J20"));
}

TEST(CellMembers, ChToRowColSplitsANameWhereverItPoints)
{
    struct Case {
        const char *name;
        bool parsed;
        qint16 row, col;
    };
    const Case cases[] = {
        {"B3", true, 3, 2}, {"aa12", true, 12, 27}, {"Z999", true, 999, 26}, {"3B", false, 0, 0}, {"", false, -5, -5},
    };
    Control c(nullptr, false);
    for (const Case &k : cases) {
        qint16 row = -5, col = -5;
        EXPECT_EQ(c.call(QStringLiteral("ChToRowCol"), {Variant(k.name), Variant::ref(&row), Variant::ref(&col)}),
                  Variant(k.parsed))
            << k.name;
        EXPECT_EQ(row, k.row) << k.name;
        EXPECT_EQ(col, k.col) << k.name;
    }
}

TEST(CellMembers, SettingATextRecomputesTheCellsThatReadIt)
{
    Control c;
    c.call(QStringLiteral("SetCellFormula"), {i2(5), i2(2), Variant("B2+B3")});
    c.call(QStringLiteral("SetCell"), {i2(2), i2(2), Variant("10")});
    c.call(QStringLiteral("SetCell"), {i2(3), i2(2), Variant("2.5")});
    EXPECT_EQ(c.call(QStringLiteral("GetCell"), {i2(5), i2(2)}).bstr().toDouble(), 12.5);
}

TEST(CellMembers, BordersCoverTheWholeMergedArea)
{
    // Through the covered cell C3 the right border reaches every cell of B2:C3.
    Sheet s;
    ASSERT_EQ(s.call(QStringLiteral("SetCellRightLineWidth"), {i2(3), i2(3), i2(3)}), Variant(true));
    ASSERT_EQ(s.call(QStringLiteral("SetCellBottomLineColor"), {i2(3), i2(3), colour(0xFF0000)}), Variant(true));
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            const bool inArea = r >= 2 && r <= 3 && c >= 2 && c <= 3;
            EXPECT_EQ(s.cell(r, c).m_nRightLineWidth, inArea ? 3 : 1) << r << "," << c;
            EXPECT_EQ(s.cell(r, c).m_crBottomLine, inArea ? 0xFF0000u : 0u) << r << "," << c;
        }

    // The frame members also draw the area's top and left edges: the bottom borders of row 1 and
    // the right borders of column 1 beside it, which are body cells.
    ASSERT_EQ(s.call(QStringLiteral("SetCellLineWidth"), {i2(3), i2(3), i2(2)}), Variant(true));
    ASSERT_EQ(s.call(QStringLiteral("SetCellLineColor"), {i2(2), i2(2), colour(0x00FF00)}), Variant(true));
    for (int c = 2; c <= 3; ++c) {
        EXPECT_EQ(s.cell(1, c).m_nBottomLineWidth, 2);
        EXPECT_EQ(s.cell(1, c).m_crBottomLine, 0x00FF00u);
        EXPECT_EQ(s.cell(1, c).m_nRightLineWidth, 1) << "the neighbour's own right border stays";
    }
    for (int r = 2; r <= 3; ++r) {
        EXPECT_EQ(s.cell(r, 1).m_nRightLineWidth, 2);
        EXPECT_EQ(s.cell(r, 1).m_crRightLine, 0x00FF00u);
        EXPECT_EQ(s.cell(r, 3).m_nBottomLineWidth, 2);
    }
    EXPECT_EQ(s.cell(4, 2).m_nBottomLineWidth, 1);
    EXPECT_EQ(s.cell(2, 4).m_nRightLineWidth, 1);
    EXPECT_FALSE(s.cell(2, 2).m_bRightLine == 0) << "the border flags are SetRangeBorder's";

    // A cell in row 1 and column 1 leaves the rulers alone.
    ASSERT_EQ(s.call(QStringLiteral("SetCellLineWidth"), {i2(1), i2(1), i2(4)}), Variant(true));
    EXPECT_EQ(s.cell(0, 1).m_nBottomLineWidth, 1);
    EXPECT_EQ(s.cell(1, 0).m_nRightLineWidth, 1);
    EXPECT_EQ(s.cell(1, 1).m_nRightLineWidth, 4);
}

TEST(CellMembers, FontsAndTheirStyles)
{
    Sheet s;
    // The text colour shows only with a font of the cell's own: setting it gives the cell the
    // default cell font.
    ASSERT_FALSE(s.cell(4, 4).m_pLogFont);
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontStyle"), {i2(4), i2(4)}), i2(0));
    s.call(QStringLiteral("SetCellColor"), {i2(4), i2(4), colour(0x0000FF)});
    ASSERT_TRUE(s.cell(4, 4).m_pLogFont);
    EXPECT_EQ(s.cell(4, 4).m_pLogFont->faceName(), QStringLiteral("宋体"));
    EXPECT_EQ(s.cell(4, 4).m_pLogFont->lfHeight, 14);

    // Bold and underlined; a style without any of the four bits gives back the default font, face
    // and size too.
    s.call(QStringLiteral("SetCellFont"), {i2(4), i2(4), Variant("楷体_GB2312"), i2(24)});
    s.call(QStringLiteral("SetCellFontStyle"), {i2(4), i2(4), i2(1 | 4)});
    EXPECT_EQ(s.cell(4, 4).m_pLogFont->lfWeight, 700);
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontStyle"), {i2(4), i2(4)}), i2(5));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontName"), {i2(4), i2(4)}), Variant("楷体_GB2312"));
    s.call(QStringLiteral("SetCellFontStyle"), {i2(4), i2(4), i2(16)});
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontStyle"), {i2(4), i2(4)}), i2(0));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontName"), {i2(4), i2(4)}), Variant("宋体"));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontSize"), {i2(4), i2(4)}), i2(14));

    // Refused faces and sizes change nothing; a long face is cut to the 31 bytes a record holds,
    // never inside a double-byte character.
    EXPECT_EQ(s.call(QStringLiteral("SetCellFont"), {i2(5), i2(5), Variant(""), i2(12)}), Variant(false));
    EXPECT_EQ(s.call(QStringLiteral("SetCellFont"), {i2(5), i2(5), Variant("黑体"), i2(0)}), Variant(false));
    EXPECT_FALSE(s.cell(5, 5).m_pLogFont);
    EXPECT_EQ(s.call(QStringLiteral("SetCellFont"), {i2(5), i2(5), Variant(QString(40, u'字')), i2(12)}), Variant(true));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontName"), {i2(5), i2(5)}), Variant(QString(15, u'字')));

    // A cell without a font of its own reads the table's default font, made by the first paint.
    s.ctrl().grid().viewport()->repaint();
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontName"), {i2(6), i2(6)}), Variant("宋体"));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFontSize"), {i2(6), i2(6)}), i2(14));
}

TEST(CellMembers, AlignmentChangesOneHalfAtATime)
{
    // Low byte: 0 left, 1 centre, 2 right; high byte: 0 top, 1 middle, 2 bottom.
    struct Case {
        int align;
        quint16 result;
    };
    const Case cases[] = {{3, 0x0002}, {2, 0x0001}, {4, 0x0201}, {1, 0x0200}, {5, 0x0000}, {6, 0x0100}, {7, 0x0100}, {0, 0x0100}};
    Sheet s;
    for (const Case &k : cases) {
        EXPECT_EQ(s.call(QStringLiteral("SetCellAlign"), {i2(4), i2(4), i2(k.align)}), Variant(true)) << k.align;
        EXPECT_EQ(s.cell(4, 4).m_nAlign, k.result) << k.align;
    }
}

TEST(CellMembers, FixedCellsAreSetOverARectangleCutToTheTable)
{
    Sheet s;
    // A rectangle reaching outside the table on every side locks what lies inside it, but no cell
    // covered by a merged area.
    EXPECT_EQ(s.call(QStringLiteral("SetCellFixed"), {i2(-5), i2(-5), i2(3), i2(300), Variant(true)}), Variant(true));
    for (int c = 0; c < 11; ++c)
        EXPECT_TRUE(s.cell(3, c).m_bFixed || c == 3 || c == 2) << c;
    EXPECT_TRUE(s.cell(2, 2).m_bFixed);
    EXPECT_FALSE(s.cell(3, 3).m_bFixed);
    EXPECT_FALSE(s.cell(4, 1).m_bFixed);
    EXPECT_EQ(s.call(QStringLiteral("GetCellFixed"), {i2(1), i2(10)}), Variant(true));

    // Enabling is unlocking.
    EXPECT_EQ(s.call(QStringLiteral("SetCellEnable"), {i2(1), i2(1), i2(1), i2(2), Variant(true)}), Variant(true));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFixed"), {i2(1), i2(2)}), Variant(false));
    EXPECT_EQ(s.call(QStringLiteral("GetCellFixed"), {i2(1), i2(3)}), Variant(true));
    // An inverted rectangle is no rectangle.
    EXPECT_EQ(s.call(QStringLiteral("SetCellFixed"), {i2(6), i2(6), i2(5), i2(5), Variant(true)}), Variant(false));
    EXPECT_FALSE(s.cell(5, 5).m_bFixed);
    EXPECT_FALSE(s.cell(6, 6).m_bFixed);
}

TEST(CellMembers, CellRectGivesTheLeftAndBottomEdges)
{
    Sheet s;
    vorlyn::CHostedTableCtrl &grid = s.ctrl().grid();
    struct Case {
        int row, col;
        bool border3D;
    };
    for (const Case k : {Case{4, 4, true}, Case{2, 2, true}, Case{2, 2, false}}) {
        s.put(QStringLiteral("Border3D"), Variant(k.border3D));
        QRect rect;
        ASSERT_TRUE(grid.CellRect(k.row, k.col, rect));
        qint16 x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(s.call(QStringLiteral("GetCellRect"), {i2(k.row), i2(k.col), Variant::ref(&x), Variant::ref(&y),
                                                         Variant::ref(&w), Variant::ref(&h)}),
                  Variant(true));
        // Hosts place a window under the cell by y: it is the bottom edge.
        EXPECT_EQ(y, rect.bottom());
        EXPECT_EQ(x, rect.left() + (k.border3D ? 3 : 0));
        EXPECT_EQ(w, rect.right() - rect.left());
        EXPECT_EQ(h, rect.bottom() - rect.top());
    }
    // The merged area B2:C3 is two rows high and two columns wide.
    qint16 x = 0, y = 0, w = 0, h = 0;
    s.call(QStringLiteral("GetCellRect"), {i2(2), i2(2), Variant::ref(&x), Variant::ref(&y), Variant::ref(&w),
                                           Variant::ref(&h)});
    EXPECT_EQ(w + 1, grid.structure().GetColWidth(2) + grid.structure().GetColWidth(3));
    EXPECT_EQ(h + 1, grid.structure().GetRowHeight(2) + grid.structure().GetRowHeight(3));
}

TEST(CellMembers, AChangeRepaintsTheCellOrItsMergedAreaOnly)
{
    Sheet s;
    vorlyn::CHostedTableCtrl &grid = s.ctrl().grid();
    PaintSpy spy(grid.viewport());
    spy.take();
    QRect d4, area;
    grid.CellRect(4, 4, d4);
    grid.CellRect(2, 2, area);

    s.call(QStringLiteral("SetCellBkColor"), {i2(4), i2(4), colour(0xC0C0FF)});
    EXPECT_EQ(spy.take(), d4.adjusted(0, 0, 1, 1));
    s.call(QStringLiteral("SetCellFontStyle"), {i2(3), i2(3), i2(1)});
    EXPECT_EQ(spy.take(), area.adjusted(0, 0, 1, 1)) << "a covered cell repaints its whole area";
    s.call(QStringLiteral("GetCellColor"), {i2(4), i2(4)});
    EXPECT_TRUE(spy.take().isEmpty()) << "reading repaints nothing";
}

} // namespace
