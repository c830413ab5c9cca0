// The built-in functions a report script calls: each case prints one expression ("Type:value")
// or fails with VBScript's error number. MsgBox and InputBox go through the ui seam.
#include "ScriptFixture.h"

#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

using namespace script_test;

// Each case holds the expression text and either the exact output expected or null with the error
// number it must raise.
struct Expression {
    const char *expression;
    const char *printed; // null when the expression fails
    int error = 0;
};

// Each case runs as its own one-line script that prints the expression. A printing case must also
// raise no error, and a failing case exactly one. The ASSERT on the error count returns from
// checkPrinted, so the cases after a miscounted one are not run.
void checkPrinted(std::span<const Expression> cases)
{
    for (const Expression &c : cases) {
        ScriptRun run(QStringLiteral("Out.Print ") + QString::fromUtf8(c.expression));
        if (c.printed) {
            EXPECT_EQ(run.output(), QString::fromUtf8(c.printed)) << c.expression;
            EXPECT_TRUE(run.site.errors.empty()) << c.expression << ": "
                                                 << (run.site.errors.empty() ? "" : run.site.errors[0].description.toStdString());
        } else {
            // An expression that printed instead of failing shows its output in the failure
            // message.
            ASSERT_EQ(run.site.errors.size(), 1u) << c.expression << " gave " << run.output().toStdString();
            EXPECT_EQ(run.site.errors.front().number, c.error) << c.expression;
        }
    }
}

