/*
 * Keeps the popup menu's items in the order they were added. Add, Enable and Choose find items by
 * name. Items are dropped by their keep flag or their trust when a report or document changes.
 * Choose builds a QMenu that lasts only for the call, then maps the chosen action back to an item
 * by the name stored in its data.
 */
#include "reportcontrol/control/UserMenu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace vorlyn {

bool UserMenu::Add(const QString &name, const QString &script, qint16 nType, ScriptTrust trust)
{
    if (name.isEmpty() || script.isEmpty() || nType < 0)
        return false;
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const UserMenuItem &i) { return i.name == name; });
    // A new item starts enabled at the end of the list; an existing one keeps its position and its
    // enabled state.
    if (it == m_items.end()) {
        UserMenuItem item;
        item.name = name;
        m_items.append(item);
        it = std::prev(m_items.end());
    }
    // Example: nType 257 gives keep true (257 >> 8 is 1) and kind 1 (257 & 15); nType 15 gives
    // keep false and kind 15.
    it->keep = (nType >> 8) != 0;
    it->kind = nType & 15;
    it->script = script;
    it->trust = trust;
    return true;
}

bool UserMenu::Enable(const QString &name, bool enabled)
{
    // Add never appends a second item of an existing name, so the first match is the only one.
    for (UserMenuItem &item : m_items) {
        if (item.name == name) {
            item.enabled = enabled;
            return true;
        }
    }
    return false;
}

void UserMenu::PurgeUnkept()
{
    m_items.removeIf([](const UserMenuItem &item) { return !item.keep; });
}

void UserMenu::DropUntrusted()
{
    m_items.removeIf([](const UserMenuItem &item) { return item.trust == ScriptTrust::Untrusted; });
}

std::optional<UserMenuItem> UserMenu::Choose(QWidget *owner, QPoint screenPos) const
{
    // A menu without entries shows nothing to choose from.
    if (m_items.isEmpty())
        return std::nullopt;
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("UserMenu"));
    for (const UserMenuItem &item : m_items) {
        QAction *action = item.name.startsWith(u'-') ? menu.addSeparator() : menu.addAction(item.name);
        action->setData(item.name);
        action->setEnabled(item.enabled);
    }
    const QAction *chosen = menu.exec(screenPos);
    if (!chosen)
        return std::nullopt;
    // By name: while the menu was open, the host may have changed the list.
    const QString name = chosen->data().toString();
    for (const UserMenuItem &item : m_items) {
        if (item.name == name)
            return item;
    }
    return std::nullopt;
}

} // namespace vorlyn
