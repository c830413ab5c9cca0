// The second automation object, "Vorlyn", as a report's script uses it: its properties keep what
// was written through them and act on the grid or the control, its methods are the control's,
// and it answers failure once its control is gone.
#include "ControlFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"

#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace com;
using control_test::Control;
using vorlyn::CHostedTableCtrl;

// Each test fetches the second object through the control's own "Vorlyn" property and takes the
// dispatch pointer out of the returned Variant.
DispatchPtr vorlynOf(Control &c) { return c.get(QStringLiteral("Vorlyn")).dispatch(); }

// Reads every property of the second object on a fresh control, and shows they start at zero or
// empty even where the control's property of the same name holds a value.
TEST(SecondObject, PropertiesReadZeroOrEmptyUntilWrittenThroughIt)
{
    Control c;
    const DispatchPtr vorlyn = vorlynOf(c);
    // Methods are skipped because only properties can be read without arguments.
    for (const MemberInfo &m : vorlyn->typeInfo()->members()) {
        if (m.kind == MemberKind::Method)
            continue;
        const Variant value = getProperty(vorlyn, m.name);
        // Object-typed properties are checked for a null dispatch instead of being compared with a
        // zero.
        if (m.result.varType() == VT_DISPATCH) {
            EXPECT_FALSE(value.dispatch()) << "DefaultFont reads Nothing";
            continue;
        }
        // The expected value starts as an empty string, which text properties keep; for other
        // types the 32-bit zero is converted into the member's declared result type, so the
        // comparison also checks the type.
        Variant zero("");
        if (m.result.varType() != VT_BSTR) {
            // Stopping here when the conversion fails avoids comparing a non-text property against
            // the empty string.
            ASSERT_EQ(Variant(qint32(0)).changeType(m.result.varType(), zero), S_OK) << m.name.toStdString();
        }
        EXPECT_EQ(value, zero) << m.name.toStdString();
    }
    // The control's own values are not read back: Rows is 20 there.
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(20)));
}

// For each flag or text, a write through the second object must reach the grid, read back through
// the second object, and leave the control's property of the same name as it was.
TEST(SecondObject, FlagsAndTextsGoToTheGridAndLeaveTheControlsProperties)
{
    // The property name is shared by both interfaces; the grid reader wraps the grid-side value in
    // a Variant so it compares directly with the written value.
    struct Case {
        const char *property;
        Variant value;
        std::function<Variant(CHostedTableCtrl &)> grid;
    };
    const Case cases[] = {
        {"MultiSelect", Variant(false), [](CHostedTableCtrl &g) { return Variant(g.MultiSelect()); }},
        {"FixedCellSelect", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.FixedCellSelect()); }},
        {"ReadOnly", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.ReadOnly()); }},
        {"Border3D", Variant(false), [](CHostedTableCtrl &g) { return Variant(g.Border3D()); }},
        {"PrintHeaderLine", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintHeaderLine()); }},
        {"PrintFooterLine", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintFooterLine()); }},
        {"PrintPageNo", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintPageNo()); }},
        {"PrintVorlynBackColor", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintVorlynBackColor()); }},
        {"PrintCellBackColor", Variant(false), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintCellBackColor()); }},
        {"PrintDirectH", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintDirectH()); }},
        {"PrintFullPage", Variant(true), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintFullPage()); }},
        {"PrintHeaderText", Variant("商品销售汇总表"), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintHeaderText()); }},
        {"PrintFooterText", Variant("制表：王丽"), [](CHostedTableCtrl &g) { return Variant(g.printSetup().PrintFooterText()); }},
        {"DefaultLibFileName", Variant("/srv/funcs.vol"),
         [](CHostedTableCtrl &g) { return Variant(g.formulas().DefaultLibFileName()); }},
        {"Script", Variant("Sub Vorlyn_OnClick(r, c)\nEnd Sub"),
         [](CHostedTableCtrl &g) {
             // The lock returned by Lock() lives until the lambda returns, so the table script is
             // read while it is held.
             auto lock = g.Lock();
             return Variant(g.table().tableScript());
         }},
    };
    for (const Case &k : cases) {
        // Each case gets a fresh control, so a value written in one case cannot change another
        // case's starting value.
        Control c;
        const QString name = QString::fromLatin1(k.property);
        // Captured before the write so the last check can show the control's property did not
        // change.
        const Variant before = c.get(name);
        putProperty(vorlynOf(c), name, k.value);
        EXPECT_EQ(k.grid(c.ctrl().grid()), k.value) << k.property;
        EXPECT_EQ(getProperty(vorlynOf(c), name), k.value) << k.property;
        EXPECT_EQ(c.get(name), before) << k.property << ": the control's property keeps its value";
    }
}

