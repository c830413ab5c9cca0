/*
 * Registers scalar SQL functions on a SQLite connection that give queries VB-style string,
 * conversion, Yes/No and LIKE behaviour. Each function reads its arguments as sqlite3_value and
 * writes its answer through the sqlite3_result_* calls. Most text functions decode UTF-8 into
 * UTF-32 code points, so lengths and slices count characters rather than bytes. The numeric
 * conversions share argNumber, resultNumber and typeMismatch, so non-numeric input fails with one
 * error text and resultNumber returns whole-valued doubles as integers. LIKE compiles its pattern
 * into PatternItem entries and caches them as SQLite aux data, and jetLike runs the same compiler
 * and matcher outside SQL.
 */
#include "platform/db/Functions_p.h"

#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/db/Value_p.h"
#include "platform/text/Gbk.h"

#include <QChar>

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace db {
namespace {

// ---- UTF-8 helpers: the functions work on SQLite's text without building QStrings where they can.

std::u32string decodeUtf8(const unsigned char *s, int n)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound on the output
    // length.
    out.reserve(size_t(n));
    for (int i = 0; i < n;) {
        const unsigned char c = s[i];
        char32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else {
            cp = c & 0x07;
            len = 4;
        }
        // The bound on n stops a sequence cut short at the end from reading past the buffer. For
        // example, "é" is C3 A9: the lead gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < len && i + k < n; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::u32string argText(sqlite3_value *v)
{
    // The text must be fetched before the byte count, because sqlite3_value_text may convert the
    // value, and the count then gives the UTF-8 length of that text.
    const unsigned char *s = sqlite3_value_text(v);
    return decodeUtf8(s, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const std::u32string &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is gone once this
    // returns.
    const QByteArray utf8 = QString::fromUcs4(s.data(), qsizetype(s.size())).toUtf8();
    sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultQString(sqlite3_context *ctx, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

QString argQString(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A number from a value: numbers as they are, text parsed with '.' as the point.
std::optional<double> argNumber(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return parseNumber(argQString(v));
    default:
        return std::nullopt;
    }
}

void resultNumber(sqlite3_context *ctx, double d)
{
    // Whole doubles below 9e15 are reported as integers, so 3.0 comes back as 3, while 2.5 and
    // 1e16 stay REAL. The bound stays under 2^53, where every whole double converts to int64
    // exactly.
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

void typeMismatch(sqlite3_context *ctx)
{
    // In the operator's words, which the error mapping knows this failure by.
    const QByteArray said = (describeFailure(jet::TypeMismatch) + QStringLiteral("：表达式中的值不是数字。")).toUtf8();
    sqlite3_result_error(ctx, said.constData(), int(said.size()));
}

// ---- functions

void displayWidthFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    int width = 0;
    bool ascii = true;
    // Fast path: when no byte is 0x80 or above, each byte is one ASCII character and counts one
    // column. Otherwise the width is the sum of text::charWidth over the decoded code points.
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        width = n;
    } else {
        for (char32_t cp : decodeUtf8(s, n))
            width += text::charWidth(cp);
    }
    sqlite3_result_int(ctx, width);
}

void isNullFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Unlike most functions here, null gives 1, not null.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

void leftFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string s = argText(argv[0]);
    // A negative count becomes 0 and a count past the end takes the whole text, so jet_left('abc',
    // 5) is 'abc'.
    const sqlite3_int64 n = std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, s.substr(0, size_t(std::min<sqlite3_int64>(n, sqlite3_int64(s.size())))));
}

void rightFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string s = argText(argv[0]);
    // The clamp keeps s.size() - n from wrapping. jet_right('abcd', 2) gives n = 2 and substr(2),
    // which is 'cd'.
    const size_t n = size_t(std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), 0, sqlite3_int64(s.size())));
    resultText(ctx, s.substr(s.size() - n));
}

void midFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string s = argText(argv[0]);
    const sqlite3_int64 start = sqlite3_value_int64(argv[1]);
    // Positions are 1-based, and a start below 1 is an SQL error rather than an empty result.
    if (start < 1)
        return sqlite3_result_error(ctx, "invalid procedure call or argument: the start of mid must be 1 or more", -1);
    // A start past the last character gives empty text, not an error.
    if (size_t(start) > s.size())
        return resultText(ctx, std::u32string());
    // For mid('abcdef', 3) the length is 6 - 2 = 4, giving 'cdef'. A third argument of 2 trims
    // this to 'cd', and a negative third argument gives empty text.
    size_t len = s.size() - size_t(start - 1);
    if (argc > 2)
        len = std::min<size_t>(len, size_t(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[2]))));
    resultText(ctx, s.substr(size_t(start - 1), len));
}

void lenFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Counts code points, not bytes. A number is counted by the text SQLite renders for it.
    sqlite3_result_int64(ctx, sqlite3_int64(argText(argv[0]).size()));
}

// A whole number from a value by `round` (Int floors, CLng rounds half to even); null stays null.
void wholeNumber(sqlite3_context *ctx, sqlite3_value *arg, double (*round)(double))
{
    if (sqlite3_value_type(arg) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Integers pass through untouched, which avoids a double round trip that would lose precision
    // above 2^53.
    if (sqlite3_value_type(arg) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(arg));
    const auto d = argNumber(arg);
    if (!d)
        return typeMismatch(ctx);
    resultNumber(ctx, round(*d));
}

void intFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    wholeNumber(ctx, argv[0], [](double d) { return std::floor(d); }); // Int(-2.5) is -3, as VB
}

// Val: the number at the start of a text, blanks ignored ("1 2abc" is 12); 0 when none.
void valFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Numbers and blobs come back unchanged. Only text is scanned.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    QString s = argQString(argv[0]);
    // Blanks are removed before the scan, which is how "1 2abc" becomes "12abc".
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    int end = 0;
    if (end < s.size() && (s[end] == QLatin1Char('-') || s[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    // The scan takes digits and at most one point, so "-3.5.1" stops at "-3.5".
    while (end < s.size() && (s[end].isDigit() || (s[end] == QLatin1Char('.') && !point))) {
        point = point || s[end] == QLatin1Char('.');
        ++end;
    }
    // Whatever parseNumber cannot read gives 0 rather than null or an error.
    resultNumber(ctx, parseNumber(s.left(end)).value_or(0));
}

void cstrFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    // Floats are formatted by numberText. Integers, text and blobs are read back as text, so
    // SQLite renders integers itself.
    case SQLITE_FLOAT:
        return resultQString(ctx, numberText(sqlite3_value_double(argv[0])));
    default:
        return resultQString(ctx, argQString(argv[0]));
    }
}

// Currency rounding: half away from zero to four decimals on the value's decimal digits.
void curroundFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_TEXT: {
        // An amount beyond the range is refused as a write of it from a form is; the error must not
        // be thrown through SQLite.
        std::optional<Currency> c;
        try {
            // Integers, text and floats each have their own Currency constructor. A parse that
            // yields no value becomes a type mismatch below.
            if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
                c = Currency::fromWhole(sqlite3_value_int64(argv[0]));
            else if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
                c = Currency::parse(argQString(argv[0]));
            else
                c = Currency::fromDouble(sqlite3_value_double(argv[0]));
        } catch (const Error &e) {
            return sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
        }
        if (!c)
            return typeMismatch(ctx);
        const std::int64_t t = c->tenThousandths();
        // An amount with no fractional part comes back as an integer. Any other amount comes back
        // as REAL.
        if (t % Currency::Scale == 0)
            return sqlite3_result_int64(ctx, t / Currency::Scale);
        return sqlite3_result_double(ctx, double(t) / double(Currency::Scale));
    }
    default:
        return typeMismatch(ctx);
    }
}

void cdblFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto d = argNumber(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    // The result is always REAL, even for whole numbers, unlike resultNumber. The function is
    // registered as both cdbl and csng.
    sqlite3_result_double(ctx, *d);
}

void clngFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The rounding itself is left to roundHalfEven. The function is registered as both clng and
    // cint.
    wholeNumber(ctx, argv[0], [](double d) { return double(roundHalfEven(d)); });
}

void upperFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Qt's case mapping covers non-ASCII letters as well.
    resultQString(ctx, argQString(argv[0]).toUpper());
}

void lowerFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultQString(ctx, argQString(argv[0]).toLower());
}

// A Yes/No value as the layer stores it: 1 or 0, never null.
void jetBoolFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        // Null becomes 0, so the result is never null.
        return sqlite3_result_int(ctx, 0);
    case SQLITE_INTEGER:
        return sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0 ? 1 : 0);
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0 ? 1 : 0);
    case SQLITE_TEXT:
        // Text is judged by Value::toBool. Blobs fall to the type mismatch.
        return sqlite3_result_int(ctx, Value(argQString(argv[0])).toBool() ? 1 : 0);
    default:
        return typeMismatch(ctx);
    }
}

// ---- LIKE

struct PatternItem {
    // ch is used only by Literal. negated and ranges are used only by Set.
    enum Kind { Any, One, Digit, Literal, Set } kind;
    char32_t ch = 0;
    bool negated = false;
    // Inclusive pairs of case-folded code points. A single character is stored as a pair with
    // equal ends.
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

char32_t fold(char32_t c)
{
    // Both the pattern and the value are case-folded, which makes matching ignore case.
    return QChar::toCaseFolded(c);
}

std::vector<PatternItem> compilePattern(const std::u32string &p, char32_t escape)
{
    std::vector<PatternItem> items;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        // The escape makes the next character a literal. An escape that is the last character is
        // handled like any other character.
        if (escape && c == escape && i + 1 < p.size()) {
            items.push_back({PatternItem::Literal, fold(p[++i]), false, {}});
        } else if (c == U'*' || c == U'%') {
            // Runs of '*' or '%' collapse into one Any, so the backtracking in matchPattern has
            // only one star to return to per run.
            if (items.empty() || items.back().kind != PatternItem::Any)
                items.push_back({PatternItem::Any, 0, false, {}});
        } else if (c == U'?' || c == U'_') {
            items.push_back({PatternItem::One, 0, false, {}});
        } else if (c == U'#') {
            items.push_back({PatternItem::Digit, 0, false, {}});
        } else if (c == U'[') {
            const size_t close = p.find(U']', i + 1);
            // A '[' with no later ']' is matched literally.
            if (close == std::u32string::npos) {
                items.push_back({PatternItem::Literal, c, false, {}});
                continue;
            }
            PatternItem set{PatternItem::Set, 0, false, {}};
            size_t k = i + 1;
            // A '!' right after '[' negates the set, so "[!0-9]" matches any non-digit.
            if (k < close && p[k] == U'!') {
                set.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                // A range needs a character between '-' and ']'. In "[a-]" both 'a' and '-' become
                // single members.
                if (k + 2 < close && p[k + 1] == U'-') {
                    set.ranges.emplace_back(fold(p[k]), fold(p[k + 2]));
                    k += 2;
                } else {
                    set.ranges.emplace_back(fold(p[k]), fold(p[k]));
                }
            }
            items.push_back(std::move(set));
            // Resumes after the ']', because the loop's ++i steps past it.
            i = close;
        } else {
            items.push_back({PatternItem::Literal, fold(c), false, {}});
        }
    }
    return items;
}

bool matchOne(const PatternItem &item, char32_t c)
{
    switch (item.kind) {
    case PatternItem::One:
        return true;
    case PatternItem::Digit:
        // '#' accepts ASCII digits only.
        return c >= U'0' && c <= U'9';
    case PatternItem::Literal:
        return item.ch == c;
    case PatternItem::Set: {
        bool in = false;
        for (const auto &[lo, hi] : item.ranges)
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        // Inside the set and not negated, or outside it and negated, gives a match.
        return in != item.negated;
    }
    case PatternItem::Any:
        return true;
    }
    return false;
}

