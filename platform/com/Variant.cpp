/*
 * Implements Variant's conversions among COM's types, its array storage and the date and number
 * text those conversions read and write. changeType is the hub: it dereferences slots, asks
 * objects for their default member, and routes each target through numberOf and integerOf for
 * numbers or through the text helpers for strings; converted, assign and toDisplayString all go
 * through it. Array elements live behind a shared_ptr that copies share until mutableArray copies
 * them. Freeing them runs through releaseArray, whose per-thread state limits how deep nested
 * frees go.
 */
#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>

#include <cmath>
#include <ostream>
#include <limits>
#include <vector>

namespace com {
namespace {

// Day 0 of COM's dates; dateTimeOf, oleDateOf and parseDate all count from it.
const QDate kOleEpoch(1899, 12, 30);

// Rounds half to even, as COM rounds a fraction into an integer.
double roundHalfEven(double v)
{
    // std::round takes halves away from zero, so only exact halves need the even rule: 2.5 gives
    // 2.0 * round(1.25) = 2, 3.5 gives 2.0 * round(1.75) = 4, and -2.5 gives -2.
    const double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

// A number written in text: blanks around it, an optional sign, digits with a decimal point and
// an exponent, or &H / &O for hexadecimal and octal integers.
std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The prefix must have at least one digit after it; the digits are read as a signed 64-bit
    // value, so "&H1F" gives 31 and "&O17" gives 15.
    if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        bool ok = false;
        const int base = (t[1] == u'H' || t[1] == u'h') ? 16 : 8;
        const qint64 v = t.mid(2).toLongLong(&ok, base);
        if (!ok)
            return std::nullopt;
        return double(v);
    }
    bool ok = false;
    // The C locale fixes '.' as the decimal point whatever the system locale, and infinities and
    // NaN are refused as text.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Prints R4 with 7 and R8 with 15 significant digits, so a float 0.1 widened to a double prints as
// "0.1". The exponent uses a capital E, as in "1E+20". The zero test is also true for -0.0, so
// both print as "0".
QString numberText(double v, int digits)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', digits);
    return s.replace(u'e', u'E');
}

QString cyText(qint64 v)
{
    const bool negative = v < 0;
    // Takes the magnitude without negating v itself, so the lowest qint64 does not overflow. For
    // example, -15000 gives magnitude 15000, whole part 1 and fraction "5000", trimmed to "5":
    // "-1.5".
    const quint64 magnitude = negative ? quint64(-(v + 1)) + 1 : quint64(v);
    QString s = QString::number(magnitude / 10000);
    const quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        QString f = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

QString dateText(double oleDate)
{
    const QDateTime dt = dateTimeOf(OleDate{oleDate});
    // A whole number prints as a date only, a value between -1 and 1 exclusive prints as a time
    // only: 0.5 gives "12:00:00", 45000.25 gives the date with "06:00:00".
    const bool hasTime = dt.time() != QTime(0, 0);
    const bool hasDate = std::trunc(oleDate) != 0;
    if (hasDate && hasTime)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (hasTime)
        return dt.toString(QStringLiteral("HH:mm:ss"));
    return dt.toString(QStringLiteral("yyyy-MM-dd"));
}

// The value as a double, for the numeric targets.
HResult numberOf(const Variant &v, double &out)
{
    switch (v.type()) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.i2(); return S_OK;
    case VT_I4: out = v.i4(); return S_OK;
    case VT_UI1: out = v.ui1(); return S_OK;
    case VT_R4: out = v.r4(); return S_OK;
    case VT_R8: out = v.r8(); return S_OK;
    case VT_CY: out = double(v.cy().value) / 10000.0; return S_OK;
    case VT_DATE: out = v.date().value; return S_OK;
    // True counts as -1, so CInt(True) is -1 and any non-zero number converts back to True.
    case VT_BOOL: out = v.boolean() ? -1 : 0; return S_OK;
    case VT_BSTR: {
        if (const auto n = parseNumber(v.bstr())) {
            out = *n;
            return S_OK;
        }
        // Text that is no number may still be the words True or False, in any case; any other text
        // is a type mismatch.
        const QString t = v.bstr().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            out = -1;
            return S_OK;
        }
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            out = 0;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

HResult integerOf(const Variant &v, double low, double high, qint64 &out)
{
    double d = 0;
    const HResult hr = numberOf(v, d);
    if (failed(hr))
        return hr;
    // Rounds before the range check, so 32767.4 fits an Integer while 32767.5 rounds to 32768 and
    // overflows.
    d = roundHalfEven(d);
    if (d < low || d > high)
        return DISP_E_OVERFLOW;
    out = qint64(d);
    return S_OK;
}

} // namespace

namespace {

// Arrays inside arrays are freed nested up to this depth; deeper ones wait for the outermost
// release to free them in a loop. Shallow arrays thus go in the order they always did (the
// Class_Terminate of the instances in them runs in that order), and a script's array of an array
// of an array, three hundred thousand deep, does not overrun the stack.
constexpr int kNestedReleases = 32;

// Per-thread state of a release in progress: depth counts the nested frees below the outermost
// one, and waiting collects the arrays left for that outermost release.
struct ArrayRelease {
    int depth = 0;
    std::vector<std::shared_ptr<SafeArray>> *waiting = nullptr; // the outermost release's
};

thread_local ArrayRelease arrayRelease;

} // namespace

void Variant::releaseArray() noexcept
{
    auto &elements = std::get<std::shared_ptr<SafeArray>>(v_);
    ArrayRelease &release = arrayRelease;
    // At the depth limit the elements are parked rather than freed. Freeing them here would
    // destroy their Variants, which call releaseArray again one frame deeper.
    if (release.depth >= kNestedReleases) {
        try {
            release.waiting->push_back(std::move(elements));
            return;
        } catch (const std::bad_alloc &) {
            // no room to wait: freed here, one level deeper
        }
    }
    if (release.depth > 0) {
        ++release.depth;
        elements.reset();
        --release.depth;
        return;
    }
    // Outermost release: it owns the waiting list for as long as it runs, and freeing one parked
    // array can park more. The loop runs until none is left, each one freed again with depth 1.
    std::vector<std::shared_ptr<SafeArray>> waiting;
    release.waiting = &waiting;
    release.depth = 1;
    elements.reset();
    while (!waiting.empty()) {
        std::shared_ptr<SafeArray> next = std::move(waiting.back());
        waiting.pop_back();
        next.reset();
    }
    release.depth = 0;
    release.waiting = nullptr;
}

Variant::Variant(DispatchPtr v) : vt_(VT_DISPATCH), v_(std::move(v)) {}

Variant::Variant(SafeArray array)
    : vt_(VarType(VT_ARRAY | VT_VARIANT)), v_(std::make_shared<SafeArray>(std::move(array)))
{
}

const SafeArray &Variant::array() const { return *std::get<std::shared_ptr<SafeArray>>(v_); }

bool Variant::sharesArray() const
{
    const auto *shared = std::get_if<std::shared_ptr<SafeArray>>(&v_);
    return shared && shared->use_count() > 1;
}

SafeArray &Variant::mutableArray()
{
    auto &shared = std::get<std::shared_ptr<SafeArray>>(v_);
    // Copy on write: a second holder forces a copy of the elements, so a = b followed by a change
    // through a leaves b as it was.
    if (shared.use_count() > 1)
        shared = std::make_shared<SafeArray>(*shared);
    return *shared;
}

SafeArray SafeArray::ofSize(const QList<qint32> &counts, bool fixed)
{
    SafeArray a;
    a.counts = counts;
    a.fixed = fixed;
    qsizetype total = 1;
    // The element count is the product of the dimensions: counts {3, 2} give six items.
    for (qint32 c : counts)
        total *= c;
    a.items.resize(total);
    return a;
}

SafeArray SafeArray::of(QList<Variant> items)
{
    SafeArray a;
    a.counts = {qint32(items.size())};
    a.items = std::move(items);
    return a;
}

qsizetype SafeArray::indexOf(std::span<const qint32> indexes) const
{
    // An array not sized yet has no element to name, not even with no index at all.
    if (counts.isEmpty() || indexes.size() != std::size_t(counts.size()))
        return -1;
    qsizetype position = 0;
    qsizetype stride = 1;
    for (qsizetype d = 0; d < counts.size(); ++d) {
        if (indexes[d] < 0 || indexes[d] >= counts[d])
            return -1;
        // The first index runs fastest: in counts {3, 2}, indexes {1, 1} give 1 * 1 + 1 * 3 = 4.
        position += indexes[d] * stride;
        stride *= counts[d];
    }
    return position;
}

QDateTime dateTimeOf(OleDate date)
{
    // Before the epoch the whole part still counts the days and the fraction counts forwards from
    // midnight (COM's rule): -1.25 is 1899-12-29 06:00.
    if (!oleDateInRange(date.value))
        return {};
    const double fraction = std::fabs(date.value - std::trunc(date.value));
    // Rounds to the nearest millisecond, so 0.5 becomes 43200000 ms, noon.
    const qint64 msecs = qint64(std::llround(fraction * 86400000.0));
    const QDate day = kOleEpoch.addDays(qint64(std::trunc(date.value)));
    return QDateTime(day, QTime(0, 0)).addMSecs(msecs);
}

OleDate oleDateOf(const QDateTime &dateTime)
{
    const double days = double(kOleEpoch.daysTo(dateTime.date()));
    const double time = double(dateTime.time().msecsSinceStartOfDay()) / 86400000.0;
    // Subtracting the time for days before the epoch inverts dateTimeOf: 1899-12-29 06:00 gives -1
    // - 0.25 = -1.25.
    return OleDate{days >= 0 ? days + time : days - time};
}

std::optional<OleDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // fromString must match the whole text, so each format with seconds is tried before the same
    // one without them. The first format that parses wins.
    for (const char *format : {"yyyy-M-d H:mm:ss", "yyyy-M-d H:mm", "yyyy-M-d", "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",
                               "yyyy/M/d", "H:mm:ss", "H:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (!dt.isValid())
            continue;
        // A time alone lands on the epoch day, so the value is only the fraction: "13:30" gives
        // 0.5625.
        if (format[0] == 'H')
            return oleDateOf(QDateTime(kOleEpoch, dt.time()));
        return oleDateOf(dt);
    }
    return std::nullopt;
}

Variant Variant::null()
{
    Variant v;
    v.vt_ = VT_NULL;
    return v;
}

Variant Variant::error(HResult scode)
{
    Variant v;
    v.vt_ = VT_ERROR;
    v.v_ = qint64(scode);
    return v;
}

DispatchPtr Variant::dispatch() const { return std::get<DispatchPtr>(v_); }

VarType Variant::valueType() const
{
    if (const Variant *target = refVariant())
        return target->valueType();
    return VarType(vt_ & ~VT_BYREF);
}

Variant Variant::deref() const
{
    if (!isByRef())
        return *this;
    switch (vt_ & VT_TYPEMASK) {
    case VT_I2: return Variant(*refI2());
    case VT_I4: return Variant(*refI4());
    case VT_R8: return Variant(*refR8());
    case VT_BOOL: return Variant(*refBool());
    case VT_BSTR: return Variant(*refBstr());
    case VT_VARIANT: return refVariant()->deref();
    default: return Variant();
    }
}

HResult Variant::changeType(VarType to, Variant &out) const
{
    if (isByRef())
        return deref().changeType(to, out);
    // Same type or VT_VARIANT copies the value unchanged, so Null and Error still convert to
    // themselves before the refusal below.
    if (to == VT_VARIANT || to == vt_) {
        out = *this;
        return S_OK;
    }
    if (vt_ == VT_NULL || vt_ == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt_ == VT_DISPATCH && to != VT_DISPATCH) {
        // An object stands for its default member's value.
        const DispatchPtr object = dispatch();
        if (!object)
            return DISP_E_TYPEMISMATCH;
        Variant value;
        // The default member must give a plain value; a default that is itself an object is
        // refused rather than followed further.
        if (failed(object->invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &value, nullptr)) ||
            value.type() == VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        return value.changeType(to, out);
    }
    qint64 n = 0;
    double d = 0;
    HResult hr = S_OK;
    switch (to) {
    // Empty and Null as targets accept any source value, which is discarded.
    case VT_EMPTY: out = Variant(); return S_OK;
    case VT_NULL: out = Variant::null(); return S_OK;
    case VT_I2:
        hr = integerOf(*this, -32768, 32767, n);
        if (succeeded(hr))
            out = Variant(qint16(n));
        return hr;
    case VT_I4:
        hr = integerOf(*this, -2147483648.0, 2147483647.0, n);
        if (succeeded(hr))
            out = Variant(qint32(n));
        return hr;
    case VT_UI1:
        hr = integerOf(*this, 0, 255, n);
        if (succeeded(hr))
            out = Variant(quint8(n));
        return hr;
    case VT_R4:
        hr = numberOf(*this, d);
        if (succeeded(hr) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return DISP_E_OVERFLOW;
        if (succeeded(hr))
            out = Variant(float(d));
        return hr;
    case VT_R8:
        hr = numberOf(*this, d);
        if (succeeded(hr))
            out = Variant(d);
        return hr;
    case VT_CY:
        // Text goes through parseNumber alone, so "True" does not convert to Currency, as it would
        // through numberOf.
        if (vt_ == VT_BSTR) {
            const auto parsed = parseNumber(bstr());
            if (!parsed)
                return DISP_E_TYPEMISMATCH;
            d = *parsed;
        } else {
            hr = numberOf(*this, d);
            if (failed(hr))
                return hr;
        }
        // Keeps d * 10000 inside qint64. The product is rounded to ten-thousandths, so 1.23456
        // becomes 12346, that is 1.2346.
        if (std::fabs(d) >= 922337203685477.0)
            return DISP_E_OVERFLOW;
        out = Variant(Cy{qint64(roundHalfEven(d * 10000.0))});
        return S_OK;
    case VT_DATE:
        // Text that is no date still gets a chance as a number of days, or as True or False.
        if (vt_ == VT_BSTR) {
            if (const auto date = parseDate(bstr())) {
                out = Variant(*date);
                return S_OK;
            }
        }
        hr = numberOf(*this, d);
        if (succeeded(hr) && !oleDateInRange(d))
            return DISP_E_OVERFLOW;
        if (succeeded(hr))
            out = Variant(OleDate{d});
        return hr;
    case VT_BOOL:
        hr = numberOf(*this, d);
        if (succeeded(hr))
            out = Variant(d != 0);
        return hr;
    case VT_BSTR:
        switch (vt_) {
        case VT_EMPTY: out = Variant(QString()); return S_OK;
        case VT_I2:
        case VT_I4:
        // The three integer types all hold their value in the qint64, so one read serves them.
        case VT_UI1: out = Variant(QString::number(std::get<qint64>(v_))); return S_OK;
        case VT_R4: out = Variant(numberText(r8(), 7)); return S_OK;
        case VT_R8: out = Variant(numberText(r8(), 15)); return S_OK;
        case VT_CY: out = Variant(cyText(cy().value)); return S_OK;
        case VT_DATE: out = Variant(dateText(date().value)); return S_OK;
        case VT_BOOL: out = Variant(boolean() ? QStringLiteral("True") : QStringLiteral("False")); return S_OK;
        default: return DISP_E_TYPEMISMATCH;
        }
    case VT_DISPATCH:
        // Only Empty becomes an object, and then as Nothing; every other value is a type mismatch.
        if (vt_ == VT_EMPTY) {
            out = Variant(DispatchPtr());
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
    }
}

Variant Variant::converted(VarType to) const
{
    Variant out;
    const HResult hr = changeType(to, out);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("%1 cannot be converted to %2: %3")
                                .arg(typeName(valueType()), typeName(to), hresultText(hr)));
    return out;
}

HResult Variant::assign(const Variant &value) const
{
    if (!isByRef())
        return E_INVALIDARG;
    if (Variant *target = refVariant()) {
        *target = value.deref();
        return S_OK;
    }
    Variant converted;
    // Converts to the slot's own type first. A failed conversion returns before any write, so the
    // caller's variable keeps its old value.
    const HResult hr = value.changeType(VarType(vt_ & VT_TYPEMASK), converted);
    if (failed(hr))
        return hr;
    switch (vt_ & VT_TYPEMASK) {
    case VT_I2: *refI2() = converted.i2(); break;
    case VT_I4: *refI4() = converted.i4(); break;
    case VT_R8: *refR8() = converted.r8(); break;
    case VT_BOOL: *refBool() = converted.boolean(); break;
    case VT_BSTR: *refBstr() = converted.bstr(); break;
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

QString Variant::toDisplayString() const
{
    const Variant v = deref();
    // Null, Error and Nothing get their own text because changeType refuses them; other values
    // without text, such as arrays, fall to "<Variant()>".
    switch (v.type()) {
    case VT_NULL: return QStringLiteral("Null");
    case VT_ERROR: return QStringLiteral("Error 0x%1").arg(quint32(v.scode()), 8, 16, QLatin1Char('0'));
    case VT_DISPATCH:
        if (!v.dispatch())
            return QStringLiteral("Nothing");
        break;
    default: break;
    }
    Variant text;
    if (succeeded(v.changeType(VT_BSTR, text)))
        return text.bstr();
    return u'<' + typeName(v.type()) + u'>';
}

// Arrays compare by their shared storage, so two arrays with equal elements held apart are
// unequal.
bool operator==(const Variant &a, const Variant &b) { return a.vt_ == b.vt_ && a.v_ == b.v_; }

QString typeName(VarType type)
{
    // The array flag adds "()" to its element type: VT_ARRAY | VT_VARIANT gives "Variant()".
    if (type & VT_ARRAY)
        return typeName(VarType(type & ~VT_ARRAY)) + QStringLiteral("()");
    switch (type & VT_TYPEMASK) {
    case VT_EMPTY: return QStringLiteral("Empty");
    case VT_NULL: return QStringLiteral("Null");
    case VT_I2: return QStringLiteral("Integer");
    case VT_I4: return QStringLiteral("Long");
    case VT_R4: return QStringLiteral("Single");
    case VT_R8: return QStringLiteral("Double");
    case VT_CY: return QStringLiteral("Currency");
    case VT_DATE: return QStringLiteral("Date");
    case VT_BSTR: return QStringLiteral("String");
    case VT_DISPATCH: return QStringLiteral("Object");
    case VT_ERROR: return QStringLiteral("Error");
    case VT_BOOL: return QStringLiteral("Boolean");
    case VT_VARIANT: return QStringLiteral("Variant");
    case VT_UI1: return QStringLiteral("Byte");
    default: return QStringLiteral("Unknown");
    }
}

QDebug operator<<(QDebug debug, const Variant &v)
{
    QDebugStateSaver saver(debug);
    // Writes "Integer(12)" for a value; for a slot the full tag is named and "&(" marks it.
    debug.nospace() << typeName(v.type()) << (v.isByRef() ? "&(" : "(") << v.toDisplayString() << ')';
    return debug;
}

std::ostream &operator<<(std::ostream &out, const Variant &v)
{
    return out << typeName(v.type()).toStdString() << (v.isByRef() ? "&(" : "(") << v.toDisplayString().toStdString()
               << ')';
}

} // namespace com