// Unlike flags and texts, shape properties go through the control's setters, so the grid and the
// control's own properties both change.
TEST(SecondObject, ShapePropertiesActAsTheControlsSettersDo)
{
    Control c;
    const DispatchPtr vorlyn = vorlynOf(c);
    CHostedTableCtrl &grid = c.ctrl().grid();

    // Rows 5 and Cols 3 give a grid of 6 rows and 4 columns: the grid counts one more than the
    // value written.
    putProperty(vorlyn, QStringLiteral("Rows"), Variant(qint16(5)));
    putProperty(vorlyn, QStringLiteral("Cols"), Variant(qint16(3)));
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.ColCount(), 4);
    // The control's own Rows and Cols now read back the values written through the second object.
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(5)));
    EXPECT_EQ(c.get(QStringLiteral("Cols")), Variant(qint16(3)));
    // What the control's own setters store shows through the second object too.
    c.put(QStringLiteral("Rows"), Variant(qint16(8)));
    // A value of 8 stored by the control's setter reads back as 8 here, and the grid has 9 rows.
    EXPECT_EQ(getProperty(vorlyn, QStringLiteral("Rows")), Variant(qint16(8)));
    EXPECT_EQ(grid.RowCount(), 9);

    // The counts of frozen rows and columns are Booleans on this interface; a put takes the count
    // and leaves the other count alone.
    c.put(QStringLiteral("NotScrollCols"), Variant(qint16(1)));
    // The columns are set first through the control, so the test can show that this put leaves the
    // column count at 1.
    putProperty(vorlyn, QStringLiteral("NotScrollRows"), Variant(qint16(2)));
    EXPECT_EQ(grid.NotScrollRows(), 2);
    EXPECT_EQ(grid.NotScrollCols(), 1);
    // A frozen count of 2 reads back as True on this interface.
    EXPECT_EQ(getProperty(vorlyn, QStringLiteral("NotScrollRows")), Variant(true));
    // Putting True onto a column count of 1 leaves the count at 1.
    putProperty(vorlyn, QStringLiteral("NotScrollCols"), Variant(true));
    EXPECT_EQ(grid.NotScrollCols(), 1);
    putProperty(vorlyn, QStringLiteral("NotScrollRows"), Variant(false));
    EXPECT_EQ(grid.NotScrollRows(), 0);

    // The ruler is the control's own: reading the control's Ruler gives the new value.
    putProperty(vorlyn, QStringLiteral("Ruler"), Variant(false));
    // The write lands on the control, so the control's own Ruler property reads False.
    EXPECT_EQ(c.get(QStringLiteral("Ruler")), Variant(false));
    EXPECT_EQ(grid.structure().GetRowHeight(0), 0) << "the ruler row is hidden";

    // The focus-cell shape's high byte is the Enter direction, as with the control's setter.
    putProperty(vorlyn, QStringLiteral("FocusCellShape"), Variant(qint16(0x0100)));
    EXPECT_EQ(grid.EnterDirection(), 1);
    // After the write, the control's own FocusCellShape property reads 0.
    EXPECT_EQ(c.get(QStringLiteral("FocusCellShape")), Variant(qint16(0)));

    // A null dispatch is accepted for DefaultFont and reads back as Nothing.
    putProperty(vorlyn, QStringLiteral("DefaultFont"), Variant(DispatchPtr()));
    EXPECT_FALSE(getProperty(vorlyn, QStringLiteral("DefaultFont")).dispatch());
}

