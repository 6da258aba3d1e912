// The custom controls module's side of the bargain: the program loads the
// module at run time, looks these two entry points up by name and hands it
// a way to register window classes. Nothing else crosses the boundary.
#pragma once

#include <cstdint>

class QWidget;

extern "C" {

// Makes a window of a class: its parent (null for a top-level window), its
// text and the template's style bits. Null when it cannot be made.
typedef QWidget *(*winqt_create_fn)(QWidget *parent, const char *text, uint32_t style);

// Registers a window class under a name; returns 0 when the name is taken.
typedef int (*winqt_register_fn)(const char *class_name, winqt_create_fn create);

// Registers the module's classes "bordlg", "BorRadio" and "BorCheck"; returns 0 on failure.
int winqt_controls_init(winqt_register_fn reg);

// Undoes what init did outside the class table, just before the module is unloaded.
void winqt_controls_exit(void);
}
