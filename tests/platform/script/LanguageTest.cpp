// The language as scripts meet it: each statement, VBScript's Variant coercions, ByRef and ByVal,
// On Error Resume Next with Err, With, classes, Execute, Eval and GetRef, and the errors (number,
// line, column, text) of faulty scripts. Each case is a small script whose Out.Print lines
// ("Type:value", joined by "|") or error is checked; the engine is closed before, so that what
// Class_Terminate prints at the closing counts too.
#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace script_test;

// One scripted case for check: a name for the failure messages, the script as UTF-8 text, the
// expected printout, and error fields whose defaults turn their checks off. A case written with
// fewer values keeps those defaults, so {"recursion without end", ..., "", 28} checks only the
// error number 28.
struct Case {
    // Used only in failure messages; check never compares it.
    const char *name;
    const char *script;
    // The whole expected printout, compared in one piece. It is "" when nothing prints, including
    // when the script stops on its error before its first Out.Print.
    const char *output;
    // A nonzero number also means that exactly one error must reach the site.
    int error = 0; // the number of the error the site is shown, 0 for none
    // Expected line of the error, counted from 0 as the site reports it. The default -1 leaves the
    // line unchecked, just as column's -1 leaves the column unchecked.
    int line = -1;
    int column = -1;
    const char *description = nullptr; // the error's text, when the case checks it
};

// Runs one case in a ScriptRun of its own, so no state passes from one case to the next, and
// closes the engine before any comparison. The printout is compared in every case, also where an
// error is expected. So 'a member of a written literal fails when it runs' proves both that
// 'before' printed and that 424 followed.
void check(const Case &c)
{
    // As the engine tests show, the script has already run once the ScriptRun is built. The errors
    // and printout read below come from that run and from the close.
    ScriptRun run(QString::fromUtf8(c.script));
    // The close comes before the error checks as well as before the printout check. An error
    // reported during the close therefore counts too: it would change the count from one, or fail
    // a case that expects none.
    run.engine.close();
    EXPECT_EQ(run.output(), QString::fromUtf8(c.output)) << c.name;
    // With no error expected, each reported error is a failure of its own that names its number,
    // text and line, so a broken case shows what went wrong and not just a count. The return skips
    // the single-error checks below.
    if (c.error == 0) {
        for (const script::ScriptError &e : run.site.errors)
            ADD_FAILURE() << c.name << ": unexpected error " << e.number << " " << e.description.toStdString()
                          << " at line " << e.line;
        return;
    }
    // Exactly one error must be reported, so a script whose fault is reported twice fails here.
    // ASSERT leaves only this call of check, so the loop in each test goes on with its next case.
    ASSERT_EQ(run.site.errors.size(), 1u) << c.name;
    const script::ScriptError &e = run.site.errors.front();
    // The description is added to the message, so a wrong number also shows which error was raised
    // instead.
    EXPECT_EQ(e.number, c.error) << c.name << ": " << e.description.toStdString();
    if (c.line >= 0) {
        EXPECT_EQ(e.line, c.line) << c.name;
    }
    // Column 0 is a real column and is checked; only the default -1 skips this comparison.
    if (c.column >= 0) {
        EXPECT_EQ(e.column, c.column) << c.name;
    }
    // Only cases whose text matters set a description, such as the 505 case that must read
    // 'Invalid or unqualified reference'. The others leave it null, and the text is not compared.
    if (c.description) {
        EXPECT_EQ(e.description, QString::fromUtf8(c.description)) << c.name;
    }
}

// Statements from declarations through loops, procedures and calls, each with its printout or
// error. In 'For with Step', i takes 10, 6 and 2. The loop ends once i reaches -2, the first value
// past the bound 1, which is why i prints as -2 after Next.
TEST(Language, Statements)
{
    const Case cases[] = {
        {"Dim and Const", "Const Rate = 0.5, Name = \"x\"\nDim a, b\na = 4 * Rate\nOut.Print a, Name, b",
         "Double:2,String:x,Empty:"},
        {"a Const is known before its line", "Out.Print Later\nConst Later = -3", "Integer:-3"},
        {"a Const cannot be assigned", "Const K = 1\nK = 2", "", 501, 1, 0},
        {"fixed array", "Dim a(2)\na(0) = \"x\" : a(2) = 5\nOut.Print UBound(a), a(0), a(1), a(2)",
         "Long:2,String:x,Empty:,Integer:5"},
        {"two dimensions", "Dim g(1, 2)\ng(1, 2) = 7\nOut.Print UBound(g, 1), UBound(g, 2), g(1, 2), g(0, 2)",
         "Long:1,Long:2,Integer:7,Empty:"},
        {"ReDim and ReDim Preserve", "Dim a()\nReDim a(1)\na(1) = \"kept\"\nReDim Preserve a(3)\nOut.Print UBound(a), a(1)\nReDim a(0)\nOut.Print a(0)",
         "Long:3,String:kept|Empty:"},
        {"assignment through nested indexes",
         "x = Array(Array(\"a\", 0))\nx(0)(1) = 5\ninner = Array(1, 2)\nz = Array(inner)\nz(0)(0) = 9\nDim g(1, 1)\ng(1, 0) = Array(0, 0)\ng(1, 0)(1) = \"deep\"\nSet x(0)(0) = Sheet\nOut.Print x(0)(1), z(0)(0), inner(0), g(1, 0)(1), TypeName(x(0)(0))",
         "Integer:5,Integer:9,Integer:1,String:deep,String:Sheet"},
        {"a nested index out of range", "x = Array(Array(1))\nx(0)(3) = 1", "", 9, 1, 0},
        {"For Each over a host object's enumerator", "Sheet.SetCell 1, 1, \"a\"\nSheet.SetCell 2, 1, \"b\"\nFor Each t In Sheet\nOut.Print t\nNext",
         "String:a|String:b"},
        {"For Each over an object that enumerates nothing", "For Each t In Out\nNext", "", 451, 0, 0},
        {"ReDim of a fixed array", "Dim a(3)\nReDim a(5)", "", 10, 1, 0},
        {"ReDim declares under Option Explicit",
         "Option Explicit\nReDim u(3)\nu(3) = 1\nOut.Print UBound(u), u(3)\nSub S\nReDim v(1)\nOut.Print UBound(v)\nEnd Sub\nS",
         "Long:3,Integer:1|Long:1"},
        {"subscript out of range", "Dim a(2)\nOut.Print a(3)", "", 9, 1, 0},
        {"an array not sized yet has no element", "Dim a()\na()", "", 9, 1, 0},
        {"nor can one be assigned", "Dim a()\na() = 5", "", 9, 1, 0},
        {"nor read without an index", "Dim a()\nOut.Print a()", "", 9, 1, 0},
        {"a text that doubles stops at the cap", "s = \"x\"\nDo\n  s = s & s\nLoop", "", 7, 2, 2},
        {"an array too large", "ReDim a(100000, 100000, 100000)", "", 7, 0, 0},
        {"a declared array too large", "Dim a(100000, 100000)", "", 1001, 0, 4},
        {"declared arrays too large together", "Dim a(600000)\nSub F\n  Dim b(600000)\nEnd Sub", "", 1001, 2, 6},
        {"Erase empties a dynamic array", "ReDim a(2)\nErase a\nOut.Print UBound(a)", "", 9, 2, 0},
        {"Erase clears a fixed array", "Dim a(1)\na(1) = 5\nErase a\nOut.Print UBound(a), IsEmpty(a(1))", "Long:1,Boolean:True"},
        {"arrays are copied on assignment", "Dim a(1)\na(0) = 1\nb = a\nb(0) = 2\nOut.Print a(0), b(0)", "Integer:1,Integer:2"},
        {"If ElseIf Else",
         "For Each n In Array(1, 5, 9)\nIf n < 3 Then\nOut.Print \"low\"\nElseIf n < 7 Then\nOut.Print \"mid\"\nElse\nOut.Print \"high\"\nEnd If\nNext",
         "String:low|String:mid|String:high"},
        {"one-line If with Else and colons", "x = 2\nIf x = 2 Then Out.Print 1 : Out.Print 2 Else Out.Print 3\nIf x = 3 Then Out.Print 4 Else Out.Print 5",
         "Integer:1|Integer:2|Integer:5"},
        {"Select Case", "For Each v In Array(2, \"b\", 9)\nSelect Case v\nCase \"a\", \"b\"\nOut.Print \"letter\"\nCase 1, 2\nOut.Print \"one or two\"\nCase Else\nOut.Print \"else\"\nEnd Select\nNext",
         "String:one or two|String:letter|String:else"},
        {"For with Step", "For i = 10 To 1 Step -4 : s = s & i & \" \" : Next\nOut.Print s, i", "String:10 6 2 ,Integer:-2"},
        {"For with a fractional Step", "For x = 0 To 1 Step 0.25 : n = n + 1 : Next\nOut.Print n", "Integer:5"},
        {"For that does not run", "For i = 5 To 1 : Out.Print i : Next\nOut.Print i", "Integer:5"},
        {"Exit For", "For i = 1 To 100\nIf i = 3 Then Exit For\nNext\nOut.Print i", "Integer:3"},
        {"For Each and Exit For", "For Each w In Split(\"a b c d\")\nIf w = \"c\" Then Exit For\nt = t & w\nNext\nOut.Print t", "String:ab"},
        {"For Each over a non-collection", "For Each c In \"abc\"\nNext", "", 451, 0, 0},
        {"Do While and Do Until", "Do While n < 3 : n = n + 1 : Loop\nDo Until m >= 2 : m = m + 1 : Loop\nOut.Print n, m", "Integer:3,Integer:2"},
        {"Loop While runs once", "Do : k = k + 1 : Loop While False\nOut.Print k", "Integer:1"},
        {"Loop Until and Exit Do", "Do\nj = j + 1\nIf j = 4 Then Exit Do\nLoop Until j > 10\nOut.Print j", "Integer:4"},
        {"While Wend", "While w < 5 : w = w + 2 : Wend\nOut.Print w", "Integer:6"},
        {"Sub, Function and Call",
         "Function Twice(x)\nTwice = x * 2\nEnd Function\nSub Show(v)\nOut.Print v\nEnd Sub\nShow Twice(4)\nCall Show(\"called\")\nShow(\"one argument in parentheses\")",
         "Integer:8|String:called|String:one argument in parentheses"},
        {"Exit Sub and Exit Function",
         "Function F(n)\nF = \"early\"\nIf n > 0 Then Exit Function\nF = \"late\"\nEnd Function\nSub S\nOut.Print \"in\"\nExit Sub\nOut.Print \"never\"\nEnd Sub\nOut.Print F(1), F(0)\nS",
         "String:early,String:late|String:in"},
        {"recursion", "Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\nOut.Print Fact(7)", "Integer:5040"},
        {"procedures are known before their line", "Out.Print Later()\nFunction Later\nLater = \"ok\"\nEnd Function", "String:ok"},
        {"locals do not leak", "Sub S\nDim hidden\nhidden = 1\nimplicit = 2\nEnd Sub\nS\nOut.Print IsEmpty(hidden), IsEmpty(implicit)", "Boolean:True,Boolean:True"},
        {"a procedure writes a global", "Dim total\nSub Add(n)\ntotal = total + n\nEnd Sub\nAdd 2 : Add 3\nOut.Print total", "Integer:5"},
        {"wrong number of arguments", "Sub S(a)\nEnd Sub\nS 1, 2", "", 450, 2, 0},
        {"Option Explicit", "Option Explicit\nDim x\nx = 1\ny = 2", "", 500, 3, 0},
        {"unknown procedure", "Dim a\nFrobnicate 1, 2", "", 13, 1, 0},
        {"recursion without end", "Function Deep(n)\nDeep = Deep(n + 1)\nEnd Function\nDeep 1", "", 28},
        {"a Sub inside an If block is the script's", "If False Then\nSub T1\nOut.Print \"t1\"\nEnd Sub\nEnd If\nCall T1", "String:t1"},
        {"a Sub inside a loop is outside the loop", "For i = 1 To 2\nSub S\nExit For\nEnd Sub\nNext", "", 1039, 2, 0},
        {"a variable alone as a statement", "v = 42 : v", "", 13, 0, 9},
        {"x() of a variable that holds no array", "x = 42 : t = x()", "", 13, 0, 9},
        {"a conversion called as a statement", "Call CInt(1)", "", 458, 0, 0},
        {"a conversion called as a statement fails with its own error first",
         "On Error Resume Next\nCall CByte(\"\") : Out.Print Err.Number : Err.Clear\nCStr(Null) : Out.Print Err.Number : Err.Clear\n"
         "Call CInt(Nothing) : Out.Print Err.Number : Err.Clear\nCall CByte(300) : Out.Print Err.Number : Err.Clear\n"
         "Call CLng(\"7\") : Out.Print Err.Number",
         "Long:13|Long:94|Long:91|Long:6|Long:458"},
        {"Call Erase and Erase of an element",
         "e = Array(1, 2)\nCall Erase(e)\na = Array(Array(1, 2), 3)\nErase a(0)\nOut.Print IsArray(e), IsArray(a(0)), a(1)\nx = UBound(a(0))",
         "Boolean:True,Boolean:True,Integer:3", 9, 5, 0},
        {"Erase of two arrays", "Dim e1(1), e2(1)\nErase e1, e2", "", 450, 1, 0},
        {"a parenthesised callee",
         "Class P\nSub S\nOut.Print \"s\"\nEnd Sub\nEnd Class\nCall (New P).S()\nSet f = GetRef(\"Twice\")\ny = (f)(21)\nOut.Print y\nFunction Twice(n) : Twice = n * 2 : End Function",
         "String:s|Integer:42"},
        {"a member of a written literal fails when it runs", "Out.Print \"before\"\nCall \"s\".p", "String:before", 424, 1, 0},
    };
    // Each case goes through check, and a failing case does not stop the ones after it.
    for (const Case &c : cases)
        check(c);
}

