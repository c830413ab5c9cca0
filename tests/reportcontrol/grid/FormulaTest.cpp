// The formula evaluator over a small table, under the C locale and under one that writes decimals
// with a comma; the links between formula cells and their recalculation.
#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>

using namespace vorlyn;

namespace {

// Writes "A1=1;B2=x" into the grid's cells.
void fill(CTableCtrl &grid, const QString &cells)
{
    // Empty pieces are skipped, so an empty string or a trailing ";" writes nothing. Each pair is
    // cut at its first '=', so "A3=" stores an empty text and "A1= 4" keeps its leading space.
    for (const QString &pair : cells.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        int row = 0, col = 0;
        // An ASSERT in a void helper returns from fill only, so a pair whose name fails to parse
        // stops the filling and fails the running test.
        ASSERT_TRUE(names::parseCellRef(pair.left(eq), row, col)) << pair.toStdString();
        // The raw text goes straight into the cell record rather than through the formulas member.
        grid.CellRecordAt(row, col)->m_strText = pair.mid(eq + 1);
    }
}

// Reads a cell's shown text by its letter-and-number name. The parse result is not checked, so a
// name that fails to parse reads whatever row and column the call leaves, starting from 0,0.
QString at(const CTableCtrl &grid, const char *name)
{
    int row = 0, col = 0;
    names::parseCellRef(QString::fromLatin1(name), row, col);
    return grid.formulas().CellTextAt(row, col);
}

// One evaluator example: the cells filled before evaluation, the formula, and the exact text
// Evaluate must return.
struct FormulaCase {
    const char *cells;
    const char *formula;
    const char *result;
};

// Every example of the evaluator's rules; the arithmetic that was plainly wrong gives its sound result
// (a sign after * or / binds to its number, SUM/MAX/MIN take every numeric item, intermediate
// results keep full precision).
const FormulaCase kCases[] = {
    {"", "", "0"},
    {"", "7", "7"},
    {"", "2.50", "2.5"},
    {"", "-0.0000001", "-0"},
    {"", "2+3*4", "14"},
    {"", "(2+3)*4", "20"},
    {"", "2*(3+4)", "14"},
    {"", "((1+2))*3", "9"},
    {"", "10/0", "0"},
    {"", "1/3*3", "1"},
    {"", "2*-3", "-6"},
    {"", "2--3", "5"},
    {"", "2*-(3+1)", "-8"},
    {"", "-5", "-5"},
    {"", "+5", "5"},
    {"", "3.5", "3.5"},
    {"", "-2.25", "-2.25"},
    {"", "1/3", "0.333333"},
    {"", "0.1+0.2", "0.3"},
    {"", "2*3*4", "24"},
    {"", "1e3+1", "1001"},
    {"A1=2;B1=3", "a1+B1", "5"},
    {"A1=2;B1=3", "A1+B1", "5"},
    {"A1=abc", "A1", "0"},
    {"A1=12.5元", "A1*2", "25"},
    {"A1=1,234", "A1", "1"},
    {"A1=¥12", "A1+1", "1"},
    {"A1=0x10", "A1", "0"},
    {"A1=inf", "A1+1", "1"},
    {"A1=nan", "A1+1", "1"},
    {"A1= 4", "A1", "4"},
    // A leading "=", as a spreadsheet user writes it, marks the same formula.
    {"A1=5", "=A1", "5"},
    {"", "=1+2", "3"},
    {"A1=5;B1=7", "=A1+B1", "12"},
    {"", "=2*3", "6"},
    {"A1=5;B1=7", "=SUM(A1:B1)", "12"},
    {"", "  =1+2", "3"},
    {"", "=", "0"},
    {"A1=1;A2=2;A3=x", "SUM(A1:A3)", "3"},
    {"A1=1;A2=2;A3=x", "SUM(A3:A1)", "0"},
    {"A1=1;A2=2", "SUM(A1)", "1"},
    {"A1=1;A2=2", "SUM(A1,5)", "6"},
    {"A1=1;A2=2", "SUM(A1,A2,Q99)", "3"},
    {"A1=1;A2=2;B1=7;B2=4", "SUM(A1,MAX(B1,B2))", "8"},
    {"", "COUNT(A1:B3)", "6"},
    {"", "COUNT(A1,B2,7)", "2"},
    {"A1=2;A2=4;A3=;A4=6", "AVERAGE(A1:A4)", "3"},
    {"A1=2;A2=4", "AVERAGE(A1,A2,9)", "5"},
    {"A1=-5;A2=-2;A3=-9", "MAX(A1:A3)", "-2"},
    {"A1=-5;A2=-2;A3=-9", "MIN(A1:A3)", "-9"},
    {"A1=-3", "MAX(5,A1)", "5"},
    {"A1=3;A2=4", "MIN(A1,A2)", "3"},
    {"A1=1;A2=2", "sum(A1:A2)", "3"},
    {"A1=1", "FOO(A1)", "0"},
    {"", "SUMG(\"East\")", "12.5"},
    {"", "SUMG(East)", "12.5"},
    {"", "SUMG(West)", "0"},
    {"", "COUNTG(East)", "0"},
    {"", "50%", "50"},
    {"", "1+{2}", "1"},
    {"A1=4;B2=9", "A1:B2", "4"},
    {"A1=1;A2=2", "SUM(A1:A2)5", "3"},
    {"A1=1;A2=2", "SUM (A1:A2)", "0"},
    {"", "2)+3", "5"},
    {"", "(2+3", "3"},
    {"", "AAA1+1", "1"},
    {"", "A99+1", "1"},
};

// Runs the examples once for each locale name given as the parameter. SetUp switches the whole C
// locale and TearDown puts back the one saved here.
class FormulaTable : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        // Asking with nullptr returns the current locale name. It is copied at once because the
        // next setlocale call may overwrite the returned string.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // setlocale returns null for a locale that is not installed, and the fixture then stops
        // before any example runs.
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is missing: run scripts/setup";
        grid_.ResetTable(8, 6, 1, 1);
        // The group total "East" is read by the SUMG examples; "West" has no entry and gives 0.
        grid_.table().groupTotals().insert(QStringLiteral("East"), QStringLiteral("12.5"));
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    std::string saved_;
    CTableCtrl grid_;
};

