// The operator rights of 操作员表 as one table: each right with its tab, check box and menu item.
// The schema lays out the operator table from it; the back office's menu, ApplyRights and operator
// form, and the till's cashier rights, read it.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace rights {

// A tab of the operator form's rights editor. The cashier tab has no menu; 系统服务 has no group right.
struct Tab {
    QString caption;    // "库房管理"
    QString frame;      // the frame holding its check boxes, "fra100"
    QString groupRight; // column of the group right; empty for 系统服务 and 收银管理
    QString topMenu;    // the top-level menu the tab stands for; empty for 收银管理
};

// A right that shows one item of the main menu.
struct ItemRight {
    QString column;        // "入库单管理"
    QString tab;           // caption of its tab
    QString checkBox;      // "chk101"
    QString checkCaption;  // caption of the check box
    QString menuItem;      // "mnu101"
    QString inside;        // the menu or submenu holding the item
};

// A Yes/No right that the till applies; the back office only edits it.
struct CashierRight {
    QString column;
    QString checkBox;
    QString checkCaption;
};

// The tabs in the order of the rights editor.
const std::vector<Tab> &tabs();
// The 77 item rights, tab by tab, in the order of the rights editor.
const std::vector<ItemRight> &itemRights();
// The seven Yes/No cashier rights (收银级别 is the text column below).
const std::vector<CashierRight> &cashierRights();

// The cashier's price level: a text "1".."4", edited by the option buttons optJb(0)..optJb(3).
inline const QString CashierLevelColumn = QStringLiteral("收银级别");
// The right that also fills CurrentOperator.MayPresettle.
inline const QString PresettleRight = QStringLiteral("帐单预结管理");

const Tab *tabByCaption(const QString &caption);
const ItemRight *rightOfItem(const QString &menuItem);

} // namespace rights

namespace schema {

// The columns of a till's copy of 操作员表, in their fixed order.
const QStringList &stationOperatorColumns();

} // namespace schema