// Arithmetic, comparison and conversion results, together with their subtypes. The subtype is the
// point here. 32767 + 1 no longer fits an Integer (-32768 to 32767) and becomes the Long 32768.
// 200 * 200 = 40000 becomes a Long in the same way, while 2147483647 + 1 leaves the Long range and
// becomes a Double.
TEST(Language, VariantCoercions)
{
    // Comparisons depend on how each side was written. '"010" = 10' reads the written text as a
    // number and is True, but '"010" = n' with n = 10 compares as texts and is False. Rounding is
    // half to even, so CInt(2.5) is 2, CInt(3.5) is 4 and CInt(-2.5) is -2.
    const Case cases[] = {
        {"text plus number adds", "Out.Print \"1\" + 1, 1 + \"2.5\"", "Double:2,Double:3.5"},
        {"text plus text joins", "Out.Print \"1\" + \"1\", \"1\" & 1", "String:11,String:11"},
        {"text that is no number", "Out.Print \"abc\" * 1", "", 13, 0, 0},
        {"Empty", "Out.Print Empty + 1, Empty + Empty, Empty & \"x\", \"x\" + Empty, Empty = 0, Empty = \"\"",
         "Integer:1,Integer:0,String:x,String:x,Boolean:True,Boolean:True"},
        {"Null spreads", "Out.Print Null + 1, Null & \"x\", Null & Null, Null = Null, Len(Null), IsNull(Null * 2)",
         "Null:Null,String:x,Null:Null,Null:Null,Null:Null,Boolean:True"},
        {"Null in a condition is not true", "If Null Then Out.Print \"yes\" Else Out.Print \"no\"", "String:no"},
        {"Null where a value is needed", "x = CInt(Null)", "", 94, 0, 0},
        {"Integer sums grow to Long, Long to Double", "Out.Print 32767 + 1, 2147483647 + 1, 200 * 200, -32768 - 1",
         "Long:32768,Double:2147483648,Long:40000,Long:-32769"},
        {"Booleans are -1 and 0", "Out.Print True + True, -True, CInt(False), True = -1", "Integer:-2,Integer:1,Integer:0,Boolean:True"},
        {"division and its kin", "Out.Print 7 / 2, 7 \\ 2, -7 \\ 2, 7 Mod 3, -7 Mod 3, 7.6 \\ 2, 2 ^ 10, -2 ^ 2, 2 ^ -1",
         "Double:3.5,Integer:3,Integer:-3,Integer:1,Integer:-1,Long:4,Double:1024,Double:-4,Double:0.5"},
        {"a third", "Out.Print 1 / 3, 0.1 + 0.2", "Double:0.333333333333333,Double:0.3"},
        {"division by zero", "x = 1 / 0", "", 11, 0, 0},
        {"zero by zero", "x = 0 / 0", "", 6, 0, 0},
        {"integer division by zero", "x = 5 Mod 0", "", 11, 0, 0},
        {"rounding to integers is half to even", "Out.Print CInt(2.5), CInt(3.5), CInt(-2.5), CLng(\"1.5\"), 2.5 \\ 1",
         "Integer:2,Integer:4,Integer:-2,Long:2,Long:2"},
        {"overflow", "x = CInt(40000)", "", 6, 0, 0},
        {"Currency", "Out.Print CCur(1.23456), CCur(\"2.5\") * 3, CCur(1) / 4", "Currency:1.2346,Currency:7.5,Double:0.25"},
        {"dates", "d = #2024-03-01#\nOut.Print d + 1, #2024-03-05# - d, d - 1, TypeName(d)",
         "Date:2024-03-02,Double:4,Date:2024-02-29,String:Date"},
        {"comparing texts", "Out.Print \"10\" < \"9\", \"a\" < \"B\", \"abc\" = \"abc\"", "Boolean:True,Boolean:False,Boolean:True"},
        {"a written text compares with a number variable as texts", "n = 10 : b = True\nOut.Print \"010\" = n, \"10\" = n, n < \"9\", b = \"True\"",
         "Boolean:False,Boolean:True,Boolean:True,Boolean:True"},
        {"text beside a written number, Boolean or date is read as one",
         "s = \"05\" : t = \"#TRUE#\"\nOut.Print s = 5, s < 10, \"10\" > 9, \"010\" = 10, \"&hff\" = 255, t = True, \"2024-03-01\" = #2024-03-01#",
         "Boolean:True,Boolean:True,Boolean:True,Boolean:True,Boolean:True,Boolean:True,Boolean:True"},
        {"a written text beside a written Boolean compares with its text",
         "Out.Print \"true\" = True, \"1\" = True, \"\" = True, \"abc\" = True, \"True\" > False, \"True\" = True, False = \"False\", True = \"yes\"",
         "Boolean:False,Boolean:False,Boolean:False,Boolean:False,Boolean:True,Boolean:True,Boolean:True,Boolean:False"},
        {"a written text that reads as no number beside a written number", "x = \"abc\" = 5", "", 13, 0, 0},
        {"a text variable that reads as no number beside a written number", "t = \"abc\"\nx = 5 < t", "", 13, 1, 0},
        {"an empty text beside a written number", "If \"\" = 0 Then x = 1", "", 13, 0, 0},
        {"an empty text variable beside a written number", "t = \"\"\nx = t > 0", "", 13, 1, 0},
        {"a text variable beside a written Boolean that reads as none", "t = \"yes\"\nx = True = t", "", 13, 1, 0},
        {"a number variable is less than a text variable", "a = 5 : b = \"5\"\nOut.Print a = b, a < b", "Boolean:False,Boolean:True"},
        {"True is no number in arithmetic", "Out.Print \"True\" + 1", "", 13, 0, 0},
        {"logic with Null", "Out.Print Null And False, Null And True, Null Or True, Null Or False, Not Null, False Imp Null, Null Imp True",
         "Boolean:False,Null:Null,Boolean:True,Null:Null,Null:Null,Boolean:True,Boolean:True"},
        {"bitwise on numbers", "Out.Print 5 And 3, 5 Or 3, 5 Xor 3, Not 0, True And 1, 12 Eqv 10, &HFF And 15",
         "Integer:1,Integer:7,Integer:6,Integer:-1,Integer:1,Integer:-7,Integer:15"},
        {"logic on Booleans", "Out.Print True Xor False, True Eqv False, False Imp False, Not True", "Boolean:True,Boolean:False,Boolean:True,Boolean:False"},
        {"precedence", "Out.Print 1 + 2 * 3, (1 + 2) * 3, 2 + 3 & \"x\", Not 1 = 2, 1 < 2 And 2 < 3", "Integer:7,Integer:9,String:5x,Boolean:True,Boolean:True"},
        {"Is compares objects", "Set a = Sheet\nSet n = Nothing\nOut.Print a Is Sheet, a Is Scripter, n Is Nothing, Sheet Is Nothing",
         "Boolean:True,Boolean:False,Boolean:True,Boolean:False"},
        {"Is needs objects", "x = 1 Is 1", "", 424, 0, 0},
        {"an object stands for its default member", "Out.Print Sheet & \"!\", Sheet = \"Sheet1\"", "String:Sheet1!,Boolean:True"},
        {"Set needs an object", "Set x = 5", "", 424, 0, 0},
        {"literals", "Out.Print &HFF, &H10000, &O17, 1.5E3, 1E+20, 3000000000, .5",
         "Integer:255,Long:65536,Integer:15,Double:1500,Double:1E+20,Double:3000000000,Double:0.5"},
        {"radix literals up to &HFFFF are read as 16 bits, -32768 is a Long",
         "Out.Print &hffff, &H8001, &O177777, &H7FFF, &H8000, &O100000, &17, -&H8000, -&HFFFF",
         "Integer:-1,Integer:-32767,Integer:-1,Integer:32767,Long:-32768,Long:-32768,Integer:15,Long:32768,Integer:1"},
        {"longer ones as 32 bits, and so are those marked Long by a trailing &; a negated literal keeps its type",
         "Out.Print &HFFFFFFFF, &HFFFF8000, &H80000000, &HFFFF&, &H8000&, &h10&, -32768, Hex(-32768), -2147483648",
         "Integer:-1,Long:-32768,Long:-2147483648,Long:65535,Long:32768,Integer:16,Long:-32768,String:FFFF8000,Double:-2147483648"},
        {"a radix literal without digits", "x = Eval(\"&O8\")", "", 1002, 0, 0},
        {"Empty in a logical operator is a Long; a Byte implies Null as if it were 0",
         "Out.Print Empty And Empty, Empty Or 1, Not Empty, CByte(170) Imp Null, CByte(0) Imp Null, 5 Imp Null",
         "Long:0,Long:1,Integer:-1,Byte:85,Byte:255,Null:Null"},
        {"too small a number is 0", "Out.Print 1e-400, -1E-330", "Double:0,Double:0"},
        {"too large a number is none", "x = 1e309", "", 1031, 0, 4},
        {"comparisons written the other way round", "Out.Print 2 => 1, 1 =< 2, 2 >< 2, 1 >< 2", "Boolean:True,Boolean:True,Boolean:False,Boolean:True"},
        {"date literals are month/day/year, blanks allowed",
         "Out.Print #1/15/2024#, # 1/1/2011 #, #12/31/99#, #1/2/29#, #2024-03-04 10:30:05#",
         "Date:2024-01-15,Date:2011-01-01,Date:1999-12-31,Date:2029-01-02,Date:2024-03-04 10:30:05"},
        {"date literals with a time, a month's name or a time alone",
         "Out.Print #1/15/2024 10:30:15 PM#, #Jan 5, 2024#, #5 March 2024#, #10:30 AM#, #12:05 AM#, #13:45#",
         "Date:2024-01-15 22:30:15,Date:2024-01-05,Date:2024-03-05,Date:10:30:00,Date:00:05:00,Date:13:45:00"},
        {"a day before the month when the month cannot be one", "Out.Print #15/1/2024#", "Date:2024-01-15"},
        {"a date literal that is no date", "x = #2/30/2024#", "", 1002, 0, 4},
    };
    for (const Case &c : cases)
        check(c);
}

