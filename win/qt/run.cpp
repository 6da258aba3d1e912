#include <QApplication>

#include "qtwin.h"

namespace win::qt {

int start(int argc, char **argv, const std::function<int()> &program) {
  // The program reads no command line; Qt gets only the program's name.
  int qt_argc = argc > 0 ? 1 : 0;
  char *qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  // Wayland compositors and X11 desktops match the windows to this entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("tallyvo"));
  install(app);
  return program();
}

}  // namespace win::qt
