// No script overruns the stack of its host: chains of one operator, of members and of indexes as
// long as a text can make them, parsed, run and freed; arrays nested three hundred thousand deep
// freed; procedures, Execute and engines nested in each other stopped with "Out of stack space".
#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace script_test;

// A class whose property N and default member give the instance itself, for chains of any length.
const QString kLinks = QStringLiteral("Class Link\n"
                                      "  Public V\n"
                                      "  Public Default Function Item(i)\n    Set Item = Me\n  End Function\n"
                                      "  Public Property Get N\n    Set N = Me\n  End Property\n"
                                      "  Public Sub Show(x)\n    Out.Print x\n  End Sub\n"
                                      "End Class\n"
                                      "Set c = New Link\n");

struct DeepScript {
    const char *name;
    QString script;
    QString output;
    int error = 0; // the one error the site is shown, 0 for none
};

void checkDeep(const DeepScript &k)
{
    ScriptRun run(k.script);
    run.engine.close();
    EXPECT_EQ(run.output(), k.output) << k.name;
    if (k.error == 0) {
        for (const script::ScriptError &e : run.site.errors)
            ADD_FAILURE() << k.name << ": unexpected error " << e.number << " " << e.description.toStdString();
        return;
    }
    ASSERT_EQ(run.site.errors.size(), 1u) << k.name;
    EXPECT_EQ(run.site.errors.front().number, k.error) << k.name << ": " << run.site.errors.front().description.toStdString();
}

TEST(Stack, ChainsOfAnyLengthAreParsedRunAndFreed)
{
    const DeepScript cases[] = {
        {"60 000 additions through Eval", QStringLiteral("Out.Print Eval(\"1\" & Replace(Space(60000), \" \", \"+1\"))"),
         QStringLiteral("Long:60001")},
        // Empty texts after the first: a chain of growing texts would copy them over and over,
        // which says nothing of the stack and takes minutes under the sanitizers.
        {"& through Execute",
         QStringLiteral("Execute \"x = \"\"a\"\"\" & Replace(Space(60000), \" \", \" & \"\"\"\"\")\nOut.Print x"),
         QStringLiteral("String:a")},
        {"And through Execute", QStringLiteral("Execute \"x = True\" & Replace(Space(60000), \" \", \" And True\")\nOut.Print x"),
         QStringLiteral("Boolean:True")},
        {"inside parentheses and as an argument",
         QStringLiteral("Out.Print Eval(\"Len((1\" & Replace(Space(60000), \" \", \" + 1\") & \"))\")"), QStringLiteral("Long:5")},
        {"100 000 members", kLinks + QStringLiteral("Out.Print Eval(\"c\" & Replace(Space(100000), \" \", \".N\") & \" Is c\")"),
         QStringLiteral("Boolean:True")},
        {"100 000 indexes", kLinks + QStringLiteral("Out.Print Eval(\"c\" & Replace(Space(100000), \" \", \"(0)\") & \" Is c\")"),
         QStringLiteral("Boolean:True")},
        {"members and indexes mixed, called and assigned by Execute",
         kLinks + QStringLiteral("p = Replace(Space(50000), \" \", \".N.Item(1)\")\n"
                                 "Execute \"c\" & p & \".Show 5\"\n"
                                 "Execute \"c\" & p & \".V = 7\"\n"
                                 "Out.Print c.V"),
         QStringLiteral("Integer:5|Integer:7")},
        // The error of the innermost link ends the chain; its tree is freed all the same.
        {"a chain on Nothing", QStringLiteral("x = Eval(\"Nothing\" & Replace(Space(100000), \" \", \".N\"))"), QString(), 91},
        {"a chain whose text fails to parse",
         QStringLiteral("Execute \"x = 1\" & Replace(Space(60000), \" \", \"+1\") & \" )\""), QString(), 1025},
    };
    for (const DeepScript &k : cases)
        checkDeep(k);
}

