// The states of the Caps Lock and Num Lock keys as the window system reports them, for the status
// bar's panels. Where the window system cannot be asked, a state is unknown rather than guessed.
#pragma once

#include <functional>
#include <optional>

namespace ui {

struct LockStates {
    std::optional<bool> capsLock;
    std::optional<bool> numLock;
};

// Reads the keyboard indicators of the X11 display; both states are unknown on another platform
// (the offscreen one of the tests, a Wayland session without X) or when the display has no such
// indicator.
LockStates lockStates();

// Replaces the source of lockStates() (a test's); an empty function restores the window system.
void setLockStateSource(std::function<LockStates()> source);

} // namespace ui
