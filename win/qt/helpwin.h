// The help window: the program's own stand-in for the Windows help engine.
// It shows the topics compiled in from help/ (qrc:/help/), one window for the
// whole run, beside the dialog and without taking the keyboard from it.
#pragma once

#include <QIcon>
#include <QString>

#include "windows.h"

class QWidget;

// What WinHelp does: HELP_CONTEXT shows the topic the program's help file
// (win::help_file()) gives context `data` (a context it does not know shows
// the contents), HELP_CONTENTS the contents, HELP_QUIT closes and deletes the window; other
// commands do nothing. Creates the window on first use, beside the window
// `beside` where the screen has room, and raises the same one afterwards;
// never waits for it and never activates it.
void show_help(UINT command, DWORD data, QWidget *beside = nullptr);

// The help window, or null until a topic was first shown (or after HELP_QUIT).
QWidget *help_window();

// The name of the topic the window shows (the one asked for, or the page the
// user followed a link to); empty when there is no window.
QString help_topic();

// The program's icon at every size of the desktop's theme, 16 to 256 pixels,
// for the windows' title bars.
QIcon program_icon();
