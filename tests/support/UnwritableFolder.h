// A folder this test cannot write while the object lives, whatever account runs it.
#pragma once

#include <QFileDevice>
#include <QString>

#include <cstdint>

namespace testing_support {

// The folder loses its write bits; an account that could write there all the same (root, whose
// capabilities pass over the bits) gives up those capabilities on the calling thread, where the
// work under test runs. Both come back when the object goes.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

private:
    QString folder_;
    QFileDevice::Permissions permissions_;
    std::uint32_t effective_[2] = {}; // the thread's effective capabilities before
    bool dropped_ = false;
};

} // namespace testing_support
