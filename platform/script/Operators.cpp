/*
 * Implements VBScript's binary and unary operators on Variants. binaryOperation unwraps both
 * operands (Is keeps objects) and hands them to arithmetic, divide, integerDivide, power, concat,
 * logical or the comparisons. Numeric operands pass through numberOf, which gives each Variant
 * type a Rank. The wider Rank of a pair picks the result type, and integer results move to a
 * larger type instead of wrapping. Null propagates through most operators, but the logical ones
 * return a typed value where the other side alone decides. Comparisons go through compareValues,
 * where a text beside a number depends on whether either side was written in the script.
 */
#include "platform/script/Operators.h"

#include <cmath>
#include <limits>

namespace script {

using namespace com;

namespace {

// The numeric types in the order in which a pair's result takes the wider one.
enum class Rank : quint8 { Byte, Integer, Long, Single, Double, Currency };

// Holds an operand's value in the store its rank uses: `i` for Byte, Integer, Long and Currency,
// `d` for Single, Double and dates; the other store stays 0.
struct Number {
    Rank rank = Rank::Integer;
    bool isDate = false;
    qint64 i = 0; // Byte, Integer, Long; Currency in ten-thousandths
    double d = 0; // Single, Double, Date
    // Currency is scaled back from ten-thousandths, so i = 12345 gives 1.2345; a date reads its
    // day value from `d` because its rank is Double.
    double asDouble() const
    {
        switch (rank) {
        case Rank::Single:
        case Rank::Double: return d;
        case Rank::Currency: return double(i) / 10000.0;
        default: return double(i);
        }
    }
};

// Empty is Integer 0 and True is Integer -1, so True + 1 is 0. A date takes rank Double with
// isDate set so that Add and Subtract can keep a date result. Any type not listed here raises
// TypeMismatch.
Number numberOf(const Variant &v)
{
    Number n;
    switch (v.type()) {
    case VT_EMPTY: n.rank = Rank::Integer; return n;
    case VT_BOOL: n.rank = Rank::Integer; n.i = v.boolean() ? -1 : 0; return n;
    case VT_UI1: n.rank = Rank::Byte; n.i = v.ui1(); return n;
    case VT_I2: n.rank = Rank::Integer; n.i = v.i2(); return n;
    case VT_I4: n.rank = Rank::Long; n.i = v.i4(); return n;
    case VT_R4: n.rank = Rank::Single; n.d = v.r4(); return n;
    case VT_R8: n.rank = Rank::Double; n.d = v.r8(); return n;
    case VT_CY: n.rank = Rank::Currency; n.i = v.cy().value; return n;
    case VT_DATE: n.rank = Rank::Double; n.isDate = true; n.d = v.date().value; return n;
    case VT_BSTR: {
        // Text in arithmetic is read as a Double.
        const std::optional<double> d = numberFromText(v.bstr());
        if (!d)
            throw RuntimeError(errc::TypeMismatch);
        n.rank = Rank::Double;
        n.d = *d;
        return n;
    }
    default: throw RuntimeError(errc::TypeMismatch);
    }
}

// An integer result in the smallest of the pair's types that holds it: Byte, Integer, Long, else
// Double.
Variant integerResult(qint64 v, Rank rank)
{
    // The first test needs both operands to be Bytes: 200 + 100 = 300 fails it and, since Byte
    // ranks below Integer, comes back as an Integer. Two Integers 30000 + 30000 = 60000 become a
    // Long. Operands are at most Long, so the 64-bit value is exact.
    if (rank == Rank::Byte && v >= 0 && v <= 255)
        return Variant(quint8(v));
    if (rank <= Rank::Integer && v >= -32768 && v <= 32767)
        return Variant(qint16(v));
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Variant(qint32(v));
    return Variant(double(v));
}

Variant doubleResult(double v)
{
    // Infinity or NaN, as from 1e308 * 10, raises Overflow instead of producing a non-finite
    // Double.
    if (!std::isfinite(v))
        throw RuntimeError(errc::Overflow);
    return Variant(v);
}

// A Single result that is finite but beyond float's range is returned as a Double rather than
// raising Overflow.
Variant singleResult(double v)
{
    if (!std::isfinite(v))
        throw RuntimeError(errc::Overflow);
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return Variant(v);
    return Variant(float(v));
}

// Brings an operand to ten-thousandths, rounding half to even: 1.23456 scales to 12345.6 and
// becomes 12346. The bound keeps the cast inside qint64; NaN also fails the test and raises
// Overflow.
qint64 currencyOf(const Number &n)
{
    if (n.rank == Rank::Currency)
        return n.i;
    const double scaled = roundHalfEven(n.asDouble() * 10000.0);
    if (!(std::fabs(scaled) < 9.2e18))
        throw RuntimeError(errc::Overflow);
    return qint64(scaled);
}

// Currency is the top rank, so any pair with a Currency gives Currency. Long with Single would
// give Single by rank alone but gives Double instead; Byte or Integer with Single stays Single.
Rank resultRank(Rank a, Rank b)
{
    const Rank r = std::max(a, b);
    if (r == Rank::Single && (a == Rank::Long || b == Rank::Long))
        return Rank::Double;
    return r;
}

Variant dateResult(double v)
{
    if (!oleDateInRange(v))
        throw RuntimeError(errc::Overflow);
    return Variant(OleDate{v});
}

enum class Arith { Add, Subtract, Multiply };

// With a date in Add or Subtract, both sides are taken as day values. Date minus date is a plain
// Double (10.5 minus 10.0 gives 0.5), and every other mix, such as date + 1, is a Date again.
// Multiply treats a date as its Double value.
Variant arithmetic(Arith op, const Variant &l, const Variant &r)
{
    if (l.isNull() || r.isNull())
        return Variant::null();
    const Number a = numberOf(l);
    const Number b = numberOf(r);
    if (op != Arith::Multiply && (a.isDate || b.isDate)) {
        const double v = op == Arith::Add ? a.asDouble() + b.asDouble() : a.asDouble() - b.asDouble();
        if (op == Arith::Subtract && a.isDate && b.isDate)
            return doubleResult(v);
        return dateResult(v);
    }
    const Rank rank = resultRank(a.rank, b.rank);
    switch (rank) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long: {
        // Operands of at most Long rank fit 32 bits, so the 64-bit sum, difference or product is
        // exact before integerResult chooses the type.
        const qint64 v = op == Arith::Add ? a.i + b.i : op == Arith::Subtract ? a.i - b.i : a.i * b.i;
        return integerResult(v, rank);
    }
    case Rank::Single: {
        const double x = a.asDouble(), y = b.asDouble();
        return singleResult(op == Arith::Add ? x + y : op == Arith::Subtract ? x - y : x * y);
    }
    case Rank::Double: {
        const double x = a.asDouble(), y = b.asDouble();
        return doubleResult(op == Arith::Add ? x + y : op == Arith::Subtract ? x - y : x * y);
    }
    case Rank::Currency: {
        // Both sides are in ten-thousandths; Add and Subtract report qint64 overflow through the
        // builtins.
        const qint64 x = currencyOf(a), y = currencyOf(b);
        qint64 v = 0;
        bool overflow = false;
        if (op == Arith::Add) {
            overflow = __builtin_add_overflow(x, y, &v);
        } else if (op == Arith::Subtract) {
            overflow = __builtin_sub_overflow(x, y, &v);
        } else {
            // The product of two scaled values carries the scale twice, so it is divided once by
            // 10000 in 128 bits. For 1.5 * 1.5: 15000 * 15000 = 225000000, which gives 22500, or
            // 2.25. For 0.0003 * 0.5: 3 * 5000 = 15000 gives 1 remainder 5000, an exact half on an
            // odd quotient, so it rounds to 2.
            const __int128 p = __int128(x) * __int128(y);
            const __int128 q = p / 10000;
            const __int128 rest = p % 10000;
            __int128 rounded = q;
            // Half to even on the dropped ten-thousandths.
            const __int128 twice = rest * 2;
            if (twice > 10000 || twice < -10000 || ((twice == 10000 || twice == -10000) && (q % 2 != 0)))
                rounded += p < 0 ? -1 : 1;
            // The rounded product must fit qint64 as ten-thousandths, else Overflow.
            overflow = rounded > std::numeric_limits<qint64>::max() || rounded < std::numeric_limits<qint64>::min();
            v = qint64(rounded);
        }
        if (overflow)
            throw RuntimeError(errc::Overflow);
        return Variant(Cy{v});
    }
    }
    return {};
}

// Null is tested before any text, so Null + "a" is Null. Two Empties give Integer 0; Empty with a
// number reaches arithmetic, where Empty counts as Integer 0.
Variant add(const Variant &l, const Variant &r)
{
    if (l.isNull() || r.isNull())
        return Variant::null();
    const bool lText = l.type() == VT_BSTR, rText = r.type() == VT_BSTR;
    // Two texts (or a text and Empty) are joined; a text and a number are added as numbers.
    if ((lText && (rText || r.isEmpty())) || (rText && l.isEmpty()))
        return Variant(joinTexts(toText(l), toText(r)));
    if (l.isEmpty() && r.isEmpty())
        return Variant(qint16(0));
    return arithmetic(Arith::Add, l, r);
}

// The result is always a Double, even for 6 / 3. A zero divisor raises DivisionByZero, except 0 /
// 0, which raises Overflow.
Variant divide(const Variant &l, const Variant &r)
{
    if (l.isNull() || r.isNull())
        return Variant::null();
    const double x = numberOf(l).asDouble();
    const double y = numberOf(r).asDouble();
    if (y == 0)
        throw RuntimeError(x == 0 ? errc::Overflow : errc::DivisionByZero);
    return doubleResult(x / y);
}

// Operands of \, Mod and the bitwise operators: rounded to integers; the result is a Byte when
// both are Bytes, an Integer when both fit one, else a Long.
struct Integral {
    qint64 value;
    Rank rank;
};

// Integer ranks pass unchanged. Other ranks, dates included, are rounded half to even and must fit
// a Long: 2.5 becomes 2, 3.5 becomes 4, 3e9 raises Overflow. Their rank is then Long.
Integral integralOf(const Variant &v)
{
    const Number n = numberOf(v);
    switch (n.rank) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long: return {n.i, n.rank};
    default: {
        const double d = roundHalfEven(n.asDouble());
        if (d < -2147483648.0 || d > 2147483647.0)
            throw RuntimeError(errc::Overflow);
        return {qint64(d), Rank::Long};
    }
    }
}

