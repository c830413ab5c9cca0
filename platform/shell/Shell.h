// What the programs ask of the desktop and the system: open a document or address, start a program,
// shut the machine down, keep the screen saver off, one running copy per user, place a window, and
// the program folder. Everything that reaches outside the process goes through one seam (Host) that
// tests replace.
#pragma once

#include "platform/shell/ProgramFolder.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QLockFile;
class QWidget;

namespace shell {

// Carries out the requests. The real host asks the desktop and the system; a test installs its own.
class Host {
public:
    virtual ~Host() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
    virtual bool powerOff() = 0;
    // Returns a cookie for releaseScreenSaver, 0 when nothing was inhibited.
    virtual quint32 inhibitScreenSaver(const QString &reason) = 0;
    virtual void releaseScreenSaver(quint32 cookie) = 0;
};

// The host in force; the real one unless a test has installed another.
Host &host();
// Installs a host (nullptr restores the real one). Returns the previous one.
Host *setHost(Host *h);


// What a document text names: an address with a scheme ("http://...", "mailto:...") as it is, a
// "www." address as http, otherwise a file path ("\" read as "/"), relative to workingFolder.
QUrl documentUrl(const QString &document, const QString &workingFolder = {});
// Opens a document or address with its default program. False for an empty text or when the
// desktop reports failure.
bool openDocument(const QString &document, const QString &workingFolder = {});
// What the desktop shell's "open" does with a name: a program (a file that may be run, or a name
// found on the search path) starts with the parameters, split as a shell splits words; anything
// else, a document or an address, opens with its default program and the parameters are not
// used. A relative name is taken in workingFolder, else in the current folder. False for an empty
// name or when nothing could be started or opened.
bool shellOpen(const QString &target, const QString &parameters = {}, const QString &workingFolder = {});
// Starts a program detached from this one. False when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
// Asks the system to power the machine off. False when the system refuses.
bool shutDown();

// Keeps the screen saver off while the window is shown, telling the desktop why (the caller's text,
// in the user's language); best effort: nothing happens on a desktop
// without a screen-saver service or on the offscreen platform.
void keepScreenSaverOff(QWidget *window, const QString &reason);

// Locks the system's key combinations away from the rest of the desktop while the window is the
// active window: it grabs the keyboard, so that the window manager's switches (Alt+Tab, the Super
// key, Ctrl+Esc) reach the window instead of leaving it. Released while another window (a dialog)
// is active and when the window hides. What the X server and the kernel keep for themselves
// (Ctrl+Alt+Backspace, the virtual-terminal keys) stays, and a Wayland compositor refuses grabs.
void lockSystemKeys(QWidget *window);

// Centres the window on the available area of its screen.
void centreWindow(QWidget *window);
// Gives the window the whole of its screen (left 0, top 0, the screen's width and height).
void coverScreen(QWidget *window);

// One running copy of a program per user: a lock file named after the program in the user's
// runtime folder (or the given folder). The lock is held for the object's lifetime and taken over
// only from a copy that no longer runs.
class SingleInstance {
public:
    explicit SingleInstance(const QString &programName, const QString &folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this is now the only running copy.
    bool acquire();
    bool held() const { return held_; }
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace shell
