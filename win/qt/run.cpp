#include <QApplication>

#include "calcdlg.h"
#include "qtwin.h"

namespace win::qt {

int run(QApplication &app) {
  install(app);
  // No previous instance matters, no command line is read and the dialog
  // shows by its own style.
  return WinMain(kProgramInstance, 0, "", 1);
}

}  // namespace win::qt
