// The main window's menu as one table (names, captions, order, levels, shortcuts, the form each
// item opens) and the login's rules that show or hide its items by the operator's rights.
#pragma once

#include "management/core/Rights.h"

#include <QHash>
#include <QString>

#include <vector>

namespace menu {

enum class Command {
    None,       // a plain item without a command (mnu610)
    Submenu,    // a menu or submenu holding the following deeper rows
    Separator,
    Form,       // opens `form` modally
    Exit,       // closes the main window
    HelpPage,   // the help page in the program folder, in the browser
    OnlineHelp, // the maker's web address, in the browser
};

struct Item {
    QString name;     // control name, "mnu101"
    QString caption;  // as stored, "&" marking the access key
    int level = 0;    // 0: top-level menu, 1: its item, 2: an item of a submenu
    Command command = Command::None;
    QString form;     // Command::Form: the form's name, "Tzrkd"
    QString shortcut; // "Ctrl+X"
    bool hidden = false; // hidden when the window is created
    QString parent;   // the menu or submenu holding it; empty for a top-level menu
};

// Every row, in the order of the menu.
const std::vector<Item> &items();
const Item *find(const QString &name);

// The own Visible state of each item; an item is on screen when it and every container above it
// are visible.
using Visibility = QHash<QString, bool>;

// The states when the window is created.
Visibility initialVisibility();
// Sets the states as the login does for an operator with these rights. Items and separators that
// no rule names keep their state; a hidden container keeps its items' states untouched.
void applyRights(Visibility &state, const rights::Granted &granted);
// Whether the item is on screen: it and every container above it are visible.
bool onScreen(const Visibility &state, const QString &name);
// The items on screen for an operator with these rights, from a freshly created window.
QSet<QString> itemsOnScreen(const rights::Granted &granted);
// Whether an item that opens the form is on screen for an operator with these rights.
bool offersForm(const rights::Granted &granted, const QString &form);

// The address opened by 在线帮助: the build setting SHOP_HELP_ADDRESS.
QString onlineHelpAddress();

} // namespace menu
