// Variant: the one value type that crosses every dispatch call (arguments, results, properties,
// event arguments), with COM's type tags, its coercion rules and by-reference slots that point at
// the caller's storage for the length of a call.
#pragma once

#include "platform/com/HResult.h"

#include <QString>
#include <QtGlobal>

#include <QList>

#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <variant>

class QDateTime;
class QDebug;

namespace com {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;
struct SafeArray;

// The type tags of COM's VARIANT, with their numbers (scripts show them through VarType).
enum VarType : quint16 {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12, // only behind VT_BYREF, and as "any type" in a parameter list
    VT_DECIMAL = 14, // a scaled decimal, as database fields give them
    VT_UI1 = 17,
    // With another tag: an array of that type. With VT_VARIANT an array of Variants, as scripts
    // make them; with VT_UI1 the bytes of a binary database field.
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Money: ten-thousandths of a unit, as COM's CURRENCY.
struct Cy {
    qint64 value = 0;
    friend bool operator==(Cy, Cy) = default;
};

// A point in time as COM's DATE: days since 1899-12-30, the fraction the time of day.
struct OleDate {
    double value = 0;
    friend bool operator==(OleDate, OleDate) = default;
};

class Variant {
public:
    Variant() = default; // Empty
    Variant(qint16 v) : vt_(VT_I2), v_(qint64(v)) {}
    Variant(qint32 v) : vt_(VT_I4), v_(qint64(v)) {}
    Variant(quint8 v) : vt_(VT_UI1), v_(qint64(v)) {}
    Variant(float v) : vt_(VT_R4), v_(double(v)) {}
    Variant(double v) : vt_(VT_R8), v_(v) {}
    Variant(bool v) : vt_(VT_BOOL), v_(qint64(v ? 1 : 0)) {}
    Variant(Cy v) : vt_(VT_CY), v_(v.value) {}
    Variant(OleDate v) : vt_(VT_DATE), v_(v.value) {}
    Variant(const QString &v) : vt_(VT_BSTR), v_(v) {}
    Variant(QString &&v) : vt_(VT_BSTR), v_(std::move(v)) {}
    // UTF-8 text; without this a string literal would become a Boolean.
    Variant(const char *utf8) : vt_(VT_BSTR), v_(QString::fromUtf8(utf8)) {}
    Variant(DispatchPtr v); // VT_DISPATCH; a null pointer is the object Nothing
    Variant(SafeArray array); // VT_ARRAY | VT_VARIANT
    Variant(std::nullptr_t) = delete;
    Variant(const Variant &) = default;
    Variant(Variant &&) = default;
    Variant &operator=(const Variant &) = default;
    Variant &operator=(Variant &&) = default;
    ~Variant()
    {
        if (std::holds_alternative<std::shared_ptr<SafeArray>>(v_))
            releaseArray();
    }

    static Variant null();
    static Variant error(HResult scode);
    // The "argument left out" marker of optional parameters.
    static Variant missing() { return error(DISP_E_PARAMNOTFOUND); }

    // By-reference slots: the callee reads and writes the caller's variable through them. The
    // caller keeps the variable alive for the whole call.
    static Variant ref(qint16 *p) { return Variant(VT_I2, p); }
    static Variant ref(qint32 *p) { return Variant(VT_I4, p); }
    static Variant ref(double *p) { return Variant(VT_R8, p); }
    static Variant ref(bool *p) { return Variant(VT_BOOL, p); }
    static Variant ref(QString *p) { return Variant(VT_BSTR, p); }
    static Variant ref(Variant *p) { return Variant(VT_VARIANT, p); }

    // The full tag, VT_BYREF included.
    VarType type() const { return vt_; }
    // The tag without VT_BYREF; for a slot to a Variant, the type of the Variant it points at.
    VarType valueType() const;
    bool isByRef() const { return (vt_ & VT_BYREF) != 0; }
    bool isEmpty() const { return vt_ == VT_EMPTY; }
    bool isNull() const { return vt_ == VT_NULL; }
    bool isMissing() const { return vt_ == VT_ERROR && scode() == DISP_E_PARAMNOTFOUND; }
    bool isArray() const { return vt_ == (VT_ARRAY | VT_VARIANT); }

    // The value itself, for a by-reference slot the value it points at (a copy).
    Variant deref() const;

