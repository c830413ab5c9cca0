// Creating objects by ProgID or class id, as CoCreateInstance does: the registry names the
// library, the library is loaded once per process (and never unloaded, since its objects may be
// anywhere), and its class factory makes the object. Also the register and unregister calls of
// a library's self-registration (what regsvr32 does).
#pragma once

#include "platform/com/ClassFactory.h"
#include "platform/com/Registry.h"

namespace com {

// A ProgID ("VORLYN.VorlynCtrl.3") or a class id in braces to the class id; REGDB_E_CLASSNOTREG
// for a ProgID the registry lacks, CO_E_CLASSSTRING for a malformed class id.
HResult clsidFromString(const QString &progIdOrClsid, Clsid &clsid, const Registry &registry = Registry());

// The factory of a registered class. `error` (may be null) receives a text a person can act on.
HResult getClassObject(const Clsid &clsid, std::shared_ptr<ClassFactory> &factory, QString *error = nullptr,
                       const Registry &registry = Registry());

// A new object of a registered class, through its interface I. Throws com::Exception with the
// reason when the class is not registered, its library does not load or the object lacks I.
template <class I>
std::shared_ptr<I> createInstance(const QString &progIdOrClsid, const Registry &registry = Registry());
std::shared_ptr<void> createInstance(const QString &progIdOrClsid, const Iid &iid, const Registry &registry);

template <class I>
std::shared_ptr<I> createInstance(const QString &progIdOrClsid, const Registry &registry)
{
    return std::static_pointer_cast<I>(createInstance(progIdOrClsid, I::iid(), registry));
}

// Runs a library's DllRegisterServer (or DllUnregisterServer): the library writes into the
// registry of this user (Registry::defaultPath()). `error` receives the reason of a failure.
HResult registerServer(const QString &libraryPath, QString *error = nullptr);
HResult unregisterServer(const QString &libraryPath, QString *error = nullptr);

} // namespace com
