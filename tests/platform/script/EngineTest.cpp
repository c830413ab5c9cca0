// The engine as a host drives it: named items and global members, by-reference arguments both
// ways, Item_Event handlers on the items' connection points, the states that run code and bind
// handlers, one engine's names kept from another's, and errors handed to the site.
#include "ScriptFixture.h"

#include "platform/com/Activation.h"

#include "tests/support/ScopedEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace script_test;
using script::Engine;
using script::ScriptState;

TEST(Engine, NamedItemsAndGlobalMembers)
{
    ScriptRun run(QStringLiteral("Out.Print Count, Caption, Scripter.Caption\n"
                                 "Caption = \"Daily sales\"\n"
                                 "SetCell 1, 1, \"x\"\n"
                                 "Out.Print Scripter.Caption, Count, GetCell(1, 1)\n"
                                 "Sheet.SetCell 2, 3, \"y\"\n"
                                 "Out.Print Sheet.GetCell(2, 3), Sheet.Count\n"
                                 "ChToRowCol \"D9\", r, c\n"
                                 "Out.Print r, c"));
    EXPECT_TRUE(run.site.errors.empty());
    EXPECT_EQ(run.output(), QStringLiteral("Long:0,String:Sheet1,String:Sheet1|String:Daily sales,Long:1,String:x|"
                                           "String:y,Long:1|Integer:9,Integer:4"));
    EXPECT_EQ(run.site.scripter->caption, QStringLiteral("Daily sales")) << "a global member's property was set";
    EXPECT_EQ(run.site.sheet->GetCell(2, 3), QStringLiteral("y"));

    // A read-only member and an unknown name answer with VBScript's errors.
    ScriptRun readOnly(QStringLiteral("Sheet.Count = 3"));
    ASSERT_EQ(readOnly.site.errors.size(), 1u);
    EXPECT_EQ(readOnly.site.errors.front().description, QStringLiteral("Count is read-only"));
    ScriptRun wrongCount(QStringLiteral("Sheet.SetCell 1, 2"));
    ASSERT_EQ(wrongCount.site.errors.size(), 1u);
    EXPECT_EQ(wrongCount.site.errors.front().number, 450);
    ScriptRun notAnObject(QStringLiteral("x = 5\nx.Caption = 1"));
    ASSERT_EQ(notAnObject.site.errors.size(), 1u);
    EXPECT_EQ(notAnObject.site.errors.front().number, 424);
    ScriptRun nothing(QStringLiteral("Set x = Nothing\nOut.Print x.Caption"));
    ASSERT_EQ(nothing.site.errors.size(), 1u);
    EXPECT_EQ(nothing.site.errors.front().number, 91);
}

TEST(Engine, AHandlerWritesTheEventsFlagForTheHost)
{
    ScriptRun run(QStringLiteral("Sub Sheet_OnExitEdit(row, col, text, bMoveNextCell)\n"
                                 "  Out.Print row, col, text, bMoveNextCell\n"
                                 "  If text = \"stop\" Then bMoveNextCell = False\n"
                                 "End Sub"));
    ASSERT_TRUE(run.engine.handlesEvents());
    run.site.sheet->SetCell(1, 2, QStringLiteral("go"));
    run.site.sheet->SetCell(3, 4, QStringLiteral("stop"));
    EXPECT_TRUE(run.site.sheet->Touch(1, 2));
    EXPECT_FALSE(run.site.sheet->Touch(3, 4)) << "the handler's False reaches the host's flag";
    EXPECT_EQ(run.site.sheet->lastFire, com::S_OK);
    EXPECT_EQ(run.output(), QStringLiteral("Integer:1,Integer:2,String:go,Boolean:True|"
                                           "Integer:3,Integer:4,String:stop,Boolean:True"));
    // An event the script has no handler for is accepted.
    EXPECT_TRUE(run.site.sheet->Poke(13));
}

TEST(Engine, AFailingHandlerIsReportedAndFailsTheEvent)
{
    ScriptRun run(QStringLiteral("Sub Sheet_OnKeyDown(nChar, bDispose)\n"
                                 "  bDispose = False\n"
                                 "  x = nChar / 0\n"
                                 "End Sub"));
    run.site.sheet->Poke(65);
    EXPECT_EQ(run.site.sheet->lastFire, com::DISP_E_EXCEPTION) << "the host learns that the handler failed";
    ASSERT_EQ(run.site.errors.size(), 1u);
    EXPECT_EQ(run.site.errors.front().number, 11);
    EXPECT_EQ(run.site.errors.front().line, 2);
    EXPECT_EQ(run.site.errors.front().column, 2);

    ScriptRun wrongSignature(QStringLiteral("Sub Sheet_OnKeyDown(nChar)\nEnd Sub"));
    wrongSignature.site.sheet->Poke(65);
    ASSERT_EQ(wrongSignature.site.errors.size(), 1u);
    EXPECT_EQ(wrongSignature.site.errors.front().number, 450);
}

