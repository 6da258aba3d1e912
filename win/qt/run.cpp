#include <dlfcn.h>

#include <QApplication>
#include <thread>

#include "qtwin.h"

namespace win::qt {

namespace {

// Qt reads the font configuration at the first font the dialog measures,
// and fontconfig's own start there (parsing its configuration files and
// reading its caches) is the largest part of the dialog's build. It needs
// nothing of Qt, so a thread begins it while Qt connects to the display;
// Qt's own call then finds it done (or, were it first, would do the same
// work itself). fontconfig is already loaded, as Qt's library needs it;
// where it is not, nothing is begun.
std::thread begin_font_configuration() {
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
  if (!init) return {};
  return std::thread(init);
}

}  // namespace

int start(int argc, char **argv, const std::string &desktop_entry, const std::function<int()> &program) {
  std::thread fonts = begin_font_configuration();
  // The program reads no command line; Qt gets only the program's name.
  int qt_argc = argc > 0 ? 1 : 0;
  char *qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  // Wayland compositors and X11 desktops match the windows to this entry.
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktop_entry));
  install(app);
  int code = program();
  if (fonts.joinable()) fonts.join();
  return code;
}

}  // namespace win::qt