// Numbers are turned to text first, so Len(123) is 3. The byte functions count two bytes per
// character: "abcb" is eight bytes with "b" at bytes 3 and 7, so InStrB from byte 4 gives 7. Asc
// of the two-byte 啊 is its code &HB0A1 = 45217 read as a signed Integer, 45217 - 65536 = -20319,
// and Chr(&HB0A1) gives the character back. Filter with False keeps what lacks the match, so 12
// (as text) and "q" stay. Split with a count of 2 leaves the rest, "b,c", in the last piece, and
// Replace from position 3 drops the text before it, giving "b+c".
TEST(Builtins, Text)
{
    // The text cap is 4194304 characters. Replace(Space(2048), " ", Space(2049)) would make 2048 ×
    // 2049 = 4196352 characters and is refused. Joining Split(Space(1000000)) would place 1000000
    // five-character separators, 5000000 in all. UCase turns ChrW(223) into the two letters "SS",
    // so 2097152 of them reach exactly 4194304 and one more goes over. Split caps its pieces: n
    // spaces give n + 1 empty pieces, so 1048575 spaces make 1048576 pieces (UBound 1048575), and
    // one more space is refused.
    const Expression cases[] = {
        {"Len(\"abc\"), Len(123), Len(Null), Len(\"\")", "Long:3,Long:3,Null:Null,Long:0"},
        {"Left(\"hello\", 2), Left(\"hi\", 10), Right(\"hello\", 3), Left(Null, 1)", "String:he,String:hi,String:llo,Null:Null"},
        {"Left(\"x\", -1)", nullptr, 5},
        {"Join(Filter(Array(\"abc\", \"xbz\", \"q\"), \"b\"), \",\"), Join(Filter(Array(\"abc\", 12, \"q\"), \"B\", False, vbTextCompare), \",\"), UBound(Filter(Array(\"a\"), \"z\"))",
         "String:abc,xbz,String:12,q,Long:-1"},
        {"Filter(\"abc\", \"b\")", nullptr, 13},
        {"Filter(Array(\"a\"), Null)", nullptr, 94},
        {"Escape(\"a b+c/@*_-.\" & ChrW(233) & ChrW(&H4E2D)), Unescape(\"a%20b%u4E2D%zz%4\"), Escape(Null)",
         "String:a%20b+c/@*_-.%E9%u4E2D,String:a b中%zz%4,Null:Null"},
        {"LenB(\"ab\"), AscB(\"A\"), ChrB(65), LeftB(\"abc\", 2), MidB(\"abc\", 3, 2), RightB(\"abc\", 2), InStrB(\"abc\", \"c\"), InStrB(4, \"abcb\", \"b\"), LenB(Null)",
         "Long:4,Byte:65,String:A,String:a,String:b,String:c,Long:5,Long:7,Null:Null"},
        {"ChrB(256)", nullptr, 5},
        {"Left(\"x\")", nullptr, 450},
        {"Mid(\"hello\", 2), Mid(\"hello\", 2, 2), Mid(\"hi\", 5)", "String:ello,String:el,String:"},
        {"Mid(\"hello\", 0)", nullptr, 5},
        {"InStr(\"abcabc\", \"c\"), InStr(4, \"abcabc\", \"c\"), InStr(\"abc\", \"\"), InStr(1, \"ABC\", \"b\", 1), InStr(\"abc\", \"z\")",
         "Long:3,Long:6,Long:1,Long:2,Long:0"},
        {"InStr(Null, \"a\"), InStrRev(\"abcabc\", \"b\"), InStrRev(\"abcabc\", \"b\", 4)", "Null:Null,Long:5,Long:2"},
        {"LCase(\"AbC\"), UCase(\"AbC\"), \"[\" & Trim(\"  a b  \") & \"]\", \"[\" & LTrim(\"  a \") & \"]\", \"[\" & RTrim(\" a  \") & \"]\"",
         "String:abc,String:ABC,String:[a b],String:[a ],String:[ a]"},
        {"Replace(\"a-b-c\", \"-\", \"+\"), Replace(\"a-b-c\", \"-\", \"+\", 3), Replace(\"aaa\", \"a\", \"b\", 1, 2), Replace(\"ABab\", \"a\", \"x\", 1, -1, 1)",
         "String:a+b+c,String:b+c,String:bba,String:xBxb"},
        {"\"[\" & Space(3) & \"]\", String(3, \"xy\"), String(2, 65), StrReverse(\"abc\")", "String:[   ],String:xxx,String:AA,String:cba"},
        {"StrComp(\"a\", \"B\"), StrComp(\"a\", \"B\", vbTextCompare), StrComp(\"a\", \"a\"), StrComp(Null, \"a\")",
         "Integer:1,Integer:-1,Integer:0,Null:Null"},
        {"Split(\"a,b,,c\", \",\")(2) = \"\", UBound(Split(\"a b c\")), UBound(Split(\"\")), Split(\"a,b,c\", \",\", 2)(1)",
         "Boolean:True,Long:2,Long:-1,String:b,c"},
        {"Join(Array(\"a\", \"b\"), \"-\"), Join(Array(1, 2))", "String:a-b,String:1 2"},
        {"Asc(\"A\"), Asc(\"啊\"), AscW(\"啊\"), Chr(65), Chr(&HB0A1), ChrW(21834)",
         "Integer:65,Integer:-20319,Integer:21834,String:A,String:啊,String:啊"},
        {"Asc(\"\")", nullptr, 5},
        // Null and odd arguments: the arguments are checked before a Null text gives Null.
        {"Right(Null, -1)", nullptr, 5},
        {"Mid(Null, 1, -1)", nullptr, 5},
        {"InStrRev(Null, \"abcd\", 2, 0)", nullptr, 94},
        {"Split(\"a-b\", \"-\", -1, 2)", nullptr, 5},
        {"InStr(1, \"a\", \"a\", -1)", nullptr, 5},
        {"Join(Array(1, Null))", nullptr, 13},
        // A text beyond the cap is refused before it is made.
        {"Len(Space(4194304)), Len(String(4194304, \"x\"))", "Long:4194304,Long:4194304"},
        {"Len(Space(4194305))", nullptr, 7},
        {"Len(String(4194305, \"x\"))", nullptr, 7},
        {"Len(Replace(Space(2048), \" \", Space(2049)))", nullptr, 7},
        // Characters that lengthen as they change case, as many as fit, and one more.
        {"Len(UCase(String(2097152, ChrW(223)))), Len(LCase(String(2097152, ChrW(304)))), UCase(ChrW(223) & \"a\")",
         "Long:4194304,Long:4194304,String:SSA"},
        {"Len(UCase(String(2097153, ChrW(223))))", nullptr, 7},
        {"Len(Space(4194304) & \"x\")", nullptr, 7},
        {"Len(Space(4194304) + \"x\")", nullptr, 7},
        {"UBound(Split(Space(1048575)))", "Long:1048575"},
        {"UBound(Split(Space(1048576)))", nullptr, 7},
        {"Len(Join(Split(Space(1000000)), \"abcde\"))", nullptr, 7},
    };
    checkPrinted(cases);
}