TEST(Engine, StatesRunCodeAndBindHandlers)
{
    Site site;
    Engine engine(site);
    engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    engine.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    EXPECT_EQ(engine.state(), ScriptState::Initialized);
    EXPECT_EQ(engine.parseScriptText(QStringLiteral("Out.Print \"first\"\n"
                                                    "Sub Sheet_OnKeyDown(nChar, bDispose)\n  bDispose = False\nEnd Sub")),
              com::S_OK);
    EXPECT_TRUE(site.out->lines.isEmpty()) << "top-level code waits for Started";

    EXPECT_EQ(engine.setState(ScriptState::Started), com::S_OK);
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("String:first")});
    EXPECT_TRUE(site.sheet->Poke(1)) << "handlers wait for Connected";

    EXPECT_EQ(engine.setState(ScriptState::Connected), com::S_OK);
    EXPECT_FALSE(site.sheet->Poke(1));
    engine.parseScriptText(QStringLiteral("Out.Print \"second\""));
    EXPECT_EQ(site.out->lines.size(), 2) << "text parsed into a running engine runs at once";

    EXPECT_EQ(engine.setState(ScriptState::Disconnected), com::S_OK);
    EXPECT_TRUE(site.sheet->Poke(1));
    EXPECT_EQ(engine.setState(ScriptState::Connected), com::S_OK);
    EXPECT_FALSE(site.sheet->Poke(1));
    EXPECT_EQ(site.sheet->source->sinkCount(), 1);

    engine.close();
    EXPECT_EQ(engine.state(), ScriptState::Closed);
    EXPECT_EQ(site.sheet->source->sinkCount(), 0) << "a closed engine leaves the connection point";
    EXPECT_TRUE(site.sheet->Poke(1));
    EXPECT_EQ(engine.parseScriptText(QStringLiteral("Out.Print 1")), com::E_UNEXPECTED);
    EXPECT_EQ(site.sheet.use_count(), 1) << "and lets go of the items' objects";
}

TEST(Engine, AnEngineWithoutHandlersBindsNothing)
{
    ScriptRun run(QStringLiteral("Sub Unrelated\nEnd Sub\nOut.Print 1"));
    EXPECT_FALSE(run.engine.handlesEvents());
    EXPECT_EQ(run.site.sheet->source->sinkCount(), 0);
}

TEST(Engine, EachEngineKeepsItsOwnNames)
{
    // As the report control runs every script in a new engine: a cell script cannot call what
    // only the table script defines, while the table script's handlers go on hearing events.
    Site site;
    Engine table(site);
    table.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    table.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    table.parseScriptText(QStringLiteral("Dim shared\nshared = 1\nFunction Helper\nHelper = 42\nEnd Function\n"
                                         "Sub Sheet_OnKeyDown(nChar, bDispose)\n  Out.Print \"table\", Helper\nEnd Sub"));
    table.setState(ScriptState::Started);
    table.setState(ScriptState::Connected);

    Engine cell(site);
    cell.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    cell.parseScriptText(QStringLiteral("Out.Print IsEmpty(shared)\nOut.Print Helper()"));
    cell.setState(ScriptState::Started);
    cell.setState(ScriptState::Connected);
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("Boolean:True")});
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors.front().number, 13);
    EXPECT_EQ(site.errors.front().description, QStringLiteral("Type mismatch: 'Helper'"));

    site.sheet->Poke(1);
    EXPECT_EQ(site.out->lines.last(), QStringLiteral("String:table,Integer:42"));
}