// How an argument reaches a parameter. A plain variable goes by reference unless the parameter is
// ByVal, while parentheses or any expression make a value. With Bump adding 1, 'Bump c' turns c =
// 1 into 2, but 'Bump (c)' and 'Call Bump((c))' leave it at 1.
TEST(Language, ByRefAndByVal)
{
    // The host member ChToRowCol fills its by-reference arguments: 'C12' gives row 12 and column
    // 3, also into array elements. A value passed in a variable's place, such as the literal 1 or
    // (c), takes the write, so the caller's c stays Empty.
    const Case cases[] = {
        {"ByRef is the default", "Sub Bump(n)\nn = n + 1\nEnd Sub\nc = 1\nBump c\nOut.Print c", "Integer:2"},
        {"ByVal takes a copy", "Sub Bump(ByVal n)\nn = n + 1\nEnd Sub\nc = 1\nBump c\nOut.Print c", "Integer:1"},
        {"parentheses pass a value", "Sub Bump(n)\nn = n + 1\nEnd Sub\nc = 1\nBump (c)\nCall Bump((c))\nOut.Print c", "Integer:1"},
        {"an expression is a value", "Sub Bump(n)\nn = n + 1\nEnd Sub\nc = 1\nBump c + 0\nOut.Print c", "Integer:1"},
        {"ByRef through a function call", "Function Take(ByRef s)\nTake = s\ns = \"\"\nEnd Function\nt = \"full\"\nx = Take(t)\nOut.Print x, t", "String:full,String:"},
        {"ByRef through two procedures", "Sub Inner(a)\na = a * 10\nEnd Sub\nSub Outer(b)\nInner b\nEnd Sub\nv = 3\nOuter v\nOut.Print v", "Integer:30"},
        {"ByRef reaches a local", "Sub Bump(n)\nn = n + 1\nEnd Sub\nSub Run\nDim k\nk = 5\nBump k\nOut.Print k\nEnd Sub\nRun", "Integer:6"},
        {"a member fills the variables it is given", "Dim r, c\nok = Sheet.ChToRowCol(\"C12\", r, c)\nOut.Print ok, r, c", "Boolean:True,Integer:12,Integer:3"},
        {"a member fills a procedure's ByRef parameter",
         "Sub Locate(name, r, c)\nSheet.ChToRowCol name, r, c\nEnd Sub\nLocate \"B7\", row, col\nOut.Print row, col", "Integer:7,Integer:2"},
        {"an array element goes ByRef; in parentheses or to ByVal it is a value",
         "Sub Bump(v)\nv = v + 1\nEnd Sub\nFunction Zero(ByVal v)\nv = 0\nEnd Function\nx = Array(1, 5, 7)\nBump x(0)\nBump (x(1))\nk = Zero(x(2))\nOut.Print x(0), x(1), x(2)",
         "Integer:2,Integer:5,Integer:7"},
        {"so does an element of an element, and one given to a method or a member",
         "Sub Swap(a, b)\nt = a : a = b : b = t\nEnd Sub\nClass Counter\nSub Bump(n)\nn = n + 1\nEnd Sub\nEnd Class\ny = Array(Array(1, 2))\nSwap y(0)(0), y(0)(1)\nSet o = New Counter\no.Bump y(0)(1)\nDim r(1), c(1)\nSheet.ChToRowCol \"C12\", r(0), c(1)\nOut.Print y(0)(0), y(0)(1), r(0), c(1)",
         "Integer:2,Integer:2,Integer:12,Integer:3"},
        {"a value given for a member's ByRef parameter stays", "Sheet.ChToRowCol \"B7\", 1, (c)\nOut.Print IsEmpty(c)", "Boolean:True"},
    };
    for (const Case &c : cases)
        check(c);
}

