// Start-up of the till: from the running-copy check to the main menu, in the order the till has
// always started in.
#pragma once

#include "cashier/TillForms.h"
#include "cashier/model/TillDatabase.h"
#include "platform/db/Currency.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace shell {
class SingleInstance;
}

namespace till {

class Mainmenu;

struct TillStartOptions {
    QString programFolder;           // the station's folder; the till changes into it
    TillFormTable forms;             // the windows the menu opens
    std::optional<QSize> screenSize; // the screen to lay out for; the primary screen when not given
    QString lockFolder;              // where the running copy is marked; the user's runtime folder when empty
};

// What a started till keeps while it runs.
struct TillSession {
    std::unique_ptr<shell::SingleInstance> runningCopy;
    std::unique_ptr<Mainmenu> menu;
    std::optional<NetworkShown> networkShownBefore; // what heard the network's tests before the menu did
    ~TillSession();
};

// Runs start-up: fills the global records from the station's Mis, checks the site, shows the
// splash window and the login, decides online or offline, takes the business date and shows the
// main menu. Returns the running session, or nullptr when the program is to end (its message, if
// it has one, has been shown).
std::unique_ptr<TillSession> startTillora(const TillStartOptions &options);

// A parameter's text as a number: the number at its start (0 when there is none).
db::Currency numberOf(const QString &text);
// The same rounded to a 16-bit integer (halves to even, as the integer conversion does).
short shortOf(const QString &text);

} // namespace till