    // Reads of a value of exactly that type (not for by-reference slots; no coercion).
    qint16 i2() const { return qint16(std::get<qint64>(v_)); }
    qint32 i4() const { return qint32(std::get<qint64>(v_)); }
    quint8 ui1() const { return quint8(std::get<qint64>(v_)); }
    float r4() const { return float(std::get<double>(v_)); }
    double r8() const { return std::get<double>(v_); }
    bool boolean() const { return std::get<qint64>(v_) != 0; }
    Cy cy() const { return Cy{std::get<qint64>(v_)}; }
    OleDate date() const { return OleDate{std::get<double>(v_)}; }
    HResult scode() const { return HResult(std::get<qint64>(v_)); }
    const QString &bstr() const { return std::get<QString>(v_); }
    DispatchPtr dispatch() const;
    // An array has value semantics: copies share the elements until one of them is changed
    // through mutableArray(), which takes a copy of its own first.
    const SafeArray &array() const;
    SafeArray &mutableArray();
    // Whether another Variant holds the same elements: mutableArray() then copies them first.
    bool sharesArray() const;

    // The target of a by-reference slot of the given value type, else null.
    qint16 *refI2() const { return refAs<qint16>(VT_I2); }
    qint32 *refI4() const { return refAs<qint32>(VT_I4); }
    double *refR8() const { return refAs<double>(VT_R8); }
    bool *refBool() const { return refAs<bool>(VT_BOOL); }
    QString *refBstr() const { return refAs<QString>(VT_BSTR); }
    Variant *refVariant() const { return refAs<Variant>(VT_VARIANT); }

    // COM's coercion (VariantChangeType): the value, dereferenced, converted to `to` (a base type,
    // or VT_VARIANT for "as it is"). Text and numbers convert both ways without regard to the
    // locale ('.' is the decimal point); Booleans are -1 and 0 as numbers and "True" and "False" as
    // text; Empty is 0, "" and False; Null converts to nothing; an object converts through its
    // default member. DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW on failure, `out` untouched.
    HResult changeType(VarType to, Variant &out) const;
    // The same, throwing com::Exception.
    Variant converted(VarType to) const;

    // Writes through a by-reference slot: a slot to a Variant takes the value as it is; a typed slot
    // takes it converted to its type. E_INVALIDARG when this is no slot.
    HResult assign(const Variant &value) const;

    // A text for messages and logs, never failing: the converted text, or "Null", "Nothing",
    // "Error 0x..." and "<type>" where there is none.
    QString toDisplayString() const;

    // Same type and same value; by-reference slots are equal when they point at the same place.
    friend bool operator==(const Variant &a, const Variant &b);

private:
    Variant(VarType base, void *target) : vt_(VarType(base | VT_BYREF)), v_(target) {}
    // Lets go of the elements: an array that holds an array, and so on however deep, is freed
    // without a native frame per level.
    void releaseArray() noexcept;
    template <class T>
    T *refAs(VarType base) const
    {
        return vt_ == (base | VT_BYREF) ? static_cast<T *>(std::get<void *>(v_)) : nullptr;
    }

    VarType vt_ = VT_EMPTY;
    // Integers, Booleans, money and error codes in the qint64; R4, R8 and dates in the double.
    std::variant<std::monostate, qint64, double, QString, DispatchPtr, void *, std::shared_ptr<SafeArray>> v_;
};

// The elements of an array Variant (SAFEARRAY of VARIANT): one or more dimensions, each with the
// lower bound 0, the elements stored with the first index running fastest.
struct SafeArray {
    // Elements per dimension: an empty array has one dimension of 0; an array not sized yet
    // (declared as "Dim a()", or erased) has none.
    QList<qint32> counts;
    QList<Variant> items;
    bool fixed = false; // declared with its size: it cannot be resized

    static SafeArray ofSize(const QList<qint32> &counts, bool fixed = false);
    static SafeArray of(QList<Variant> items);

    int dimensions() const { return int(counts.size()); }
    qint32 upperBound(int dimension) const { return counts.at(dimension) - 1; }
    // The position of the element at those indexes in `items`, or -1 when an index is out of
    // range or their count differs from the dimensions.
    qsizetype indexOf(std::span<const qint32> indexes) const;
};

// Whether a number of days is a date COM can hold: years 100 to 9999. A conversion of a number
// outside them to a date overflows.
inline bool oleDateInRange(double days) { return days >= -657434.0 && days < 2958466.0; }

// COM's dates (days since 1899-12-30, the fraction the time of day) as Qt's, and back. A
// negative date counts whole days backwards and the time forwards from that day's midnight. A
// date outside the range COM holds is no date: an invalid QDateTime.
QDateTime dateTimeOf(OleDate date);
OleDate oleDateOf(const QDateTime &dateTime);
// A date or time written as the system writes them ("2024-03-01", "2024/3/1 8:05:00", "13:30").
std::optional<OleDate> parseDate(const QString &text);

// The name scripts give a type ("Integer", "String", ...).
QString typeName(VarType type);

QDebug operator<<(QDebug debug, const Variant &v);
// "Integer(12)", "String&(A1)": for test output and logs.
std::ostream &operator<<(std::ostream &out, const Variant &v);

} // namespace com