TEST_P(FormulaTable, EveryExampleGivesItsResult)
{
    // The locale is really in force: the C library writes its decimal point by it.
    char buffer[32];
    // Under de_DE.UTF-8, "%.1f" of 0.5 writes "0,5". This proves the comma locale is active while
    // the examples still expect results written with a point.
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    EXPECT_EQ(std::string(buffer), std::string(GetParam()) == "C" ? "0.5" : "0,5");

    // Each example starts from a fresh table, so cells filled by one example cannot reach the
    // next.
    for (const FormulaCase &c : kCases) {
        grid_.ResetTable(8, 6, 1, 1);
        fill(grid_, QString::fromUtf8(c.cells));
        // "East" is inserted again after every reset, so each example sees the same group total.
        grid_.table().groupTotals().insert(QStringLiteral("East"), QStringLiteral("12.5"));
        // The evaluator is built over the grid's table, so cell names in the formula read that
        // table's cells.
        CCalcFormula calc(&grid_.table());
        // The comparison is exact on the text. For example, "1/3" must give "0.333333" and
        // "-0.0000001" must give "-0", in both locales.
        EXPECT_EQ(calc.Evaluate(QString::fromUtf8(c.formula)).toStdString(), c.result)
            << "formula " << c.formula << " over " << c.cells;
        EXPECT_DOUBLE_EQ(grid_.formulas().CalcFormula(QString::fromUtf8(c.formula)),
                         QString::fromLatin1(c.result).toDouble())
            << "value of " << c.formula;
    }
}

// The second locale writes decimals with a comma, which is where locale-dependent number
// formatting would show.
INSTANTIATE_TEST_SUITE_P(Locales, FormulaTable, ::testing::Values("C", "de_DE.UTF-8"));

TEST(FormulaTokens, SplitAtEverySeparator)
{
    // With no table, only splitting is checked and no cell is read.
    CCalcFormula calc(nullptr);
    calc.Tokenize(QStringLiteral("SUM(A1:B2)*2"));
    QStringList seen;
    // Each token is shown as its text followed by its separator character. "SUM(A1:B2)*2" splits
    // into "SUM"+'(', "A1"+':', "B2"+')', ""+'*' and "2"+'0', where '0' closes the last token.
    for (const FormulaToken &token : calc.Tokens())
        seen << token.text + QChar(char16_t(token.op));
    EXPECT_EQ(seen, (QStringList{"SUM(", "A1:", "B2)", "*", "20"}));
    // Even an empty formula yields exactly one token, the closing one with op '0'.
    calc.Tokenize(QString());
    ASSERT_EQ(calc.Tokens().size(), 1);
    EXPECT_EQ(calc.Tokens()[0].op, '0');
}

