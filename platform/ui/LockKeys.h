// The states of the Caps Lock and Num Lock keys as the desktop tells them, for the status bar's
// panels. Several ways are asked in turn; where none can tell, a state is unknown rather than guessed.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace ui {

struct LockStates {
    std::optional<bool> capsLock;
    std::optional<bool> numLock;

    bool operator==(const LockStates &) const = default;
};

// One way of telling the lock states; a state it cannot tell stays unknown.
using LockSource = std::function<LockStates()>;

// Each state as the first source that tells it reports it; unknown when none does.
LockStates firstTold(const std::vector<LockSource> &sources);

// The ways a Linux desktop tells the states, in the order lockStates() asks them:
// the keyboard indicators of the X11 display (unknown without one, as under Wayland or offscreen);
LockStates x11Indicators();
// the lock lights of the keyboards that the kernel exposes in `folder` (`<device>::capslock` and
// `<device>::numlock`, each with its `brightness`): on when any keyboard's light is on; unknown when
// no keyboard has such a light or none can be read (a remote session, a virtual machine);
LockStates keyboardLights(const QString &folder = QStringLiteral("/sys/class/leds"));
// the lock state the desktop sent with the last key event of a window of this program; unknown
// until a key has come.
LockStates lastKeyEvent();

// The lock states a key event carries: X11 and Wayland desktops send a key's modifier state with
// it, in which Caps Lock is the Lock modifier (1 << 1) and Num Lock the Mod2 modifier (1 << 4).
// nullopt for an event that did not come from such a desktop (no native scan code, or another
// platform plugin, which fills the native modifiers otherwise).
std::optional<LockStates> keyEventLocks(const QString &platformName, quint32 nativeScanCode, quint32 nativeModifiers);

// The lock states as the key events of the program's windows tell them (lastKeyEvent() keeps one
// for the whole program). A key event carries the modifiers from before it, so the release of Caps
// Lock that turns it off still says locked: a lock key's own press and release are read for the
// change they make, as the desktop's keyboard layer makes it. A press locks the key (a locked key
// stays locked while it is held); its release unlocks it when it was locked before that press.
// Installed as an event filter, it counts each key event once, where it reaches its window.
class KeyEventLocks : public QObject {
public:
    explicit KeyEventLocks(QString platformName, QObject *parent = nullptr);

    // Takes in a key press or release of any window; an event that tells no lock state is passed by.
    void see(const QKeyEvent &event);
    LockStates states() const { return states_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString platform_;
    LockStates states_;
    // Each lock key's state carried by its press, while the key is held.
    std::optional<bool> capsAtPress_, numAtPress_;
};

// The states from the X11 display, else the keyboards' lights, else the last key event.
LockStates lockStates();

// Replaces the sources lockStates() asks (a test's fakes); an empty list restores the desktop's.
void setLockSources(std::vector<LockSource> sources);

} // namespace ui