// Err's fields after an error that On Error Resume Next passes over, Err.Raise with its optional
// arguments, and how far a handler reaches. In the loop case, i = 2 divides by zero and prints 11.
// Err.Clear after each print is why i = 3 prints 0 again.
TEST(Language, OnErrorResumeNext)
{
    const Case cases[] = {
        {"goes on with the next statement",
         "On Error Resume Next\nx = 1 / 0\nOut.Print Err.Number, Err.Description, Err.Source\nOut.Print \"after\"",
         "Long:11,String:Division by zero,String:Microsoft VBScript runtime error|String:after"},
        {"Err.Clear and a later success", "On Error Resume Next\nx = 1 / 0\nErr.Clear\nOut.Print Err.Number, Err = 0", "Long:0,Boolean:True"},
        {"Err.Raise", "On Error Resume Next\nErr.Raise 1000, \"Till\", \"drawer jammed\"\nOut.Print Err.Number, Err.Source, Err.Description",
         "Long:1000,String:Till,String:drawer jammed"},
        {"Err.Raise with only a number", "On Error Resume Next\nErr.Raise 9\nOut.Print Err.Number, Err.Description", "Long:9,String:Subscript out of range"},
        {"Err.Raise with an object error", "On Error Resume Next\nErr.Raise vbObjectError + 1\nOut.Print Err.Number = vbObjectError + 1", "Boolean:True"},
        {"Err.Raise of a system result code raises the language's number for it",
         "On Error Resume Next\nErr.Raise &h8007000E&\nOut.Print Err.Number, Err.Description\nErr.Raise &h80070057\nOut.Print Err.Number",
         "Long:7,String:Out of memory|Long:5"},
        {"Err.Raise with a help file and topic",
         "On Error Resume Next\nErr.Raise 1, \"s\", \"d\", \"hf\", 12\nOut.Print Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext\nErr.Clear\nOut.Print Err.HelpFile = \"\", Err.HelpContext",
         "Long:1,String:s,String:d,String:hf,Long:12|Boolean:True,Long:0"},
        {"Err.Raise 0", "On Error Resume Next\nErr.Raise 0\nOut.Print Err.Number", "Long:5"},
        {"Err.Raise of a 16-bit literal", "On Error Resume Next\nErr.Raise &h8000\nOut.Print Err.Number\nErr.Raise &HFFFF\nOut.Print Err.Number",
         "Long:-32768|Long:-1"},
        {"the standard texts", "On Error Resume Next\nErr.Raise 70\nOut.Print Err.Description\nErr.Raise 35\nOut.Print Err.Description",
         "String:Permission denied|String:Sub or Function not defined"},
        {"an unhandled Err.Raise", "Err.Raise 1000, \"Till\", \"drawer jammed\"", "", 1000, 0, 0},
        {"a member's error", "On Error Resume Next\nSheet.Fail\nOut.Print Hex(Err.Number), Err.Description, Err.Source",
         "String:80070005,String:the sheet is locked,String:Sheet"},
        {"an unknown member", "On Error Resume Next\nSheet.Explode\nOut.Print Err.Number, Err.Description",
         "Long:438,String:Object doesn't support this property or method: 'Explode'"},
        {"an error in a called procedure returns to the caller",
         "Sub Bad\nOut.Print \"in\"\nx = 1 / 0\nOut.Print \"not reached\"\nEnd Sub\nOn Error Resume Next\nBad\nOut.Print \"back\", Err.Number",
         "String:in|String:back,Long:11"},
        {"a procedure's own handler",
         "Sub Careful\nOn Error Resume Next\nx = 1 / 0\nOut.Print \"careful\", Err.Number\nEnd Sub\nCareful\nOut.Print \"done\"",
         "String:careful,Long:11|String:done"},
        {"the handler ends with its procedure",
         "Sub Careful\nOn Error Resume Next\nEnd Sub\nCareful\nx = 1 / 0\nOut.Print \"never\"", "", 11, 4, 0},
        {"GoTo 0 ends it", "On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nOut.Print Err.Number\ny = 1 / 0\nOut.Print \"never\"",
         "Long:0", 11, 4, 0},
        {"a failed If condition enters the branch", "On Error Resume Next\nIf 1 / 0 > 1 Then\nOut.Print \"entered\"\nEnd If",
         "String:entered"},
        {"the error inside a loop body", "On Error Resume Next\nFor i = 1 To 3\nx = 1 / (i - 2)\nOut.Print i, Err.Number\nErr.Clear\nNext",
         "Integer:1,Long:0|Integer:2,Long:11|Integer:3,Long:0"},
        {"a For whose bound fails runs its body once and its Next fails",
         "On Error Resume Next\nFor i = 1 / 0 To 2\nOut.Print Err.Number\nNext\nOut.Print Err.Number, IsEmpty(i)", "Long:11|Long:92,Boolean:True"},
        {"a second Err.Raise keeps what it is not given",
         "On Error Resume Next\nErr.Raise 1, \"s\", \"desc\", \"hf\", 7 : Err.Raise 5\nOut.Print Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext",
         "Long:5,String:s,String:desc,String:hf,Long:7"},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(Language, RunTimeErrorsSayWhereAndWhat)
{
    // Had the error been placed at the call, the column would be 2 for '  Bad'. The 4 checked
    // below rules that out.
    ScriptRun run(QStringLiteral("Dim a\n\nSub Bad()\n    a = Sheet.Missing\nEnd Sub\n  Bad"));
    ASSERT_EQ(run.site.errors.size(), 1u);
    const script::ScriptError &e = run.site.errors.front();
    EXPECT_EQ(e.number, 438);
    // The low 16 bits of this scode, 0x01B6, are 438, the same value that number and code() give.
    EXPECT_EQ(e.scode, com::HResult(0x800A01B6));
    EXPECT_EQ(e.code(), 438);
    EXPECT_EQ(e.description, QStringLiteral("Object doesn't support this property or method: 'Missing'"));
    EXPECT_EQ(e.source, QStringLiteral("Microsoft VBScript runtime error"));
    EXPECT_EQ(e.line, 3) << "where it happened, inside the procedure, counted from 0";
    EXPECT_EQ(e.column, 4);
    // sourceLine keeps the line as written, leading blanks included.
    EXPECT_EQ(e.sourceLine, QStringLiteral("    a = Sheet.Missing"));

    // A member's own failure keeps its code, source and text.
    ScriptRun failing(QStringLiteral("Sheet.Fail"));
    // A member that fails with a system code keeps that code. scode is E_ACCESSDENIED itself, and
    // number is the same 32-bit value read as signed, not a language number. The Err test prints
    // it as hex 80070005 for the same Sheet.Fail.
    ASSERT_EQ(failing.site.errors.size(), 1u);
    EXPECT_EQ(failing.site.errors.front().scode, com::E_ACCESSDENIED);
    EXPECT_EQ(failing.site.errors.front().number, qint32(com::E_ACCESSDENIED));
    // The source is the member's object name and the text is its own, not the runtime's source
    // 'Microsoft VBScript runtime error'.
    EXPECT_EQ(failing.site.errors.front().source, QStringLiteral("Sheet"));
    EXPECT_EQ(failing.site.errors.front().description, QStringLiteral("the sheet is locked"));
}

// Faults the parser finds, with the column at the token that failed. In 'For i = 1 2', the 2 that
// stands where To belongs is at column 10. In 'x = 1 y = 2', the y that needs a separator before
// it is at column 6.
TEST(Language, ParseErrors)
{
    const Case cases[] = {
        {"missing End If", "If x Then\nOut.Print 1\n", "", 1014, 2, 0},
        {"End of the wrong block", "If x Then\nEnd Sub", "", 1012, 1, 4},
        {"missing expression", "x = ", "", 1023, 0, 4},
        {"missing Next", "For i = 1 To 2\nLoop", "", 1020, 1, 0},
        {"missing To", "For i = 1 2\nNext", "", 1013, 0, 10},
        {"two statements without a separator", "x = 1 y = 2", "", 1025, 0, 6},
        {"a name declared twice", "Dim x, y\nDim x", "", 1041, 1, 4},
        {"parentheses around a Sub's arguments", "Sheet.SetCell(1, 2, \"x\")", "", 1044, 0, 0},
        {"an unterminated string", "x = \"abc\ny = 1", "", 1033, 0, 4},
        {"Exit For outside a loop", "Exit For", "", 1039, 0, 0},
        {"Exit Sub outside a procedure", "Sub S\nEnd Sub\nExit Sub", "", 1039, 2, 0},
        {"a procedure inside a procedure", "Sub A\nSub B\nEnd Sub\nEnd Sub", "", 1024, 1, 0},
        {"an invalid character", "x = 1 ? 2", "", 1032, 0, 6},
        {"Dim with a size that is no number", "Dim a(n)", "", 1026, 0, 6},
        {"a Const that is no literal", "Const K = x + 1", "", 1045, 0, 10},
        {"a keyword as a name", "Dim Next", "", 1010, 0, 4},
        {"a reserved word as a variable", "Dim byte", "", 1010, 0, 4},
        {"a reserved word assigned", "integer = 1", "", 1010, 0, 0},
        {"a reserved word as a parameter", "Sub S(currency)\nEnd Sub", "", 1010, 0, 6},
        {"a reserved word read", "x = As", "", 1010, 0, 4},
        {"only GoTo 0", "On Error GoTo Handler", "", 1002, 0, 14},
        {"nothing of a faulty text runs", "Out.Print 1\nx = (", "", 1023, 1, 5},
    };
    for (const Case &c : cases)
        check(c);

    // GoTo with a label is checked outside the table, by its text alone. It is refused as a
    // compilation error before anything runs, and sourceLine names the GoTo line, not the label
    // line after it.
    ScriptRun clear(QStringLiteral("GoTo Later\nLater:"));
    ASSERT_EQ(clear.site.errors.size(), 1u);
    EXPECT_EQ(clear.site.errors.front().description, QStringLiteral("'GoTo' is not supported by this script engine"));
    EXPECT_EQ(clear.site.errors.front().source, QStringLiteral("Microsoft VBScript compilation error"));
    EXPECT_EQ(clear.site.errors.front().sourceLine, QStringLiteral("GoTo Later"));
}

// With evaluates its object once and resolves each .member against it, nested Withs included. A
// dot member outside any enclosing With fails with 505. In 'the object is evaluated once', Pick
// prints 'picked' a single time, although .Caption is written twice and read once.
TEST(Language, With)
{
    const Case cases[] = {
        {"members read, written and called", "With Sheet\n.Caption = \"Totals\"\n.SetCell 1, 2, \"x\"\nOut.Print .Caption, .GetCell(1, 2), .Count\nEnd With\nOut.Print Sheet.Caption",
         "String:Totals,String:x,Long:1|String:Totals"},
        {"the object is evaluated once", R"(Function Pick()
  Out.Print "picked"
  Set Pick = Sheet
End Function
With Pick()
  .Caption = "a"
  .Caption = .Caption & "b"
End With
Out.Print Sheet.Caption)",
         "String:picked|String:ab"},
        {"nested, each on its own object", R"(Class Node
  Public Name, Child
End Class
Set root = New Node
Set root.Child = New Node
With root
  .Name = "root"
  With .Child
    .Name = "child"
    Set .Child = Nothing
  End With
  Out.Print .Name, .Child.Name, .Child.Child Is Nothing
End With)",
         "String:root,String:child,Boolean:True"},
        {"Exit For leaves it", "For i = 1 To 3\nWith Sheet\nIf i = 2 Then Exit For\n.Caption = i\nEnd With\nNext\nOut.Print Sheet.Caption, i", "String:1,Integer:2"},
        {"With Nothing", "Set x = Nothing\nWith x\n.Caption = 1\nEnd With", "", 91, 2, 0},
        {"With a value that is no object", "With 5\nOut.Print .Caption\nEnd With", "", 424, 1, 0},
        {"a member outside With", "With Sheet\nEnd With\n.Caption = 1", "", 505, 2, 0, "Invalid or unqualified reference"},
        {"a member in a procedure called from With", "Sub S\n.Caption = 1\nEnd Sub\nWith Sheet\nS\nEnd With", "", 505, 1, 0},
        {"a member outside With fails when it runs", "Out.Print \"first\"\nIf True Then y = .Caption", "String:first", 505, 1, 13},
        {"End of the wrong block", "With Sheet\nEnd If", "", 1029, 1, 4, "Expected 'With'"},
        {"missing End With", "With Sheet\n.Caption = 1\n", "", 1014},
    };
    for (const Case &c : cases)
        check(c);
}

