/*
 * Creates a temporary root holding program and data folders and sets SHOP_PROGRAM_DIR to the
 * program folder. Any failure to create a folder throws.
 */
#include "tests/support/TempShop.h"

#include <QDir>

#include <stdexcept>

namespace testing_support {

TempShop::TempShop()
{
    if (!root_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    programDir_ = makeDir(QStringLiteral("program"));
    dataDir_ = makeDir(QStringLiteral("data"));
    // This member is declared last, so it is destroyed first and the variable is restored before
    // root_ removes the folders.
    programEnv_ = std::make_unique<ScopedEnv>("SHOP_PROGRAM_DIR", programDir_);
}

QString TempShop::makeDir(const QString &name) const
{
    const QString path = root_.filePath(name);
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create " + path.toStdString());
    return path;
}

} // namespace testing_support
