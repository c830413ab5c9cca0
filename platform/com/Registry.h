// Registry: the per-user file in which libraries that serve classes register them (class id,
// ProgID, library path, type library, component categories) and in which hosts look a ProgID up
// to load the library and create the object. Writes are atomic and serialised between processes;
// registering twice gives the same file as registering once.
#pragma once

#include "platform/com/Dispatch.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace com {

struct ClassEntry {
    Clsid clsid;
    QString progId;
    QString name;              // the type name
    QString library;           // absolute path of the library that serves it
    QString threadingModel;    // "Apartment"
    quint32 miscStatus = 0;    // OLEMISC bits
    int toolboxBitmap = -1;    // resource number; -1 none
    bool control = false;      // an embeddable control
    bool insertable = false;
    Iid typeLib;               // null when none
    QString typeLibVersion;    // "3.3"
    QList<QUuid> categories;   // implemented component categories
};

struct TypeLibEntry {
    Iid id;
    QString version; // "3.3"
    quint32 locale = 0;
    QString helpString;
    QString helpFile;
    QString library;
};

class Registry {
public:
    // The file of the current user: $SHOP_COM_REGISTRY when set, else com-registry.json in the
    // user's configuration folder for this system.
    static QString defaultPath();

    explicit Registry(QString path = defaultPath());
    const QString &path() const { return path_; }

    // Each write returns E_FAIL with lastError() when the file cannot be read as a registry (it is
    // then left as it is) or cannot be written.
    HResult registerClass(const ClassEntry &entry);
    // Removes the class and its ProgID; S_FALSE when neither was there.
    HResult unregisterClass(const Clsid &clsid);
    HResult registerTypeLib(const TypeLibEntry &entry);
    HResult unregisterTypeLib(const Iid &id, const QString &version, quint32 locale);
    // Creates the category (or adds a description in another locale); a description longer than
    // 127 characters is cut to 127.
    HResult registerCategory(const QUuid &catid, quint32 locale, const QString &description);

    std::optional<ClassEntry> findClass(const Clsid &clsid) const;
    std::optional<Clsid> clsidFromProgId(const QString &progId) const;
    std::optional<TypeLibEntry> findTypeLib(const Iid &id, const QString &version) const;
    // Description by locale, empty when the category is not registered.
    QMap<quint32, QString> categoryDescriptions(const QUuid &catid) const;

    QString lastError() const { return lastError_; }

private:
    QString path_;
    mutable QString lastError_;
};

} // namespace com
