// One field value as the database layer hands it over: null, integer, double, currency, text,
// Yes/No or bytes. Conversions never go through locale-dependent text.
#pragma once

#include "platform/db/Currency.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <variant>
#include <vector>

namespace db {

class Value {
public:
    enum class Type { Null, Integer, Double, Currency, Text, Bool, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(long long v) : v_(std::int64_t(v)) {}
    Value(double v) : v_(v) {}
    Value(Currency v) : v_(v) {}
    Value(const QString &v) : v_(v) {}
    Value(const char *utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(bool v) : v_(v) {}
    Value(const QByteArray &v) : v_(v) {}

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions follow Jet/VB: null gives 0, "" or false; text is parsed with '.' as the decimal
    // point ("12.5"), a text that is no number gives 0; a Yes/No is -1 or 0 as a number in Jet but 1
    // or 0 here (stored 0/1); toBool is true for any non-zero number and for the texts "true", "-1",
    // "1", "yes", "y" (any case). toInt rounds half to even, as VB's CLng (2.5 gives 2); toVariant
    // gives a Currency as a double.
    std::int64_t toInt() const;
    double toDouble() const;
    Currency toCurrency() const;
    // Numbers without exponent and without trailing zeros ("12.5", "3"), Yes/No as "True"/"False".
    QString toString() const;
    bool toBool() const;
    QByteArray toBytes() const;
    QVariant toVariant() const &;
    QVariant toVariant() &&; // a value about to go hands its text or bytes over without a copy
    static Value fromVariant(const QVariant &v);

    bool operator==(const Value &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, Currency, QString, bool, QByteArray> v_;
};

// Positional parameters of a statement: the n-th value binds the n-th '?'.
using Params = std::vector<Value>;

} // namespace db