// Byte and Integer are narrowed by the cast without a range test; only Long is checked, raising
// Overflow outside 32 bits.
Variant integerOf(qint64 v, Rank rank)
{
    switch (rank) {
    case Rank::Byte: return Variant(quint8(v));
    case Rank::Integer: return Variant(qint16(v));
    default:
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw RuntimeError(errc::Overflow);
        return Variant(qint32(v));
    }
}

Variant integerDivide(const Variant &l, const Variant &r, bool modulo)
{
    if (l.isNull() || r.isNull())
        return Variant::null();
    const Integral a = integralOf(l), b = integralOf(r);
    if (b.value == 0)
        throw RuntimeError(errc::DivisionByZero);
    const qint64 v = modulo ? a.value % b.value : a.value / b.value;
    return integerResult(v, std::max(a.rank, b.rank) <= Rank::Integer ? std::max(a.rank, b.rank) : Rank::Long);
}

// Always a Double. Zero to a negative power, and a negative base with a fractional exponent such
// as (-8) ^ 0.5, raise InvalidCall; (-2) ^ 3 is -8.
Variant power(const Variant &l, const Variant &r)
{
    if (l.isNull() || r.isNull())
        return Variant::null();
    const double x = numberOf(l).asDouble(), y = numberOf(r).asDouble();
    if ((x == 0 && y < 0) || (x < 0 && y != std::trunc(y)))
        throw RuntimeError(errc::InvalidCall);
    return doubleResult(std::pow(x, y));
}