TEST(Engine, ParseErrorsGoToTheSiteAndNothingRuns)
{
    Site site;
    Engine engine(site);
    engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    engine.setState(ScriptState::Started);
    EXPECT_EQ(engine.parseScriptText(QStringLiteral("Out.Print 1\nNext"), {}, 10),
              script::SCRIPT_E_REPORTED);
    EXPECT_TRUE(site.out->lines.isEmpty());
    ASSERT_EQ(site.errors.size(), 1u);
    const script::ScriptError &e = site.errors.front();
    EXPECT_EQ(e.number, 1024);
    EXPECT_EQ(e.scode, com::HResult(0x800A0400));
    EXPECT_EQ(e.line, 11) << "counted from the starting line the host gave";
    EXPECT_EQ(e.sourceLine, QStringLiteral("Next"));
    EXPECT_EQ(e.source, QStringLiteral("Microsoft VBScript compilation error"));

    // The engine goes on with the next text.
    EXPECT_EQ(engine.parseScriptText(QStringLiteral("Out.Print 3")), com::S_OK);
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("Integer:3")});
}

TEST(Engine, AnUnknownItemIsNothing)
{
    Site site;
    Engine engine(site);
    engine.addNamedItem(QStringLiteral("Ghost"), script::ItemVisible);
    engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    engine.parseScriptText(QStringLiteral("Out.Print Ghost Is Nothing\nGhost.Walk"));
    engine.setState(ScriptState::Started);
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("Boolean:True")});
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors.front().number, 91);
}

TEST(Engine, AHostMayDestroyTheEngineFromInsideItsScript)
{
    // As the report control closes its current engine when a script sets RunStartScript.
    Site site;
    auto engine = std::make_unique<Engine>(site);
    engine->addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    engine->addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    engine->parseScriptText(QStringLiteral("Out.Print 1\nSheet.SetCell 1, 1, \"x\"\nOut.Print 2"));
    site.sheet->whenSet = [&] { engine.reset(); };
    engine->setState(ScriptState::Started);
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("Integer:1")}) << "the script stops where its engine went";
    EXPECT_TRUE(site.errors.empty());

    // The same from inside a handler.
    auto handling = std::make_unique<Engine>(site);
    handling->addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    handling->addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    handling->parseScriptText(QStringLiteral("Sub Sheet_OnKeyDown(nChar, bDispose)\n"
                                             "  Sheet.SetCell 1, 1, \"y\"\n  bDispose = False\n  Out.Print \"after\"\nEnd Sub"));
    handling->setState(ScriptState::Connected);
    site.sheet->whenSet = [&] { handling.reset(); };
    EXPECT_TRUE(site.sheet->Poke(1)) << "the handler stopped before it wrote the flag";
    EXPECT_EQ(handling, nullptr);
    EXPECT_EQ(site.sheet->source->sinkCount(), 0);
    EXPECT_EQ(site.out->lines.size(), 1);
}

