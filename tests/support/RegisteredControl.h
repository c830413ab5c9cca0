// The report control (libvorlyn.so) registered in a registry of the test's own, for as long as the
// object lives: hosts then create it by its ProgID, and the user's registry is never touched.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

class RegisteredReportControl {
public:
    RegisteredReportControl();
    RegisteredReportControl(const RegisteredReportControl &) = delete;
    RegisteredReportControl &operator=(const RegisteredReportControl &) = delete;

    // Whether the registration took, with the reason when it did not: ASSERT_TRUE on it in SetUp.
    ::testing::AssertionResult registered() const;

private:
    QTemporaryDir dir_;
    ScopedEnv registry_;
    QString error_;
};

} // namespace testing_support