// Conversions round halves to even, so CInt("-2.5") is -2. Round does the same (2.5 to 2, 3.5 to
// 4, -1.5 to -2), yet Round(2.675, 2) still gives 2.68. True is -1, so CInt(True) is -1 and
// CByte(True) is 255, and the text "True" converts only to Boolean, never to a number. CDate(1) is
// 1899-12-31, so day 0 is the day before, and 45352.5 is noon on 2024-03-01. Int rounds down (-3)
// and Fix toward zero (-2), and an Integer argument keeps its type.
TEST(Builtins, Conversions)
{
    // FormatNumber's extra arguments turn the leading zero off ("-.5"), put negatives in
    // parentheses ("(3)") and drop grouping ("1234"). -0.001 rounded to two places prints without
    // a minus sign. Hex sizes a negative by its type: -1 as Integer is FFFF, and as Long it is
    // FFFFFFFF.
    const Expression cases[] = {
        {"CBool(\"True\"), CBool(0), CBool(\"2\")", "Boolean:True,Boolean:False,Boolean:True"},
        {"CBool(\"x\")", nullptr, 13},
        {"CBool(\"#TRUE#\"), CBool(\" #false# \")", "Boolean:True,Boolean:False"},
        {"CByte(255), CCur(\"1.23456\"), CDbl(\"1.5\"), CInt(\"-2.5\"), CLng(1E9), CSng(1.5)",
         "Byte:255,Currency:1.2346,Double:1.5,Integer:-2,Long:1000000000,Single:1.5"},
        {"CByte(256)", nullptr, 6},
        {"CByte(True), CByte(False), CInt(True), CBool(\"true\")", "Byte:255,Byte:0,Integer:-1,Boolean:True"},
        {"CLng(\"TRUE\")", nullptr, 13},
        {"CDbl(\"False\")", nullptr, 13},
        {"CStr(1.5), CStr(True), CStr(#2024-03-01#), CStr(Empty) = \"\"", "String:1.5,String:True,String:2024-03-01,Boolean:True"},
        {"CStr(Null)", nullptr, 94},
        {"CDate(\"2024-03-01\"), CDate(\"2024/3/1 8:05\"), CDate(1), CDate(\"45352.5\")",
         "Date:2024-03-01,Date:2024-03-01 08:05:00,Date:1899-12-31,Date:2024-03-01 12:00:00"},
        {"CDate(\"next week\")", nullptr, 13},
        {"CDate(\"1/15/2024\"), CDate(\"Jan 5, 2024 3:00 PM\"), IsDate(\"12/25/2023\"), IsDate(\"13/13/2023\"), DateValue(\"12/25/2023 10:00\")",
         "Date:2024-01-15,Date:2024-01-05 15:00:00,Boolean:True,Boolean:False,Date:2023-12-25"},
        {"Hex(255), Hex(-1), Hex(CLng(-1)), Oct(8), Hex(Null), Hex(Empty)",
         "String:FF,String:FFFF,String:FFFFFFFF,String:10,Null:Null,String:0"},
        {"Int(-2.5), Fix(-2.5), Int(7), Int(\"2.7\"), Fix(Null)", "Double:-3,Double:-2,Integer:7,Double:2,Null:Null"},
        {"Abs(-3), Abs(\"-2.5\"), Abs(Null), Sgn(-0.5), Sgn(0), Abs(True), TypeName(Abs(False))",
         "Integer:3,Double:2.5,Null:Null,Integer:-1,Integer:0,Integer:1,String:Integer"},
        {"Round(2.5), Round(3.5), Round(-1.5), Round(2.675, 2), Round(7), Round(CCur(1.23456), 2), Round(True)",
         "Double:2,Double:4,Double:-2,Double:2.68,Integer:7,Currency:1.23,Boolean:True"},
        {"FormatCurrency(1234.5), FormatCurrency(-3, 0), FormatCurrency(-3, 0, , -1), FormatPercent(0.1234), FormatPercent(-0.5, 0), FormatPercent(0.5, 1, , , 0)",
         "String:¥1,234.50,String:¥-3,String:(¥3),String:12.34%,String:-50%,String:50.0%"},
        {"FormatCurrency(Null)", nullptr, 13},
        {"FormatNumber(Null)", nullptr, 13},
        {"FormatNumber(1234.5), FormatNumber(-0.5, 1, 0), FormatNumber(-3, 0, , -1), FormatNumber(1234, 0, , , 0), FormatNumber(-0.001, 2)",
         "String:1,234.50,String:-.5,String:(3),String:1234,String:0.00"},
    };
    checkPrinted(cases);
}

