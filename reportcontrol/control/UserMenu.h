// UserMenu: the popup menu that hosts and scripts fill with items (AddMenu) and that PopupMenu
// shows. Each item runs a script when chosen; items live until they are deleted or, unless kept,
// until the control opens another report.
#pragma once

#include "reportcontrol/control/ScriptHost.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;

namespace vorlyn {

struct UserMenuItem {
    // What the item does when chosen.
    enum Kind : qint32 { RunScript = 0, CallPageFunction = 1 };

    QString name;        // the menu text; a name that begins with "-" shows as a separator
    bool enabled = true; // a disabled item is greyed and cannot be chosen
    bool keep = false;   // survives the opening of another report
    qint32 kind = RunScript; // other kinds do nothing when chosen
    QString script;      // the script, or the page function's name
    ScriptTrust trust = ScriptTrust::Trusted; // as trusted as the script that added it
};

class UserMenu {
public:
    // nType: kind in its low four bits, kept when it is 256 or more. An item of the same name is
    // changed in place and stays enabled or disabled as it was. False for an empty name or script
    // or a negative nType.
    bool Add(const QString &name, const QString &script, qint16 nType, ScriptTrust trust);
    // The first item of that name; false when there is none.
    bool Enable(const QString &name, bool enabled);
    void DeleteAll() { m_items.clear(); }
    // Another report is opened: only the kept items stay.
    void PurgeUnkept();
    // The host opens or makes a document: the items untrusted code added go, whatever their nType,
    // since they belong to the report that code came with.
    void DropUntrusted();
    const QList<UserMenuItem> &Items() const { return m_items; }

    // Shows the items as a popup menu of `owner` at the screen position and waits for the user;
    // the chosen item, or nothing.
    std::optional<UserMenuItem> Choose(QWidget *owner, QPoint screenPos) const;

private:
    QList<UserMenuItem> m_items; // in the order they were added
};

} // namespace vorlyn
