/*
 * Implements the script's built-in functions and named constants the way VBScript behaves: text
 * and byte-text functions, conversions, inspection, maths, dates, dialogs and running code built
 * at run time. Each built-in is a plain function that takes the BuiltinHost and the argument span
 * and returns a Variant; a bad argument throws RuntimeError with an errc code. makeTable records
 * each function under its lower-cased name, with its display name and smallest and largest
 * argument counts, and records each constant as a value with no function. findBuiltin builds that
 * table once and answers lookups by lower-case key. Anything beyond the arguments reaches the
 * host: the random seed and last number, the locale, the Err object, the dialog parent, Execute,
 * Eval, GetRef and CreateObject.
 */
#include "platform/script/Builtins.h"

#include "platform/com/TypeInfo.h"

#include "platform/script/DateText.h"
#include "platform/script/ErrObject.h"
#include "platform/script/Operators.h"
#include "platform/script/ScriptObjects.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace script {

using namespace com;

namespace {

using Args = std::span<const Variant>;

// An argument counts as given only when the span reaches index i and the value is not marked
// missing. A short call and a call that leaves a middle argument empty therefore both fall back to
// the default.
bool given(Args a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }

// Error 5, the error each function raises for an argument outside its allowed range.
[[noreturn]] void invalidCall() { throw RuntimeError(errc::InvalidCall); }

// --- text ---

Variant fnLen(BuiltinHost &, Args a)
{
    // Null passes through as Null. The length counts UTF-16 code units, so a character outside the
    // basic plane counts 2.
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    return Variant(qint32(toText(v).size()));
}

// A negative count is error 5. Zero is allowed, so Left(s, 0) gives an empty text.
qint32 countArg(const Variant &v)
{
    const qint32 n = toLong(v);
    if (n < 0)
        invalidCall();
    return n;
}

// The text as VBScript's byte functions see it: its UTF-16 code units, low byte first.
QByteArray bytesOf(const QString &s)
{
    // Each code unit becomes two bytes, so "AB" gives 4 bytes and the byte functions count
    // positions in this buffer.
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// Bytes back to text; an odd byte at the end becomes a character of its own.
QString textOfBytes(QByteArray bytes)
{
    // With an odd byte count, a zero byte is appended so that the last byte forms a character of
    // its own: 3 bytes come back as 2 characters.
    if (bytes.size() % 2)
        bytes.append('\0');
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

enum class Slice { Left, Right, Mid };

// Left, Right and Mid of a text, and (with `bytes`) LeftB, RightB and MidB of its bytes.
Variant sliced(Args a, Slice slice, bool bytes)
{
    // Only Mid reads a start. Left and Right use 1, and a start below 1 is error 5 even when the
    // text is Null.
    const Variant v = scalar(a[0]);
    const qint32 start = slice == Slice::Mid ? toLong(a[1]) : 1;
    if (start < 1)
        invalidCall();
    // The length is checked before a Null text gives Null: Right(Null, -1) is error 5.
    const qint32 count = slice != Slice::Mid ? countArg(a[1]) : given(a, 2) ? countArg(a[2]) : -1;
    if (v.isNull())
        return v;
    // The lambda is generic, so the same cut serves both the QString and the QByteArray. For Mid,
    // a count of -1 means no length was given and takes the rest. For example, Mid("abcdef", 2, 3)
    // is mid(1, 3), which gives "bcd". A start past the end gives an empty text.
    const auto cut = [&](const auto &text) {
        switch (slice) {
        case Slice::Left: return text.left(count);
        case Slice::Right: return text.right(count);
        case Slice::Mid: break;
        }
        return count >= 0 ? text.mid(start - 1, count) : text.mid(start - 1);
    };
    const QString text = toText(v);
    // In byte mode the text becomes bytes, is cut at byte offsets and turns back into text. A cut
    // at an odd offset joins the halves of two neighbouring characters into one.
    return Variant(bytes ? textOfBytes(cut(bytesOf(text))) : cut(text));
}

// The six slicing built-ins differ only in the Slice they pass and whether they work on bytes.
Variant fnLeft(BuiltinHost &, Args a) { return sliced(a, Slice::Left, false); }
Variant fnRight(BuiltinHost &, Args a) { return sliced(a, Slice::Right, false); }
Variant fnMid(BuiltinHost &, Args a) { return sliced(a, Slice::Mid, false); }
Variant fnLeftB(BuiltinHost &, Args a) { return sliced(a, Slice::Left, true); }
Variant fnRightB(BuiltinHost &, Args a) { return sliced(a, Slice::Right, true); }
Variant fnMidB(BuiltinHost &, Args a) { return sliced(a, Slice::Mid, true); }

// The compare argument: 0 (binary) or 1 (text); anything else is error 5.
Qt::CaseSensitivity compareMode(Args a, std::size_t i)
{
    // A left-out compare argument means binary, which is a case-sensitive comparison.
    if (!given(a, i))
        return Qt::CaseSensitive;
    const qint32 mode = toLong(a[i]);
    if (mode < 0 || mode > 1)
        invalidCall();
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The start of InStr and InStrB, when it is given (three arguments or more): `first` is then
// the place of the text after it.
qint32 searchStart(Args a, std::size_t &first)
{
    first = 0;
    // With fewer than three arguments the first argument is the text, not a start.
    if (a.size() < 3)
        return 1;
    const Variant s = scalar(a[0]);
    // A Null start is "Invalid use of Null", not a Null result, because the start is read before
    // the texts.
    if (s.isNull())
        throw RuntimeError(errc::InvalidUseOfNull);
    const qint32 start = toLong(s);
    if (start < 1)
        invalidCall();
    first = 1;
    return start;
}

// InStr([start,] text, sought[, compare])
Variant fnInStr(BuiltinHost &, Args a)
{
    std::size_t first = 0;
    const qint32 start = searchStart(a, first);
    const Variant text = scalar(a[first]), sought = scalar(a[first + 1]);
    // A Null text or sought text gives Null.
    if (text.isNull() || sought.isNull())
        return Variant::null();
    const QString t = toText(text), s = toText(sought);
    // A start past the end gives 0 before the empty-sought case is tested. So InStr(5, "abc", "")
    // is 0, while InStr(2, "abc", "") is 2.
    if (start > t.size())
        return Variant(qint32(0));
    if (s.isEmpty())
        return Variant(start);
    // indexOf counts from 0, so adding 1 turns "not found" (-1) into 0 and a hit into its 1-based
    // place. For example, InStr("abcabc", "c") gives index 2, returned as 3.
    return Variant(qint32(t.indexOf(s, start - 1, compareMode(a, first + 2)) + 1));
}

// InStrRev(text, sought[, start[, compare]])
Variant fnInStrRev(BuiltinHost &, Args a)
{
    const Variant text = scalar(a[0]), sought = scalar(a[1]);
    // Unlike InStr, a Null text or sought text here is an error, not a Null result.
    if (text.isNull() || sought.isNull())
        throw RuntimeError(errc::InvalidUseOfNull);
    const QString t = toText(text), s = toText(sought);
    qint32 start = given(a, 2) ? toLong(a[2]) : -1;
    // -1, which is also the default, means "from the end". 0 and anything below -1 are error 5.
    if (start == 0 || start < -1)
        invalidCall();
    if (start == -1)
        start = qint32(t.size());
    if (start > t.size())
        return Variant(qint32(0));
    if (s.isEmpty())
        return Variant(start);
    // The search starts at the last place where the sought text still fits wholly within the first
    // `start` characters. Example: InStrRev("abcabc", "bc", 5) searches from index 3, finds "bc"
    // at index 1 and returns 2.
    const qsizetype from = start - s.size();
    // Sought text longer than the part searched gives 0.
    if (from < 0)
        return Variant(qint32(0));
    return Variant(qint32(t.lastIndexOf(s, from, compareMode(a, 3)) + 1));
}

// Null passes through unchanged; any other value is converted to text and mapped by f.
Variant mapText(Args a, QString (*f)(const QString &))
{
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    return Variant(f(toText(v)));
}

// The text in upper or lower case. A character may map to more than one ("ß" becomes "SS"), and Qt
// makes room for each such in time that grows with the length of the whole text: the text is
// mapped in short pieces (a surrogate pair kept in one), and stops at the cap as it grows.
QString caseMapped(const QString &s, QString (*map)(QString))
{
    constexpr qsizetype kPiece = 256;
    if (s.size() <= kPiece)
        return map(s);
    QString out;
    out.reserve(s.size());
    for (qsizetype at = 0; at < s.size();) {
        qsizetype end = std::min(at + kPiece, s.size());
        // A piece that would end on a high surrogate takes one more code unit, so the pair is
        // mapped together.
        if (end < s.size() && s[end - 1].isHighSurrogate())
            ++end;
        const QString piece = map(s.mid(at, end - at));
        checkTextLength(out.size() + piece.size());
        out += piece;
        at = end;
    }
    return out;
}

// Only U+0020 spaces are removed. Tabs and other blanks stay, unlike with QString::trimmed.
QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

Variant fnLCase(BuiltinHost &, Args a)
{
    // The lambdas take the piece by value so that toLower and toUpper can work on a copy the
    // function owns.
    return mapText(a, [](const QString &s) { return caseMapped(s, [](QString p) { return std::move(p).toLower(); }); });
}
Variant fnUCase(BuiltinHost &, Args a)
{
    return mapText(a, [](const QString &s) { return caseMapped(s, [](QString p) { return std::move(p).toUpper(); }); });
}
Variant fnLTrim(BuiltinHost &, Args a) { return mapText(a, trimLeft); }
Variant fnRTrim(BuiltinHost &, Args a) { return mapText(a, trimRight); }
Variant fnTrim(BuiltinHost &, Args a) { return mapText(a, [](const QString &s) { return trimLeft(trimRight(s)); }); }

Variant fnStrReverse(BuiltinHost &, Args a)
{
    QString s = toText(a[0]);
    std::reverse(s.begin(), s.end());
    return Variant(s);
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from `start` on, with at most
// `count` replacements (-1: all).
Variant fnReplace(BuiltinHost &, Args a)
{
    // All three texts are read before the start and count are checked.
    const QString text = toText(a[0]), find = toText(a[1]), with = toText(a[2]);
    const qint32 start = given(a, 3) ? toLong(a[3]) : 1;
    const qint32 count = given(a, 4) ? toLong(a[4]) : -1;
    if (start < 1 || count < -1)
        invalidCall();
    const Qt::CaseSensitivity cs = compareMode(a, 5);
    // The result begins at `start`, and the text before it is dropped. For example,
    // Replace("a-b-c", "-", "+", 3) works on "b-c" and gives "b+c".
    const QString rest = text.mid(start - 1);
    // An empty find or a count of 0 still returns only the part from start on, unchanged.
    if (find.isEmpty() || count == 0)
        return Variant(rest);
    QString out;
    qsizetype from = 0;
    qint32 done = 0;
    for (;;) {
        const qsizetype at = rest.indexOf(find, from, cs);
        // The loop stops at the first missing match or once `count` replacements are made. A count
        // of -1 never stops it.
        if (at < 0 || (count >= 0 && done >= count))
            break;
        // The length cap is checked for what the output would hold after this step, before
        // anything is appended.
        checkTextLength(out.size() + (at - from) + with.size());
        out += QStringView(rest).mid(from, at - from);
        out += with;
        // The search goes on after the replaced match, so matches never overlap. Replace("aaa",
        // "aa", "b") gives "ba".
        from = at + find.size();
        ++done;
    }
    out += QStringView(rest).mid(from);
    return Variant(out);
}

Variant fnSpace(BuiltinHost &, Args a)
{
    const qint32 n = countArg(a[0]);
    // The cap is checked before the text of n spaces is allocated.
    checkTextLength(n);
    return Variant(QString(n, u' '));
}

Variant fnString(BuiltinHost &, Args a)
{
    const qint32 n = countArg(a[0]);
    checkTextLength(n);
    const Variant c = scalar(a[1]);
    // A Null character argument gives Null, but only after the count was checked.
    if (c.isNull())
        return c;
    QChar ch;
    // A text gives its first character, and an empty text is error 5. A number gives the character
    // of its low 8 bits, so String(3, 321) uses code 65 and gives "AAA".
    if (c.type() == VT_BSTR) {
        if (c.bstr().isEmpty())
            invalidCall();
        ch = c.bstr().front();
    } else {
        ch = QChar(ushort(toLong(c) & 0xFF));
    }
    return Variant(QString(n, ch));
}

Variant fnStrComp(BuiltinHost &, Args a)
{
    const Variant l = scalar(a[0]), r = scalar(a[1]);
    if (l.isNull() || r.isNull())
        return Variant::null();
    const int c = QString::compare(toText(l), toText(r), compareMode(a, 2));
    // QString::compare may return any sign and size, so it is reduced to an Integer of -1, 0 or 1.
    return Variant(qint16(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Variant fnSplit(BuiltinHost &, Args a)
{
    const QString text = toText(a[0]);
    // The delimiter defaults to one space.
    const QString delimiter = given(a, 1) ? toText(a[1]) : QStringLiteral(" ");
    const qint32 count = given(a, 2) ? toLong(a[2]) : -1;
    if (count < -1)
        invalidCall();
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    QList<Variant> parts;
    // An empty text or a count of 0 gives an empty array.
    if (text.isEmpty() || count == 0)
        return Variant(SafeArray::of(parts));
    // An empty delimiter gives a single element holding the whole text.
    if (delimiter.isEmpty()) {
        parts.append(Variant(text));
        return Variant(SafeArray::of(parts));
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(delimiter, from, cs);
        // With a count of n > 0, splitting stops after n - 1 pieces, and the last piece holds the
        // rest. Split("a,b,c", ",", 2) gives "a" and "b,c".
        if (at < 0 || (count > 0 && parts.size() == count - 1))
            break;
        // The array is held to kMaxArrayElements, so a long text of delimiters gives "Out of
        // memory" rather than a huge array.
        if (parts.size() + 1 >= kMaxArrayElements)
            throw RuntimeError(errc::OutOfMemory);
        parts.append(Variant(text.mid(from, at - from)));
        from = at + delimiter.size();
    }
    // The rest after the last delimiter is always added, so a trailing delimiter gives an empty
    // last element: "a," gives "a" and "".
    parts.append(Variant(text.mid(from)));
    return Variant(SafeArray::of(parts));
}

Variant fnLenB(BuiltinHost &, Args a)
{
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    // Two bytes per code unit, as bytesOf counts them.
    return Variant(qint32(toText(v).size() * 2));
}

Variant fnAscB(BuiltinHost &, Args a)
{
    const QString s = toText(a[0]);
    if (s.isEmpty())
        invalidCall();
    // The low 8 bits of the first code unit, as a Byte. An empty text is error 5.
    return Variant(quint8(s.front().unicode() & 0xFF));
}

Variant fnChrB(BuiltinHost &, Args a)
{
    const qint32 code = toLong(a[0]);
    if (code < 0 || code > 255)
        invalidCall();
    // Codes 0 to 255 only; the result is one character holding that code.
    return Variant(QString(QChar(ushort(code))));
}

// InStrB([start,] text, sought[, compare]): the byte where the sought bytes first stand.
Variant fnInStrB(BuiltinHost &, Args a)
{
    std::size_t first = 0;
    const qint32 start = searchStart(a, first);
    const Variant text = scalar(a[first]), sought = scalar(a[first + 1]);
    if (text.isNull() || sought.isNull())
        return Variant::null();
    // A text compare lower-cases both texts before they become bytes. A binary compare uses them
    // as they are.
    const bool binary = compareMode(a, first + 2) == Qt::CaseSensitive;
    const QByteArray t = bytesOf(binary ? toText(text) : toText(text).toLower());
    const QByteArray s = bytesOf(binary ? toText(sought) : toText(sought).toLower());
    // The start is compared with the byte count, not the character count.
    if (start > t.size())
        return Variant(qint32(0));
    if (s.isEmpty())
        return Variant(start);
    // The byte search can match at an odd offset, straddling two characters. The result is a
    // 1-based byte place.
    return Variant(qint32(t.indexOf(s, start - 1) + 1));
}

// Filter(texts, sought[, include[, compare]]): the texts of a list that hold (or, with include
// False, do not hold) the sought text.
Variant fnFilter(BuiltinHost &, Args a)
{
    const Variant list = a[0].deref();
    // Only a one-dimensional array is accepted; anything else is Type mismatch.
    if (!list.isArray())
        throw RuntimeError(errc::TypeMismatch);
    if (list.array().dimensions() != 1)
        throw RuntimeError(errc::TypeMismatch);
    const Variant sought = scalar(a[1]);
    if (sought.isNull())
        throw RuntimeError(errc::InvalidUseOfNull);
    const QString s = toText(sought);
    // Include defaults to True, which keeps the items that contain the sought text.
    const bool include = !given(a, 2) || toBoolean(a[2]);
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    QList<Variant> kept;
    for (const Variant &item : list.array().items) {
        // Each item is compared as text, and a kept item is stored as that text even if it was a
        // number.
        const QString text = toText(item);
        if (text.contains(s, cs) == include)
            kept.append(Variant(text));
    }
    return Variant(SafeArray::of(std::move(kept)));
}

const SafeArray &arrayArg(const Variant &v)
{
    // A value that is not an array is Type mismatch.
    if (!v.isArray())
        throw RuntimeError(errc::TypeMismatch);
    return v.array();
}

Variant fnJoin(BuiltinHost &, Args a)
{
    const Variant list = a[0].deref();
    const SafeArray &array = arrayArg(list);
    // Unlike Filter, more than one dimension here is error 5, not Type mismatch.
    if (array.dimensions() != 1)
        throw RuntimeError(errc::InvalidCall);
    const QString delimiter = given(a, 1) ? toText(a[1]) : QStringLiteral(" ");
    QStringList parts;
    qsizetype length = 0;
    for (const Variant &item : array.items) {
        // A Null element fails the whole Join with Type mismatch.
        if (item.isNull())
            throw RuntimeError(errc::TypeMismatch);
        parts << toText(item);
        // The running length counts a delimiter after every item, one more than the joined text
        // holds, so the cap is checked slightly early.
        length += parts.back().size() + delimiter.size();
        checkTextLength(length);
    }
    return Variant(parts.join(delimiter));
}

QString firstCharacter(const Variant &v)
{
    const QString s = toText(v);
    if (s.isEmpty())
        invalidCall();
    // A surrogate pair is taken whole, so it is encoded or read as one character.
    return s.left(s.front().isHighSurrogate() ? 2 : 1);
}

// The code of the character in the system's code page (GBK): a double-byte character gives a
// negative Integer, as VBScript gives it on a Chinese system.
Variant fnAsc(BuiltinHost &, Args a)
{
    const QByteArray bytes = text::toGbk(firstCharacter(a[0]));
    // Two bytes form the Integer with the first byte as the high byte. A first byte with its top
    // bit set therefore gives a negative number: bytes B0 A1 give 0xB0A1, which is -20319.
    if (bytes.size() >= 2)
        return Variant(qint16(quint16((quint8(bytes[0]) << 8) | quint8(bytes[1]))));
    // A single byte gives its value, 0 to 255.
    return Variant(qint16(quint8(bytes[0])));
}

// The first UTF-16 code unit as an Integer, so codes from 0x8000 up come out negative. 0x8000
// gives -32768.
Variant fnAscW(BuiltinHost &, Args a) { return Variant(qint16(firstCharacter(a[0]).front().unicode())); }

Variant fnChr(BuiltinHost &, Args a)
{
    const qint32 code = toLong(a[0]);
    // Codes from -32768 to 65535 are accepted. A negative code wraps to 16 bits, so -20319 and
    // 45217 name the same character.
    if (code < -32768 || code > 65535)
        invalidCall();
    const quint16 c = quint16(code);
    // Codes below 0x80 are the character itself. Codes from 0x80 to 0xFF decode as one byte, and
    // codes above 0xFF as two bytes, high byte first, through GBK.
    if (c < 0x80)
        return Variant(QString(QChar(c)));
    QByteArray bytes;
    if (c > 0xFF)
        bytes.append(char(c >> 8));
    bytes.append(char(c & 0xFF));
    return Variant(text::fromGbk(bytes));
}

Variant fnChrW(BuiltinHost &, Args a)
{
    const qint32 code = toLong(a[0]);
    if (code < -32768 || code > 65535)
        invalidCall();
    // The code wraps to 16 bits the same way as in Chr, but is taken directly as a UTF-16 code
    // unit without GBK.
    return Variant(QString(QChar(ushort(quint16(code)))));
}

// --- conversion ---

template <VarType T>
Variant fnConvert(BuiltinHost &, Args a)
{
    // Each C* conversion instantiates this template with its target type. CDate is the one
    // exception and uses toDate.
    return convertTo(a[0], T);
}

// A date a text names: in the system's own forms, else in those of a date literal
// ("1/15/2024", "Jan 15, 2024").
std::optional<OleDate> dateOfText(const QString &text)
{
    if (const auto date = parseDate(text))
        return date;
    // Text that reads as a number is not read as a date here. IsDate("45000") is therefore False,
    // while CDate reads the same text as a count of days.
    if (numberFromText(text))
        return std::nullopt; // a number of days, not a date's text
    return parseDateText(text);
}

Variant toDate(const Variant &value)
{
    const Variant v = scalar(value);
    // Text is tried as a date first, then as a number of days. A number outside the years a date
    // holds is Overflow.
    if (v.type() == VT_BSTR) {
        if (const auto date = dateOfText(v.bstr()))
            return Variant(*date);
        Variant number;
        if (failed(v.changeType(VT_R8, number)))
            throw RuntimeError(errc::TypeMismatch);
        if (!oleDateInRange(number.r8()))
            throw RuntimeError(errc::Overflow);
        return Variant(OleDate{number.r8()});
    }
    // Any other type goes through the general conversion to Date.
    return convertTo(v, VT_DATE);
}

Variant fnCDate(BuiltinHost &, Args a) { return toDate(a[0]); }

Variant radixText(Args a, int base)
{
    const Variant v = scalar(a[0]);
    // Null gives Null and Empty gives "0".
    if (v.isNull())
        return v;
    if (v.isEmpty())
        return Variant(QStringLiteral("0"));
    // An Integer shows its 16 bits, anything else its 32.
    if (v.type() == VT_I2 || v.type() == VT_UI1 || v.type() == VT_BOOL)
        return Variant(QString::number(quint16(toInteger(v)), base).toUpper());
    // Everything else shows 32 bits after toLong: a Long -1 gives "FFFFFFFF", while an Integer -1
    // gives "FFFF".
    return Variant(QString::number(quint32(toLong(v)), base).toUpper());
}

Variant fnHex(BuiltinHost &, Args a) { return radixText(a, 16); }
Variant fnOct(BuiltinHost &, Args a) { return radixText(a, 8); }

// Applies a rounding to a number and keeps its type (text becomes a Double).
Variant roundKeepingType(const Variant &value, double (*round)(double))
{
    // Integer, Long and Byte come back unchanged. Empty becomes Integer 0, and a Boolean becomes
    // Integer -1 or 0.
    const Variant v = scalar(value);
    switch (v.type()) {
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_UI1: return v;
    case VT_EMPTY: return Variant(qint16(0));
    case VT_BOOL: return Variant(qint16(v.boolean() ? -1 : 0));
    case VT_R4: return Variant(float(round(v.r4())));
    // Currency is held in ten-thousandths, so it is rounded in whole units and scaled back up: a
    // stored 12345 (1.2345) becomes 10000 under Int.
    case VT_CY: return Variant(Cy{qint64(round(double(v.cy().value) / 10000.0)) * 10000});
    case VT_DATE: return Variant(OleDate{round(v.date().value)});
    // Double and text, and any other type, come back as a Double.
    default: return Variant(round(toDouble(v)));
    }
}

// Int rounds down and Fix rounds toward zero: Int(-2.5) is -3 and Fix(-2.5) is -2.
Variant fnInt(BuiltinHost &, Args a) { return roundKeepingType(a[0], [](double d) { return std::floor(d); }); }
Variant fnFix(BuiltinHost &, Args a) { return roundKeepingType(a[0], [](double d) { return std::trunc(d); }); }

Variant fnAbs(BuiltinHost &, Args a)
{
    Variant v = scalar(a[0]);
    switch (v.type()) {
    case VT_NULL:
    // A Byte is never negative and comes back unchanged. True becomes Integer 1, and text becomes
    // a Double before its sign is tested.
    case VT_UI1: return v;
    case VT_EMPTY: return Variant(qint16(0));
    case VT_BOOL: return Variant(qint16(v.boolean() ? 1 : 0));
    case VT_BSTR: v = Variant(toDouble(v)); break;
    default: break;
    }
    // The sign is found by comparing with 0, and a negative value is negated with the script's own
    // unary minus.
    const std::optional<int> c = compareValues(v, Variant(qint16(0)));
    return c && *c < 0 ? unaryOperation(UnaryOp::Negate, v) : v;
}

Variant fnSgn(BuiltinHost &, Args a)
{
    // The value is read as a Double, and the result is an Integer of -1, 0 or 1.
    const double d = toDouble(a[0]);
    return Variant(qint16(d < 0 ? -1 : d > 0 ? 1 : 0));
}

// Round(x[, decimals]): half to even, as VBScript rounds.
Variant fnRound(BuiltinHost &, Args a)
{
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    const qint32 digits = given(a, 1) ? toLong(a[1]) : 0;
    // Negative digits are error 5.
    if (digits < 0)
        invalidCall();
    switch (v.type()) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    // Whole-number types and Booleans have nothing to round and come back unchanged.
    case VT_BOOL: return v;
    case VT_EMPTY: return Variant(qint16(0));
    default: break;
    }
    const double d = toDouble(v);
    // The scale is capped at 10^22, so a larger count of digits rounds as 22 would.
    const double scale = std::pow(10.0, std::min(digits, 22));
    // Scaling goes through the shortest decimal text of the product so that 2.675 * 100 is
    // seen as the 267.5 a person means.
    const double scaled = QString::number(d * scale, 'g', 15).toDouble();
    // Half to even: Round(2.5) is 2 and Round(3.5) is 4. Round(2.675, 2) scales to 267.5, rounds
    // to 268 and gives 2.68.
    const double rounded = roundHalfEven(scaled) / scale;
    switch (v.type()) {
    case VT_R4: return Variant(float(rounded));
    // Currency is rebuilt in ten-thousandths from the rounded value.
    case VT_CY: return Variant(Cy{qint64(std::llround(rounded * 10000.0))});
    case VT_DATE: return Variant(OleDate{rounded});
    default: return Variant(rounded);
    }
}

enum class NumberForm { Number, Currency, Percent };

// FormatNumber, FormatCurrency and FormatPercent (x[, decimals[, leadingZero[, parensForNegative[,
// grouping]]]]) in the system's forms: "1,234.50", "¥1,234.50" ("¥-1,234.50" below zero) and
// "12.34%". The tristate arguments take -1 (true), 0 (false) or -2 (the system's default).
Variant formatted(Args a, NumberForm form)
{
    const Variant v = scalar(a[0]);
    // Null is Type mismatch, not a Null result.
    if (v.isNull())
        throw RuntimeError(errc::TypeMismatch);
    // A percentage is multiplied by 100 before formatting: 0.1234 becomes 12.34.
    const double d = toDouble(v) * (form == NumberForm::Percent ? 100.0 : 1.0);
    qint32 digits = given(a, 1) ? toLong(a[1]) : -1;
    // Left out or -1 means two decimals. Anything else outside 0 to 99 is error 5.
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 99)
        invalidCall();
    const auto tristate = [&](std::size_t i, bool fallback) {
        if (!given(a, i))
            return fallback;
        const qint32 t = toLong(a[i]);
        // -2 takes the fallback, 0 means false, and any other value means true.
        return t == -2 ? fallback : t != 0;
    };
    const bool leadingZero = tristate(2, true);
    const bool parens = tristate(3, false);
    const bool grouping = tristate(4, true);
    // The absolute value is formatted in the C locale, and the sign and the grouping are added by
    // hand below.
    QString text = QLocale::c().toString(std::fabs(d), 'f', digits);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    if (grouping) {
        // Commas go in every three digits from the right. "1234567" gets one at 4, then at 1,
        // giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    // Without a leading zero, a lone "0" before a fraction is dropped: 0.5 gives ".50".
    if (!leadingZero && whole == QLatin1String("0") && !fraction.isEmpty())
        whole.clear();
    text = whole + fraction;
    // A value counts as negative only when a nonzero digit shows. -0.001 with two decimals gives
    // "0.00", not "-0.00".
    const bool negative = d < 0 && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    const QString sign = negative && !parens ? QStringLiteral("-") : QString();
    switch (form) {
    case NumberForm::Number: text = sign + text; break;
    case NumberForm::Currency: text = QStringLiteral("¥") + sign + text; break;
    case NumberForm::Percent: text = sign + text + u'%'; break;
    }
    // Parentheses wrap the whole text, including the currency sign: "(¥1,234.50)".
    if (negative && parens)
        text = u'(' + text + u')';
    return Variant(text);
}

Variant fnFormatNumber(BuiltinHost &, Args a) { return formatted(a, NumberForm::Number); }
Variant fnFormatCurrency(BuiltinHost &, Args a) { return formatted(a, NumberForm::Currency); }
Variant fnFormatPercent(BuiltinHost &, Args a) { return formatted(a, NumberForm::Percent); }

// --- inspection ---

Variant fnIsArray(BuiltinHost &, Args a) { return Variant(a[0].deref().isArray()); }
Variant fnIsEmpty(BuiltinHost &, Args a) { return Variant(a[0].deref().isEmpty()); }
Variant fnIsNull(BuiltinHost &, Args a) { return Variant(a[0].deref().isNull()); }
// Any Dispatch value counts as an object, Nothing included.
Variant fnIsObject(BuiltinHost &, Args a) { return Variant(a[0].deref().type() == VT_DISPATCH); }

Variant fnIsNumeric(BuiltinHost &, Args a)
{
    const Variant v = a[0].deref();
    switch (v.type()) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_BOOL:
    // Empty counts as numeric, as do all number types and Booleans.
    case VT_UI1: return Variant(true);
    case VT_BSTR: {
        Variant d;
        // Text is numeric when it converts to a Double, except "True" and "False", which convert
        // but are not counted as numbers.
        return Variant(succeeded(v.changeType(VT_R8, d)) &&
                       v.bstr().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
                       v.bstr().trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0);
    }
    default: return Variant(false);
    }
}

Variant fnIsDate(BuiltinHost &, Args a)
{
    const Variant v = a[0].deref();
    if (v.type() == VT_DATE)
        return Variant(true);
    // Only a Date, or text that dateOfText reads as a date, is a date; a number is not.
    return Variant(v.type() == VT_BSTR && dateOfText(v.bstr()).has_value());
}

Variant fnTypeName(BuiltinHost &, Args a)
{
    const Variant v = a[0].deref();
    if (v.type() == VT_DISPATCH) {
        const DispatchPtr object = v.dispatch();
        // The checks run from the most specific to the most general: Nothing, the Err object, an
        // instance of a script class by its class name, the type information's name, and finally
        // "Object".
        if (!object)
            return Variant(QStringLiteral("Nothing"));
        if (std::dynamic_pointer_cast<ErrObject>(object))
            return Variant(QStringLiteral("ErrObject"));
        if (const auto instance = std::dynamic_pointer_cast<ScriptObject>(object))
            return Variant(instance->classDef().name);
        const InterfaceInfo *info = object->typeInfo();
        return Variant(info && !info->name().isEmpty() ? info->name() : QStringLiteral("Object"));
    }
    return Variant(typeName(v.type()));
}

// Only the by-reference flag is cleared; the array flag stays in the result.
Variant fnVarType(BuiltinHost &, Args a) { return Variant(qint16(a[0].deref().type() & ~VT_BYREF)); }

Variant bound(Args a, bool upper)
{
    const Variant v = a[0].deref();
    const SafeArray &array = arrayArg(v);
    const qint32 dimension = given(a, 1) ? toLong(a[1]) : 1;
    // Dimensions are counted from 1. Lower bounds are always 0.
    if (dimension < 1 || dimension > array.dimensions())
        throw RuntimeError(errc::SubscriptOutOfRange);
    return Variant(upper ? array.upperBound(dimension - 1) : qint32(0));
}

Variant fnUBound(BuiltinHost &, Args a) { return bound(a, true); }
Variant fnLBound(BuiltinHost &, Args a) { return bound(a, false); }

Variant fnArray(BuiltinHost &, Args a)
{
    QList<Variant> items;
    items.reserve(qsizetype(a.size()));
    // Each argument is dereferenced, so the array holds values rather than references to
    // variables.
    for (const Variant &v : a)
        items.append(v.deref());
    return Variant(SafeArray::of(std::move(items)));
}

Variant fnRGB(BuiltinHost &, Args a)
{
    const auto part = [&](std::size_t i) { return std::clamp(toLong(a[i]), 0, 255); };
    // A negative part is error 5. A part above 255 is clamped to 255.
    if (toLong(a[0]) < 0 || toLong(a[1]) < 0 || toLong(a[2]) < 0)
        invalidCall();
    // Red is the low byte and blue the third: RGB(255, 0, 0) is 0xFF, and RGB(0, 0, 300) is
    // 0xFF0000.
    return Variant(qint32(part(0) | (part(1) << 8) | (part(2) << 16)));
}

// --- maths ---

template <double (*F)(double)>
Variant fnMath(BuiltinHost &, Args a)
{
    const double r = F(toDouble(a[0]));
    // An infinite or NaN result is Overflow, for example Exp(1000).
    if (!std::isfinite(r))
        throw RuntimeError(errc::Overflow);
    return Variant(r);
}

Variant fnLog(BuiltinHost &, Args a)
{
    const double d = toDouble(a[0]);
    // Zero or a negative number is error 5.
    if (d <= 0)
        invalidCall();
    return Variant(std::log(d));
}

Variant fnSqr(BuiltinHost &, Args a)
{
    const double d = toDouble(a[0]);
    // A negative number is error 5.
    if (d < 0)
        invalidCall();
    return Variant(std::sqrt(d));
}

float nextRandom(quint32 &seed)
{
    // A linear step kept to 24 bits. Dividing by 2^24 then gives a Single from 0 up to but not
    // including 1.
    seed = (seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return float(seed) / 16777216.0f;
}

quint32 bitsOf(float f)
{
    quint32 bits;
    // The float's bit pattern, copied out without type punning.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Rnd[(x)]: the next number of the sequence; x = 0 repeats the last, x < 0 starts the sequence
// that x names.
Variant fnRnd(BuiltinHost &host, Args a)
{
    quint32 &seed = host.randomSeed();
    if (given(a, 0)) {
        const float x = float(toDouble(a[0]));
        // 0 returns the last number again without moving the sequence on.
        if (x == 0)
            return Variant(host.lastRandom());
        if (x < 0) {
            // A negative argument reseeds from the float's bits, so the same negative value always
            // restarts the same sequence. A positive argument or none just takes the next number.
            const quint32 bits = bitsOf(x);
            seed = (bits + (bits >> 24)) & 0xFFFFFFu;
        }
    }
    host.lastRandom() = nextRandom(seed);
    return Variant(host.lastRandom());
}

Variant fnRandomize(BuiltinHost &host, Args a)
{
    // Without an argument, the seed comes from the time of day in seconds.
    const double n = given(a, 0) ? toDouble(a[0]) : double(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0;
    const quint32 bits = bitsOf(float(n));
    quint32 &seed = host.randomSeed();
    // The low byte of the old seed is kept, and bits 8 to 23 take the two halves of the float's
    // bits combined with XOR. The same Randomize value can therefore start different sequences
    // after different earlier seeds.
    seed = (seed & 0xFF) | (((bits >> 16) ^ bits) & 0xFFFF) << 8;
    seed &= 0xFFFFFFu;
    return {};
}

// --- dates ---

const QDate kEpoch(1899, 12, 30);
// Milliseconds per day; a date's serial number counts days from kEpoch.
constexpr qint64 kMsPerDay = 86400000;

// A date as its day and the milliseconds since that day's midnight, rounded to the second as the
// date's parts are read; a negative date counts its whole days backwards and its time forwards.
struct DateTime {
    QDate date;
    qint64 ms = 0;
};

DateTime split(double serial)
{
    // Whole days are truncated toward zero, and the fraction's absolute value is rounded to
    // seconds. -1.25 gives day -1 at 06:00.
    const double whole = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - whole) * 86400.0) * 1000;
    qint64 days = qint64(whole);
    // A fraction that rounds up to a full day rolls over, away from zero: 0.9999999 gives day 1 at
    // 00:00.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += serial < 0 ? -1 : 1;
    }
    return {kEpoch.addDays(days), ms};
}

Variant dateValue(const QDate &date, qint64 ms)
{
    // Years outside 100 to 9999 and invalid dates are error 5.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        invalidCall();
    const double days = double(kEpoch.daysTo(date));
    const double time = double(ms) / double(kMsPerDay);
    // The reverse of split: a negative day subtracts its time, so day -1 at 06:00 gives -1.25
    // again.
    return Variant(OleDate{days >= 0 ? days + time : days - time});
}

// A date argument: a Date, a number of days or a text that reads as a date.
std::optional<DateTime> dateArg(const Variant &value)
{
    const Variant v = scalar(value);
    // Null gives no date, and each caller decides whether that means Null or an error.
    if (v.isNull())
        return std::nullopt;
    // A Date that came from outside the script may lie beyond the years a date holds.
    const double days = toDate(v).date().value;
    if (!oleDateInRange(days))
        throw RuntimeError(errc::Overflow);
    return split(days);
}

template <int (*Part)(const DateTime &)>
Variant fnDatePart(BuiltinHost &, Args a)
{
    const auto d = dateArg(a[0]);
    if (!d)
        return Variant::null();
    // Each part comes back as an Integer, and a Null date gives Null.
    return Variant(qint16(Part(*d)));
}

int yearOf(const DateTime &d) { return d.date.year(); }
int monthOf(const DateTime &d) { return d.date.month(); }
int dayOf(const DateTime &d) { return d.date.day(); }
// Hour, minute and second read the milliseconds that split already rounded to whole seconds.
int hourOf(const DateTime &d) { return int(d.ms / 3600000); }
int minuteOf(const DateTime &d) { return int(d.ms / 60000 % 60); }
int secondOf(const DateTime &d) { return int(d.ms % 60000 / 1000); }

int firstDayArg(Args a, std::size_t i)
{
    const int first = given(a, i) ? toLong(a[i]) : 1;
    // 0 asks for the system's first day, taken as Sunday. Values above 7 or below 0 are error 5.
    if (first < 0 || first > 7)
        invalidCall();
    return first == 0 ? 1 : first;
}

// 1 for the first day of the week (Sunday unless `firstDay` says otherwise) to 7.
int weekdayOf(const QDate &date, int firstDay)
{
    // Qt counts Monday as 1 and Sunday as 7.
    const int sundayBased = date.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    // Example: a Wednesday is 4 from Sunday; with Monday (2) as the first day, (4 - 2 + 7) % 7 + 1
    // gives 3.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

Variant fnWeekday(BuiltinHost &, Args a)
{
    const int firstDay = firstDayArg(a, 1); // a Null first day fails even for a Null date
    const auto d = dateArg(a[0]);
    if (!d)
        return Variant::null();
    return Variant(qint16(weekdayOf(d->date, firstDay)));
}

// The weekday names are indexed from 0 for Sunday, the same way weekdayOf counts days from Sunday.
const char *const kWeekdayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
const char *const kWeekdayShort[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
const char *const kMonthNames[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};

Variant fnWeekdayName(BuiltinHost &, Args a)
{
    const qint32 n = toLong(a[0]);
    if (n < 1 || n > 7)
        invalidCall();
    const bool abbreviate = given(a, 1) && toBoolean(a[1]);
    // n counts from the first day, so with Monday (2) first, n = 1 gives index 1.
    const int day = (n - 1 + firstDayArg(a, 2) - 1) % 7;
    return Variant(QString::fromUtf8(abbreviate ? kWeekdayShort[day] : kWeekdayNames[day]));
}

Variant fnMonthName(BuiltinHost &, Args a)
{
    const qint32 n = toLong(a[0]);
    if (n < 1 || n > 12)
        invalidCall();
    // Index 0 holds the first month.
    return Variant(QString::fromUtf8(kMonthNames[n - 1]));
}

Variant fnNow(BuiltinHost &, Args)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are cut to whole seconds.
    return dateValue(now.date(), now.time().msecsSinceStartOfDay() / 1000 * 1000);
}

// Today at midnight.
Variant fnDate(BuiltinHost &, Args) { return dateValue(QDate::currentDate(), 0); }

Variant fnTime(BuiltinHost &, Args)
{
    // The current time on day 0, so the value is a pure time with no date part.
    return dateValue(kEpoch, QTime::currentTime().msecsSinceStartOfDay() / 1000 * 1000);
}

Variant fnTimer(BuiltinHost &, Args)
{
    // Seconds since midnight as a Single, keeping the milliseconds.
    return Variant(float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f);
}

// Two-digit years as VBScript reads them: 0-29 this century, 30-99 the last.
int fullYear(qint32 y)
{
    // 29 gives 2029 and 30 gives 1930. Other years are taken as written.
    if (y >= 0 && y < 30)
        return 2000 + y;
    if (y >= 30 && y < 100)
        return 1900 + y;
    return y;
}

Variant fnDateSerial(BuiltinHost &, Args a)
{
    const qint32 y = fullYear(toLong(a[0]));
    const qint32 m = toLong(a[1]), d = toLong(a[2]);
    // The year is checked after two-digit years are widened.
    if (y < 100 || y > 9999)
        invalidCall();
    // Months and days outside their ranges carry over: DateSerial(2024, 14, 0) goes to 2025-02-01
    // and back one day to 2025-01-31.
    const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    return dateValue(date, 0);
}

Variant timeOfSeconds(qint64 seconds)
{
    // Floor division, so -1 second lands on the day before at 23:59:59.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return dateValue(kEpoch.addDays(days), (seconds - days * 86400) * 1000);
}

Variant fnTimeSerial(BuiltinHost &, Args a)
{
    // The parts are summed in 64 bits, so large hour counts cannot overflow before the date check.
    return timeOfSeconds(qint64(toLong(a[0])) * 3600 + qint64(toLong(a[1])) * 60 + toLong(a[2]));
}

Variant fnDateValue(BuiltinHost &, Args a)
{
    const auto d = dateArg(a[0]);
    if (!d)
        return Variant::null();
    // The time is dropped and only the day is kept.
    return dateValue(d->date, 0);
}

Variant fnTimeValue(BuiltinHost &, Args a)
{
    const auto d = dateArg(a[0]);
    if (!d)
        return Variant::null();
    // The day is dropped, leaving the time on day 0.
    return dateValue(kEpoch, d->ms);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Variant &v)
{
    static const QHash<QString, Interval> names = {
        {QStringLiteral("yyyy"), Interval::Year}, {QStringLiteral("q"), Interval::Quarter},
        {QStringLiteral("m"), Interval::Month},   {QStringLiteral("y"), Interval::DayOfYear},
        {QStringLiteral("d"), Interval::Day},     {QStringLiteral("w"), Interval::Weekday},
        {QStringLiteral("ww"), Interval::Week},   {QStringLiteral("h"), Interval::Hour},
        {QStringLiteral("n"), Interval::Minute},  {QStringLiteral("s"), Interval::Second},
    };
    // Interval codes are case-insensitive. "y" is day of year, "w" weekday, "ww" week and "n"
    // minute.
    const auto it = names.constFind(toText(v).toLower());
    // An unknown code is error 5.
    if (it == names.cend())
        invalidCall();
    return *it;
}

// DateAdd(interval, number, date)
Variant fnDateAdd(BuiltinHost &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    // The count is rounded half to even first, so 2.5 days adds 2.
    const double count = roundHalfEven(toDouble(a[1]));
    // Beyond what a 64-bit count holds the number itself overflows; below it, a count that would
    // leave the years a date holds is an invalid argument.
    if (!(std::fabs(count) < 9.2e18))
        throw RuntimeError(errc::Overflow);
    const qint64 n = qint64(count);
    // A Null date gives Null before the size of the count is checked.
    const auto d = dateArg(a[2]);
    if (!d)
        return Variant::null();
    if (std::llabs(n) > 4000000000LL)
        invalidCall();
    switch (interval) {
    // The clamps keep the int conversion in range. dateValue then rejects years outside 100 to
    // 9999.
    case Interval::Year: return dateValue(d->date.addYears(int(std::clamp<qint64>(n, -10000, 10000))), d->ms);
    case Interval::Quarter: return dateValue(d->date.addMonths(int(std::clamp<qint64>(n * 3, -120000, 120000))), d->ms);
    // QDate keeps the day within the target month: January 31, 2024 plus one month is February 29.
    case Interval::Month: return dateValue(d->date.addMonths(int(std::clamp<qint64>(n, -120000, 120000))), d->ms);
    case Interval::DayOfYear:
    case Interval::Day:
    // Day of year, day and weekday all add plain days.
    case Interval::Weekday: return dateValue(d->date.addDays(n), d->ms);
    case Interval::Week: return dateValue(d->date.addDays(n * 7), d->ms);
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 unit = interval == Interval::Hour ? 3600 : interval == Interval::Minute ? 60 : 1;
        // The time intervals go through seconds since kEpoch and back through timeOfSeconds, so
        // they carry into other days.
        const qint64 seconds = kEpoch.daysTo(d->date) * 86400 + d->ms / 1000 + n * unit;
        return timeOfSeconds(seconds);
    }
    }
    return {};
}

// The day number of the first day of the week that holds the date.
qint64 weekStart(const QDate &date, int firstDay) { return kEpoch.daysTo(date) - (weekdayOf(date, firstDay) - 1); }

// DateDiff(interval, date1, date2[, firstDayOfWeek]): the number of interval boundaries between.
Variant fnDateDiff(BuiltinHost &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    const auto d1 = dateArg(a[1]), d2 = dateArg(a[2]);
    // Either date being Null gives Null.
    if (!d1 || !d2)
        return Variant::null();
    const int firstDay = firstDayArg(a, 3);
    const qint64 days = d1->date.daysTo(d2->date);
    const auto seconds = [](const DateTime &d) { return kEpoch.daysTo(d.date) * 86400 + d.ms / 1000; };
    qint64 v = 0;
    switch (interval) {
    // Years count boundaries crossed, not whole years: December 31, 2023 to January 1, 2024 is 1.
    case Interval::Year: v = d2->date.year() - d1->date.year(); break;
    case Interval::Quarter:
        v = (d2->date.year() * 4 + (d2->date.month() - 1) / 3) - (d1->date.year() * 4 + (d1->date.month() - 1) / 3);
        break;
    case Interval::Month: v = (d2->date.year() * 12 + d2->date.month()) - (d1->date.year() * 12 + d1->date.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: v = days; break;
    // "w" counts whole 7-day spans rather than week boundaries.
    case Interval::Weekday: v = days / 7; break;
    // "ww" counts the week starts, by firstDay, that lie between the two dates.
    case Interval::Week: v = (weekStart(d2->date, firstDay) - weekStart(d1->date, firstDay)) / 7; break;
    // Hours also count boundaries: 10:59 to 11:00 is 1.
    case Interval::Hour: v = (kEpoch.daysTo(d2->date) * 24 + d2->ms / 3600000) - (kEpoch.daysTo(d1->date) * 24 + d1->ms / 3600000); break;
    case Interval::Minute: v = seconds(*d2) / 60 - seconds(*d1) / 60; break;
    case Interval::Second: v = seconds(*d2) - seconds(*d1); break;
    }
    // The count is narrowed to a Long.
    return Variant(qint32(v));
}

Variant fnDatePartOf(BuiltinHost &, Args a)
{
    const Interval interval = intervalArg(a[0]);
    const auto d = dateArg(a[1]);
    if (!d)
        return Variant::null();
    const int firstDay = firstDayArg(a, 2);
    switch (interval) {
    case Interval::Year: return Variant(qint16(d->date.year()));
    case Interval::Quarter: return Variant(qint16((d->date.month() - 1) / 3 + 1));
    case Interval::Month: return Variant(qint16(d->date.month()));
    case Interval::DayOfYear: return Variant(qint16(d->date.dayOfYear()));
    case Interval::Day: return Variant(qint16(d->date.day()));
    case Interval::Weekday: return Variant(qint16(weekdayOf(d->date, firstDay)));
    case Interval::Week: {
        const QDate jan1(d->date.year(), 1, 1);
        // Weeks are counted from the week that holds January 1, so that week is always week 1.
        return Variant(qint16((weekStart(d->date, firstDay) - weekStart(jan1, firstDay)) / 7 + 1));
    }
    case Interval::Hour: return Variant(qint16(hourOf(*d)));
    case Interval::Minute: return Variant(qint16(minuteOf(*d)));
    case Interval::Second: return Variant(qint16(secondOf(*d)));
    }
    return {};
}

// FormatDateTime(date[, format]): 0 general, 1 long date, 2 short date, 3 long time, 4 short time,
// as the shop's Chinese systems write them.
Variant fnFormatDateTime(BuiltinHost &, Args a)
{
    const auto d = dateArg(a[0]);
    if (!d)
        throw RuntimeError(errc::InvalidUseOfNull);
    const qint32 format = given(a, 1) ? toLong(a[1]) : 0;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(d->ms));
    switch (format) {
    // General format is the text the Date converts to.
    case 0: return convertTo(dateValue(d->date, d->ms), VT_BSTR);
    // The long date writes year, month and day without leading zeros.
    case 1: return Variant(QStringLiteral("%1年%2月%3日").arg(d->date.year()).arg(d->date.month()).arg(d->date.day()));
    // The short date is year, month and day with leading zeros, separated by hyphens.
    case 2: return Variant(d->date.toString(QStringLiteral("yyyy-MM-dd")));
    case 3: return Variant(time.toString(QStringLiteral("HH:mm:ss")));
    case 4: return Variant(time.toString(QStringLiteral("HH:mm")));
    // Any other format is error 5.
    default: invalidCall();
    }
}

// --- dialogs ---

ui::Buttons buttonSet(int code)
{
    // The low three bits pick the button set. 0, 6 and 7 all give OK alone.
    switch (code & 7) {
    case 1: return ui::Buttons::OkCancel;
    case 2: return ui::Buttons::AbortRetryIgnore;
    case 3: return ui::Buttons::YesNoCancel;
    case 4: return ui::Buttons::YesNo;
    case 5: return ui::Buttons::RetryCancel;
    default: return ui::Buttons::Ok;
    }
}

ui::Icon iconOf(int code)
{
    // Bits 4 to 6 pick the icon. Values that match none of the four give no icon.
    switch (code & 0x70) {
    case 16: return ui::Icon::Critical;
    case 32: return ui::Icon::Question;
    case 48: return ui::Icon::Warning;
    case 64: return ui::Icon::Information;
    default: return ui::Icon::None;
    }
}

qint16 answerCode(ui::Button b)
{
    switch (b) {
    case ui::Button::Ok: return 1;
    case ui::Button::Cancel: return 2;
    case ui::Button::Abort: return 3;
    case ui::Button::Retry: return 4;
    case ui::Button::Ignore: return 5;
    case ui::Button::Yes: return 6;
    case ui::Button::No: return 7;
    case ui::Button::None: break;
    }
    // A box closed without a button answers 2, the same as Cancel.
    return 2;
}

QString defaultTitle() { return QStringLiteral("VBScript"); }

// MsgBox(prompt[, buttons[, title]])
Variant fnMsgBox(BuiltinHost &host, Args a)
{
    const QString prompt = toText(a[0]);
    const qint32 code = given(a, 1) ? toLong(a[1]) : 0;
    const QString title = given(a, 2) ? toText(a[2]) : defaultTitle();
    const ui::Buttons set = buttonSet(code);
    const QList<ui::Button> buttons = ui::buttonsOf(set);
    // Bits 8 and 9 pick the default button. A number past the set's buttons falls back to the
    // first: vbDefaultButton3 (512) on Yes/No picks Yes.
    const qsizetype defaultIndex = (code >> 8) & 3;
    const ui::Button def = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
    return Variant(answerCode(ui::message(host.dialogParent(), prompt, title, set, iconOf(code), def)));
}

// InputBox(prompt[, title[, default]]): the text typed, or Empty when the box is cancelled.
Variant fnInputBox(BuiltinHost &host, Args a)
{
    const QString prompt = toText(a[0]);
    const QString title = given(a, 1) ? toText(a[1]) : defaultTitle();
    const QString text = given(a, 2) ? toText(a[2]) : QString();
    const std::optional<QString> answer = ui::inputBox(host.dialogParent(), prompt, title, text);
    // Cancelling gives Empty, which is distinct from an empty text typed as the answer.
    return answer ? Variant(*answer) : Variant();
}

Variant fnErr(BuiltinHost &host, Args) { return Variant(host.errObject()); }

// Escape(text): every character but letters, digits and @*_+-./ as %XX, or %uXXXX beyond 255.
Variant fnEscape(BuiltinHost &, Args a)
{
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    const QString s = toText(v);
    static const QString plain = QStringLiteral("@*_+-./");
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // Only ASCII letters and digits and the seven marks pass through unchanged.
        if ((u < 128 && QChar(u).isLetterOrNumber()) || plain.contains(c))
            out += c;
        else if (u < 256)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u") + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
        // The length cap is checked after each character, since every escape can triple or
        // sextuple the length.
        checkTextLength(out.size());
    }
    return Variant(out);
}

// Unescape(text): %XX and %uXXXX back to their characters; a "%" that starts neither stays.
Variant fnUnescape(BuiltinHost &, Args a)
{
    const Variant v = scalar(a[0]);
    if (v.isNull())
        return v;
    const QString s = toText(v);
    const auto hex = [&](qsizetype from, qsizetype count, ushort &out) {
        if (from + count > s.size())
            return false;
        bool ok = false;
        out = s.mid(from, count).toUShort(&ok, 16);
        // toUShort also takes a sign, so a field holding "+" or "-" is refused even when it
        // converts.
        return ok && !s.mid(from, count).contains(u'+') && !s.mid(from, count).contains(u'-');
    };
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        ushort code = 0;
        // "%u" with four hex digits is tried first, then "%" with two. "%zz" stays as written.
        if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u'u' && hex(i + 2, 4, code)) {
            out += QChar(code);
            i += 5;
        } else if (s[i] == u'%' && hex(i + 1, 2, code)) {
            out += QChar(code);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return Variant(out);
}

Variant fnGetLocale(BuiltinHost &host, Args) { return Variant(host.locale()); }

// SetLocale([locale]): a locale id or name; gives the one before. Left out or 0: the system's.
Variant fnSetLocale(BuiltinHost &host, Args a)
{
    static const QHash<QString, qint32> names = {
        {QStringLiteral("zh-cn"), 2052}, {QStringLiteral("zh-tw"), 1028}, {QStringLiteral("zh-hk"), 3076},
        {QStringLiteral("zh-sg"), 4100}, {QStringLiteral("en-us"), 1033}, {QStringLiteral("en-gb"), 2057},
        {QStringLiteral("de-de"), 1031}, {QStringLiteral("fr-fr"), 1036}, {QStringLiteral("ja-jp"), 1041},
        {QStringLiteral("ko-kr"), 1042}, {QStringLiteral("it-it"), 1040}, {QStringLiteral("es-es"), 3082},
        {QStringLiteral("ru-ru"), 1049}, {QStringLiteral("pt-br"), 1046}, {QStringLiteral("nl-nl"), 1043},
    };
    // The result is the locale before the change, even when the new one is the system's.
    const qint32 before = host.locale();
    qint32 chosen = kSystemLocale;
    if (given(a, 0)) {
        const Variant v = scalar(a[0]);
        if (v.type() == VT_BSTR) {
            // Names are matched trimmed and in lower case. An unknown name is error 5.
            const auto it = names.constFind(v.bstr().trimmed().toLower());
            if (it == names.cend())
                invalidCall();
            chosen = *it;
        } else {
            chosen = toLong(v);
            // A number must be 0, meaning the system's locale, or one of the ids in the table; any
            // other is error 5.
            if (chosen == 0)
                chosen = kSystemLocale;
            else if (std::find(names.cbegin(), names.cend(), chosen) == names.cend())
                invalidCall();
        }
    }
    host.locale() = chosen;
    return Variant(before);
}

Variant fnScriptEngine(BuiltinHost &, Args) { return Variant(QStringLiteral("VBScript")); }
Variant fnScriptEngineMajorVersion(BuiltinHost &, Args) { return Variant(qint32(5)); }
Variant fnScriptEngineMinorVersion(BuiltinHost &, Args) { return Variant(qint32(8)); }
Variant fnScriptEngineBuildVersion(BuiltinHost &, Args) { return Variant(qint32(16384)); }

// The statements Execute and ExecuteGlobal run: a text, nothing else.
QString statementsArg(const Variant &v)
{
    const Variant s = scalar(v);
    // Anything but text, including Null, is Type mismatch.
    if (s.type() != VT_BSTR)
        throw RuntimeError(errc::TypeMismatch);
    return s.bstr();
}

Variant fnExecute(BuiltinHost &host, Args a)
{
    // Execute passes false and ExecuteGlobal true; otherwise the two run the text the same way.
    host.execute(statementsArg(a[0]), false);
    return {};
}

Variant fnExecuteGlobal(BuiltinHost &host, Args a)
{
    host.execute(statementsArg(a[0]), true);
    return {};
}

// Eval of a text evaluates it; any other value is its own value (Eval(Null) is Null).
Variant fnEval(BuiltinHost &host, Args a)
{
    const Variant v = a[0].deref();
    if (v.type() != VT_BSTR)
        return v;
    return host.evaluate(v.bstr());
}
// The procedure is named by text, and the host turns that name into a reference.
Variant fnGetRef(BuiltinHost &host, Args a) { return host.procedureReference(toText(a[0])); }

Variant fnCreateObject(BuiltinHost &host, Args a)
{
    // The optional second argument goes to the host as text, or as an empty text when it is left
    // out.
    return host.createObject(toText(a[0]), given(a, 1) ? toText(a[1]) : QString());
}

// GetObject([path][, class]) finds a running object of a Windows class or one a file names, which
// this system has none of.

Variant fnGetObject(BuiltinHost &, Args a)
{
    const QString named = given(a, 1) ? toText(a[1]) : given(a, 0) ? toText(a[0]) : QString();
    // Always fails with "Cannot create object", naming the class if given, else the path.
    throw RuntimeError(errc::CannotCreateObject, named);
}

// Values in the 16-bit range become Integers and the others Longs: vbSystemModal (4096) is an
// Integer and vbMsgBoxSetForeground (65536) is a Long.
Variant integerConstant(qint32 v) { return v >= -32768 && v <= 32767 ? Variant(qint16(v)) : Variant(v); }

QHash<QString, Builtin> makeTable()
{
    QHash<QString, Builtin> t;
    const auto fn = [&](const char *name, int min, int max, Builtin::Function f) {
        // The key is lower case for lookup, and the display name keeps the case it is written in.
        t.insert(QString::fromLatin1(name).toLower(), Builtin{QString::fromLatin1(name), min, max, f, {}});
    };
    const auto constant = [&](const char *name, Variant value) {
        // A constant has no function and takes no arguments. Its value is what the name gives.
        t.insert(QString::fromLatin1(name).toLower(), Builtin{QString::fromLatin1(name), 0, 0, nullptr, std::move(value)});
    };
    fn("Len", 1, 1, fnLen);
    fn("Left", 2, 2, fnLeft);
    fn("Right", 2, 2, fnRight);
    fn("Mid", 2, 3, fnMid);
    fn("InStr", 2, 4, fnInStr);
    fn("InStrRev", 2, 4, fnInStrRev);
    fn("LCase", 1, 1, fnLCase);
    fn("UCase", 1, 1, fnUCase);
    fn("LTrim", 1, 1, fnLTrim);
    fn("RTrim", 1, 1, fnRTrim);
    fn("Trim", 1, 1, fnTrim);
    fn("StrReverse", 1, 1, fnStrReverse);
    fn("Replace", 3, 6, fnReplace);
    fn("Space", 1, 1, fnSpace);
    fn("String", 2, 2, fnString);
    fn("StrComp", 2, 3, fnStrComp);
    fn("Split", 1, 4, fnSplit);
    fn("Join", 1, 2, fnJoin);
    fn("Asc", 1, 1, fnAsc);
    fn("AscW", 1, 1, fnAscW);
    fn("Chr", 1, 1, fnChr);
    fn("ChrW", 1, 1, fnChrW);
    const auto conversion = [&](const char *name, Builtin::Function f) {
        fn(name, 1, 1, f);
        // The conversion flag is set on the entry fn has just inserted under the same key.
        t[QString::fromLatin1(name).toLower()].conversion = true;
    };
    conversion("CBool", fnConvert<VT_BOOL>);
    conversion("CByte", fnConvert<VT_UI1>);
    conversion("CCur", fnConvert<VT_CY>);
    conversion("CDate", fnCDate);
    conversion("CDbl", fnConvert<VT_R8>);
    conversion("CInt", fnConvert<VT_I2>);
    conversion("CLng", fnConvert<VT_I4>);
    conversion("CSng", fnConvert<VT_R4>);
    conversion("CStr", fnConvert<VT_BSTR>);
    fn("Hex", 1, 1, fnHex);
    fn("Oct", 1, 1, fnOct);
    fn("Int", 1, 1, fnInt);
    fn("Fix", 1, 1, fnFix);
    fn("Abs", 1, 1, fnAbs);
    fn("Sgn", 1, 1, fnSgn);
    fn("Round", 1, 2, fnRound);
    fn("FormatNumber", 1, 5, fnFormatNumber);
    fn("FormatCurrency", 1, 5, fnFormatCurrency);
    fn("FormatPercent", 1, 5, fnFormatPercent);
    fn("Filter", 2, 4, fnFilter);
    fn("Escape", 1, 1, fnEscape);
    fn("Unescape", 1, 1, fnUnescape);
    fn("GetLocale", 0, 0, fnGetLocale);
    fn("SetLocale", 0, 1, fnSetLocale);
    fn("ScriptEngine", 0, 0, fnScriptEngine);
    fn("ScriptEngineMajorVersion", 0, 0, fnScriptEngineMajorVersion);
    fn("ScriptEngineMinorVersion", 0, 0, fnScriptEngineMinorVersion);
    fn("ScriptEngineBuildVersion", 0, 0, fnScriptEngineBuildVersion);
    fn("LenB", 1, 1, fnLenB);
    fn("AscB", 1, 1, fnAscB);
    fn("ChrB", 1, 1, fnChrB);
    fn("LeftB", 2, 2, fnLeftB);
    fn("RightB", 2, 2, fnRightB);
    fn("MidB", 2, 3, fnMidB);
    fn("InStrB", 2, 4, fnInStrB);
    fn("IsArray", 1, 1, fnIsArray);
    fn("IsDate", 1, 1, fnIsDate);
    fn("IsEmpty", 1, 1, fnIsEmpty);
    fn("IsNull", 1, 1, fnIsNull);
    fn("IsNumeric", 1, 1, fnIsNumeric);
    fn("IsObject", 1, 1, fnIsObject);
    fn("TypeName", 1, 1, fnTypeName);
    fn("VarType", 1, 1, fnVarType);
    fn("UBound", 1, 2, fnUBound);
    fn("LBound", 1, 2, fnLBound);
    fn("Array", 0, 255, fnArray);
    fn("RGB", 3, 3, fnRGB);
    fn("Atn", 1, 1, fnMath<std::atan>);
    fn("Cos", 1, 1, fnMath<std::cos>);
    fn("Sin", 1, 1, fnMath<std::sin>);
    fn("Tan", 1, 1, fnMath<std::tan>);
    fn("Exp", 1, 1, fnMath<std::exp>);
    fn("Log", 1, 1, fnLog);
    fn("Sqr", 1, 1, fnSqr);
    fn("Rnd", 0, 1, fnRnd);
    fn("Randomize", 0, 1, fnRandomize);
    fn("Now", 0, 0, fnNow);
    fn("Date", 0, 0, fnDate);
    fn("Time", 0, 0, fnTime);
    fn("Timer", 0, 0, fnTimer);
    fn("Year", 1, 1, fnDatePart<yearOf>);
    fn("Month", 1, 1, fnDatePart<monthOf>);
    fn("Day", 1, 1, fnDatePart<dayOf>);
    fn("Hour", 1, 1, fnDatePart<hourOf>);
    fn("Minute", 1, 1, fnDatePart<minuteOf>);
    fn("Second", 1, 1, fnDatePart<secondOf>);
    fn("Weekday", 1, 2, fnWeekday);
    fn("WeekdayName", 1, 3, fnWeekdayName);
    fn("MonthName", 1, 2, fnMonthName);
    fn("DateSerial", 3, 3, fnDateSerial);
    fn("TimeSerial", 3, 3, fnTimeSerial);
    fn("DateValue", 1, 1, fnDateValue);
    fn("TimeValue", 1, 1, fnTimeValue);
    fn("DateAdd", 3, 3, fnDateAdd);
    fn("DateDiff", 3, 5, fnDateDiff);
    fn("DatePart", 2, 4, fnDatePartOf);
    fn("FormatDateTime", 1, 2, fnFormatDateTime);
    fn("MsgBox", 1, 5, fnMsgBox);
    fn("InputBox", 1, 7, fnInputBox);
    fn("Err", 0, 0, fnErr);
    fn("CreateObject", 1, 2, fnCreateObject);
    fn("GetObject", 0, 2, fnGetObject);
    fn("Eval", 1, 1, fnEval);
    fn("Execute", 1, 1, fnExecute);
    fn("ExecuteGlobal", 1, 1, fnExecuteGlobal);
    fn("GetRef", 1, 1, fnGetRef);

    constant("vbCr", Variant(QStringLiteral("\r")));
    constant("vbLf", Variant(QStringLiteral("\n")));
    constant("vbCrLf", Variant(QStringLiteral("\r\n")));
    constant("vbNewLine", Variant(QStringLiteral("\r\n")));
    constant("vbTab", Variant(QStringLiteral("\t")));
    constant("vbFormFeed", Variant(QStringLiteral("\f")));
    constant("vbVerticalTab", Variant(QStringLiteral("\v")));
    constant("vbNullChar", Variant(QString(QChar(0))));
    constant("vbNullString", Variant(QString()));
    const std::pair<const char *, qint32> numbers[] = {
        {"vbTrue", -1}, {"vbFalse", 0}, {"vbUseDefault", -2}, {"vbBinaryCompare", 0}, {"vbTextCompare", 1},
        {"vbOKOnly", 0}, {"vbOKCancel", 1}, {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3}, {"vbYesNo", 4},
        {"vbRetryCancel", 5}, {"vbCritical", 16}, {"vbQuestion", 32}, {"vbExclamation", 48},
        {"vbInformation", 64}, {"vbDefaultButton1", 0}, {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512},
        {"vbDefaultButton4", 768}, {"vbApplicationModal", 0}, {"vbSystemModal", 4096},
        {"vbMsgBoxHelpButton", 16384}, {"vbMsgBoxSetForeground", 65536}, {"vbMsgBoxRight", 524288},
        {"vbMsgBoxRtlReading", 1048576}, {"vbDatabaseCompare", 2}, {"vbOK", 1},
        {"vbCancel", 2}, {"vbAbort", 3}, {"vbRetry", 4}, {"vbIgnore", 5}, {"vbYes", 6}, {"vbNo", 7},
        {"vbUseSystemDayOfWeek", 0}, {"vbSunday", 1}, {"vbMonday", 2}, {"vbTuesday", 3}, {"vbWednesday", 4},
        {"vbThursday", 5}, {"vbFriday", 6}, {"vbSaturday", 7}, {"vbUseSystem", 0}, {"vbFirstJan1", 1},
        {"vbFirstFourDays", 2}, {"vbFirstFullWeek", 3}, {"vbGeneralDate", 0}, {"vbLongDate", 1},
        {"vbShortDate", 2}, {"vbLongTime", 3}, {"vbShortTime", 4}, {"vbEmpty", 0}, {"vbNull", 1},
        {"vbInteger", 2}, {"vbLong", 3}, {"vbSingle", 4}, {"vbDouble", 5}, {"vbCurrency", 6}, {"vbDate", 7},
        {"vbString", 8}, {"vbObject", 9}, {"vbError", 10}, {"vbBoolean", 11}, {"vbVariant", 12},
        {"vbDataObject", 13}, {"vbDecimal", 14}, {"vbByte", 17}, {"vbArray", 8192},
        {"vbObjectError", qint32(0x80040000u)}, {"vbBlack", 0}, {"vbRed", 0xFF}, {"vbGreen", 0xFF00},
        {"vbYellow", 0xFFFF}, {"vbBlue", 0xFF0000}, {"vbMagenta", 0xFF00FF}, {"vbCyan", 0xFFFF00},
        {"vbWhite", 0xFFFFFF},
    };
    // Each number becomes an Integer or a Long by its size.
    for (const auto &[name, value] : numbers)
        constant(name, integerConstant(value));
    return t;
}

} // namespace

const Builtin *findBuiltin(const QString &key)
{
    // The table is built once, on the first lookup, and never changes afterwards. The pointers
    // returned into it therefore stay valid.
    static const QHash<QString, Builtin> table = makeTable();
    // The key must already be in lower case, since the table holds only lower-case keys.
    const auto it = table.constFind(key);
    return it == table.cend() ? nullptr : &*it;
}

} // namespace script