// RGB packs red + 256 × green + 65536 × blue, so RGB(1, 2, 3) = 1 + 512 + 196608 = 197121, and a
// component over 255 counts as 255. The literal 32768 does not fit an Integer, so -32768 is a
// negated Long, and -2147483648 likewise a negated Double.
TEST(Builtins, Inspection)
{
    // SetLocale returns the locale in force before the call. After SetLocale("zh-CN"), the bare
    // SetLocale and GetLocale both give 2052, the value at the start. neverSet is never assigned,
    // so reading it gives Empty rather than an error.
    const Expression cases[] = {
        {"IsArray(Array()), UBound(Array()), LBound(Array(1)), IsArray(\"x\")", "Boolean:True,Long:-1,Long:0,Boolean:False"},
        {"UBound(\"x\")", nullptr, 13},
        {"UBound(Array(1), 2)", nullptr, 9},
        {"IsDate(\"2024-02-29\"), IsDate(\"2024-02-30\"), IsDate(#2024-01-01#), IsDate(5)", "Boolean:True,Boolean:False,Boolean:True,Boolean:False"},
        {"IsEmpty(neverSet), IsEmpty(\"\"), IsNull(Null), IsNull(Empty)", "Boolean:True,Boolean:False,Boolean:True,Boolean:False"},
        {"IsNumeric(\"12.5\"), IsNumeric(\"12a\"), IsNumeric(Empty), IsNumeric(Null), IsNumeric(\"&H1F\"), IsNumeric(True)",
         "Boolean:True,Boolean:False,Boolean:True,Boolean:False,Boolean:True,Boolean:True"},
        {"IsObject(Sheet), IsObject(Nothing), IsObject(1)", "Boolean:True,Boolean:True,Boolean:False"},
        {"TypeName(-32767), TypeName(-32768), TypeName(-2147483647), TypeName(-2147483648), --1",
         "String:Integer,String:Long,String:Long,String:Double,Integer:1"},
        {"TypeName(1), TypeName(1.5), TypeName(\"\"), TypeName(Empty), TypeName(Null), TypeName(Array())",
         "String:Integer,String:Double,String:String,String:Empty,String:Null,String:Variant()"},
        {"TypeName(Sheet), TypeName(Nothing), TypeName(Err), TypeName(CCur(1)), TypeName(CByte(1))",
         "String:Sheet,String:Nothing,String:ErrObject,String:Currency,String:Byte"},
        {"VarType(\"x\"), VarType(Empty), VarType(Array()), VarType(True), VarType(Sheet)",
         "Integer:8,Integer:0,Integer:8204,Integer:11,Integer:9"},
        {"RGB(255, 0, 0), RGB(1, 2, 3), RGB(300, 0, 0)", "Long:255,Long:197121,Long:255"},
        {"vbCrLf = Chr(13) & Chr(10), vbTab, vbYesNo, vbRed, vbObjectError",
         "Boolean:True,String:\t,Integer:4,Integer:255,Long:-2147221504"},
        {"ScriptEngine, ScriptEngineMajorVersion, ScriptEngineMinorVersion, ScriptEngineBuildVersion > 0",
         "String:VBScript,Long:5,Long:8,Boolean:True"},
        {"GetLocale, SetLocale(1033), GetLocale, SetLocale(\"zh-CN\"), SetLocale, GetLocale",
         "Long:2052,Long:2052,Long:1033,Long:1033,Long:2052,Long:2052"},
        {"SetLocale(99999)", nullptr, 5},
        {"vbMsgBoxHelpButton, vbMsgBoxSetForeground, vbMsgBoxRight, vbMsgBoxRtlReading, vbDatabaseCompare",
         "Integer:16384,Long:65536,Long:524288,Long:1048576,Integer:2"},
    };
    checkPrinted(cases);
}