// A class the cases below share: it says when it begins and ends.
#define TRACER                          \
    "Class Tracer\n"                    \
    "  Public Tag\n"                    \
    "  Private Sub Class_Initialize()\n" \
    "    Tag = \"new\"\n"               \
    "    Out.Print \"init\"\n"          \
    "  End Sub\n"                       \
    "  Private Sub Class_Terminate()\n"  \
    "    Out.Print \"end \" & Tag\n"    \
    "  End Sub\n"                       \
    "End Class\n"

// Class members, default members, Property procedures, and when Class_Initialize and
// Class_Terminate run. In 'Class_Terminate when the last reference goes', Set a = Nothing leaves b
// holding the instance, so nothing ends yet. Then b = 5 drops the last reference, and 'end a'
// prints before 'after'.
TEST(Language, Classes)
{
    // A Class_Terminate that stores Me in a global still runs only once: 'end' prints one time,
    // and held keeps a Ghost. Instances that hold each other survive Set a = Nothing and Set b =
    // Nothing and end only at the close, after 'dropped'. The 200 000-link chain expects no error
    // at all, so dropping its head must end every link without reporting one.
    const Case cases[] = {
        {"fields, methods, New and TypeName", R"(Class Till
  Public Name
  Private total
  Public Sub Add(amount)
    total = total + amount
  End Sub
  Public Function Sum()
    Sum = total
  End Function
End Class
Set t = New Till
t.Name = "till01"
t.Add 2 : t.Add 3
Out.Print t.Name, t.Sum(), TypeName(t), IsObject(t), VarType(t))",
         "String:till01,Integer:5,String:Till,Boolean:True,Integer:9"},
        {"Property Get, Let and Set with arguments", R"(Class Shelf
  Private items(3)
  Private owner_
  Public Property Get Item(i)
    Item = items(i)
  End Property
  Public Property Let Item(i, v)
    items(i) = v
  End Property
  Public Property Get Owner()
    Set Owner = owner_
  End Property
  Public Property Set Owner(o)
    Set owner_ = o
  End Property
End Class
Set s = New Shelf
s.Item(2) = "milk"
Set s.Owner = Sheet
Out.Print s.Item(2), IsEmpty(s.Item(1)), s.Owner Is Sheet, s.Owner.Caption)",
         "String:milk,Boolean:True,Boolean:True,String:Sheet1"},
        {"Exit Property", "Class C\nPublic Property Get P(n)\nP = \"small\"\nIf n < 10 Then Exit Property\nP = \"large\"\nEnd Property\nEnd Class\nSet c = New C\nOut.Print c.P(1), c.P(50)",
         "String:small,String:large"},
        {"the default member stands for the object", R"(Class Price
  Public Amount
  Public Default Property Get Value()
    Value = Amount * 2
  End Property
End Class
Class Doubler
  Public Default Function Twice(n)
    Twice = n * 2
  End Function
End Class
Set p = New Price
p.Amount = 4
x = p
Set d = New Doubler
Out.Print x, p + 1, "[" & p & "]", d(21))",
         "Integer:8,Integer:9,String:[8],Integer:42"},
        {"Class_Initialize, and Class_Terminate when the last reference goes", TRACER R"(Set a = New Tracer
Set b = a
Out.Print a.Tag
a.Tag = "a"
Set a = Nothing
Out.Print "one left"
b = 5
Out.Print "after")",
         "String:init|String:new|String:one left|String:end a|String:after"},
        {"Class_Terminate when a procedure's local goes", TRACER R"(Function Use()
  Dim t
  Set t = New Tracer
  t.Tag = "local"
  Use = "used"
End Function
Out.Print Use())",
         "String:init|String:end local|String:used"},
        {"Class_Terminate at the engine's close", TRACER "Set held = New Tracer\nheld.Tag = \"kept\"\nOut.Print \"done\"",
         "String:init|String:done|String:end kept"},
        {"Class_Terminate runs once, also when it keeps Me", R"(Dim held
Class Ghost
  Private Sub Class_Terminate()
    Set held = Me
    Out.Print "end"
  End Sub
End Class
Set g = New Ghost
Set g = Nothing
Out.Print TypeName(held))",
         "String:end|String:Ghost"},
        {"instances that hold each other end at the close", R"(Class Link
  Public Other, Name
  Private Sub Class_Terminate()
    Out.Print "end " & Name
  End Sub
End Class
Set a = New Link : a.Name = "a"
Set b = New Link : b.Name = "b"
Set a.Other = b : Set b.Other = a
Set a = Nothing : Set b = Nothing
Out.Print "dropped")",
         "String:dropped|String:end a|String:end b"},
        {"a long chain ends link by link", R"(Class Link
  Public Nxt
End Class
Set head = Nothing
For i = 1 To 200000
  Set l = New Link
  Set l.Nxt = head
  Set head = l
Next
Set l = Nothing
Set head = Nothing
Out.Print "gone")",
         "String:gone"},
        {"references, Is and Me", R"(Class Node
  Public Peer, V
  Public Sub Pair(other)
    Set Peer = other
    Set other.Peer = Me
  End Sub
End Class
Set a = New Node : Set b = New Node : Set c = a
c.V = 5
a.Pair b
Out.Print a.V, a Is c, a Is b, b.Peer Is a, Nothing Is a)",
         "Integer:5,Boolean:True,Boolean:False,Boolean:True,Boolean:False"},
        {"locals before members, members before globals", R"(Dim v
v = "global"
Class C
  Private v
  Public Function Show(w)
    v = "member"
    Show = v & "," & w
  End Function
  Public Function Inner()
    Dim v
    v = "local"
    Inner = v
  End Function
End Class
Set c = New C
Out.Print c.Show(v), c.Inner(), v)",
         "String:member,global,String:local,String:global"},
        {"a method calls itself and a private one", R"(Class M
  Public Function Fact(n)
    If n <= 1 Then Fact = One() Else Fact = n * Fact(n - 1)
  End Function
  Private Function One()
    One = 1
  End Function
End Class
Set m = New M
Out.Print m.Fact(5))",
         "Integer:120"},
        {"an array field through the object", "Class C\nPublic A(2)\nEnd Class\nSet c = New C\nc.A(1) = \"x\"\nOut.Print c.A(1), UBound(c.A)", "String:x,Long:2"},
        {"ByRef through a method", "Class C\nPublic Sub Bump(n)\nn = n + 1\nEnd Sub\nEnd Class\nSet c = New C\nk = 1\nc.Bump k\nOut.Print k", "Integer:2"},
        {"private members answer as unknown ones outside", R"(Class Safe
  Private code
  Private Sub Open()
  End Sub
  Public Function Peek()
    Peek = Me.code
  End Function
End Class
Set s = New Safe
On Error Resume Next
x = s.code
Out.Print Err.Number, Err.Description
Err.Clear
s.Open
Out.Print Err.Number
Err.Clear
x = s.Peek()
Out.Print Err.Number)",
         "Long:438,String:Object doesn't support this property or method: 'code'|Long:438|Long:438"},
        {"an unknown member", "Class C\nEnd Class\nSet c = New C\nc.Missing 1", "", 438, 3, 0,
         "Object doesn't support this property or method: 'Missing'"},
        {"an object without a default member assigned without Set", "Class C\nEnd Class\nx = New C", "", 438, 2, 0,
         "Object doesn't support this property or method"},
        {"Set of a value", "Class C\nPublic V\nEnd Class\nSet c = New C\nSet c.V = 5", "", 424, 4, 0},
        {"a property without Let", "Class C\nPublic Property Get P()\nP = 1\nEnd Property\nEnd Class\nSet c = New C\nc.P = 2", "", 438, 6, 0},
        {"an unknown class", "Set x = New Missing", "", 506, 0, 0, "Class not defined: 'Missing'"},
        {"a Sub and a Property Get of one name: the later is read and called, Let still assigns", R"(Class C
  Private v
  Public Sub A(x)
    Out.Print "sub " & x
  End Sub
  Public Property Get A
    A = "get " & v
  End Property
  Public Property Let A(x)
    v = x
  End Property
  Public Property Get B
    B = "get"
  End Property
  Public Function B(x)
    B = "function " & x
  End Function
End Class
Set o = New C
o.A = 1
Out.Print o.A, o.B(2))",
         "String:get 1,String:function 2"},
        {"indexes on a variable of an instance that holds no array",
         "Class O\nPublic p\nEnd Class\nSet o = New O\nOn Error Resume Next\nx = o.p(0)\nOut.Print Err.Number\nErr.Clear\nx = o.p()\nOut.Print Err.Number",
         "Long:438|Long:5"},
        {"a method's error is reported where it happened", "Class C\n  Public Sub Fail()\n    x = 1 / 0\n  End Sub\nEnd Class\nSet c = New C\nc.Fail", "", 11, 2, 4},
        {"Me outside a class", "Set x = Me", "", 424, 0, 0, "Object required: 'Me'"},
        {"a failing Class_Initialize makes nothing", R"(Class C
  Private Sub Class_Initialize()
    Err.Raise 1000, "C", "refused"
  End Sub
  Private Sub Class_Terminate()
    Out.Print "never"
  End Sub
End Class
On Error Resume Next
Set c = New C
Out.Print Err.Number, IsEmpty(c))",
         "Long:1000,Boolean:True"},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(Language, ClassParseErrors)
{
    // Members and the script's names share one space regardless of case. Public x and Private X
    // collide as 1041, and a Dim C beside Class C collides the same way.
    const Case cases[] = {
        {"Property outside a class", "Property Get X\nEnd Property", "", 1048, 0, 0, "Must be defined inside a Class"},
        {"a class inside a procedure", "Sub S\nClass C\nEnd Class\nEnd Sub", "", 1024, 1, 0},
        {"two defaults", "Class C\nPublic Default Function A\nEnd Function\nPublic Default Function B\nEnd Function\nEnd Class", "", 1052, 3, 7},
        {"Default on a Let", "Class C\nPublic Default Property Let P(v)\nEnd Property\nEnd Class", "", 1058, 1, 7},
        {"Default without Public", "Class C\nPrivate Default Function F\nEnd Function\nEnd Class", "", 1057, 1, 8},
        {"Property Let without its value", "Class C\nProperty Let P\nEnd Property\nEnd Class", "", 1054, 1, 13},
        {"Class_Initialize with arguments", "Class C\nSub Class_Initialize(x)\nEnd Sub\nEnd Class", "", 1053, 1, 4},
        {"Get and Let disagree on the arguments", "Class C\nProperty Get P(i)\nEnd Property\nProperty Let P(v)\nEnd Property\nEnd Class", "", 1051, 3, 13},
        {"neither Get, Let nor Set", "Class C\nProperty X\nEnd Property\nEnd Class", "", 1049, 1, 9},
        {"End of the wrong block", "Class C\nEnd Sub", "", 1047, 1, 4, "Expected 'Class'"},
        {"End Sub closing a property", "Class C\nProperty Get P\nEnd Sub\nEnd Class", "", 1050, 2, 4},
        {"missing End Class", "Class C\nPublic x\n", "", 1014},
        {"a member declared twice", "Class C\nPublic x\nPrivate X\nEnd Class", "", 1041, 2, 8},
        {"a class and a variable of one name", "Dim C\nClass C\nEnd Class", "", 1041, 1, 6},
        {"a statement in a class", "Class C\nx = 1\nEnd Class", "", 1024, 1, 0},
        {"Exit Property outside a property", "Sub S\nExit Property\nEnd Sub", "", 1039, 1, 0},
        {"Exit Sub in a property", "Class C\nProperty Let P(v)\nExit Sub\nEnd Property\nEnd Class", "", 1039, 2, 0},
    };
    for (const Case &c : cases)
        check(c);
}

