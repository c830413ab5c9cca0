// Start-up of the back office: from the running-copy check to the login, in that order.
#pragma once

#include "shared/FormTable.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class MDIFrm;
namespace shell {
class SingleInstance;
}

struct StartupOptions {
    QString programFolder;            // the folder of Config and Query
    forms::FormTable forms;           // the forms the menu opens
    std::optional<QSize> screenSize;  // the screen to check; the primary screen when not given
    QString lockFolder;               // where the running copy is marked; the user's runtime folder when empty
};

// What a started program keeps while it runs.
struct LumoraSession {
    std::unique_ptr<shell::SingleInstance> runningCopy;
    std::unique_ptr<MDIFrm> frame;
    ~LumoraSession();
};

// Runs start-up: one running copy, the small-screen warning, Config, Mis, the parameters, the
// site check, the splash window compacting Query, the main window and the modal login. Fills the
// global records. Returns the running session, or nullptr when the program is to end (its
// message has been shown).
std::unique_ptr<LumoraSession> startLumora(const StartupOptions &options);
