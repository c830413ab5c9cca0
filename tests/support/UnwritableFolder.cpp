#include "tests/support/UnwritableFolder.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The capabilities that let an account write, search and change files whatever their bits say.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Capabilities are the thread's own: capget and capset with a thread id of 0 read and set them.
bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

UnwritableFolder::UnwritableFolder(const QString &folder) : folder_(folder), permissions_(QFile::permissions(folder))
{
    QFile::setPermissions(folder, permissions_ & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup
                                                    | QFileDevice::WriteOther));
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data) || !(data[0].effective & kOverrides))
        return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    data[0].effective &= ~kOverrides;
    dropped_ = setCapabilities(data);
}

UnwritableFolder::~UnwritableFolder()
{
    __user_cap_data_struct data[2] = {};
    if (dropped_ && capabilities(data)) {
        // Still permitted: the thread takes them back.
        data[0].effective = effective_[0];
        data[1].effective = effective_[1];
        setCapabilities(data);
    }
    QFile::setPermissions(folder_, permissions_);
}

} // namespace testing_support