// Null reads as an empty text unless both sides are Null: Null & "a" is "a", and Null & Null is
// Null.
Variant concat(const Variant &l, const Variant &r)
{
    if (l.isNull() && r.isNull())
        return Variant::null();
    const QString a = l.isNull() ? QString() : toText(l);
    const QString b = r.isNull() ? QString() : toText(r);
    return Variant(joinTexts(a, b));
}

// Only a real Boolean counts; Empty and numbers do not, so True And 1 takes the integer path.
bool isBooleanLike(const Variant &v) { return v.type() == VT_BOOL; }

enum class Logic { And, Or, Xor, Eqv, Imp };

// Works bit by bit on 64-bit values. With True as -1 and False as 0 these give the truth tables,
// and Imp is (Not a) Or b.
qint64 logicValue(Logic op, qint64 a, qint64 b)
{
    switch (op) {
    case Logic::And: return a & b;
    case Logic::Or: return a | b;
    case Logic::Xor: return a ^ b;
    case Logic::Eqv: return ~(a ^ b);
    case Logic::Imp: return ~a | b;
    }
    return 0;
}

// An operand of the logical operators: Empty counts as a Long there.
Integral logicalOperand(const Variant &v)
{
    return v.isEmpty() ? Integral{0, Rank::Long} : integralOf(v);
}

