// A test executable started again as a child process to play one part of a test (a till that is
// killed, a till of a campaign). Those entry points are named DISABLED_..., so that neither a run of
// the whole executable nor ctest runs or lists them; the parent asks for one by its full name.
#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// The arguments that run only the entry point `suiteAndTest` ("Suite.DISABLED_Name").
inline QStringList childTestArguments(const char *suiteAndTest)
{
    return {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QString::fromLatin1(suiteAndTest)};
}

} // namespace testing_support
