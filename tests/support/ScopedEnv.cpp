/*
 * Sets an environment variable and keeps its previous value and whether it was set at all, so the
 * destructor can restore the value or remove the variable.
 */
#include "tests/support/ScopedEnv.h"

namespace testing_support {

ScopedEnv::ScopedEnv(const char *name, const QString &value)
    : name_(name), previous_(qgetenv(name)), hadValue_(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue_)
        qputenv(name_.constData(), previous_);
    else
        qunsetenv(name_.constData());
}

} // namespace testing_support
