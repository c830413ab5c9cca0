// A library that serves one class, "Shop.Counter.1", the way the report control's library serves
// its own: it registers itself and hands out its class factory.
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Registry.h"

namespace {

using namespace com;

// Registration, unregistration and DllGetClassObject must all use this one CLSID for creation by
// ProgID to reach this factory.
const Clsid kCounterClsid(0x5E7A3C10, 0x1111, 0x4E2B, 0x9C, 0x1D, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55);

// enable_shared_from_this lets queryInterface return a shared pointer to this same object; that
// needs the object to be owned by a shared_ptr, as the factory's make_shared ensures.
class Counter final : public Dispatch, public std::enable_shared_from_this<Counter> {
public:
    // Built once on first call, the table binds dispid 1 to GetCount as a read-only property and
    // dispid 2 to Add; the lambda turns a member into an E_NOTIMPL error named after it.
    static const DispatchTable<Counter> &table()
    {
        static const MemberRow rows[] = {{1, "Count", MemberKind::PropertyGetOnly, "", "long"},
                                         {2, "Add", MemberKind::Method, "long n", "long"}};
        static const InterfaceInfo info = InterfaceInfo::fromRows({}, QStringLiteral("ICounter"), rows);
        static const DispatchTable<Counter> t(info, {bindProperty<&Counter::GetCount>(1), bindMethod<&Counter::Add>(2)},
                                              [](const MemberInfo &m) { return Exception(E_NOTIMPL, m.name); });
        return t;
    }
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        // Only Dispatch is offered; any other iid gives null.
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return table().idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        return table().invoke(this, id, flags, args, result, excep);
    }
    qint32 GetCount() const { return count_; }
    // Returns the running total, for example 3 after Add(3) on a new object.
    qint32 Add(qint32 n) { return count_ += n; }

private:
    qint32 count_ = 0;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) HResult DllRegisterServer()
{
    ClassEntry entry;
    entry.clsid = kCounterClsid;
    entry.progId = QStringLiteral("Shop.Counter.1");
    entry.name = QStringLiteral("Counter");
    // The library finds its own file path from the address of one of its own functions, so the
    // entry names wherever the library was loaded from.
    entry.library = modulePath(reinterpret_cast<const void *>(&DllRegisterServer));
    entry.threadingModel = QStringLiteral("Apartment");
    // Any failure in the registry is reported as SELFREG_E_CLASS.
    return succeeded(Registry().registerClass(entry)) ? S_OK : SELFREG_E_CLASS;
}

__attribute__((visibility("default"))) HResult DllUnregisterServer()
{
    return succeeded(Registry().unregisterClass(kCounterClsid)) ? S_OK : SELFREG_E_CLASS;
}

__attribute__((visibility("default"))) HResult DllGetClassObject(const Clsid *clsid, const Iid *iid,
                                                                 std::shared_ptr<void> *out)
{
    // Only the counter class is served; any other CLSID is refused before the factory is made.
    if (*clsid != kCounterClsid)
        return CLASS_E_CLASSNOTAVAILABLE;
    // One factory is made on first use and shared by every later request.
    static const auto factory = std::make_shared<SimpleClassFactory>([] { return std::make_shared<Counter>(); });
    *out = factory->queryInterface(*iid);
    // out stays null when the factory lacks the requested interface.
    return *out ? S_OK : E_NOINTERFACE;
}
}
