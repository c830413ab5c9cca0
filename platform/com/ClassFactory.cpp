/*
 * Builds a fresh object for each request and hands it out through the asked interface; also finds
 * the file of a loaded library from an address inside it.
 */
#include "platform/com/ClassFactory.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace com {

const Iid &ClassFactory::iid()
{
    static const Iid id(0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
    return id;
}

std::shared_ptr<void> SimpleClassFactory::queryInterface(const Iid &iid)
{
    if (iid == ClassFactory::iid())
        return interfaceOf<ClassFactory>(shared_from_this());
    return nullptr;
}

HResult SimpleClassFactory::createInstance(const Iid &iid, std::shared_ptr<void> &object)
{
    const std::shared_ptr<Unknown> created = create_();
    if (!created)
        return E_FAIL;
    // When the new object lacks `iid`, `object` is left null and E_NOINTERFACE is returned.
    object = created->queryInterface(iid);
    return object ? S_OK : E_NOINTERFACE;
}

QString modulePath(const void *addressInModule)
{
    Dl_info info{};
    // An empty string when the address lies in no loaded file or the loader knows no name for it.
    if (dladdr(addressInModule, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace com