// Random formulas over a filled table: every one ends with a number text, the same each time.
TEST(FormulaFuzz, RandomFormulasAlwaysGiveANumber)
{
    CTableCtrl grid;
    grid.ResetTable(6, 6, 1, 1);
    fill(grid, QStringLiteral("A1=3;A2=-2.5;B1=x;B2=1e300;C3=0;E5=7"));
    const QStringList pieces = {"A1", "B2", "a2", "C3", "E5", "ZZ9", "AAA1", "SUM(", "max(", "MIN(", "COUNT(",
                                "AVERAGE(", "SUMG(", "X(", "(", ")", "+", "-", "*", "/", ":", ",", "%", "{", "}",
                                "[", "]", "7", "0.5", "1e3", "1e400", "abc", "\"k\"", " ", "元", "=", ".", "0x1"};
    // An accepted result is an optional minus sign and then digits with an optional decimal part,
    // or inf, or nan.
    const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d+)?|inf|nan)$"));
    // The fixed seed makes every run produce the same 20000 formulas, so a failing formula can be
    // reproduced from the message.
    std::mt19937 random(20260);
    for (int i = 0; i < 20000; ++i) {
        QString formula;
        // A length of 0 to 11 pieces, so the empty formula is among the cases.
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k)
            formula += pieces[int(random() % pieces.size())];
        CCalcFormula calc(&grid.table());
        const QString result = calc.Evaluate(formula);
        ASSERT_TRUE(number.match(result).hasMatch()) << formula.toStdString() << " -> " << result.toStdString();
        // A second, freshly built evaluator must give the same text, so no result may depend on
        // state left by an earlier evaluation.
        EXPECT_EQ(CCalcFormula(&grid.table()).Evaluate(formula), result);
    }
}

// --- Links and recalculation ----------------------------------------------------------------------

class Links : public ::testing::Test {
protected:
    void SetUp() override { grid.ResetTable(10, 6, 1, 1); }
    // Returns the table's running count of recalculations. The tests compare the count before and
    // after a change, never its absolute value.
    quint64 recalcs() const { return grid.table().recalcCount(); }

    CTableCtrl grid;
};

TEST_F(Links, AFormulaIsComputedWhenACellItReadsChanges)
{
    grid.CellRecordAt(1, 3)->m_strText = QStringLiteral("old");
    // Rows and columns count from 1 with column 1 as A, so (1, 3) is C1.
    grid.formulas().SetCellFormula(1, 3, QStringLiteral("A1+B1"));
    EXPECT_EQ(at(grid, "C1"), QStringLiteral("old")); // setting a formula computes nothing
    grid.names().SetCellFromDB(1, 1, QStringLiteral("2"));
    grid.names().SetCellFromDB(1, 2, QStringLiteral("3.5"));
    // C1 = A1 + B1 = 2 + 3.5 = 5.5, recomputed as each read cell is set.
    EXPECT_EQ(at(grid, "C1"), QStringLiteral("5.5"));
    // A link text lists the cells that read a cell, each as "row:col;". Here C1 is the only reader
    // of A1.
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 1), QStringLiteral("1:3;"));

    // A null text from a database leaves the cell; an empty one clears it.
    grid.names().SetCellFromDB(1, 1, QString());
    EXPECT_EQ(at(grid, "A1"), QStringLiteral("2"));
    grid.names().SetCellFromDB(1, 1, QStringLiteral(""));
    // With A1 cleared it counts as 0, so C1 = 0 + 3.5.
    EXPECT_EQ(at(grid, "C1"), QStringLiteral("3.5"));
}

TEST_F(Links, FormulaTextsKeepTheirBindings)
{
    grid.formulas().SetCellFormula(6, 2, QStringLiteral("A5*2"));
    // The first formula item remembers the cell it is bound to. Setting the same text again must
    // keep that binding rather than make a new one.
    const CellId bound = grid.CellRecordAt(6, 2)->m_aFormula[0].cell;
    grid.formulas().SetCellFormula(6, 2, QStringLiteral("A5*2"));
    EXPECT_EQ(grid.CellRecordAt(6, 2)->m_aFormula[0].cell, bound);

    // A row inserted at 3 moves B6 to B7 and its read cell A5 to A6. The stored formula text is
    // rewritten to follow.
    grid.structure().InsertRow(3);
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 2), QStringLiteral("A6*2"));

    grid.formulas().SetCellFormula(7, 2, QString());
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 2), QString());
    // A row outside the table has no formula and reads as a null string.
    EXPECT_EQ(grid.formulas().GetCellFormula(40, 2), QString());

    // A name outside the table stays text and links nothing.
    grid.formulas().SetCellFormula(2, 2, QStringLiteral("Z40+A1"));
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 2), QStringLiteral("Z40+A1"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 1), QStringLiteral("2:2;"));
}

