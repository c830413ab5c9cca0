// This till as a site of the shop's network.
#pragma once

#include <QString>

namespace till {

struct TillSiteRecord {
    QString Code; // Serial.网络站点: the POS_ID of everything the till writes
    QString Name; // 网络站点.站点名称
    QString Info; // 网络站点.站点信息
};

extern TillSiteRecord TillSite;

} // namespace till
