// Where a program finds its own files. Qt Core only, so that libraries without windows can ask too.
#pragma once

#include <QString>

namespace shell {

// The program folder: SHOP_PROGRAM_DIR when set, otherwise the folder of the executable.
QString programFolder();

} // namespace shell