TEST(Stack, NestedArraysAreFreedWithoutRecursion)
{
    const QString nest = QStringLiteral("For i = 1 To 300000 : a = Array(a) : Next\n");
    const QString terminating = QStringLiteral("Class T\n  Public K\n  Sub Class_Terminate\n    Out.Print K\n  End Sub\nEnd Class\n"
                                               "Set t1 = New T : t1.K = 1 : Set t2 = New T : t2.K = 2\n");
    const DeepScript cases[] = {
        {"emptied by the script", nest + QStringLiteral("a = Empty\nOut.Print IsEmpty(a)"), QStringLiteral("Boolean:True")},
        {"left in a variable when the engine closes", nest, QString()},
        {"in an instance's variable", QStringLiteral("Class H\n  Public A\nEnd Class\nSet h = New H\n") + nest +
                                          QStringLiteral("h.A = a\na = Empty\nSet h = Nothing\nOut.Print \"freed\""),
         QStringLiteral("String:freed")},
        {"an array of arrays with instances ends them in the order they stand",
         terminating + QStringLiteral("a = Array(Array(t1), t2)\nSet t1 = Nothing : Set t2 = Nothing\na = Empty"),
         QStringLiteral("Integer:1|Integer:2")},
    };
    for (const DeepScript &k : cases)
        checkDeep(k);

    // One the host keeps goes when the host lets go of it.
    ScriptRun run(nest + QStringLiteral("Sheet.Keep a"));
    EXPECT_TRUE(run.site.errors.empty());
    run.site.sheet->kept = com::Variant();
}

TEST(Stack, WhatNestsWithoutEndStopsWithOutOfStackSpace)
{
    const DeepScript cases[] = {
        {"a procedure calling itself", QStringLiteral("Function Deep(n)\n  Deep = Deep(n + 1)\nEnd Function\nDeep 1"), QString(), 28},
        {"Execute running itself", QStringLiteral("s = \"Execute s\"\nExecute s"), QString(), 28},
        {"Eval evaluating itself", QStringLiteral("s = \"Eval(s)\"\nx = Eval(s)"), QString(), 28},
        {"a default member calling itself",
         QStringLiteral("Class L\n  Public Default Function F(i)\n    F = Me(i)\n  End Function\nEnd Class\nSet o = New L\nx = o(1)"), QString(), 28},
        // Each level goes on past the error that stopped the one below it.
        {"under On Error Resume Next",
         QStringLiteral("Function Deep(n)\n  On Error Resume Next\n  Deep = Deep(n + 1)\n  If n = 1 Then Out.Print \"back\"\nEnd Function\nDeep 1"),
         QStringLiteral("String:back")},
    };
    for (const DeepScript &k : cases)
        checkDeep(k);
}

// Engines that scripts start through the host, each from the deepest point of the one before, share
// the allowance of their thread: the second one already finds it spent and stops at once.
TEST(Stack, EnginesNestedInEachOtherShareOneAllowance)
{
    const QString code = QStringLiteral("Function Deep(n)\n"
                                        "  On Error Resume Next\n"
                                        "  Deep = Deep(n + 1)\n"
                                        "  If Err.Number = 28 Then Err.Clear : Out.Print \"deepest\" : Sheet.SetCell 1, 1, \"next\"\n"
                                        "End Function\n"
                                        "Deep 1");
    Site site;
    std::vector<std::unique_ptr<script::Engine>> engines;
    const auto start = [&] {
        auto &engine = *engines.emplace_back(std::make_unique<script::Engine>(site));
        engine.addNamedItem(QStringLiteral("Out"), script::ItemVisible);
        engine.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible);
        engine.parseScriptText(code);
        engine.setState(script::ScriptState::Started);
    };
    site.sheet->whenSet = [&] {
        if (engines.size() < 16)
            start();
    };
    start();
    // Which of the levels next to the bound get to start one depends on the size of their
    // frames; none of the engines they start gets far enough to start another.
    EXPECT_GE(engines.size(), 2u);
    EXPECT_LE(engines.size(), 3u);
    EXPECT_EQ(site.out->lines.size(), engines.size() - 1);
    EXPECT_EQ(site.errors.size(), engines.size() - 1);
    for (const script::ScriptError &e : site.errors) {
        EXPECT_EQ(e.number, 28);
        EXPECT_EQ(e.description, QStringLiteral("Out of stack space"));
    }
}

} // namespace
