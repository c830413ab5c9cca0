// The entry points of libvorlyn.so, the only symbols it exports: self-registration, the class
// objects of the control and its property page, and whether the library may be unloaded.
#include "reportcontrol/control/CVorlynPropPage.h"
#include "reportcontrol/control/HtmlObject.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/control/VorlynObject.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Ole.h"
#include "platform/com/Registry.h"

namespace {

using namespace vorlyn;

// Declared ahead of its use and defined at the end of the file, after DllGetClassObject, whose
// address it needs.
QString libraryPath();

// Fills the fields that all three registered classes share, so each entry gets the same library
// path and the Apartment threading model. Callers add anything else afterwards.
com::ClassEntry classEntry(const QUuid &clsid, const QString &progId, const QString &name)
{
    com::ClassEntry entry;
    entry.clsid = clsid;
    entry.progId = progId;
    entry.name = name;
    entry.library = libraryPath();
    entry.threadingModel = QStringLiteral("Apartment");
    return entry;
}

// The control's registration: the two categories it implements (each only when the category
// could be created), then the class itself, whose result alone decides.
com::HResult registerControl(com::Registry &registry)
{
    com::ClassEntry entry = classEntry(ids::kVorlynClsid, kVorlynProgId, ids::kVorlynTypeName);
    entry.miscStatus = com::OLEMISC_SETCLIENTSITEFIRST | com::OLEMISC_ACTIVATEWHENVISIBLE | com::OLEMISC_INSIDEOUT |
                       com::OLEMISC_CANTLINKINSIDE | com::OLEMISC_RECOMPOSEONRESIZE;
    entry.toolboxBitmap = 1;
    // The control and insertable flags, the type library and the categories are set only here, so
    // the property page and CHtml entries are registered without them.
    entry.control = true;
    entry.insertable = true;
    entry.typeLib = ids::kTypeLib;
    entry.typeLibVersion = ids::kTypeLibVersion;
    // A category that fails to register is left out of the class's list instead of failing the
    // registration, so registerClass runs with zero, one or both categories.
    if (com::succeeded(registry.registerCategory(ids::kCatSafeForScripting, 1033,
                                                 QStringLiteral("Controls that are safely scriptable"))))
        entry.categories.append(ids::kCatSafeForScripting);
    if (com::succeeded(registry.registerCategory(ids::kCatSafeForInitializing, 1033,
                                                 QStringLiteral("Controls safely initializable from persistent data"))))
        entry.categories.append(ids::kCatSafeForInitializing);
    return registry.registerClass(entry);
}

com::HResult registerPropertyPage(com::Registry &registry)
{
    return registry.registerClass(classEntry(ids::kPropPageClsid, ids::kPropPageProgId, ids::kPropPageTypeName));
}

// The HTML writer made by its class factory has no table to write (see CHtml).
const std::shared_ptr<com::SimpleClassFactory> &htmlFactory()
{
    // Each factory is a function-local static: it is made on the first request for its class, and
    // the same object is handed out for every later request.
    static const auto factory =
        std::make_shared<com::SimpleClassFactory>([]() -> std::shared_ptr<com::Unknown> { return std::make_shared<CHtml>(); });
    return factory;
}

const std::shared_ptr<com::SimpleClassFactory> &controlFactory()
{
    static const auto factory =
        std::make_shared<com::SimpleClassFactory>([]() -> std::shared_ptr<com::Unknown> { return VorlynObject::create(); });
    return factory;
}

const std::shared_ptr<com::SimpleClassFactory> &propertyPageFactory()
{
    static const auto factory = std::make_shared<com::SimpleClassFactory>(
        []() -> std::shared_ptr<com::Unknown> { return std::make_shared<VorlynPropPageObject>(); });
    return factory;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) com::HResult DllRegisterServer()
{
    com::Registry registry;
    // The type library is registered first. If that fails, no class is registered and the caller
    // gets SELFREG_E_TYPELIB.
    if (com::failed(registry.registerTypeLib({ids::kTypeLib, ids::kTypeLibVersion, 0, ids::kTypeLibHelpString,
                                               ids::kTypeLibHelpFile, libraryPath()})))
        return com::SELFREG_E_TYPELIB;
    // The || chain stops at the first failure, so a failed control registration leaves the
    // property page and CHtml unregistered. Every one of these failures reports the same
    // SELFREG_E_CLASS.
    if (com::failed(registerControl(registry)) || com::failed(registerPropertyPage(registry)) ||
        com::failed(registry.registerClass(classEntry(kHtmlClsid, kHtmlProgId, QStringLiteral("CHtml")))))
        return com::SELFREG_E_CLASS;
    return com::S_OK;
}

__attribute__((visibility("default"))) com::HResult DllUnregisterServer()
{
    com::Registry registry;
    // Unregistration follows the order of registration: the type library first, then the three
    // classes in the same order, stopping at the first failure.
    if (com::failed(registry.unregisterTypeLib(ids::kTypeLib, ids::kTypeLibVersion, 0)))
        return com::SELFREG_E_TYPELIB;
    if (com::failed(registry.unregisterClass(ids::kVorlynClsid)) || com::failed(registry.unregisterClass(ids::kPropPageClsid)) ||
        com::failed(registry.unregisterClass(kHtmlClsid)))
        return com::SELFREG_E_CLASS;
    return com::S_OK;
}

__attribute__((visibility("default"))) com::HResult DllGetClassObject(const com::Clsid *clsid, const com::Iid *iid,
                                                                     std::shared_ptr<void> *out)
{
    // All three pointers are checked before any is read or written. On E_POINTER or an unknown
    // clsid, out is left untouched.
    if (!clsid || !iid || !out)
        return com::E_POINTER;
    std::shared_ptr<com::SimpleClassFactory> factory;
    if (*clsid == ids::kVorlynClsid)
        factory = controlFactory();
    else if (*clsid == ids::kPropPageClsid)
        factory = propertyPageFactory();
    else if (*clsid == kHtmlClsid)
        factory = htmlFactory();
    else
        return com::CLASS_E_CLASSNOTAVAILABLE;
    *out = factory->queryInterface(*iid);
    return *out ? com::S_OK : com::E_NOINTERFACE;
}

__attribute__((visibility("default"))) com::HResult DllCanUnloadNow()
{
    // The library reports that it may be unloaded only when no VorlynObject and no CHtml is alive.
    // Any single live one gives S_FALSE.
    return VorlynObject::liveCount() == 0 && CHtml::liveCount() == 0 ? com::S_OK : com::S_FALSE;
}
}

namespace {
// The address passed to com::modulePath is that of DllGetClassObject, a function inside this
// library, so the path looked up is that of the module holding this code.
QString libraryPath() { return com::modulePath(reinterpret_cast<const void *>(&DllGetClassObject)); }
} // namespace
