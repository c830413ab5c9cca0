// The designer's support page and contact lines: the project's own texts, set once at build time
// (SHOP_SUPPORT_ADDRESS and SHOP_SUPPORT_CONTACT), shown by the about box and opened by "在线帮助".
#pragma once

#include <QStringList>

namespace ledgeron {

QString supportAddress();
// The contact lines under the address, in order.
QStringList contactLines();

} // namespace ledgeron
