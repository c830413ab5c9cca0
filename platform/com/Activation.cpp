/*
 * Resolves a class named by a ProgID or a braced CLSID through a Registry, loads the library the
 * registry names for it, asks that library's DllGetClassObject for a ClassFactory and has the
 * factory make the object; it also runs a library's DllRegisterServer or DllUnregisterServer. Both
 * paths go through one process-wide cache of loaded libraries keyed by absolute path. Failures
 * come back as HResult codes with an optional text in error, except createInstance, which throws
 * Exception instead.
 */
#include "platform/com/Activation.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace com {
namespace {

// Loaded libraries by path. They stay loaded for the life of the process: objects, their
// virtual functions and the deleters of their shared pointers live in them.
QLibrary *loadLibrary(const QString &path, QString &error)
{
    // Allocated once and never deleted, so no destructor at exit unloads a library while objects
    // from it may still be alive.
    static auto *const loaded = new QHash<QString, QLibrary *>;
    // The key is the absolute path, so "x.dll" and "./x.dll" from one working folder share one
    // entry; links are not resolved.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    if (QLibrary *lib = loaded->value(canonical))
        return lib;
    auto *lib = new QLibrary(canonical);
    lib->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // A failed load is neither cached nor kept, so a later call with the same path tries to load
    // it again.
    if (!lib->load()) {
        error = QStringLiteral("cannot load %1: %2").arg(canonical, lib->errorString());
        delete lib;
        return nullptr;
    }
    loaded->insert(canonical, lib);
    return lib;
}

void setError(QString *out, const QString &text)
{
    if (out)
        *out = text;
}

// Load failure gives CO_E_DLLNOTFOUND and a missing entry point gives CO_E_ERRORINDLL; otherwise
// the entry's own result is returned, with error text set only if that result is a failure.
HResult runRegistration(const QString &libraryPath, const char *entry, QString *error)
{
    QString why;
    QLibrary *lib = loadLibrary(libraryPath, why);
    if (!lib) {
        setError(error, why);
        return CO_E_DLLNOTFOUND;
    }
    auto fn = reinterpret_cast<DllRegisterServerFn>(lib->resolve(entry));
    if (!fn) {
        setError(error, QStringLiteral("%1 has no entry point %2").arg(libraryPath, QLatin1String(entry)));
        return CO_E_ERRORINDLL;
    }
    const HResult hr = fn();
    if (failed(hr))
        setError(error, QStringLiteral("%1 of %2 failed: %3").arg(QLatin1String(entry), libraryPath, hresultText(hr)));
    return hr;
}

} // namespace

HResult clsidFromString(const QString &progIdOrClsid, Clsid &clsid, const Registry &registry)
{
    const QString text = progIdOrClsid.trimmed();
    // Text beginning with a brace is parsed only as a CLSID: a malformed one gives
    // CO_E_CLASSSTRING and is never looked up as a ProgID.
    if (text.startsWith(u'{')) {
        const QUuid id = QUuid::fromString(text);
        if (id.isNull())
            return CO_E_CLASSSTRING;
        clsid = id;
        return S_OK;
    }
    const auto found = registry.clsidFromProgId(text);
    if (!found)
        return REGDB_E_CLASSNOTREG;
    clsid = *found;
    return S_OK;
}

HResult getClassObject(const Clsid &clsid, std::shared_ptr<ClassFactory> &factory, QString *error,
                       const Registry &registry)
{
    const auto entry = registry.findClass(clsid);
    if (!entry) {
        // The registry's own last error is preferred; the generic text is used only when it has
        // none.
        setError(error, registry.lastError().isEmpty()
                            ? QStringLiteral("the class %1 is not registered in %2").arg(clsid.toString(), registry.path())
                            : registry.lastError());
        return REGDB_E_CLASSNOTREG;
    }
    QString why;
    QLibrary *lib = loadLibrary(entry->library, why);
    if (!lib) {
        setError(error, why);
        return CO_E_DLLNOTFOUND;
    }
    auto getObject = reinterpret_cast<DllGetClassObjectFn>(lib->resolve("DllGetClassObject"));
    if (!getObject) {
        setError(error, QStringLiteral("%1 has no entry point DllGetClassObject").arg(entry->library));
        return CO_E_ERRORINDLL;
    }
    std::shared_ptr<void> object;
    const HResult hr = getObject(&clsid, &ClassFactory::iid(), &object);
    if (failed(hr)) {
        setError(error, QStringLiteral("%1 serves no class %2: %3").arg(entry->library, clsid.toString(), hresultText(hr)));
        return hr;
    }
    // factory is assigned only on success; on every failure path it is left as the caller passed
    // it.
    factory = std::static_pointer_cast<ClassFactory>(object);
    return S_OK;
}

// Each of the three steps throws Exception carrying that step's HResult and the name exactly as
// the caller gave it.
std::shared_ptr<void> createInstance(const QString &progIdOrClsid, const Iid &iid, const Registry &registry)
{
    Clsid clsid;
    HResult hr = clsidFromString(progIdOrClsid, clsid, registry);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("%1: %2").arg(progIdOrClsid, hresultText(hr)));
    std::shared_ptr<ClassFactory> factory;
    QString error;
    hr = getClassObject(clsid, factory, &error, registry);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("%1: %2").arg(progIdOrClsid, error));
    std::shared_ptr<void> object;
    hr = factory->createInstance(iid, object);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("%1: %2").arg(progIdOrClsid, hresultText(hr)));
    return object;
}

HResult registerServer(const QString &libraryPath, QString *error)
{
    return runRegistration(libraryPath, "DllRegisterServer", error);
}

HResult unregisterServer(const QString &libraryPath, QString *error)
{
    return runRegistration(libraryPath, "DllUnregisterServer", error);
}

} // namespace com