// A formula set with a leading "=" through the control's member is the formula without it: it reads
// back so, reads its cells and is computed when they change.
TEST_F(Links, ALeadingEqualsSignSetsTheSameFormula)
{
    grid.formulas().SetCellFormula(2, 3, QStringLiteral("=A1+B1"));
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 3), QStringLiteral("A1+B1"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 1), QStringLiteral("2:3;"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 2), QStringLiteral("2:3;"));
    grid.names().SetCellFromDB(1, 1, QStringLiteral("5"));
    grid.names().SetCellFromDB(1, 2, QStringLiteral("7"));
    EXPECT_EQ(at(grid, "C2"), QStringLiteral("12"));

    grid.formulas().SetCellFormula(3, 3, QStringLiteral("=SUM(A1:B1)"));
    EXPECT_EQ(grid.formulas().GetCellFormula(3, 3), QStringLiteral("SUM(A1:B1)"));
    grid.names().SetCellFromDB(1, 2, QStringLiteral("8"));
    EXPECT_EQ(at(grid, "C3"), QStringLiteral("13"));
}

// Letters name columns up to 702 ("ABC...XYZZ"); a cell moved past it can no longer be written in a
// formula.
TEST_F(Links, ACellPastTheLastNamedColumnReadsAsREF)
{
    const QString last = names::columnToLetters(names::kLastNamedColumn);
    // The table is one column wider than the last column that letters can name, leaving room to
    // push that column past the limit.
    grid.ResetTable(3, names::kLastNamedColumn + 1, 1, 1);
    grid.formulas().SetCellFormula(2, 1, last + QStringLiteral("1*2"));
    grid.formulas().SetCellText(1, names::kLastNamedColumn, QStringLiteral("4"));
    // The last named column in row 1 holds 4, so B1 computes 4 * 2 = 8.
    EXPECT_EQ(grid.formulas().CellTextAt(2, 1), QStringLiteral("8"));
    // Inserting column 2 pushes the read cell one column past the last named column. It keeps its
    // link, but its name is written as "#REF!".
    grid.structure().InsertCol(2);
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 1), QStringLiteral("#REF!*2"));
    // Deleting column 3 moves it back, and its name returns.
    grid.structure().DeleteCol(3);
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 1), last + QStringLiteral("1*2"));
}

TEST_F(Links, AFormulaOnAMergedCellNamesTheMaster)
{
    grid.formulas().SetCellFormula(5, 5, QStringLiteral("B2+1"));
    // The merge makes A2 the master of B2, so the formula's B2 is written as the master's name.
    // Unmerging restores B2.
    grid.structure().MergeCells(2, 1, 2, 2);
    EXPECT_EQ(grid.formulas().GetCellFormula(5, 5), QStringLiteral("A2+1"));
    grid.structure().UnMergedCell(2, 1);
    EXPECT_EQ(grid.formulas().GetCellFormula(5, 5), QStringLiteral("B2+1"));
}