// Atn(1) × 4 is pi, printed to 15 significant digits.
TEST(Builtins, Maths)
{
    const Expression cases[] = {
        {"Sqr(16), Log(1), Exp(0), Cos(0), Atn(1) * 4, Sin(0), Tan(0)",
         "Double:4,Double:0,Double:1,Double:1,Double:3.14159265358979,Double:0,Double:0"},
        {"Sqr(-1)", nullptr, 5},
        {"Log(0)", nullptr, 5},
        {"TypeName(Rnd), Rnd >= 0 And Rnd < 1", "String:Single,Boolean:True"},
    };
    checkPrinted(cases);

    // A negative argument starts the sequence it names, so that it can be repeated.
    ScriptRun repeat(QStringLiteral("x = Rnd(-3) : a = Rnd : b = Rnd\ny = Rnd(-3) : Out.Print a = Rnd, b = Rnd, x = y, Rnd(0) = b"));
    // After Rnd(-3) restarts the sequence, the next two numbers match a and b again. x = y holds
    // because the same negative argument returns the same value. Rnd(0) repeats the most recent
    // number, which is b by then. All of this depends on the Print arguments being evaluated left
    // to right.
    EXPECT_EQ(repeat.output(), QStringLiteral("Boolean:True,Boolean:True,Boolean:True,Boolean:True"));
}

// Times are fractions of a day: 0.02083 × 1440 is 29.995 minutes, shown as minute 30 and second 0.
// 0.99999999 rounds to the next midnight, 1899-12-31, hence Day 31 and Hour 0. Weekday counts from
// Sunday by default, so 2024-03-01 is 6, or 5 from vbMonday. DateSerial carries over: month 13 of
// year 24 is January 2025, and day 0 is the day before it, 2024-12-31. The two-digit years 24 and
// 99 map to 2024 and 1999.
TEST(Builtins, Dates)
{
    // DateAdd clamps to the end of the month, so January 31 plus a month is 2024-02-29. DateDiff
    // counts boundaries crossed: 2024-01-31 to 2024-02-01 is one month, and 08:59 to 09:01 is one
    // hour. "ww" counts the two week starts passed, 3 and 10 March, while "w" counts the one whole
    // week in nine days. 2958465 is the last day a date holds, 9999-12-31, so Year(2958466)
    // overflows. DatePart "y" gives 31 + 29 + 1 = 61.
    const Expression cases[] = {
        {"Year(#2024-03-01#), Month(#2024-03-01#), Day(#2024-03-01#), Year(Null)", "Integer:2024,Integer:3,Integer:1,Null:Null"},
        {"Minute(2.02083), Second(2.02083), Hour(0.99999999), Day(0.99999999)", "Integer:30,Integer:0,Integer:0,Integer:31"},
        {"Hour(#2024-03-01 08:05:09#), Minute(#2024-03-01 08:05:09#), Second(#2024-03-01 08:05:09#), Hour(\"13:30\")",
         "Integer:8,Integer:5,Integer:9,Integer:13"},
        {"Weekday(#2024-03-01#), Weekday(#2024-03-01#, vbMonday), Weekday(#2024-03-03#), Weekday(Null)",
         "Integer:6,Integer:5,Integer:1,Null:Null"},
        {"Weekday(Null, Null)", nullptr, 94},
        {"IsNull(DateAdd(\"d\", 1, Null))", "Boolean:True"},
        {"WeekdayName(1), WeekdayName(1, True), WeekdayName(1, False, vbMonday), MonthName(12)",
         "String:星期日,String:周日,String:星期一,String:十二月"},
        {"MonthName(13)", nullptr, 5},
        {"DateSerial(2024, 2, 30), DateSerial(24, 13, 0), DateSerial(99, 1, 1), TimeSerial(8, 30, 0), TimeSerial(25, 0, 0)",
         "Date:2024-03-01,Date:2024-12-31,Date:1999-01-01,Date:08:30:00,Date:1899-12-31 01:00:00"},
        {"DateValue(\"2024-03-01 10:00\"), TimeValue(\"2024-03-01 10:00\")", "Date:2024-03-01,Date:10:00:00"},
        {"DateAdd(\"m\", 1, #2024-01-31#), DateAdd(\"d\", -1, #2024-03-01#), DateAdd(\"h\", 25, #2024-03-01#), DateAdd(\"yyyy\", 1, #2024-02-29#), DateAdd(\"ww\", 1, \"2024-03-01\")",
         "Date:2024-02-29,Date:2024-02-29,Date:2024-03-02 01:00:00,Date:2025-02-28,Date:2024-03-08"},
        {"DateAdd(\"x\", 1, Now)", nullptr, 5},
        // Numbers beyond the years a date holds overflow instead of converting to nonsense.
        {"CDate(1e300)", nullptr, 6},
        {"CDate(\"1e300\")", nullptr, 6},
        {"CDate(-1e300)", nullptr, 6},
        {"FormatDateTime(1e300, 4)", nullptr, 6},
        {"Year(2958466)", nullptr, 6},
        {"DateAdd(\"s\", 1e300, Now)", nullptr, 6},
        {"DateAdd(\"s\", -1e300, Now)", nullptr, 6},
        {"DateAdd(\"s\", 5e9, Now)", nullptr, 5},
        {"CDate(2958465), CDate(-657434)", "Date:9999-12-31,Date:0100-01-01"},
        {"DateDiff(\"d\", #2024-01-01#, #2024-03-01#), DateDiff(\"m\", #2024-01-31#, #2024-02-01#), DateDiff(\"yyyy\", #2023-12-31#, #2024-01-01#), DateDiff(\"d\", #2024-03-01#, #2024-01-01#)",
         "Long:60,Long:1,Long:1,Long:-60"},
        {"DateDiff(\"ww\", #2024-03-01#, #2024-03-10#), DateDiff(\"w\", #2024-03-01#, #2024-03-10#), DateDiff(\"h\", #2024-03-01 08:59#, #2024-03-01 09:01#), DateDiff(\"n\", #2024-03-01 08:59#, #2024-03-01 09:01#)",
         "Long:2,Long:1,Long:1,Long:2"},
        {"DatePart(\"q\", #2024-05-01#), DatePart(\"y\", #2024-03-01#), DatePart(\"ww\", #2024-01-07#), DatePart(\"w\", #2024-03-01#)",
         "Integer:2,Integer:61,Integer:2,Integer:6"},
        {"FormatDateTime(#2024-03-01 08:05:09#, vbLongDate), FormatDateTime(#2024-03-01 08:05:09#, vbShortDate), FormatDateTime(#2024-03-01 08:05:09#, vbLongTime), FormatDateTime(#2024-03-01 08:05:09#, vbShortTime), FormatDateTime(#2024-03-01 08:05:09#)",
         "String:2024年3月1日,String:2024-03-01,String:08:05:09,String:08:05,String:2024-03-01 08:05:09"},
        {"TypeName(Now), Now - Date < 1, Now >= Date, Int(Date) = Date, Time < 1, Timer >= 0",
         "String:Date,Boolean:True,Boolean:True,Boolean:True,Boolean:True,Boolean:True"},
    };
    checkPrinted(cases);
}

