// ClassFactory: makes new objects of one class (IClassFactory), and the entry points that a
// library serving classes exports so that hosts can register it and get its factories.
#pragma once

#include "platform/com/Dispatch.h"

#include <functional>

namespace com {

class ClassFactory : public virtual Unknown {
public:
    static const Iid &iid();

    // A new object, seen through its interface `iid` (E_NOINTERFACE when it has none).
    virtual HResult createInstance(const Iid &iid, std::shared_ptr<void> &object) = 0;
};

// A factory that makes a new object for every request.
class SimpleClassFactory final : public ClassFactory, public std::enable_shared_from_this<SimpleClassFactory> {
public:
    using Create = std::function<std::shared_ptr<Unknown>()>;
    explicit SimpleClassFactory(Create create) : create_(std::move(create)) {}

    std::shared_ptr<void> queryInterface(const Iid &iid) override;
    HResult createInstance(const Iid &iid, std::shared_ptr<void> &object) override;

private:
    Create create_;
};

// Asks a factory for a new object through the interface class I.
template <class I>
std::shared_ptr<I> createWith(ClassFactory &factory, HResult *hr = nullptr)
{
    std::shared_ptr<void> object;
    const HResult result = factory.createInstance(I::iid(), object);
    if (hr)
        *hr = result;
    return succeeded(result) ? std::static_pointer_cast<I>(object) : nullptr;
}

// The path of the shared library (or program) that holds the given address: a library finds its
// own file with it when it registers itself.
QString modulePath(const void *addressInModule);

} // namespace com

// The entry points of a library that serves classes. They are the only symbols such a library
// exports; hosts find them by name.
extern "C" {
// Writes the library's classes, ProgIDs and type library into the registry; S_OK,
// SELFREG_E_TYPELIB or SELFREG_E_CLASS.
using DllRegisterServerFn = com::HResult (*)();
using DllUnregisterServerFn = com::HResult (*)();
// The factory of a class, seen through `iid` (CLASS_E_CLASSNOTAVAILABLE for a class the library
// does not serve).
using DllGetClassObjectFn = com::HResult (*)(const com::Clsid *clsid, const com::Iid *iid, std::shared_ptr<void> *out);
// S_OK when no object of the library is alive, else S_FALSE.
using DllCanUnloadNowFn = com::HResult (*)();
}
