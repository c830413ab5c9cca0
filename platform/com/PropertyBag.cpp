/*
 * Stores a control's saved properties as an ordered list of name/value pairs matched without
 * regard to case, and turns that list into bytes and back: a four-byte marker, then a QDataStream
 * with a fixed version and little-endian order holding a count and, for each entry, the name, a
 * 16-bit type tag and the value. PropertyExchange runs one pass over a control's properties in
 * Load, Save or Reset mode. Each exchange call either writes the live value into the bag or
 * replaces it with the stored value converted to the wanted type, or with the given default.
 */
#include "platform/com/PropertyBag.h"

#include <QDataStream>
#include <QIODevice>

namespace com {
namespace {

// "CPB" and the format number; a later format gets a new number and this reader refuses it.
constexpr char kMagic[4] = {'C', 'P', 'B', '1'};

// Lists exactly the tags that writeValue and readValue handle; write refuses everything else, so
// every entry a bag accepts can go through toBytes and fromBytes.
bool isScalar(VarType type)
{
    switch (type) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL: return true;
    default: return false;
    }
}

// Writes the tag first, then the payload: VT_EMPTY has none, money goes as its 64-bit value, a
// date as its double and a Boolean as one byte, 0 or 1.
void writeValue(QDataStream &out, const Variant &v)
{
    out << quint16(v.type());
    switch (v.type()) {
    case VT_I2: out << v.i2(); break;
    case VT_I4: out << v.i4(); break;
    case VT_UI1: out << v.ui1(); break;
    case VT_R4: out << v.r4(); break;
    case VT_R8: out << v.r8(); break;
    case VT_CY: out << v.cy().value; break;
    case VT_DATE: out << v.date().value; break;
    case VT_BSTR: out << v.bstr(); break;
    case VT_BOOL: out << quint8(v.boolean() ? 1 : 0); break;
    default: break;
    }
}

// Mirrors writeValue tag by tag, and any non-zero Boolean byte reads as true. An unknown tag gives
// nullopt so that fromBytes stops. Stream errors are not checked here; the caller checks the
// stream status afterwards.
std::optional<Variant> readValue(QDataStream &in)
{
    quint16 type = 0;
    in >> type;
    switch (type) {
    case VT_EMPTY: return Variant();
    case VT_I2: { qint16 v = 0; in >> v; return Variant(v); }
    case VT_I4: { qint32 v = 0; in >> v; return Variant(v); }
    case VT_UI1: { quint8 v = 0; in >> v; return Variant(v); }
    case VT_R4: { float v = 0; in >> v; return Variant(v); }
    case VT_R8: { double v = 0; in >> v; return Variant(v); }
    case VT_CY: { qint64 v = 0; in >> v; return Variant(Cy{v}); }
    case VT_DATE: { double v = 0; in >> v; return Variant(OleDate{v}); }
    case VT_BSTR: { QString v; in >> v; return Variant(v); }
    case VT_BOOL: { quint8 v = 0; in >> v; return Variant(v != 0); }
    default: return std::nullopt;
    }
}

void setBagError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// Finds the name by a linear search that ignores case. A match replaces only the value, so writing
// "Caption" after "caption" keeps the first position and the name "caption".
HResult PropertyBag::write(const QString &name, const Variant &value)
{
    if (value.isByRef() || !isScalar(value.type()))
        return E_INVALIDARG;
    for (auto &[n, v] : entries_) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return S_OK;
        }
    }
    entries_.append({name, value});
    return S_OK;
}

std::optional<Variant> PropertyBag::read(const QString &name) const
{
    for (const auto &[n, v] : entries_) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &entry : entries_)
        out << entry.first;
    return out;
}

QByteArray PropertyBag::toBytes() const
{
    // The marker is placed raw in front of the stream and is not part of it; Append mode makes the
    // stream write after it.
    QByteArray bytes(kMagic, sizeof kMagic);
    QDataStream out(&bytes, QIODevice::Append);
    // The version and byte order must match the settings in fromBytes, or the bytes will not read
    // back.
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(entries_.size());
    for (const auto &[name, value] : entries_) {
        out << name;
        writeValue(out, value);
    }
    return bytes;
}