Variant logical(Logic op, const Variant &l, const Variant &r)
{
    // Both Null gives Null. With one Null, And gives 0 when the other side is 0 (False And Null is
    // False), and Or gives -1 when it is -1 (True Or Null is True). Xor and Eqv always give Null.
    if (l.isNull() || r.isNull()) {
        if (l.isNull() && r.isNull())
            return Variant::null();
        // Null is an unknown value: the result is known only where the other side decides it.
        const bool nullOnLeft = l.isNull();
        const Variant &other = nullOnLeft ? r : l;
        const Integral o = logicalOperand(other);
        // The decided value keeps the form of the other side: a Boolean stays a Boolean, and a
        // number takes that side's rank.
        const auto typed = [&](qint64 v) { return isBooleanLike(other) ? Variant(v != 0) : integerOf(v, o.rank); };
        switch (op) {
        case Logic::And: return o.value == 0 ? typed(0) : Variant::null();
        case Logic::Or: return o.value == -1 ? typed(-1) : Variant::null();
        // Null Imp x is True only when x is -1, all bits set. x Imp Null is True when x is 0; a
        // Byte x gives ~x within 8 bits, so a Byte 5 gives 250.
        case Logic::Imp:
            if (nullOnLeft)
                return o.value == -1 ? typed(-1) : Variant::null();
            // A Byte implies Null bit by bit as if Null were 0.
            if (o.rank == Rank::Byte)
                return typed(~o.value & 0xFF);
            return o.value == 0 ? typed(-1) : Variant::null();
        default: return Variant::null();
        }
    }
    // Two Booleans give a Boolean.
    if (isBooleanLike(l) && isBooleanLike(r))
        return Variant(logicValue(op, l.boolean() ? -1 : 0, r.boolean() ? -1 : 0) != 0);
    // Otherwise both sides are integers and the wider rank decides, with the value narrowed into
    // it: Byte keeps 8 bits, Integer wraps to 16 signed bits, Long to 32. True And 7 is the
    // Integer 7, since True is -1 of rank Integer. Empty Or 1 is a Long, since Empty counts as
    // Long here.
    const Integral a = logicalOperand(l), b = logicalOperand(r);
    const Rank rank = std::max(a.rank, b.rank);
    qint64 v = logicValue(op, a.value, b.value);
    if (rank == Rank::Byte)
        v &= 0xFF;
    else if (rank == Rank::Integer)
        v = qint16(v);
    else
        v = qint32(v);
    return integerOf(v, rank);
}