TEST(Engine, AStepBudgetStopsEndlessCodeAndIsSharedByTheEnginesThatDrawOnIt)
{
    const auto budget = std::make_shared<script::StepBudget>(1000);
    const auto startWith = [&](Site &site, Engine &engine, const QString &code) {
        engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
        engine.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
        engine.setStepBudget(budget);
        engine.parseScriptText(code);
        engine.setState(ScriptState::Connected);
        return site.errors.size();
    };
    // An empty loop takes steps too, and On Error Resume Next does not pass over the stop; nor
    // does code that the script runs as text, by reference or in its classes.
    for (const char *endless : {"On Error Resume Next\nDo\nLoop", "While True : Wend", "Sub F\n  x = 1\nEnd Sub\nDo : F : Loop",
                                "For i = 0 To 1 Step 0\nNext", "On Error Resume Next\nDo\n  x = 1 / 0\nLoop",
                                "On Error Resume Next\nExecute \"Do : Loop\"",
                                "On Error Resume Next\nx = Eval(\"Endless()\")\nFunction Endless\n  Do : Loop\nEnd Function",
                                "ExecuteGlobal \"Sub F : Do : Loop : End Sub\" : F",
                                "Do : ExecuteGlobal \"Sub F : End Sub\" : Loop",
                                "On Error Resume Next\ns = \"Execute s\"\nDo : Execute s : Loop",
                                "Sub F\n  Do : Loop\nEnd Sub\nSet r = GetRef(\"F\") : r",
                                "Class C\n  Private Sub Class_Initialize()\n    Do : Loop\n  End Sub\nEnd Class\nSet c = New C",
                                "Class C\n  Public Default Property Get V()\n    Do : Loop\n  End Property\nEnd Class\nOn Error Resume Next\nSheet.SetCell 1, 1, New C\nx = 1"}) {
        budget->refill();
        Site site;
        Engine engine(site);
        ASSERT_EQ(startWith(site, engine, QString::fromUtf8(endless)), 1u) << endless;
        const script::ScriptError &e = site.errors.front();
        EXPECT_EQ(e.scode, com::E_ABORT) << endless;
        EXPECT_EQ(e.description, QStringLiteral("The script was stopped: it ran more than 1000 steps.")) << endless;
    }

    // Texts and arrays cost steps by their size, read or made, so that a few statements cannot
    // take the time or the memory that a million would not.
    const struct {
        const char *script;
        bool stopped;
    } sized[] = {
        {"s = Space(4000000) : For i = 1 To 100 : x = (s = \"a\") : Next", true},
        {"s = Space(4000000) : Do While s : Loop", true},
        {"ReDim a(100000)", true},
        {"ReDim a(7000) : For i = 1 To 5 : b = a : b(0) = i : Next", true},
        {"Sub F\n  Dim a(9000)\nEnd Sub\nF", true},
        {"s = Space(1000) : For i = 1 To 10 : t = s & i : Next : ReDim a(1000) : a(5) = t", false},
    };
    for (const auto &k : sized) {
        budget->refill();
        Site site;
        Engine engine(site);
        EXPECT_EQ(startWith(site, engine, QString::fromUtf8(k.script)), k.stopped ? 1u : 0u) << k.script;
        if (!site.errors.empty()) {
            EXPECT_EQ(site.errors.front().scode, com::E_ABORT) << k.script;
        }
    }

    // Work handed to another engine draws on the same budget until its holder refills it.
    budget->refill();
    Site site;
    Engine first(site), second(site);
    startWith(site, first, QStringLiteral("For i = 1 To 600 : Next : Out.Print \"first\""));
    startWith(site, second, QStringLiteral("For i = 1 To 600 : Next : Out.Print \"second\""));
    EXPECT_EQ(site.out->lines, QStringList{QStringLiteral("String:first")});
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors.front().line, 0);
    // A handler of a spent budget fails its event.
    second.parseScriptText(QStringLiteral("Sub Sheet_OnKeyDown(nChar, bDispose)\n  bDispose = False\nEnd Sub"));
    EXPECT_TRUE(site.sheet->Poke(1));
    EXPECT_EQ(site.errors.size(), 2u);
    budget->refill();
    EXPECT_FALSE(site.sheet->Poke(1)) << "refilled, the handler runs";
    EXPECT_EQ(site.errors.size(), 2u);

    // Class_Terminate at the closing draws on the budget too.
    budget->refill();
    {
        Site closing;
        Engine engine(closing);
        startWith(closing, engine, QStringLiteral("Class C\n  Private Sub Class_Terminate()\n    Do : Loop\n  End Sub\nEnd Class\nSet c = New C"));
        EXPECT_TRUE(closing.errors.empty());
        engine.close();
        ASSERT_EQ(closing.errors.size(), 1u);
        EXPECT_EQ(closing.errors.front().scode, com::E_ABORT);
    }

    // An engine without a budget runs as long as its code does.
    ScriptRun free(QStringLiteral("For i = 1 To 5000 : Next : Out.Print i"));
    EXPECT_EQ(free.output(), QStringLiteral("Integer:5001"));
}

// What the budget stopped, by its error's text; empty when the script ran to its end.
QString stoppedBy(const std::shared_ptr<script::StepBudget> &budget, const QString &code)
{
    budget->refill();
    Site site;
    Engine engine(site);
    engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
    engine.setStepBudget(budget);
    engine.parseScriptText(code);
    engine.setState(ScriptState::Started);
    if (site.errors.empty())
        return {};
    EXPECT_EQ(site.errors.size(), 1u) << code.toStdString();
    EXPECT_EQ(site.errors.front().scode, com::E_ABORT) << site.errors.front().description.toStdString();
    return site.errors.front().description;
}

