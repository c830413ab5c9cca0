// The right columns of 操作员表, grouped as the rights editor shows them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace schema {

struct RightTab {
    QString caption;    // the tab of the rights editor
    QString groupRight; // the group right that shows the tab's top-level menu; empty for 系统服务
    QStringList rights; // the item rights of the tab, in the editor's order
};

// The six menu tabs (库房管理, 促销管理, 查询/打印, 系统初始, 系统服务, 往来单位): 5 group rights and
// 77 item rights.
const std::vector<RightTab> &menuRightTabs();

// The Yes/No rights of the till (收银管理, 收银报表, 收银作废, 收银退款, 收银变价, 票据重印, 调整日期);
// 收银级别 is the cashier's price level, a text "1" to "4".
const QStringList &cashierRights();

// The columns of a till's copy of 操作员表, in their fixed order.
const QStringList &stationOperatorColumns();

} // namespace schema