bool isObject(const Variant &v) { return v.type() == VT_DISPATCH; }

// Both sides must be objects, else ObjectRequired.
Variant identity(const Variant &l, const Variant &r)
{
    if (!isObject(l) || !isObject(r))
        throw RuntimeError(errc::ObjectRequired);
    const DispatchPtr a = l.dispatch(), b = r.dispatch();
    // The same object seen through any of its interfaces shares its owner.
    return Variant(!a.owner_before(b) && !b.owner_before(a));
}

int sign(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Two operands up to Long compare exactly as integers, and so do two Currencies in
// ten-thousandths. Any other mix, such as Currency against Long, compares by the sign of the
// difference of their Doubles. Empty counts as 0 and True as -1.
int compareNumbers(const Variant &l, const Variant &r)
{
    const Number a = numberOf(l), b = numberOf(r);
    if (a.rank <= Rank::Long && b.rank <= Rank::Long)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    if (a.rank == Rank::Currency && b.rank == Rank::Currency)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    return sign(a.asDouble() - b.asDouble());
}

// QString::compare may return any magnitude; it is reduced to -1, 0 or 1. textCompare makes the
// comparison case-insensitive.
int compareTexts(const QString &a, const QString &b, bool textCompare)
{
    const int c = QString::compare(a, b, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// Only an exact .5 fraction is handled specially: 2.5 gives 2 * round(1.25) = 2, 3.5 gives 2 *
// round(1.75) = 4, and -2.5 gives -2. Other values use std::round.
double roundHalfEven(double v)
{
    const double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

// The checks run in order. Null on either side gives nullopt. Two texts compare as texts. Empty
// equals Empty and reads as an empty text beside a text. A text beside an object or another type
// that is not numeric is a type mismatch. Anything else compares as two numbers.
std::optional<int> compareValues(const Variant &left, const Variant &right, bool leftConstant, bool rightConstant,
                                 bool textCompare)
{
    const Variant l = scalar(left), r = scalar(right);
    if (l.isNull() || r.isNull())
        return std::nullopt;
    const bool lText = l.type() == VT_BSTR, rText = r.type() == VT_BSTR;
    if (lText && rText)
        return compareTexts(l.bstr(), r.bstr(), textCompare);
    if (l.isEmpty() && r.isEmpty())
        return 0;
    if (l.isEmpty() && rText)
        return compareTexts(QString(), r.bstr(), textCompare);
    if (r.isEmpty() && lText)
        return compareTexts(l.bstr(), QString(), textCompare);
    if (lText || rText) {
        const QString &text = (lText ? l : r).bstr();
        const Variant &other = lText ? r : l;
        if (!isNumericType(other.type()))
            throw RuntimeError(errc::TypeMismatch);
        // A text and a number (or Boolean or date): the number is the lesser, unless a side is a
        // constant written in the script. Beside a written number, Boolean or date the text is
        // read as one (a text that reads as none is a type mismatch); a written text beside a
        // number compares with the number's text, and so does one beside a written Boolean
        // ("True", "False").
        const bool textConstant = lText ? leftConstant : rightConstant;
        const bool otherConstant = lText ? rightConstant : leftConstant;
        // With no written side the text is the greater: a variable "2" against a variable 10 gives
        // 1. With the 10 written, the text is read as 2 and the result is -1.
        int c = 1;
        if (textConstant && otherConstant && other.type() == VT_BOOL) {
            c = compareTexts(text, other.boolean() ? QStringLiteral("True") : QStringLiteral("False"), textCompare);
        } else if (otherConstant) {
            Variant read;
            if (other.type() == VT_BOOL) {
                read = Variant(toBoolean(Variant(text)));
            } else if (other.type() == VT_DATE) {
                read = convertTo(Variant(text), VT_DATE);
            } else {
                const std::optional<double> number = numberFromText(text);
                if (!number)
                    throw RuntimeError(errc::TypeMismatch);
                read = Variant(*number);
            }
            c = compareNumbers(read, other);
        } else if (textConstant) {
            c = compareTexts(text, toText(other), textCompare);
        }
        // c is computed from the text's side, so it is negated when the text stands on the right.
        return lText ? c : -c;
    }
    return compareNumbers(l, r);
}

Variant binaryOperation(BinaryOp op, const Variant &left, const Variant &right, bool leftConstant, bool rightConstant)
{
    // Is unwraps its operands with deref and keeps the objects; every other operator takes scalar
    // values. Comparisons with a Null operand give Null. Texts compare case-sensitively here,
    // since textCompare stays false.
    if (op == BinaryOp::Is)
        return identity(left.deref(), right.deref());
    const Variant l = scalar(left), r = scalar(right);
    switch (op) {
    case BinaryOp::Add: return add(l, r);
    case BinaryOp::Subtract: return arithmetic(Arith::Subtract, l, r);
    case BinaryOp::Multiply: return arithmetic(Arith::Multiply, l, r);
    case BinaryOp::Divide: return divide(l, r);
    case BinaryOp::IntDivide: return integerDivide(l, r, false);
    case BinaryOp::Mod: return integerDivide(l, r, true);
    case BinaryOp::Power: return power(l, r);
    case BinaryOp::Concat: return concat(l, r);
    case BinaryOp::And: return logical(Logic::And, l, r);
    case BinaryOp::Or: return logical(Logic::Or, l, r);
    case BinaryOp::Xor: return logical(Logic::Xor, l, r);
    case BinaryOp::Eqv: return logical(Logic::Eqv, l, r);
    case BinaryOp::Imp: return logical(Logic::Imp, l, r);
    default: break;
    }
    const std::optional<int> c = compareValues(l, r, leftConstant, rightConstant);
    if (!c)
        return Variant::null();
    switch (op) {
    case BinaryOp::Equal: return Variant(*c == 0);
    case BinaryOp::NotEqual: return Variant(*c != 0);
    case BinaryOp::Less: return Variant(*c < 0);
    case BinaryOp::Greater: return Variant(*c > 0);
    case BinaryOp::LessEqual: return Variant(*c <= 0);
    case BinaryOp::GreaterEqual: return Variant(*c >= 0);
    default: return {};
    }
}

Variant unaryOperation(UnaryOp op, const Variant &operand)
{
    // Null stays Null, and unary plus returns its operand unchanged, text included. Not flips a
    // Boolean and otherwise inverts the bits within the operand's rank: Not 0 is -1, and Not of a
    // Byte 5 is 250. Negation widens a Byte to Integer, turns an Integer -32768 into the Long
    // 32768 through integerResult, and raises Overflow for the lowest Currency and for a negated
    // date out of range.
    const Variant v = scalar(operand);
    if (v.isNull())
        return v;
    if (op == UnaryOp::Plus)
        return v;
    if (op == UnaryOp::Not) {
        if (v.type() == VT_BOOL)
            return Variant(!v.boolean());
        const Integral a = integralOf(v);
        qint64 x = ~a.value;
        if (a.rank == Rank::Byte)
            x &= 0xFF;
        return integerOf(x, a.rank);
    }
    const Number n = numberOf(v);
    if (n.isDate)
        return dateResult(-n.d);
    switch (n.rank) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long: return integerResult(-n.i, n.rank == Rank::Byte ? Rank::Integer : n.rank);
    case Rank::Single: return Variant(float(-n.d));
    case Rank::Double: return Variant(-n.d);
    case Rank::Currency:
        if (n.i == std::numeric_limits<qint64>::min())
            throw RuntimeError(errc::Overflow);
        return Variant(Cy{-n.i});
    }
    return {};
}

} // namespace script