std::optional<PropertyBag> PropertyBag::fromBytes(const QByteArray &bytes, QString *error)
{
    // The first three marker bytes identify the format and the fourth its number. Bytes that share
    // the first three but differ in the fourth get the newer-version message.
    if (!bytes.startsWith(QByteArray::fromRawData(kMagic, 3))) {
        setBagError(error, QStringLiteral("not saved properties of a control"));
        return std::nullopt;
    }
    if (bytes.size() < 4 || bytes[3] != kMagic[3]) {
        setBagError(error, QStringLiteral("the saved properties come from a newer version of the program"));
        return std::nullopt;
    }
    QDataStream in(bytes.mid(4));
    in.setVersion(QDataStream::Qt_6_0);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    PropertyBag bag;
    // The loop stops early on a stream error, an unknown tag or an empty name; the check below
    // then sees fewer entries than the count.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        in >> name;
        const auto value = readValue(in);
        if (!value || in.status() != QDataStream::Ok || name.isEmpty())
            break;
        bag.entries_.append({name, *value});
    }
    // Example: a count of 3 whose second entry has an unknown tag yields one entry and is reported
    // as damaged. So is a complete bag followed by extra bytes, because atEnd is false.
    if (in.status() != QDataStream::Ok || quint32(bag.entries_.size()) != count || !in.atEnd()) {
        setBagError(error, QStringLiteral("the saved properties are damaged"));
        return std::nullopt;
    }
    return bag;
}

PropertyExchange::PropertyExchange(Mode mode, PropertyBag *bag) : mode_(mode), bag_(bag)
{
    // Only Reset may run without a bag, because load returns the default in that mode before it
    // touches bag_.
    if (!bag_ && mode_ != Mode::Reset)
        throw Exception(E_POINTER, QStringLiteral("loading or saving properties needs a property bag"));
}

void PropertyExchange::version(quint32 &value, quint32 current)
{
    // stored starts at current so that saving writes current. Loading overwrites it with the bag's
    // value, or with current as the default. A negative stored number wraps when cast back to
    // unsigned.
    qint32 stored = qint32(current);
    exchange(QStringLiteral("_Version"), stored, qint32(current));
    value = mode_ == Mode::Save ? current : quint32(stored);
}

Variant PropertyExchange::load(const QString &name, VarType type, const Variant &defaultValue) const
{
    if (mode_ == Mode::Reset)
        return defaultValue;
    const auto stored = bag_->read(name);
    Variant converted;
    // A missing name and a value that changeType cannot convert both fall back to the default.
    if (!stored || failed(stored->changeType(type, converted)))
        return defaultValue;
    return converted;
}

template <class T>
void PropertyExchange::scalar(const QString &name, T &value, const T &defaultValue, VarType type)
{
    // Only Save writes; Load and Reset both go through load, which handles Reset itself.
    if (mode_ == Mode::Save) {
        bag_->write(name, Variant(value));
        return;
    }
    const Variant v = load(name, type, Variant(defaultValue));
    value = detail::ValueTraits<T>::from(v);
}

void PropertyExchange::exchange(const QString &name, QString &value, const QString &defaultValue)
{
    scalar<QString>(name, value, defaultValue, VT_BSTR);
}

void PropertyExchange::exchange(const QString &name, bool &value, bool defaultValue)
{
    scalar<bool>(name, value, defaultValue, VT_BOOL);
}

void PropertyExchange::exchange(const QString &name, qint16 &value, qint16 defaultValue)
{
    scalar<qint16>(name, value, defaultValue, VT_I2);
}

void PropertyExchange::exchange(const QString &name, qint32 &value, qint32 defaultValue)
{
    scalar<qint32>(name, value, defaultValue, VT_I4);
}

void PropertyExchange::exchange(const QString &name, FontDesc &value, const FontDesc &defaultValue)
{
    const QString p = name + u'.';
    // Each part is written as its own entry under the prefix: "Font.Name", "Font.Size" and so on
    // for the name "Font".
    if (mode_ == Mode::Save) {
        bag_->write(p + QStringLiteral("Name"), value.name);
        bag_->write(p + QStringLiteral("Size"), value.size);
        bag_->write(p + QStringLiteral("Weight"), value.weight);
        bag_->write(p + QStringLiteral("Charset"), value.charset);
        bag_->write(p + QStringLiteral("Italic"), value.italic);
        bag_->write(p + QStringLiteral("Underline"), value.underline);
        bag_->write(p + QStringLiteral("Strikethrough"), value.strikethrough);
        return;
    }
    // Each part falls back to its own default when it is missing; the check below may still
    // replace the whole font.
    FontDesc f;
    f.name = load(p + QStringLiteral("Name"), VT_BSTR, defaultValue.name).bstr();
    f.size = load(p + QStringLiteral("Size"), VT_CY, defaultValue.size).cy();
    f.weight = load(p + QStringLiteral("Weight"), VT_I2, defaultValue.weight).i2();
    f.charset = load(p + QStringLiteral("Charset"), VT_I2, defaultValue.charset).i2();
    f.italic = load(p + QStringLiteral("Italic"), VT_BOOL, defaultValue.italic).boolean();
    f.underline = load(p + QStringLiteral("Underline"), VT_BOOL, defaultValue.underline).boolean();
    f.strikethrough = load(p + QStringLiteral("Strikethrough"), VT_BOOL, defaultValue.strikethrough).boolean();
    // A saved font without a name or a size is no font; the default stands for it.
    if (f.name.trimmed().isEmpty() || f.size.value <= 0)
        f = defaultValue;
    value = f;
}

} // namespace com
