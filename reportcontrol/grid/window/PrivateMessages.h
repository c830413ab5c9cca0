// The numbers of the messages the grid, its in-place windows, the control and the loader threads
// exchange. Inside the program they travel as typed calls and queued signals; a host may still send
// one by number through CTableCtrl::SendPrivateMessage.
#pragma once

#include <QtGlobal>

namespace vorlyn {

enum PrivateMessage : quint32 {
    UM_ENDEDIT = 0x600,         // editor -> grid: wParam the key that ended the edit, lParam its flags
    UM_BUTTON_DISABLE = 0x601,  // -> grid, passed on to every in-cell push button
    UM_BUTTON_ENABLE = 0x602,
    UM_BUTTON_PRESSED = 0x603,  // push button -> grid: wParam the button
    UM_BUTTON_SHOW = 0x604,     // -> push button: wParam top, lParam left
    UM_BUTTON_HIDE = 0x605,
    UM_SEL_BKCOLOR = 0x606,     // wParam colour
    UM_SEL_TEXTCOLOR = 0x607,   // wParam colour
    UM_SEL_CHAR = 0x608,        // wParam character
    UM_SET_CAPTION = 0x609,
    UM_FOCUS_FIRST = 0x610,
    UM_ADD_BUTTON = 0x611,      // wParam row, lParam column
    UM_RUN_CELL_SCRIPT = 0x612, // grid -> control: wParam row, lParam column
    UM_LOAD_DONE = 0x616,       // loader thread -> grid, posted: first and last record row
    UM_DATE_DROPDOWN = 0x7D1,   // grid -> date picker
    UM_DATE_CLOSEUP = 0x7D2,
    UM_DATE_CHANGED = 0x7D3,
    UM_RUN_BUTTON_SCRIPT = 0x902, // push button -> control, posted
};

// Notification codes the grid sends its owner, and the one an in-place editor sends the grid.
enum GridNotification : int {
    NM_FOCUS_ENTER = -103,
    NM_FOCUS_LEAVE = -104,
    NM_EDIT_START = -105,
    NM_EDIT_TEXT = -106,
};

// Child window ids of the in-place windows.
constexpr int kEditorChildId = 8;
constexpr int kPushButtonChildId = 9;
constexpr int kCellButtonChildId = 10;
constexpr int kDropDownChildId = 2000;
constexpr int kHostedGridChildId = 59648;

} // namespace vorlyn
