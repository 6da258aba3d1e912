// Inside the layer: the message loop's side that start-up installs.
#pragma once

#include "rcscript.h"
#include "windows.h"

class QApplication;

namespace win::qt {

// The table behind a handle from LoadAccelerators, or null.
const rc::AccelTable *accelerator_table(HACCEL h);

// Routes every key for a dialog into the message loop's queue.
void install_key_router(QApplication &app);

}  // namespace win::qt
