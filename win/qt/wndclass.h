// Window classes: the program's own "BUTTON", "STATIC" and "EDIT", and the
// classes that a loaded module (the custom controls) registers. A dialog
// whose template names a class that is not here cannot be created.
#pragma once

#include <string>
#include <string_view>

#include "controls/bwcc.h"
#include "windows.h"

namespace win::qt {

using CreateFn = winqt_create_fn;

// The class's maker, or null when no such class is registered. Names
// compare without regard to case.
CreateFn window_class(std::string_view name);

// Where LoadLibrary("bwcc.dll") looks for the custom controls module before
// its usual places (beside the program, then the installed libdir); the
// empty string restores the usual places. For tests.
void set_module_dir(std::string dir);

}  // namespace win::qt
