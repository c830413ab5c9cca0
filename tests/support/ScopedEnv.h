// Sets an environment variable for the object's lifetime and restores the previous value after.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray name_;
    QByteArray previous_;
    bool hadValue_;
};

} // namespace testing_support
