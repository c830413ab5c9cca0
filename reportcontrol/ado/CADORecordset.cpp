/*
 * Opens a query, a table or a saved query of the connection as a read-only snapshot and turns each
 * field of the current record into a tagged AdoValue and then into text. Open reads the column
 * descriptions once into columns_; GetFieldVariant and FieldText combine a column's declared type
 * with the stored value through typedValue, and adoValueText writes the tagged value as text.
 * FieldText first tries plainText, which handles ordinary text and 32-bit whole numbers without
 * building a typed value. Engine errors become AdoError: Open, GetFieldValue and FieldText keep
 * them as the last error, while IsEof, MoveNext, GetFieldVariant and FieldIndex throw them. Open
 * must succeed before any read, and Close empties the column cache.
 */
#include "reportcontrol/ado/CADORecordset.h"

#include "reportcontrol/ado/AdoError.h"
#include "reportcontrol/ado/AdoText.h"
#include "reportcontrol/ado/CADODataBase.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <limits>

#include <locale.h>

namespace vorlyn {

using namespace com; // the VARIANT tags of the values

namespace {


bool isSelect(const QString &query)
{
    // Only the first seven characters are compared, so "select" followed by a tab or a line break
    // fails this test. Such a text still opens under openQuery, which is the default option.
    return query.left(7).compare(QLatin1String("select "), Qt::CaseInsensitive) == 0;
}

QString withoutLeadingBlanks(const QString &text)
{
    // Counts the leading whitespace. A text that is all blanks gives an empty result.
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    return text.mid(n);
}

QString withoutTrailingBlanks(QString text)
{
    // Read through at(): a non-const back() would copy the shared text of every value read.
    qsizetype n = text.size();
    // For "ab  " the loop stops at n = 2 and the text is cut to "ab". A text that is all blanks
    // becomes empty.
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
    return text;
}

bool isSavedQuery(const db::Database &database, const QString &name)
{
    // Open wraps the name as "SELECT * FROM [name]", and a ']' would end that bracket early, so
    // such a name is refused here. A real table is not a saved query, so openStoredProc refuses
    // table names.
    if (name.isEmpty() || name.contains(QLatin1Char(']')) || database.tableExists(name))
        return false;
    try {
        // Asking for the columns is the probe. A name the engine cannot resolve throws db::Error,
        // which here means there is no saved query of that name.
        database.columns(name);
        return true;
    } catch (const db::Error &) {
        return false;
    }
}

bool fits(qint64 v, qint64 low, qint64 high)
{
    return v >= low && v <= high;
}

AdoValue integerValue(qint64 v, quint16 vt)
{
    AdoValue a;
    // A narrow declared type widens to VT_I4 when the value does not fit it. For example, 300 in a
    // Byte column and 40000 in an Integer column both come out as VT_I4.
    if (vt == VT_UI1 && !fits(v, 0, 255))
        vt = VT_I4;
    if (vt == VT_I2 && !fits(v, -32768, 32767))
        vt = VT_I4;
    // For example, 5000000000 becomes VT_DECIMAL with real 5e9 and scale 0, which decimalText
    // writes as "5000000000". The value is carried as a double.
    if (vt == VT_I4 && !fits(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())) {
        // Beyond 32 bits: a decimal without decimals, never the 8-byte integer that has no text.
        a.vt = VT_DECIMAL;
        a.real = double(v);
        return a;
    }
    a.vt = vt;
    a.integer = v;
    return a;
}

// Dates are stored as text: "yyyy-mm-dd", with a time or without, or a time alone.
std::optional<QDateTime> parseStoredDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order. For each one a full date-time parse comes first and a
    // date-only parse second, so a day with no time is taken at midnight.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-M-d H:m:s",
                               "yyyy-M-d", "yyyy/M/d H:m:s", "yyyy/M/d"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
        const QDate day = QDate::fromString(t, QLatin1String(format));
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    // A text that matches no date format is tried as a time alone and placed on the base day.
    for (const char *format : {"HH:mm:ss", "HH:mm", "H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return QDateTime(QDate(1899, 12, 30), time); // the day of date value 0
    }
    return std::nullopt;
}

// The value's own storage kind picks the tag. An integer goes through integerValue as VT_I4, so
// one beyond 32 bits becomes VT_DECIMAL.
AdoValue ownTypeOf(const db::Value &v)
{
    AdoValue a;
    switch (v.type()) {
    case db::Value::Type::Null:
        a.vt = VT_NULL;
        break;
    case db::Value::Type::Integer:
        return integerValue(v.toInt(), VT_I4);
    case db::Value::Type::Double:
        a.vt = VT_R8;
        a.real = v.toDouble();
        break;
    case db::Value::Type::Currency:
        a.vt = VT_CY;
        a.currency = v.toCurrency();
        break;
    case db::Value::Type::Text:
        a.vt = VT_BSTR;
        a.text = v.toString();
        break;
    case db::Value::Type::Bool:
        a.vt = VT_BOOL;
        // -1 for true, as an automation VARIANT_BOOL holds it.
        a.integer = v.toBool() ? -1 : 0;
        break;
    case db::Value::Type::Blob:
        // adoValueText has no text form for this tag, so a binary value reads as no text.
        a.vt = VT_ARRAY | VT_UI1;
        a.bytes = v.toBytes();
        break;
    }
    return a;
}

// The declared type decides while the value is of its kind; an expression, or a value its column
// does not type, goes by the value.
AdoValue typedValue(const db::ColumnInfo &info, const db::Value &v)
{
    using T = db::Value::Type;
    using C = db::ColumnType;
    // A null stays VT_NULL whatever the column declares, and adoValueText shows it as empty text.
    if (v.isNull())
        return ownTypeOf(v);
    AdoValue a;
    switch (info.type) {
    case C::Byte:
    case C::Integer:
    case C::Long:
    case C::Counter:
        if (v.type() == T::Integer)
            return integerValue(v.toInt(), info.type == C::Byte ? VT_UI1 : info.type == C::Integer ? VT_I2 : VT_I4);
        break;
    case C::Single:
        if (v.type() == T::Double || v.type() == T::Integer) {
            a.vt = VT_R4;
            // Passing through float keeps only what a four-byte Single can hold. A stored 0.1
            // becomes 0.100000001490116…, which FloatToText writes as "0.1000000015".
            a.real = double(float(v.toDouble()));
            return a;
        }
        break;
    case C::Double:
        if (v.type() == T::Double || v.type() == T::Integer) {
            // A non-negative scale turns the value into a decimal with that many places, and a
            // negative scale keeps a plain double. For example, 3.5 at scale 2 is VT_DECIMAL, and
            // decimalText writes it as "3.5".
            a.vt = info.scale >= 0 ? VT_DECIMAL : VT_R8;
            a.real = v.toDouble();
            a.scale = qMax(0, info.scale);
            return a;
        }
        break;
    case C::Currency:
        // The column keeps VT_CY only when the engine hands back a currency value. Any other kind
        // falls through to the value's own type.
        if (v.type() == T::Currency)
            return ownTypeOf(v);
        break;
    case C::DateTime:
        // A text that parses as a date becomes VT_DATE. One that does not parse stays VT_BSTR and
        // keeps its raw text.
        if (v.type() == T::Text) {
            if (const auto date = parseStoredDate(v.toString())) {
                a.vt = VT_DATE;
                a.date = *date;
                return a;
            }
        }
        break;
    case C::YesNo:
    case C::Text:
    case C::Memo:
    case C::Binary:
        // These declared types take the value's own type, so a Yes/No held as a boolean comes out
        // as VT_BOOL, which has no text form.
        break;
    }
    return ownTypeOf(v);
}

// strftime-style codes in the C locale, as the control's run-time formats dates.
QString formatDate(const QDateTime &d, const QString &format)
{
    // An empty format gives empty text without calling strftime_l. adoValueText swaps in its
    // default before calling here.
    if (format.isEmpty())
        return QString();
    std::tm tm{};
    tm.tm_year = d.date().year() - 1900;
    tm.tm_mon = d.date().month() - 1;
    tm.tm_mday = d.date().day();
    tm.tm_hour = d.time().hour();
    tm.tm_min = d.time().minute();
    tm.tm_sec = d.time().second();
    // Qt numbers the weekdays from 1 (Monday) to 7 (Sunday), and tm_wday runs from 0 (Sunday) to
    // 6. The % 7 turns Sunday's 7 into 0 and leaves Monday through Saturday as 1 to 6.
    tm.tm_wday = d.date().dayOfWeek() % 7;
    tm.tm_yday = d.date().dayOfYear() - 1;
    // The C locale is created once and reused, so %a, %b and %p give the C locale's names whatever
    // the process locale is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray f = format.toLocal8Bit();
    char buffer[1024];
    // strftime_l returns 0 when the result does not fit in 1024 bytes, and that gives empty text.
    const size_t n = strftime_l(buffer, sizeof buffer, f.constData(), &tm, c);
    return QString::fromLocal8Bit(buffer, qsizetype(n));
}

QString decimalText(double value, int scale)
{
    // Zero is "0" at any scale, never "0.00".
    if (value == 0)
        return QStringLiteral("0");
    // At most ten places are printed. For example, 1.23456789012 at scale 12 prints as
    // "1.2345678901".
    const int d = qMin(scale, 10);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, value);
    QString text = QString::fromLatin1(buffer);
    if (d > 0) {
        // Only when places were printed are the trailing zeros and then a bare point dropped: 2.50
        // at scale 2 gives "2.5", and 2.00 gives "2". At scale 0, "100" keeps its zeros.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// The text of the common values of a listing without going through their typed value: a text
// in a column that holds no dates (its own text), and a whole number that fits 32 bits in a
// column that is no floating-point one (its digits). None for any other value, which takes the
// typed road; both give what that road gives.
std::optional<QString> plainText(const db::ColumnInfo &info, const db::Value &v)
{
    using T = db::Value::Type;
    using C = db::ColumnType;
    // Text in a DateTime column is left to typedValue, which may turn it into a date.
    if (v.type() == T::Text && info.type != C::DateTime)
        return withoutTrailingBlanks(v.toString());
    // Single and Double columns need their float or decimal writing, so their integers take the
    // typed road.
    if (v.type() == T::Integer && info.type != C::Single && info.type != C::Double) {
        const qint64 n = v.toInt();
        if (fits(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
            return QString::number(n);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> adoValueText(const AdoValue &a, const QString &dateFormat)
{
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return QString();
    case VT_I2:
    case VT_UI1:
        // A numeric zero of any tag is written as "0" directly. Other values go through the shared
        // number helpers.
        return a.integer == 0 ? QStringLiteral("0") : IntToText(int(a.integer));
    case VT_I4:
        return a.integer == 0 ? QStringLiteral("0") : LongToText(int(a.integer));
    case VT_R4:
        return a.real == 0 ? QStringLiteral("0") : FloatToText(float(a.real));
    case VT_R8:
        return a.real == 0 ? QStringLiteral("0") : DoubleToText(a.real);
    case VT_CY:
        // A non-zero amount always shows four decimals, for example "12.5000".
        return a.currency == db::Currency() ? QStringLiteral("0") : a.currency.toFixed(4);
    case VT_DATE:
        return formatDate(a.date, dateFormat.isEmpty() ? QStringLiteral("%Y-%m-%d %H:%M:%S") : dateFormat);
    case VT_BSTR:
        return a.text;
    case VT_DECIMAL:
        return decimalText(a.real, a.scale);
    // VT_BOOL, byte arrays and any other tag have no text form and give nullopt.
    default:
        return std::nullopt;
    }
}

// The set holds its own reference, so it keeps reading after the database object closes. If the
// database was not open at construction, connection_ stays null and every Open fails; opening the
// database later does not reach this set.
CADORecordset::CADORecordset(const CADODataBase &database) : connection_(database.GetActiveConnection()) {}

CADORecordset::~CADORecordset()
{
    recordset_.close();
}

void CADORecordset::keep(const AdoError &e)
{
    lastErrorCode_ = e.code();
    // The stored query goes first, so the text shows which query failed.
    lastErrorText_ = QStringLiteral("Query = ") + query_ + QLatin1Char('\n') + e.detail("CADORecordset");
}

bool CADORecordset::Open(const QString &source, int option)
{
    // Closing first means a failed Open leaves no earlier set or column cache behind.
    Close();
    if (!source.isEmpty())
        query_ = source;
    // Blanks are removed before the select test, so "  select …" passes it.
    query_ = withoutLeadingBlanks(query_);
    try {
        // connection_ is null when the database was not open at construction.
        if (!connection_ || !connection_->isOpen())
            throw AdoError(adoerror::ObjectClosed, QStringLiteral("ADODB.Recordset"),
                           QStringLiteral("Operation is not allowed when the object is closed."));
        // Read forward once and never written: a snapshot, as ADO's forward-only cursor reads.
        if (isSelect(query_) || option == openQuery) {
            // A text that looks like a select wins even under openTable or openStoredProc. Under
            // openQuery, any text is handed to the engine.
            recordset_ = connection_->openRecordset(query_, {}, db::RecordsetType::Snapshot);
        } else if (option == openTable) {
            if (!connection_->tableExists(query_))
                throw AdoError(adoerror::NoTable, kJetSource,
                               QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.").arg(query_));
            recordset_ = connection_->openRecordset(query_, {}, db::RecordsetType::Snapshot);
        } else if (option == openStoredProc) {
            // The procedures of a Jet file are its saved queries.
            if (!isSavedQuery(*connection_, query_))
                throw AdoError(adoerror::NoTable, kJetSource,
                               QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.").arg(query_));
            // The brackets let a saved-query name contain blanks.
            recordset_ = connection_->openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(query_), {}, db::RecordsetType::Snapshot);
        } else {
            // An unknown option returns false without touching the last error, so any earlier
            // error text stays.
            return false;
        }
        // The shape of the set, read once rather than for every value of every row.
        columns_.clear();
        // Filled only after the set opened. FieldText relies on this cache lining up with the
        // field indexes.
        for (int i = 0, n = recordset_.fieldCount(); i < n; ++i)
            columns_.push_back(recordset_.fieldInfo(i));
        return true;
    } catch (const db::Error &e) {
        // An engine error is turned into an AdoError before it is kept.
        keep(AdoError::from(e));
    } catch (const AdoError &e) {
        keep(e);
    }
    return false;
}

bool CADORecordset::IsOpen() const
{
    return recordset_.isOpen();
}

void CADORecordset::Close()
{
    // The cache is emptied even when the set is already closed.
    columns_.clear();
    if (IsOpen())
        recordset_.close();
}

bool CADORecordset::IsEof() const
{
    try {
        // Engine errors reach callers as AdoError, not as db::Error.
        return recordset_.eof();
    } catch (const db::Error &e) {
        throw AdoError::from(e);
    }
}

void CADORecordset::MoveNext()
{
    try {
        recordset_.moveNext();
    } catch (const db::Error &e) {
        throw AdoError::from(e);
    }
}

AdoValue CADORecordset::GetFieldVariant(const QString &fieldName) const
{
    try {
        const int index = recordset_.fieldIndex(fieldName);
        // An unknown name is raised as the engine's item-not-found error, so callers see it
        // converted like any other engine failure.
        if (index < 0)
            throw db::Error(db::jet::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(fieldName));
        // This path asks for the field info on every call instead of using columns_.
        return typedValue(recordset_.fieldInfo(index), recordset_.value(index));
    } catch (const db::Error &e) {
        throw AdoError::from(e);
    }
}

int CADORecordset::FieldIndex(const QString &fieldName) const
{
    try {
        return recordset_.fieldIndex(fieldName);
    } catch (const db::Error &e) {
        throw AdoError::from(e);
    }
}

bool CADORecordset::GetFieldValue(const QString &fieldName, QString &text, const QString &dateFormat)
{
    AdoValue value;
    try {
        // On failure the error is kept and `text` is left unchanged.
        value = GetFieldVariant(fieldName);
    } catch (const AdoError &e) {
        keep(e);
        return false;
    }
    return shownText(value, text, dateFormat);
}

std::optional<QString> CADORecordset::FieldText(int index, const QString &dateFormat)
{
    try {
        // For an index past the cache, the value is still read, so the engine decides whether the
        // field exists. Its column info is then asked for directly.
        const bool known = index >= 0 && size_t(index) < columns_.size();
        const db::Value read = recordset_.value(index);
        if (known)
            if (std::optional<QString> text = plainText(columns_[size_t(index)], read))
                return text;
        const AdoValue value = typedValue(known ? columns_[size_t(index)] : recordset_.fieldInfo(index), read);
        QString text;
        // The result flag is ignored: a value with no text form gives an empty string that still
        // counts as read.
        shownText(value, text, dateFormat);
        return text;
    } catch (const db::Error &e) {
        keep(AdoError::from(e));
        return std::nullopt;
    }
}

bool CADORecordset::shownText(const AdoValue &value, QString &text, const QString &dateFormat)
{
    const std::optional<QString> shown = adoValueText(value, dateFormat);
    if (!shown) {
        text.clear();
        return false;
    }
    // Trailing blanks are removed from every shown text, including a date whose format ends in
    // blanks.
    text = withoutTrailingBlanks(*shown);
    return true;
}

} // namespace vorlyn
