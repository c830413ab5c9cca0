// PropertyBag: the saved properties of a control as its host keeps them, in this system's own
// versioned byte format, with the values in the order the control wrote them; and
// PropertyExchange, through which a control loads, saves and resets its properties in one pass
// (DoPropExchange).
#pragma once

#include "platform/com/Font.h"
#include "platform/com/Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace com {

class PropertyBag {
public:
    // Scalar values only (numbers, Booleans, text, money, dates, Empty); E_INVALIDARG for an
    // object or a by-reference slot. A name written again keeps its place.
    HResult write(const QString &name, const Variant &value);
    // Names compare without regard to case.
    std::optional<Variant> read(const QString &name) const;
    QStringList names() const;
    bool isEmpty() const { return entries_.isEmpty(); }

    QByteArray toBytes() const;
    // Nullopt with the reason for bytes that are not a bag of this format (or of a newer one).
    static std::optional<PropertyBag> fromBytes(const QByteArray &bytes, QString *error = nullptr);

    friend bool operator==(const PropertyBag &, const PropertyBag &) = default;

private:
    QList<std::pair<QString, Variant>> entries_;
};

class PropertyExchange {
public:
    enum class Mode { Load, Save, Reset };

    // Load and Save need a bag; Reset gives every property its default.
    PropertyExchange(Mode mode, PropertyBag *bag = nullptr);

    Mode mode() const { return mode_; }
    bool isLoading() const { return mode_ != Mode::Save; }

    // The version of the saved properties: saving writes `current`; loading gives what the bag
    // holds (`current` when it holds none); resetting gives `current`.
    void version(quint32 &value, quint32 current);

    // Saving writes the value; loading reads it, converted to the type, or the default when the
    // bag lacks it or holds something that does not convert; resetting sets the default.
    void exchange(const QString &name, QString &value, const QString &defaultValue);
    void exchange(const QString &name, bool &value, bool defaultValue);
    void exchange(const QString &name, qint16 &value, qint16 defaultValue);
    void exchange(const QString &name, qint32 &value, qint32 defaultValue);
    // A font is kept as the values "<name>.Name", ".Size", ".Weight", ".Charset", ".Italic",
    // ".Underline" and ".Strikethrough".
    void exchange(const QString &name, FontDesc &value, const FontDesc &defaultValue);

private:
    Variant load(const QString &name, VarType type, const Variant &defaultValue) const;
    template <class T>
    void scalar(const QString &name, T &value, const T &defaultValue, VarType type);

    Mode mode_;
    PropertyBag *bag_;
};

} // namespace com