TEST(SecondObject, RunStartScriptRunsTheTableScriptInItsOwnControl)
{
    // Collects any message raised during the test; the last check expects none.
    testing_support::MessageRecorder recorder;
    Control first;
    Control second; // the control the process made last, which must not run the first one's script
    const DispatchPtr vorlyn = vorlynOf(first);
    // Without a table script there is nothing to run.
    putProperty(vorlyn, QStringLiteral("RunStartScript"), Variant(true));
    // With no table script, the put only sets the grid's formula flag.
    EXPECT_TRUE(first.ctrl().grid().formulas().RunStartScript());
    putProperty(vorlyn, QStringLiteral("RunStartScript"), Variant(false));
    EXPECT_FALSE(first.ctrl().grid().formulas().RunStartScript());
    // The control was created with RunStartScript True, so this shows the False written above
    // never reached it.
    EXPECT_EQ(first.get(QStringLiteral("RunStartScript")), Variant(true)) << "the control's property is untouched";

    // With one, the script runs in the first control, in a new engine; the engine the first
    // control had stays connected.
    first.call(QStringLiteral("RunScript"),
               {Variant("Sub Vorlyn_OnClick(r, c)\n Vorlyn.SetCell 2, 2, \"clicked\"\nEnd Sub")});
    // Puts a table script that writes "x" to cell 1,1; setting RunStartScript to True then runs
    // it.
    putProperty(vorlyn, QStringLiteral("Script"), Variant("Vorlyn.SetCell 1, 1, \"x\""));
    putProperty(vorlyn, QStringLiteral("RunStartScript"), Variant(true));
    EXPECT_EQ(first.call(QStringLiteral("GetCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant("x"));
    // Cell 1,1 of the second control stays empty, so the script ran only in the first control.
    EXPECT_EQ(second.call(QStringLiteral("GetCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant(""));
    // The click handler ignores its row and column and always writes cell 2,2, so "clicked" there
    // shows the engine from RunScript still handles events.
    control_test::clickCell(first, 3, 3);
    EXPECT_EQ(first.call(QStringLiteral("GetCell"), {Variant(qint16(2)), Variant(qint16(2))}), Variant("clicked"));
    EXPECT_TRUE(first.ctrl().grid().formulas().RunStartScript());
    EXPECT_TRUE(second.ctrl().grid().formulas().RunStartScript()) << "from the second control's own properties";
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

TEST(SecondObject, MethodsAreTheControlsAndEveryMemberFailsOnceTheControlIsGone)
{
    testing_support::MessageRecorder recorder;
    // Held in a unique_ptr so the control can outlive the close and be destroyed only after the
    // checks.
    auto c = std::make_unique<Control>();
    const DispatchPtr vorlyn = vorlynOf(*c);
    // Row 2, column 3 is address "C2", so GetCell2 on the control reads the value set through the
    // second object.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("SetCell"), {Variant(qint16(2)), Variant(qint16(3)), Variant("9.5")}),
              Variant(true));
    EXPECT_EQ(c->call(QStringLiteral("GetCell2"), {Variant("C2")}), Variant("9.5"));
    // 20 matches the control's default Rows.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetRowCount")), Variant(qint16(20)));

    const DispatchPtr own = c->object;
    query<OleObject>(own)->close(); // the container destroys the control's window and the control
    // Both the control's own object and the second object must fail every member once closed.
    for (const DispatchPtr &object : {own, vorlyn}) {
        for (const MemberInfo &m : object->typeInfo()->members()) {
            // One 16-bit 1 is passed for each declared parameter.
            std::vector<Variant> args(size_t(m.params.size()), Variant(qint16(1)));
            // Every member is called as a method or property get; properties are also tried as a
            // put.
            for (const quint16 flags : {quint16(DISPATCH_METHOD | DISPATCH_PROPERTYGET), quint16(DISPATCH_PROPERTYPUT)}) {
                if (flags == DISPATCH_PROPERTYPUT && m.kind != MemberKind::Property)
                    continue;
                // A put always carries one value; args is rebuilt for each member, so this change
                // does not carry over to the next member.
                if (flags == DISPATCH_PROPERTYPUT)
                    args = {Variant(qint16(1))};
                Variant result;
                ExcepInfo excep;
                const HResult hr = object->invoke(m.id, flags, args, &result, &excep);
                const std::string where = (object->typeInfo()->name() + u'.' + m.name).toStdString();
                // Each call fails with an exception whose code is E_UNEXPECTED.
                EXPECT_EQ(hr, DISP_E_EXCEPTION) << where;
                EXPECT_EQ(excep.scode, E_UNEXPECTED) << where;
            }
        }
    }
    // Destroys the Control only after every member has been tried.
    c.reset();
}

} // namespace