TEST(Builtins, MsgBoxAndInputBoxGoThroughTheUiSeam)
{
    testing_support::MessageRecorder recorder;
    recorder.answerMessage(ui::Button::No);
    recorder.answerInput(QStringLiteral("12"));
    recorder.answerInput(std::nullopt);
    ScriptRun run(QStringLiteral("Out.Print MsgBox(\"Save the bill?\", vbYesNo + vbQuestion + vbDefaultButton2, \"Till\")\n"
                                 "MsgBox \"Done\"\n"
                                 "Out.Print InputBox(\"Amount?\", \"Till\", \"5\")\n"
                                 "Out.Print IsEmpty(InputBox(\"Amount?\"))"));
    EXPECT_TRUE(run.site.errors.empty());
    EXPECT_EQ(run.output(), QStringLiteral("Integer:7|String:12|Boolean:True"));
    ASSERT_EQ(recorder.messages().size(), 2u);
    const ui::Message &ask = recorder.messages()[0];
    EXPECT_EQ(ask.text, QStringLiteral("Save the bill?"));
    EXPECT_EQ(ask.title, QStringLiteral("Till"));
    EXPECT_EQ(ask.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ask.icon, ui::Icon::Question);
    EXPECT_EQ(ask.defaultButton, ui::Button::No);
    EXPECT_EQ(recorder.messages()[1].title, QStringLiteral("VBScript"));
    EXPECT_EQ(recorder.messages()[1].buttons, ui::Buttons::Ok);
    ASSERT_EQ(recorder.inputs().size(), 2u);
    EXPECT_EQ(recorder.inputs()[0].prompt, QStringLiteral("Amount?"));
    EXPECT_EQ(recorder.inputs()[0].defaultText, QStringLiteral("5"));
}

} // namespace
