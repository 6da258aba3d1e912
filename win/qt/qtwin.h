// Our Windows-style layer on Qt 6, as start-up, the tests and a scenario
// driver see it: what start-up installs, the window behind a handle, and
// ways to run the message loop's steps from outside WinMain.
#pragma once

#include <functional>
#include <string>

#include "windows.h"

class QApplication;
class QWidget;

// Input messages as the loop hands them out. Keys: wParam is the virtual
// key. Mouse: wParam the MK_ buttons and keys held, lParam the position in
// the window (x low, y high), hwnd the control under the pointer. Composed
// text from an input method: WM_IME_CHAR, for the control with the focus.
#define WM_KEYUP         0x0101
#define WM_SYSKEYDOWN    0x0104
#define WM_SYSKEYUP      0x0105
#define WM_MOUSEMOVE     0x0200
#define WM_MOUSEFIRST    0x0200
#define WM_LBUTTONDOWN   0x0201
#define WM_LBUTTONUP     0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN   0x0204
#define WM_MBUTTONDOWN   0x0207
#define WM_MOUSELAST     0x0209
#define WM_IME_CHAR      0x0286

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT   0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

namespace win::qt {

// The instance handle the program's WinMain is given.
inline constexpr HINSTANCE kProgramInstance = 0x1000;

// What start-up does before the program runs: routes the dialogs' keys into
// the message loop, wakes the loop on posted messages, shows message boxes as
// modal Qt boxes, opens help in the help window and gives every window the
// program's icon.
void install(QApplication &app);

// The help handler install sets: WinHelp's requests go to the help window
// (show_help). The help at start, asked for before its dialog shows, opens
// once the dialog has painted (on Wayland before the dialog, which then
// takes the keyboard).
BOOL help_request(HWND hWnd, const char *file, UINT command, DWORD data);

// A program's start on this layer, as the system starts a program file:
// Qt's application object (given no command line) for the program's desktop
// entry (its name, which also names the icon in the desktop's theme),
// install, then `program`, whose result is the exit code.
int start(int argc, char **argv, const std::string &desktop_entry, const std::function<int()> &program);

// Called by GetMessage whenever nothing is queued and Qt has nothing
// pending, before it waits: a scenario driver feeds its next input here.
// The hook returns false when it has nothing more to do; GetMessage then
// waits for events. An empty function removes the hook.
void set_idle_hook(std::function<bool()> hook);

// Runs Qt's pending events and every queued message, posted or typed,
// through the loop's steps (accelerators, the dialog's keys, dispatch)
// until nothing is left. Returns the exit code when the quit message was
// taken, else -1.
int pump(HWND hDlg, HACCEL hAccel);

// The system's beep for input refused (a character that does not fit, an
// Alt+letter no menu takes). The hook, when set, hears every beep too.
void beep();
void set_beep_hook(std::function<void()> hook);

// Reports the steps of start-up and teardown ("LoadLibrary bwcc.dll",
// "CreateDialog NAME", "DestroyWindow NAME", ...) as they happen.
void set_trace(std::function<void(const std::string &)> hook);
void trace(const std::string &what);

// The top-level window of a dialog, or the widget of a control; null for no window.
QWidget *widget_of(HWND hWnd);

}  // namespace win::qt