// Running text as code, and calling procedures by name. Eval reads '=' as a comparison, so with x
// = 3, Eval("x = 3") is True and leaves x alone, while Execute "x = 4" assigns it. Execute runs in
// the caller's scope and ExecuteGlobal in the script's, as the procedure cases show through
// IsEmpty.
TEST(Language, ExecuteEvalAndGetRef)
{
    const Case cases[] = {
        {"Eval's = compares, Execute's assigns", "x = 3\nOut.Print Eval(\"x = 3\"), Eval(\"x * 2 + 1\"), Eval(\"x = 4\")\nExecute \"x = 4\"\nOut.Print x",
         "Boolean:True,Integer:7,Boolean:False|Integer:4"},
        {"Execute in a procedure sees and makes its locals", R"(Sub S
  Dim a
  a = 1
  Execute "a = a + 1 : b = 10 : Dim c : c = 3"
  Out.Print a
  Out.Print b
  Execute "Out.Print c"
End Sub
S
Out.Print IsEmpty(b), IsEmpty(c))",
         "Integer:2|Integer:10|Integer:3|Boolean:True,Boolean:True"},
        {"Eval in a procedure sees its locals", "Function F(x)\nF = Eval(\"x * 10\")\nEnd Function\nOut.Print F(4)", "Integer:40"},
        {"ExecuteGlobal in a procedure makes globals and procedures", R"(Sub S
  Dim g
  ExecuteGlobal "g = 7 : Function Twice(n) : Twice = n * 2 : End Function"
  Out.Print IsEmpty(g)
End Sub
S
Out.Print g, Twice(4))",
         "Boolean:True|Integer:7,Integer:8"},
        {"ExecuteGlobal makes a class", "ExecuteGlobal \"Class K\" & vbCrLf & \"Public V\" & vbCrLf & \"End Class\"\nSet k = New K\nk.V = 1\nOut.Print TypeName(k), k.V",
         "String:K,Integer:1"},
        {"Execute in a method sees the members", R"(Class C
  Private n
  Public Function Bump()
    Execute "n = n + 1"
    Execute "Bump = n"
  End Function
End Class
Set c = New C
c.Bump
Out.Print c.Bump())",
         "Integer:2"},
        {"Execute at the top is ExecuteGlobal", "Execute \"Sub Hello : Out.Print \"\"hello\"\" : End Sub\"\nHello", "String:hello"},
        {"GetRef calls the procedure", R"(Function Twice(n)
  Twice = n * 2
End Function
Sub Show(s)
  Out.Print s
End Sub
Set f = GetRef("Twice")
Set g = GetRef("show")
Out.Print f(21)
g "shown"
Call g("called")
Out.Print TypeName(f))",
         "Integer:42|String:shown|String:called|String:Object"},
        {"GetRef passes ByRef", "Sub Bump(n)\nn = n + 1\nEnd Sub\nSet f = GetRef(\"Bump\")\nk = 1\nf k\nOut.Print k", "Integer:2"},
        {"GetRef of an unknown name", "Set f = GetRef(\"Missing\")", "", 5, 0, 0, "Invalid procedure call or argument: 'Missing'"},
        {"a fault in executed text is an error of Execute",
         "On Error Resume Next\nExecute \"x = (\"\nOut.Print Err.Number, Err.Description, Err.Source",
         "Long:1023,String:Expected expression,String:Microsoft VBScript compilation error"},
        {"an error in executed text is reported at the Execute", "x = 1\nExecute \"y = 1\" & vbCrLf & \"z = 1 / 0\"", "", 11, 1, 0},
        {"an error in a procedure that ExecuteGlobal made is reported at its call",
         "ExecuteGlobal \"Sub Bad\" & vbCrLf & \"x = 1 / 0\" & vbCrLf & \"End Sub\"\n\nBad", "", 11, 2, 0},
        {"Eval of statements", "x = Eval(\"y = 1 : z = 2\")", "", 1025, 0, 0},
        {"Eval of a text that stops short", "x = Eval(\"1 + \")", "", 1002, 0, 0},
        {"Eval of what is no text is that value", "Out.Print Eval(Null), Eval(42)", "Null:Null,Integer:42"},
        {"Execute runs only text", "Execute 42", "", 13, 0, 0},
        {"Execute declares in a procedure what its own code then uses", R"vbs(q = "global"
Sub S
  Execute "Dim q : q = 5"
  Out.Print q
  Execute "Dim a(2)"
  a(1) = 3
  Out.Print a(1), UBound(a)
End Sub
S
Out.Print q)vbs",
         "Integer:5|Integer:3,Long:2|String:global"},
        {"Execute of itself runs out of stack", "s = \"Execute s\"\nExecute s", "", 28, 1, 0},
        {"Eval and Execute call the function they run in by its name", R"vbs(Function F(n)
  If n > 0 Then F = Eval("F(" & (n - 1) & ")") + 1 Else F = 0
End Function
Class C
  Public Function G(n)
    If n > 0 Then Execute "G = G(n - 1) + 10" Else G = 0
  End Function
End Class
Set c = New C
Out.Print F(3), c.G(2))vbs",
         "Integer:3,Integer:20"},
        {"ExecuteGlobal declaring an array again", "ExecuteGlobal \"Dim a()\"\nExecuteGlobal \"Dim a()\"", "", 13, 1, 0},
        {"ExecuteGlobal leaves a constant as it is",
         "Const c = 1\nOn Error Resume Next\nExecuteGlobal \"Const c = 7\"\nExecuteGlobal \"Dim c\"\nOut.Print Err.Number, c\nExecuteGlobal \"c = 5\"\nOut.Print Err.Number, c",
         "Long:0,Integer:1|Long:501,Integer:1"},
        {"CreateObject names the class", "Set fso = CreateObject(\"Scripting.FileSystemObject\")", "", 429, 0, 0,
         "ActiveX component can't create object: 'Scripting.FileSystemObject'"},
        {"GetObject names the class", "Set xl = GetObject(, \"Excel.Application\")", "", 429, 0, 0,
         "ActiveX component can't create object: 'Excel.Application'"},
    };
    for (const Case &c : cases)
        check(c);
}

