// Temporary program and data folders for a test: SHOP_PROGRAM_DIR names the program folder for the
// object's lifetime, and both folders are removed afterwards.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

class TempShop {
public:
    TempShop();

    // The program folder of the station (what shell::programFolder() returns meanwhile).
    QString programDir() const { return programDir_; }
    // The shared data folder that the server's files lie in.
    QString dataDir() const { return dataDir_; }
    QString programPath(const QString &name) const { return programDir_ + QLatin1Char('/') + name; }
    QString dataPath(const QString &name) const { return dataDir_ + QLatin1Char('/') + name; }
    // A further folder inside the temporary root (a second station, a backup target, ...).
    QString makeDir(const QString &name) const;

private:
    QTemporaryDir root_;
    QString programDir_;
    QString dataDir_;
    std::unique_ptr<ScopedEnv> programEnv_;
};

} // namespace testing_support
