// Files made the way an attacker makes them, for the tests of the readers that must refuse them.
#pragma once

#include <QByteArray>

namespace testing_support {

// A compound file of 512-byte sectors whose directory is `entries` storages under the root, each
// the only child of the one before (nested) or each the right sibling of the one before.
QByteArray chainOfStorages(quint32 entries, bool nested);

} // namespace testing_support