// Words that are keywords in some statements but may still name variables, parameters and members,
// plus lenient statement forms. The first case adds step through erase, holding 1 to 7, for 28. In
// 'a procedure defined again', f is called before both definitions and prints 2, from the later
// one.
TEST(Language, KeywordsThatNameThingsAndStatementForms)
{
    // Step still works as a keyword beside a variable named step: 'For i = 1 To 5 Step step' with
    // step = 2 prints 1, 3 and 5. Erase still erases a while Err stays 0.
    const Case cases[] = {
        {"Default, Erase, Error, Explicit, Get, Property and Step name variables",
         "Dim step, error, explicit, property, default, get\nstep = 1 : error = 2 : explicit = 3 : property = 4 : default = 5 : get = 6\nerase = 7\nOut.Print step + error + explicit + property + default + get + erase",
         "Integer:28"},
        {"and parameters, members and properties", R"(Class C
  Public Property, Step
  Public Default Function Erase(Error)
    Erase = Error * 2
  End Function
  Public Property Get Explicit()
    Explicit = "e"
  End Property
End Class
Set o = New C
o.Property = 3 : o.Step = 4
Out.Print o.Property, o.Step, o.Erase(4), o.Explicit, o(5))",
         "Integer:3,Integer:4,Integer:8,String:e,Integer:10"},
        {"the statements keep their words", "ReDim a(2)\nOn Error Resume Next\nErase a\nstep = 2\nFor i = 1 To 5 Step step : Out.Print i : Next\nOut.Print IsArray(a), Err.Number",
         "Integer:1|Integer:3|Integer:5|Boolean:True,Long:0"},
        {"Property Get outside a class", "Property Get P\nEnd Property", "", 1048, 0, 0},
        {"a procedure defined again takes the place of the earlier one",
         "f\nSub f : Out.Print 1 : End Sub\nFunction f : Out.Print 2 : End Function", "Integer:2"},
        {"a variable and a procedure of one name", "Dim f\nSub f\nEnd Sub", "", 1041, 1, 4},
        {"a one-line If closed by End If", "If False Then x = 2 Else x = 3 End If\nIf True Then y = 1 End If\nOut.Print x, y", "Integer:3,Integer:1"},
        {"Then and a colon start a one-line If",
         "If False Then :\nIf True Then : Out.Print \"a\" : Else Out.Print \"b\"\nOut.Print \"after\"", "String:a|String:after"},
        {"statements on a Sub's header line and before its End", "Sub h() Out.Print 7\n  Out.Print 8 End Sub\nh", "Integer:7|Integer:8"},
        {"a line continued with no blank before _", "x =_\n1 +_\n2\nOut.Print x", "Integer:3"},
    };
    for (const Case &c : cases)
        check(c);
}

