// Windows virtual-key codes: the key numbers the grid's key events and the end of an in-place
// edit carry to the host.
#pragma once

#include <QKeyEvent>

namespace vorlyn::vk {

constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21; // Page Up
constexpr int Next = 0x22;  // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int ProcessKey = 0xE5; // a key taken by the input method

// The virtual-key code of a Qt key event; 0 for a key without one.
int fromKeyEvent(const QKeyEvent &event);

} // namespace vorlyn::vk