// A RegExp's work draws on the budget as it goes, not as one call: each find and the places of its
// groups that Execute keeps, compiling a pattern (once while it stays the same, also for a RegExp
// made anew in each call), a try at a place of the text that goes back too often, and each text
// of a find or group made when the script reads it, as a default value too; one that stops short
// of that limit each time is stopped by the budget's time, inside the one call if it runs that
// long.
TEST(Engine, ARegExpsWorkDrawsOnTheStepBudgetAndItsTime)
{
    const auto budget = std::make_shared<script::StepBudget>(100'000);
    const QString steps = QStringLiteral("The script was stopped: it ran more than 100000 steps.");
    const struct {
        const char *script;
        bool stopped;
    } cases[] = {
        {"Set re = New RegExp : re.Pattern = \"a\" : re.Global = True : n = re.Execute(String(200000, \"a\")).Count", true},
        {"Set re = New RegExp : re.Pattern = \"a\" : re.Global = True : s = re.Replace(String(200000, \"a\"), \"b\")", true},
        {"Set re = New RegExp : re.Pattern = \"a\" : re.Global = True : n = re.Execute(String(2000, \"a\")).Count", false},
        // Twenty patterns of 2000 characters in turn: each is compiled again every time.
        {"Set re = New RegExp\nFor i = 1 To 200\n  re.Pattern = String(2000, \"a\") & (i Mod 20)\n  x = re.Test(\"a\")\nNext", true},
        // One pattern of 2000 characters, in a thousand RegExps: compiled once.
        {"p = String(2000, \"a\")\nFunction T(s)\n  Set re = New RegExp\n  re.Pattern = p\n  T = re.Test(s)\nEnd Function\n"
         "For i = 1 To 1000 : x = T(\"a\") : Next",
         false},
        {"Set re = New RegExp : re.Pattern = \"^(a+)+$\"\nOn Error Resume Next\nDo : x = re.Test(String(40, \"a\") & \"!\") : Loop", true},
        // 20 001 empty finds of 80 groups each.
        {"Set re = New RegExp : re.Pattern = Replace(Space(80), \" \", \"(a?)\") : re.Global = True : n = re.Execute(Space(20000)).Count", true},
        {"Set re = New RegExp : re.Pattern = Replace(Space(80), \" \", \"(a?)\") : re.Global = True : n = re.Execute(Space(2000)).Count", false},
        // A find of 100 000 characters read as a default value a thousand times, or twenty.
        {"Set re = New RegExp : re.Pattern = \"[\\s\\S]*\" : Set m = re.Execute(Space(100000))(0)\n"
         "For i = 1 To 1000 : n = Len(m) : Next",
         true},
        {"Set re = New RegExp : re.Pattern = \"[\\s\\S]*\" : Set m = re.Execute(Space(100000))(0)\n"
         "For i = 1 To 20 : n = Len(m) : Next",
         false},
    };
    for (const auto &k : cases) {
        const QString stop = stoppedBy(budget, QString::fromUtf8(k.script));
        EXPECT_EQ(stop, k.stopped ? steps : QString()) << k.script;
    }

    // Each try stops short of the limit, and one call would go on for seconds.
    const auto timed = std::make_shared<script::StepBudget>(quint64(1) << 60, std::chrono::milliseconds(50));
    const QString time = QStringLiteral("The script was stopped: it ran longer than 0.05 seconds.");
    EXPECT_EQ(stoppedBy(timed, QStringLiteral("On Error Resume Next\nDo : Loop")), time);
    EXPECT_EQ(stoppedBy(timed, QStringLiteral("Set re = New RegExp : re.Pattern = \"(a+)+$\"\n"
                                              "x = re.Test(Replace(Space(5000), \" \", String(18, \"a\") & \"!\"))")),
              time);
    EXPECT_EQ(stoppedBy(timed, QStringLiteral("Set re = New RegExp : re.Pattern = \"^(a+)+$\"\n"
                                              "On Error Resume Next\nDo : x = re.Test(String(21, \"a\") & \"!\") : Loop")),
              time);
}

TEST(Engine, AnObjectTheScriptMadeRunsAsTheScriptsCodeWhenTheHostCallsIt)
{
    ScriptRun run(QStringLiteral("Class Label\n"
                                 "  Public Text\n"
                                 "  Public Default Function Value()\n"
                                 "    Out.Print \"asked\"\n"
                                 "    Value = Text & \"!\"\n"
                                 "  End Function\n"
                                 "  Public Sub Fail()\n"
                                 "    x = 1 / 0\n"
                                 "  End Sub\n"
                                 "End Class\n"
                                 "Set l = New Label\n"
                                 "l.Text = \"label\"\n"
                                 "Sheet.SetCell 1, 1, l\n"
                                 "Sheet.Keep l"));
    // The host's member read the object's default member while the script ran.
    EXPECT_EQ(run.site.sheet->GetCell(1, 1), QStringLiteral("label!"));
    EXPECT_EQ(run.site.deepest, 2);
    EXPECT_TRUE(run.site.errors.empty());

    // Called later, with no script running, it runs as script code and its errors reach the site.
    const com::DispatchPtr label = run.site.sheet->kept.dispatch();
    ASSERT_TRUE(label);
    EXPECT_EQ(com::getProperty(label, QStringLiteral("Text")), com::Variant(QStringLiteral("label")));
    com::ExcepInfo excep;
    com::DispId fail = com::DISPID_UNKNOWN;
    ASSERT_EQ(label->idOfName(QStringLiteral("fail"), fail), com::S_OK);
    EXPECT_EQ(label->invoke(fail, com::DISPATCH_METHOD, {}, nullptr, &excep), com::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, script::scodeOf(11));
    ASSERT_EQ(run.site.errors.size(), 1u);
    EXPECT_EQ(run.site.errors.front().line, 7);
    EXPECT_EQ(run.site.depth, 0);

    // Once the engine is closed, the object answers nothing and holds nothing.
    run.engine.close();
    EXPECT_EQ(label->invoke(com::DISPID_VALUE, com::DISPATCH_PROPERTYGET, {}, nullptr, nullptr), com::E_UNEXPECTED);
    EXPECT_EQ(run.output(), QStringLiteral("String:asked"));
}

TEST(Engine, AVariableSetToGetRefHandlesAnEvent)
{
    ScriptRun run(QStringLiteral("Sub Dispose(nChar, bDispose)\n"
                                 "  Out.Print \"key\", nChar\n"
                                 "  bDispose = False\n"
                                 "End Sub\n"
                                 "Set Sheet_OnKeyDown = GetRef(\"Dispose\")"));
    ASSERT_TRUE(run.engine.handlesEvents());
    EXPECT_FALSE(run.site.sheet->Poke(65));
    EXPECT_EQ(run.output(), QStringLiteral("String:key,Integer:65"));
}

TEST(Engine, TheSiteHearsWhileScriptCodeRunsNestedOrFailing)
{
    ScriptRun run(QStringLiteral("Sub Sheet_OnKeyDown(nChar, bDispose)\n  x = nChar / 0\nEnd Sub"));
    EXPECT_EQ(run.site.deepest, 1);
    // Top-level code whose call into the host fires an event that a handler of the engine takes.
    run.engine.parseScriptText(QStringLiteral("Sheet.Poke 65\nOut.Print 1"));
    EXPECT_EQ(run.site.deepest, 2);
    EXPECT_EQ(run.site.depth, 0) << "every entry is left, also through a failing handler";
    run.site.sheet->Poke(66);
    EXPECT_EQ(run.site.depth, 0);
    EXPECT_EQ(run.site.errors.size(), 2u);
    EXPECT_EQ(run.output(), QStringLiteral("Integer:1"));
}

// CreateObject makes a class of the system's registry where the site lets the script (as the report
// control lets the host's own scripts); a class the registry lacks, a refused one and one asked of
// another machine stop the script with 429 naming the class.
TEST(Engine, CreateObjectMakesTheClassesOfTheRegistryWhereTheSiteAllows)
{
    QTemporaryDir dir;
    const testing_support::ScopedEnv registry("SHOP_COM_REGISTRY", dir.filePath(QStringLiteral("com-registry.json")));
    ASSERT_EQ(com::registerServer(QStringLiteral(COM_TEST_SERVER)), com::S_OK);
    const struct {
        bool allowed;
        const char *script;
        const char *output;
        const char *error; // the description of the one error shown, null for none
    } cases[] = {
        {true, "Set k = CreateObject(\"Shop.Counter.1\")\nOut.Print k.Add(2), k.Add(3), k.Count", "Long:2,Long:5,Long:5", nullptr},
        {true, "Set k = CreateObject(\"Scripting.FileSystemObject\")", "",
         "ActiveX component can't create object: 'Scripting.FileSystemObject'"},
        {false, "Set k = CreateObject(\"Shop.Counter.1\")", "", "ActiveX component can't create object: 'Shop.Counter.1'"},
        {true, "Set k = CreateObject(\"Shop.Counter.1\", \"server\")", "", "ActiveX component can't create object: 'Shop.Counter.1'"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.script);
        Site site;
        site.mayCreate = k.allowed;
        Engine engine(site);
        engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
        engine.parseScriptText(QString::fromUtf8(k.script));
        engine.setState(ScriptState::Started);
        EXPECT_EQ(site.out->lines.join(u'|'), QString::fromUtf8(k.output));
        if (!k.error) {
            EXPECT_TRUE(site.errors.empty());
            continue;
        }
        ASSERT_EQ(site.errors.size(), 1u);
        EXPECT_EQ(site.errors.front().number, 429);
        EXPECT_EQ(site.errors.front().description, QString::fromUtf8(k.error));
    }
}

} // namespace