TEST_F(Links, LinkTextsListTheReadersInOrder)
{
    grid.formulas().SetCellFormula(3, 2, QStringLiteral("A1*2"));
    grid.formulas().SetCellFormula(4, 2, QStringLiteral("SUM(A1:A2)"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 1), QStringLiteral("3:2;4:2;"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(2, 1), QStringLiteral("4:2;"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(5, 5), QString());

    // The last argument adds a link when true and removes it when false. Each call reports whether
    // the list changed, so a second add or a second removal returns false.
    EXPECT_TRUE(grid.formulas().AddCellLinkNode(5, 5, 1, 1, true));
    EXPECT_FALSE(grid.formulas().AddCellLinkNode(5, 5, 1, 1, true)); // already there
    EXPECT_EQ(grid.formulas().GetLinkNodeText(5, 5), QStringLiteral("1:1;"));
    EXPECT_TRUE(grid.formulas().AddCellLinkNode(5, 5, 1, 1, false));
    EXPECT_FALSE(grid.formulas().AddCellLinkNode(5, 5, 1, 1, false));
    // Row 30 is outside the table, so nothing is linked.
    EXPECT_FALSE(grid.formulas().AddCellLinkNode(5, 5, 30, 1, true));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(5, 5), QString());
}

struct RecalcCase {
    const char *name;
    const char *formulas; // "B1=A1*2;C1=B1+1"
    const char *changed;  // the cell set to "2"
    // How many recalculations a change of the changed cell must cause.
    quint64 recalcs;
    const char *expected; // "C1=5"
};

// Every chain is followed to its end; a cycle stops where it closes (the changed cell computed once
// more); a cell reached along two paths is computed on each and ends with the final values.
const RecalcCase kRecalcCases[] = {
    {"chain", "B1=A1*2;C1=B1+1", "A1", 2, "B1=4;C1=5"},
    {"cycle", "A3=B3+1;B3=A3+1", "A3", 2, "B3=3;A3=4"},
    {"diamond", "B5=A5+1;C5=A5*10;D5=B5+C5", "A5", 4, "D5=23"},
    {"self", "A7=A7+1", "A7", 1, "A7=3"},
    {"ring of three", "B2=A2;C2=B2;A2=C2", "A2", 3, "A2=2;B2=2;C2=2"},
};

TEST_F(Links, ChainsCyclesAndDiamondsEnd)
{
    for (const RecalcCase &c : kRecalcCases) {
        grid.ResetTable(10, 6, 1, 1);
        // Each pair is cut at its first '=', so the formula text keeps everything after it.
        for (const QString &pair : QString::fromLatin1(c.formulas).split(u';')) {
            int row = 0, col = 0;
            names::parseCellRef(pair.section(u'=', 0, 0), row, col);
            grid.formulas().SetCellFormula(row, col, pair.section(u'=', 1));
        }
        int row = 0, col = 0;
        names::parseCellRef(QString::fromLatin1(c.changed), row, col);
        const quint64 before = recalcs();
        // Setting the text through the formulas member recomputes every reader. In "diamond", A5 =
        // 2 gives B5 = 3 and C5 = 20, and D5 is computed once after each of them, ending at 23
        // after four recalculations.
        grid.formulas().SetCellText(row, col, QStringLiteral("2"));
        EXPECT_EQ(recalcs() - before, c.recalcs) << c.name;
        for (const QString &pair : QString::fromLatin1(c.expected).split(u';'))
            EXPECT_EQ(at(grid, pair.section(u'=', 0, 0).toLatin1().constData()), pair.section(u'=', 1)) << c.name;
    }
}

TEST_F(Links, FormulasAboveAnInsertedRowStillFollowTheirCells)
{
    // C2 reads A8 and B8, and C9 sums A3:A5.
    grid.formulas().SetCellFormula(2, 3, QStringLiteral("A8+B8"));
    grid.formulas().SetCellFormula(9, 3, QStringLiteral("SUM(A3:A5)"));
    // A row inserted at 4 moves A8 and B8 to A9 and B9 and moves C9 to C10. The range's end moves
    // from A5 to A6 while its start, A3, stays.
    grid.structure().InsertRow(4);
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 3), QStringLiteral("A9+B9"));
    EXPECT_EQ(grid.formulas().GetCellFormula(10, 3), QStringLiteral("SUM(A3:A6)"));
    // A9 = 4 and B9 is empty, so C2 = 4.
    grid.formulas().SetCellText(9, 1, QStringLiteral("4"));
    EXPECT_EQ(at(grid, "C2"), QStringLiteral("4"));
    // The inserted cell lies inside the range and is read by it after the links are rebuilt.
    grid.formulas().SetCellText(4, 1, QStringLiteral("6"));
    EXPECT_EQ(at(grid, "C10"), QStringLiteral("6"));
}

TEST_F(Links, ALongChainDoesNotExhaustTheStack)
{
    const int rows = 30000;
    grid.ResetTable(rows + 1, 3, 1, 1);
    // Row r's formula reads the B cell above it and the A cell beside it, making one chain of
    // 29999 formulas from B2 to B30000.
    for (int r = 2; r <= rows; ++r)
        grid.formulas().SetCellFormula(r, 2, QStringLiteral("B%1+A%2").arg(r - 1).arg(r));
    for (int r = 1; r <= rows; ++r)
        grid.CellRecordAt(r, 1)->m_strText = QStringLiteral("1");
    const quint64 before = recalcs();
    // With every A cell at 1, setting B1 to 1 makes each B r equal r. The last cell must read
    // 30000 after one recalculation for each formula cell.
    grid.formulas().SetCellText(1, 2, QStringLiteral("1"));
    EXPECT_EQ(recalcs() - before, quint64(rows - 1));
    EXPECT_EQ(grid.formulas().CellTextAt(rows, 2), QString::number(rows));
}

} // namespace
