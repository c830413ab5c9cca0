/*
 * Keeps class, ProgID, type-library and component-category registrations in one JSON file with a
 * format number at its root. Every write goes through update, which takes a lock file between
 * processes, reads the current JSON, lets a callback change it and saves the file atomically. A
 * callback that returns false leaves the file untouched and gives S_FALSE. Lookups read the whole
 * file each time without locking. Failure texts go to lastError_, which is mutable so that const
 * lookups can set it.
 */
#include "platform/com/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <functional>

namespace com {
namespace {

// readFile refuses any file with a higher format; a file without a format reads as 0 and is
// accepted.
constexpr int kFormat = 1;

// Ids are stored as upper-case braced text, so the same id always gives the same JSON key.
QString key(const QUuid &id) { return id.toString(QUuid::WithBraces).toUpper(); }

// Locales are keyed in lower-case hex without a prefix: 0x409 gives "409" and 2052 gives "804".
QString localeKey(quint32 locale) { return QString::number(locale, 16); }

// The file as JSON; an absent or empty file is an empty registry.
std::optional<QJsonObject> readFile(const QString &path, QString &error)
{
    QFile file(path);
    // An absent file and a file holding only whitespace both read as a fresh registry with the
    // current format.
    if (!file.exists())
        return QJsonObject{{QStringLiteral("format"), kFormat}};
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the registry %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return QJsonObject{{QStringLiteral("format"), kFormat}};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    // Anything that is not a JSON object is refused, so update never overwrites a file it cannot
    // parse.
    if (!doc.isObject()) {
        error = QStringLiteral("the registry %1 is damaged (%2); it is left as it is").arg(path, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toInt() > kFormat) {
        error = QStringLiteral("the registry %1 was written by a newer version").arg(path);
        return std::nullopt;
    }
    return root;
}

// Reads, changes and writes the file under a lock that other processes respect; the file is
// replaced in one rename, so a reader never sees half of it.
HResult update(const QString &path, QString &error, const std::function<bool(QJsonObject &)> &change)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return E_FAIL;
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    // Waits up to ten seconds for the lock. A lock file older than thirty seconds is treated as
    // stale and taken over.
    if (!lock.tryLock(10000)) {
        error = QStringLiteral("the registry %1 is locked by another program").arg(path);
        return E_FAIL;
    }
    // The file is read only after the lock is held, so the change applies to the latest content
    // any process wrote.
    auto root = readFile(path, error);
    if (!root)
        return E_FAIL;
    // When the callback reports no change, nothing is written.
    if (!change(*root))
        return S_FALSE;
    // The format is set on every save, so a file that read as format 0 is stamped with the current
    // one.
    root->insert(QStringLiteral("format"), kFormat);
    // QSaveFile writes to a temporary file and renames it over the target on commit; if the commit
    // fails, the target stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write the registry %1: %2").arg(path, file.errorString());
        return E_FAIL;
    }
    file.write(QJsonDocument(*root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        error = QStringLiteral("cannot write the registry %1: %2").arg(path, file.errorString());
        return E_FAIL;
    }
    return S_OK;
}

QJsonObject classToJson(const ClassEntry &e)
{
    QJsonArray categories;
    for (const QUuid &c : e.categories)
        categories.append(key(c));
    QJsonObject o{
        {QStringLiteral("progId"), e.progId},
        {QStringLiteral("name"), e.name},
        {QStringLiteral("library"), e.library},
        {QStringLiteral("threadingModel"), e.threadingModel},
        {QStringLiteral("miscStatus"), qint64(e.miscStatus)},
        {QStringLiteral("toolboxBitmap"), e.toolboxBitmap},
        {QStringLiteral("control"), e.control},
        {QStringLiteral("insertable"), e.insertable},
        {QStringLiteral("categories"), categories},
    };
    // The type-library keys are written only for a non-null id; classFromJson turns a missing id
    // back into a null QUuid.
    if (!e.typeLib.isNull()) {
        o.insert(QStringLiteral("typeLib"), key(e.typeLib));
        o.insert(QStringLiteral("typeLibVersion"), e.typeLibVersion);
    }
    return o;
}

ClassEntry classFromJson(const Clsid &clsid, const QJsonObject &o)
{
    ClassEntry e;
    e.clsid = clsid;
    e.progId = o.value(QStringLiteral("progId")).toString();
    e.name = o.value(QStringLiteral("name")).toString();
    e.library = o.value(QStringLiteral("library")).toString();
    e.threadingModel = o.value(QStringLiteral("threadingModel")).toString();
    e.miscStatus = quint32(o.value(QStringLiteral("miscStatus")).toInteger());
    // A missing toolboxBitmap reads back as -1, which means none.
    e.toolboxBitmap = o.value(QStringLiteral("toolboxBitmap")).toInt(-1);
    e.control = o.value(QStringLiteral("control")).toBool();
    e.insertable = o.value(QStringLiteral("insertable")).toBool();
    e.typeLib = QUuid::fromString(o.value(QStringLiteral("typeLib")).toString());
    e.typeLibVersion = o.value(QStringLiteral("typeLibVersion")).toString();
    for (const QJsonValue &c : o.value(QStringLiteral("categories")).toArray())
        e.categories.append(QUuid::fromString(c.toString()));
    return e;
}

QJsonObject member(const QJsonObject &o, const QString &name) { return o.value(name).toObject(); }

} // namespace

QString Registry::defaultPath()
{
    const QString fromEnv = qEnvironmentVariable("SHOP_COM_REGISTRY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/shop-system/com-registry.json");
}

Registry::Registry(QString path) : path_(std::move(path)) {}

HResult Registry::registerClass(const ClassEntry &entry)
{
    // This callback always reports a change, so registering always rewrites the file.
    return update(path_, lastError_, [&](QJsonObject &root) {
        QJsonObject classes = member(root, QStringLiteral("classes"));
        QJsonObject progIds = member(root, QStringLiteral("progIds"));
        // A ProgID that moved to this class from another leaves the old class without one.
        const QJsonObject previous = classes.value(key(entry.clsid)).toObject();
        const QString oldProgId = previous.value(QStringLiteral("progId")).toString();
        // Example: class X moves from "A.One" to "A.Two". "A.One" is dropped only if it still
        // points to X, so a name that another class has taken survives. An empty new ProgID drops
        // the old one and adds none.
        if (!oldProgId.isEmpty() && oldProgId != entry.progId &&
            progIds.value(oldProgId).toString() == key(entry.clsid))
            progIds.remove(oldProgId);
        classes.insert(key(entry.clsid), classToJson(entry));
        if (!entry.progId.isEmpty())
            progIds.insert(entry.progId, key(entry.clsid));
        root.insert(QStringLiteral("classes"), classes);
        root.insert(QStringLiteral("progIds"), progIds);
        return true;
    });
}

HResult Registry::unregisterClass(const Clsid &clsid)
{
    return update(path_, lastError_, [&](QJsonObject &root) {
        QJsonObject classes = member(root, QStringLiteral("classes"));
        QJsonObject progIds = member(root, QStringLiteral("progIds"));
        // changed becomes true if the class or any ProgID pointing at it was present; this decides
        // between S_OK and S_FALSE.
        bool changed = classes.contains(key(clsid));
        classes.remove(key(clsid));
        // keys() returns a separate list, so removing entries inside the loop is fine. Every
        // ProgID naming this class is dropped, not only the one in its entry.
        for (const QString &progId : progIds.keys()) {
            if (progIds.value(progId).toString() == key(clsid)) {
                progIds.remove(progId);
                changed = true;
            }
        }
        root.insert(QStringLiteral("classes"), classes);
        root.insert(QStringLiteral("progIds"), progIds);
        return changed;
    });
}

HResult Registry::registerTypeLib(const TypeLibEntry &entry)
{
    return update(path_, lastError_, [&](QJsonObject &root) {
        QJsonObject libs = member(root, QStringLiteral("typeLibs"));
        // Registrations nest as typeLibs, then id, then version, then locale key. Each level is
        // fetched as a copy, changed and inserted back, because QJsonObject values are not edited
        // in place.
        QJsonObject versions = member(libs, key(entry.id));
        QJsonObject locales = member(versions, entry.version);
        locales.insert(localeKey(entry.locale), QJsonObject{
                                                    {QStringLiteral("helpString"), entry.helpString},
                                                    {QStringLiteral("helpFile"), entry.helpFile},
                                                    {QStringLiteral("library"), entry.library},
                                                });
        versions.insert(entry.version, locales);
        libs.insert(key(entry.id), versions);
        root.insert(QStringLiteral("typeLibs"), libs);
        return true;
    });
}

HResult Registry::unregisterTypeLib(const Iid &id, const QString &version, quint32 locale)
{
    HResult hr = update(path_, lastError_, [&](QJsonObject &root) {
        QJsonObject libs = member(root, QStringLiteral("typeLibs"));
        QJsonObject versions = member(libs, key(id));
        QJsonObject locales = member(versions, version);
        if (!locales.contains(localeKey(locale)))
            return false;
        locales.remove(localeKey(locale));
        // Empty version and id levels are removed, so a library whose last locale is unregistered
        // leaves no key behind.
        if (locales.isEmpty())
            versions.remove(version);
        else
            versions.insert(version, locales);
        if (versions.isEmpty())
            libs.remove(key(id));
        else
            libs.insert(key(id), versions);
        root.insert(QStringLiteral("typeLibs"), libs);
        return true;
    });
    // Unregistering a type library that is not registered fails, as it does on Windows.
    if (hr == S_FALSE) {
        lastError_ = QStringLiteral("the type library %1 %2 is not registered").arg(key(id), version);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return hr;
}

HResult Registry::registerCategory(const QUuid &catid, quint32 locale, const QString &description)
{
    return update(path_, lastError_, [&](QJsonObject &root) {
        QJsonObject categories = member(root, QStringLiteral("categories"));
        QJsonObject descriptions = member(categories, key(catid));
        descriptions.insert(localeKey(locale), description.left(127));
        categories.insert(key(catid), descriptions);
        root.insert(QStringLiteral("categories"), categories);
        return true;
    });
}

std::optional<ClassEntry> Registry::findClass(const Clsid &clsid) const
{
    // A missing or empty file reads as an empty registry, so the lookup returns nullopt without
    // setting an error; only an unreadable, damaged or newer file sets one.
    const auto root = readFile(path_, lastError_);
    if (!root)
        return std::nullopt;
    const QJsonObject classes = member(*root, QStringLiteral("classes"));
    if (!classes.contains(key(clsid)))
        return std::nullopt;
    return classFromJson(clsid, classes.value(key(clsid)).toObject());
}

std::optional<Clsid> Registry::clsidFromProgId(const QString &progId) const
{
    const auto root = readFile(path_, lastError_);
    if (!root)
        return std::nullopt;
    const QJsonObject progIds = member(*root, QStringLiteral("progIds"));
    // ProgIDs compare without regard to case, as registry keys do.
    for (auto it = progIds.begin(); it != progIds.end(); ++it) {
        // Keys come in sorted order, so when two ProgIDs differ only in case, the one that sorts
        // first wins.
        if (it.key().compare(progId, Qt::CaseInsensitive) == 0)
            return QUuid::fromString(it.value().toString());
    }
    return std::nullopt;
}

std::optional<TypeLibEntry> Registry::findTypeLib(const Iid &id, const QString &version) const
{
    const auto root = readFile(path_, lastError_);
    if (!root)
        return std::nullopt;
    const QJsonObject locales =
        member(member(member(*root, QStringLiteral("typeLibs")), key(id)), version);
    if (locales.isEmpty())
        return std::nullopt;
    // Keys are sorted as text, so with several locales the smallest hex string is chosen: with
    // "409" and "804" registered, the entry for 0x409 is returned.
    const QString first = locales.keys().first();
    const QJsonObject o = locales.value(first).toObject();
    return TypeLibEntry{id,
                        version,
                        first.toUInt(nullptr, 16),
                        o.value(QStringLiteral("helpString")).toString(),
                        o.value(QStringLiteral("helpFile")).toString(),
                        o.value(QStringLiteral("library")).toString()};
}

QMap<quint32, QString> Registry::categoryDescriptions(const QUuid &catid) const
{
    QMap<quint32, QString> out;
    const auto root = readFile(path_, lastError_);
    if (!root)
        return out;
    const QJsonObject descriptions = member(member(*root, QStringLiteral("categories")), key(catid));
    for (auto it = descriptions.begin(); it != descriptions.end(); ++it)
        out.insert(it.key().toUInt(nullptr, 16), it.value().toString());
    return out;
}

} // namespace com