// Wildcard matching with backtracking to the last '*' only: linear in practice.
bool matchPattern(const std::vector<PatternItem> &items, const std::u32string &folded)
{
    size_t pi = 0, si = 0;
    // starP is the last Any seen and starS is the value position where it began absorbing. npos
    // means no Any yet, so a mismatch fails outright.
    size_t starP = std::u32string::npos, starS = 0;
    while (si < folded.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < items.size() && matchOne(items[pi], folded[si])) {
            ++pi;
            ++si;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing Any items match an empty rest of the value.
    while (pi < items.size() && items[pi].kind == PatternItem::Any)
        ++pi;
    return pi == items.size();
}

std::u32string foldAll(std::u32string s)
{
    for (char32_t &c : s)
        c = fold(c);
    return s;
}

struct CompiledPattern {
    char32_t escape;
    std::vector<PatternItem> items;
};

void likeFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite calls like(pattern, value[, escape]) for "value LIKE pattern".
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc > 2) {
        const std::u32string e = argText(argv[2]);
        // The escape must be exactly one character, as in SQLite's own LIKE.
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    // Slot 0 holds the compiled pattern. SQLite keeps aux data only while argument 0 is unchanged,
    // and a differing escape forces a recompile.
    auto *compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->escape != escape) {
        compiled = new CompiledPattern{escape, compilePattern(argText(argv[0]), escape)};
        // From here SQLite owns the object and frees it through the lambda.
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *p) { delete static_cast<CompiledPattern *>(p); });
        // SQLite may drop the aux data at once when the pattern is not a constant.
        compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            // Without a cache the pattern is compiled for this call only.
            const auto items = compilePattern(argText(argv[0]), escape);
            return sqlite3_result_int(ctx, matchPattern(items, foldAll(argText(argv[1]))) ? 1 : 0);
        }
    }
    sqlite3_result_int(ctx, matchPattern(compiled->items, foldAll(argText(argv[1]))) ? 1 : 0);
}

void add(sqlite3 *db, const char *name, int args, void (*fn)(sqlite3_context *, int, sqlite3_value **))
{
    // DETERMINISTIC lets SQLite use these functions in indexes and factor out constant calls.
    // INNOCUOUS allows them in views and triggers when trusted_schema is off.
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fn,
                               nullptr, nullptr, nullptr);
}

} // namespace

bool jetLike(const QString &pattern, const QString &value, char32_t escape)
{
    // toUcs4 joins surrogate pairs into code points, so matching here sees the same characters as
    // the SQL path.
    const QList<uint> p = pattern.toUcs4();
    const QList<uint> v = value.toUcs4();
    const std::u32string ps(p.begin(), p.end());
    const std::u32string vs(v.begin(), v.end());
    return matchPattern(compilePattern(ps, escape), foldAll(vs));
}

void registerFunctions(sqlite3 *db)
{
    add(db, "displaywidth", 1, displayWidthFn);
    add(db, "jet_isnull", 1, isNullFn);
    add(db, "jet_left", 2, leftFn);
    add(db, "jet_right", 2, rightFn);
    // Each arity is a separate registration, and SQLite picks one by the argument count.
    add(db, "mid", 2, midFn);
    add(db, "mid", 3, midFn);
    add(db, "len", 1, lenFn);
    add(db, "int", 1, intFn);
    add(db, "val", 1, valFn);
    add(db, "cstr", 1, cstrFn);
    add(db, "ccur", 1, curroundFn);
    add(db, "curround", 1, curroundFn);
    add(db, "cdbl", 1, cdblFn);
    add(db, "csng", 1, cdblFn);
    add(db, "clng", 1, clngFn);
    add(db, "cint", 1, clngFn);
    add(db, "ucase", 1, upperFn);
    add(db, "lcase", 1, lowerFn);
    add(db, "jetbool", 1, jetBoolFn);
    // Overriding like with two and three arguments replaces SQLite's built-in LIKE and LIKE ...
    // ESCAPE, so SQL text uses these wildcard rules.
    add(db, "like", 2, likeFn);
    add(db, "like", 3, likeFn);
}

} // namespace db
