// Coercions between the value types, as dispatch arguments and script values meet them, and the
// by-reference slots through which a member writes the caller's variable.
#include "platform/com/Variant.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace com;

// One row per conversion: the source value, the target type, the expected HResult and, on success,
// the expected value.
struct Coercion {
    Variant from;
    VarType to;
    HResult hr;
    Variant expected;
};

TEST(Variant, CoercesAsComDoes)
{
    // Worked examples: round half to even gives 1.5→2, 2.5→2, -2.5→-2, 3.5→4; text is trimmed;
    // "40000" is over the qint16 maximum of 32767; true becomes -1; Empty gives 0 or "" while Null
    // and Missing fail; an &H prefix reads as hex, so 1F is 31. Dates count days from 1899-12-30
    // with the fraction as time of day, so 45356.75 is 2024-03-05 18:00 and -1.25 is one day back
    // plus 06:00.
    const Coercion cases[] = {
        {Variant("12"), VT_I2, S_OK, Variant(qint16(12))},
        {Variant(" 12 "), VT_I2, S_OK, Variant(qint16(12))},
        // Fractions round half to even.
        {Variant("1.5"), VT_I2, S_OK, Variant(qint16(2))},
        {Variant(2.5), VT_I2, S_OK, Variant(qint16(2))},
        {Variant(-2.5), VT_I4, S_OK, Variant(qint32(-2))},
        {Variant(3.5), VT_I4, S_OK, Variant(qint32(4))},
        {Variant("40000"), VT_I2, DISP_E_OVERFLOW, {}},
        {Variant(-1), VT_UI1, DISP_E_OVERFLOW, {}},
        {Variant(""), VT_I2, DISP_E_TYPEMISMATCH, {}},
        {Variant("12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant("&H1F"), VT_I4, S_OK, Variant(qint32(31))},
        {Variant("1e3"), VT_I4, S_OK, Variant(qint32(1000))},
        {Variant("True"), VT_I2, S_OK, Variant(qint16(-1))},
        {Variant(true), VT_I4, S_OK, Variant(qint32(-1))},
        {Variant(), VT_I4, S_OK, Variant(qint32(0))},
        {Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {Variant::missing(), VT_I2, DISP_E_TYPEMISMATCH, {}},
        // Text is written without the locale's help: '.' is the point, no grouping.
        {Variant(1.5), VT_BSTR, S_OK, Variant("1.5")},
        {Variant(0.1 + 0.2), VT_BSTR, S_OK, Variant("0.3")},
        {Variant(1e20), VT_BSTR, S_OK, Variant("1E+20")},
        {Variant(float(0.1)), VT_BSTR, S_OK, Variant("0.1")},
        {Variant(true), VT_BSTR, S_OK, Variant("True")},
        {Variant(Cy{12345}), VT_BSTR, S_OK, Variant("1.2345")},
        {Variant(Cy{10000}), VT_BSTR, S_OK, Variant("1")},
        {Variant(Cy{-5000}), VT_BSTR, S_OK, Variant("-0.5")},
        {Variant(), VT_BSTR, S_OK, Variant("")},
        {Variant(qint16(-7)), VT_BSTR, S_OK, Variant("-7")},
        {Variant("1.23456"), VT_CY, S_OK, Variant(Cy{12346})},
        {Variant(" false "), VT_BOOL, S_OK, Variant(false)},
        {Variant("0"), VT_BOOL, S_OK, Variant(false)},
        {Variant(qint16(2)), VT_BOOL, S_OK, Variant(true)},
        {Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {Variant("2024-03-05"), VT_DATE, S_OK, Variant(OleDate{45356})},
        {Variant("12:00"), VT_DATE, S_OK, Variant(OleDate{0.5})},
        {Variant(OleDate{45356.75}), VT_BSTR, S_OK, Variant("2024-03-05 18:00:00")},
        {Variant(OleDate{-1.25}), VT_BSTR, S_OK, Variant("1899-12-29 06:00:00")},
        {Variant(DispatchPtr()), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Variant(), VT_DISPATCH, S_OK, Variant(DispatchPtr())},
        {Variant("x"), VT_VARIANT, S_OK, Variant("x")},
    };
    for (const Coercion &c : cases) {
        // out starts at 99 so the test can tell that a failed conversion left it untouched.
        Variant out(qint32(99));
        const HResult hr = c.from.changeType(c.to, out);
        EXPECT_EQ(hr, c.hr) << c.from << " to " << typeName(c.to).toStdString();
        // The branch follows the expected result, so a wrong hr is reported above and the value
        // check still runs against the case's own expectation.
        if (succeeded(c.hr))
            EXPECT_EQ(out, c.expected) << c.from << " gave " << out;
        else
            EXPECT_EQ(out, Variant(qint32(99))) << "a failed conversion leaves the output alone";
    }
}

TEST(Variant, ByReferenceSlotsReadAndWriteTheCallersVariable)
{
    qint16 row = 3;
    QString text = QStringLiteral("A1");
    bool flag = true;
    Variant scriptVariable(qint32(5));

    // The slot reports the type of the variable it points to (VT_I2) while isByRef stays true.
    const Variant rowSlot = Variant::ref(&row);
    EXPECT_TRUE(rowSlot.isByRef());
    EXPECT_EQ(rowSlot.valueType(), VT_I2);
    EXPECT_EQ(rowSlot.deref(), Variant(qint16(3)));
    // A typed slot keeps its type: text is converted into it.
    EXPECT_EQ(rowSlot.assign(Variant("7")), S_OK);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(rowSlot.assign(Variant("seven")), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(row, 7) << "a failed write leaves the variable as it was";

    // Text and bool slots convert too: 12 is written as "12" and 0 as false.
    EXPECT_EQ(Variant::ref(&text).assign(Variant(qint16(12))), S_OK);
    EXPECT_EQ(text, QStringLiteral("12"));
    EXPECT_EQ(Variant::ref(&flag).assign(Variant(qint32(0))), S_OK);
    EXPECT_FALSE(flag);

    // A slot to a Variant (how scripts pass their variables) takes the value with its own type.
    const Variant variantSlot = Variant::ref(&scriptVariable);
    EXPECT_EQ(variantSlot.valueType(), VT_I4);
    EXPECT_EQ(variantSlot.assign(Variant("B2")), S_OK);
    EXPECT_EQ(scriptVariable, Variant("B2"));
    EXPECT_EQ(variantSlot.deref(), Variant("B2"));
    // Reading through a slot converts like the value itself.
    EXPECT_EQ(Variant::ref(&row).converted(VT_BSTR), Variant("7"));

    // assign on a plain value, not a reference, returns E_INVALIDARG.
    EXPECT_EQ(Variant(qint16(1)).assign(Variant(qint16(2))), E_INVALIDARG) << "a value is no slot";
}

TEST(Variant, DisplayTextNeverFails)
{
    // toDisplayString gives text for values that cannot convert, while converted throws Exception
    // when a conversion fails.
    EXPECT_EQ(Variant::null().toDisplayString(), QStringLiteral("Null"));
    EXPECT_EQ(Variant(DispatchPtr()).toDisplayString(), QStringLiteral("Nothing"));
    EXPECT_EQ(Variant::missing().toDisplayString(), QStringLiteral("Error 0x80020004"));
    EXPECT_EQ(Variant(2.25).toDisplayString(), QStringLiteral("2.25"));
    EXPECT_THROW(Variant("x").converted(VT_I2), Exception);
}

TEST(Variant, ArraysAreValuesThatCopyOnWrite)
{
    // The dimensions are 2 by 3, and true makes the array fixed, as the copy shows below.
    Variant a(SafeArray::ofSize({2, 3}, true));
    EXPECT_EQ(a.type(), VarType(VT_ARRAY | VT_VARIANT));
    EXPECT_EQ(typeName(a.type()), QStringLiteral("Variant()"));
    const qint32 at[] = {1, 2};
    // The first index runs fastest, so {1, 2} in a 2 by 3 array is 1 + 2 × 2 = 5.
    const qsizetype cell = a.array().indexOf(at);
    ASSERT_EQ(cell, 5) << "the first index runs fastest";
    const qint32 outside[] = {2, 0};
    // The first dimension holds only 0 and 1, so index 2 is outside and gives -1, as does a wrong
    // number of indices.
    EXPECT_EQ(a.array().indexOf(outside), -1);
    const qint32 tooFew[] = {1};
    EXPECT_EQ(a.array().indexOf(tooFew), -1);

    // The copy shares its items until mutableArray is called, which gives b its own items and
    // leaves a unchanged.
    Variant b = a;
    b.mutableArray().items[cell] = Variant("changed");
    EXPECT_TRUE(a.array().items[cell].isEmpty()) << "a copy changes apart from the original";
    EXPECT_EQ(b.array().items[cell], Variant("changed"));
    EXPECT_TRUE(b.array().fixed);

    Variant converted;
    // An array converts to VT_VARIANT but not to text.
    EXPECT_EQ(a.changeType(VT_BSTR, converted), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(a.changeType(VT_VARIANT, converted), S_OK);
    EXPECT_EQ(a.toDisplayString(), QStringLiteral("<Variant()>"));
}

TEST(Variant, DatesConvertToQtAndBack)
{
    struct Case {
        const char *text;
        double ole;
    };
    // Each text should give this many days since 1899-12-30; '-' and '/' both separate the date,
    // month and day need no padding, and a time alone falls on day 0.
    const Case cases[] = {
        {"1899-12-30", 0},        {"2024-03-01", 45352},       {"2024-3-1 06:00:00", 45352.25},
        {"2024/3/1 18:00", 45352.75}, {"12:00", 0.5},          {"1899-12-29 06:00", -1.25},
    };
    for (const Case &c : cases) {
        const auto parsed = parseDate(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_DOUBLE_EQ(parsed->value, c.ole) << c.text;
        // Going through QDateTime and back must give the same day count.
        EXPECT_DOUBLE_EQ(oleDateOf(dateTimeOf(*parsed)).value, c.ole) << c.text;
    }
    // Month 13 and free text are both refused.
    EXPECT_FALSE(parseDate(QStringLiteral("2024-13-01")));
    EXPECT_FALSE(parseDate(QStringLiteral("next Tuesday")));
}

} // namespace
