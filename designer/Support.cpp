/*
 * Returns the support address set at build time, and the contact text split at each '|' with empty
 * pieces dropped.
 */
#include "designer/Support.h"

namespace ledgeron {

QString supportAddress() { return QStringLiteral(SHOP_SUPPORT_ADDRESS); }

QStringList contactLines() { return QStringLiteral(SHOP_SUPPORT_CONTACT).split(QLatin1Char('|'), Qt::SkipEmptyParts); }

} // namespace ledgeron