// The RegExp object, its matches and Replace. In 'empty matches step on', x* matches empty text
// before a, b and c and at the end, so Replace gives '-a-b-c-'. On 'axxb' it finds empty text at
// 0, 'xx' at 1, then empty text at 3 and at 4: four matches. In the surrogate case the empty finds
// skip the middle of the pair, giving six characters: '-a-', the pair, then '-'. The fourth
// character is &HD83D, which AscW reports as 55357 - 65536 = -10179.
TEST(Language, RegExp)
{
    // The Replace cap case leaves Pattern empty, which matches at each of the 2049 places of
    // Space(2048). Each place is replaced by the text after it, so the length is 2048 + (2048 +
    // 2047 + ... + 0) = 2048 + 2098176 = 2100224. In the lookahead case, the 2001 finds over 2000
    // blanks hold 2000 + 1999 + ... + 0 = 2001000 characters of groups. That is under the 2097152
    // the previous case still accepts, while 5000 blanks would need 12502500 and fail with 7.
    const Case cases[] = {
        {"Execute gives the matches with their groups", R"vbs(Set re = New RegExp
re.Pattern = "(\d+)-(\d+)"
re.Global = True
Set ms = re.Execute("a 12-34 b 5-6")
Out.Print ms.Count, ms(0).Value, ms(0).FirstIndex, ms(0).Length, ms.Item(1).SubMatches(1), ms(1).SubMatches.Count
Out.Print TypeName(re), TypeName(ms), TypeName(ms(0)), ms(1) & "", ms(0) Is ms(0), ms(0) Is ms(1)
For Each m In ms
  For Each s In m.SubMatches
    Out.Print s
  Next
Next)vbs",
         "Long:2,String:12-34,Long:2,Long:5,String:6,Long:2|String:IRegExp2,String:IMatchCollection2,String:IMatch2,String:5-6,Boolean:True,Boolean:False|"
         "String:12|String:34|String:5|String:6"},
        {"without Global the first match only", R"vbs(Set re = New RegExp
re.Pattern = "b(x)?"
Set ms = re.Execute("abcb")
Out.Print ms.Count, ms(0).FirstIndex, IsEmpty(ms(0).SubMatches(0)), re.Replace("abcb", "[$&$1$$]"))vbs",
         "Long:1,Long:1,Boolean:True,String:a[b$]cb"},
        {"Test, Replace and the flags", R"vbs(Set re = New RegExp
re.Pattern = "(\w+)@(\w+)"
re.Global = True
Out.Print re.Test("none"), re.Test("a@b"), re.Replace("x@y and p@q", "$2 at $1 ($`|$')")
re.Pattern = "^AB$"
Out.Print re.Test("ab"), re.Test("x" & vbLf & "AB"), re.Test("AB" & vbLf)
re.IgnoreCase = True : re.Multiline = True
Out.Print re.Test("x" & vbLf & "ab"), re.IgnoreCase, re.Multiline, re.Global, re.Pattern)vbs",
         "Boolean:False,Boolean:True,String:y at x (| and p@q) and q at p (x@y and |)|"
         "Boolean:False,Boolean:False,Boolean:False|Boolean:True,Boolean:True,Boolean:True,Boolean:True,String:^AB$"},
        {"empty matches step on", "Set re = New RegExp\nre.Pattern = \"x*\"\nre.Global = True\nOut.Print re.Replace(\"abc\", \"-\"), re.Execute(\"axxb\").Count",
         "String:-a-b-c-,Long:4"},
        {"a faulty pattern", "Set re = New RegExp\nre.Pattern = \"(\"\nOut.Print re.Test(\"x\")", "", 5017, 2, 0},
        {"an item beyond the matches", "Set re = New RegExp\nre.Pattern = \"a\"\nOut.Print re.Execute(\"a\")(1)", "", 5, 2, 0},
        {"a pattern of up to 10000 characters",
         "Set re = New RegExp\nre.Pattern = String(10000, \"a\")\nOut.Print re.Test(String(10000, \"a\"))\n"
         "re.Pattern = re.Pattern & \"a\"\nOut.Print re.Test(\"a\")",
         "Boolean:True", 5017, 4, 0, "Syntax error in regular expression: a pattern may have at most 10000 characters"},
        {"a try that goes back too often",
         "Set re = New RegExp\nre.Pattern = \"^(a+)+$\"\nOut.Print re.Test(String(21, \"a\") & \"!\")\n"
         "Out.Print re.Test(String(40, \"a\") & \"!\")",
         "Boolean:False", 28, 3, 0, "Out of stack space: the pattern goes back too often on this text"},
        {"the text Replace makes stops at the cap as it grows",
         "Set re = New RegExp\nre.Global = True\nOut.Print Len(re.Replace(Space(2048), \"$'\"))\n"
         "Out.Print Len(re.Replace(Space(4096), \"$'\"))",
         "Long:2100224", 7, 3, 0},
        {"\\u escapes, a lone surrogate, and empty finds beside a pair", R"vbs(Set re = New RegExp
re.Pattern = "\u0041\x42"
Out.Print re.Test("AB")
re.Pattern = "b"
Out.Print re.Execute(ChrW(&HD800) & "b")(0).FirstIndex
re.Pattern = "x*" : re.Global = True
r = re.Replace("a" & ChrW(&HD83D) & ChrW(&HDE00), "-")
Out.Print Len(r), AscW(Mid(r, 4, 1)), Right(r, 1))vbs",
         "Boolean:True|Long:1|Long:6,Integer:-10179,String:-"},
        {"a class of the script's own named RegExp comes first", "Class RegExp\nPublic Pattern\nEnd Class\nSet r = New RegExp\nOut.Print TypeName(r)",
         "String:RegExp"},
        {"CreateObject(\"VBScript.RegExp\") makes one, in any case; another Windows class it does not",
         "Set re = CreateObject(\"vbscript.REGEXP\") : re.Pattern = \"b+\"\nOut.Print TypeName(re), re.Execute(\"abbc\")(0).Value\n"
         "Set re = CreateObject(\"VBScript.RegExp.5\")",
         "String:IRegExp2,String:bb", 429, 2, 0, "ActiveX component can't create object: 'VBScript.RegExp.5'"},
        {"Multiline ^ and $ hold at each LF and each CR, CR LF too; . still takes a CR", R"vbs(Set re = New RegExp
re.Pattern = "\d+$" : re.Global = True
Out.Print re.Execute("a 12" & vbCrLf & "b 34").Count
re.Multiline = True
Out.Print re.Execute("a 12" & vbCrLf & "b 34").Count, re.Execute("a 1" & vbCr & "b 2" & vbCr).Count
Out.Print re.Replace("a" & vbCrLf & "b" & vbCr & "c" & vbLf, "<$&>") = "a" & vbCrLf & "b" & vbCr & "c" & vbLf
re.Pattern = "^"
Out.Print Replace(Replace(re.Replace("a" & vbCrLf & "b" & vbCr & "c" & vbLf, ">"), vbCr, "r"), vbLf, "n")
re.Pattern = "$"
Out.Print Replace(Replace(re.Replace("a" & vbCrLf & "b", "<"), vbCr, "r"), vbLf, "n")
re.Pattern = "^x.y$"
Out.Print re.Test("x" & vbCr & "y"), re.Test("x" & vbLf & "y")
re.Pattern = "[$^]\$\^\Q^$\E(?#^)[^]$]$"
Out.Print re.Test("^$^^$x"))vbs",
         "Long:1|Long:2,Long:2|Boolean:True|String:>ar>n>br>cn>|String:a<r<nb<|Boolean:True,Boolean:False|Boolean:True"},
        {"a Boolean replacement writes its number", "Set re = New RegExp : re.Pattern = \"-\"\nOut.Print re.Replace(\"a-b\", True), re.Replace(\"a-b\", False)",
         "String:a-1b,String:a0b"},
        {"a match reads the text Execute was given, whatever becomes of the variable", R"vbs(Set re = New RegExp
re.Pattern = "(a)(x)?(b+)"
s = "zabbz"
Set m = re.Execute(s)(0)
s = "changed"
Out.Print m & "", m.FirstIndex, m.Length, m.SubMatches(0), IsEmpty(m.SubMatches(1)), m.SubMatches(2), m.SubMatches.Count)vbs",
         "String:abb,Long:1,Long:3,String:a,Boolean:True,String:bb,Long:3"},
        {"what the matches stand for is held to the longest text in all",
         "Set re = New RegExp : re.Pattern = \"([\\s\\S]*)\"\nOut.Print Len(re.Execute(Space(2097152))(0).SubMatches(0))\n"
         "n = re.Execute(Space(2097153)).Count",
         "Long:2097152", 7, 2, 0},
        {"groups in a lookahead stand for the rest of the text at each find",
         "Set re = New RegExp : re.Pattern = \"(?=([\\s\\S]*))\" : re.Global = True\nOut.Print re.Execute(Space(2000)).Count\n"
         "n = re.Execute(Space(5000)).Count",
         "Long:2001", 7, 2, 0},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(Language, LineContinuationsAndComments)
{
    // Names ignore case, so DIM Total, total and TOTAL are one variable, and OUT.PRINT reaches
    // Out. A bracketed name may hold a blank and is read back by the same brackets.
    const Case cases[] = {
        {"continued lines", "x = 1 + _\n    2 ' a comment\nRem another\nOut.Print x : Rem at the end", "Integer:3"},
        {"an error after a continuation counts the physical line", "x = 1 + _\n 2\ny = 1 / 0", "", 11, 2, 0},
        {"names are not case sensitive", "DIM Total\ntotal = 2\nOUT.PRINT TOTAL", "Integer:2"},
        {"a bracketed name", "[my value] = 4\nOut.Print [my value]", "Integer:4"},
    };
    for (const Case &c : cases)
        check(c);
}

} // namespace
