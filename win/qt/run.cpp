#include <dlfcn.h>

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <future>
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
//
// Once the application exists (`app_made`), the same thread has Qt make
// its list of the fonts, which it keeps for every thread under its own
// lock; the dialog's first measure then finds it made (or waits on that
// lock for it). Loading a font itself here would only hold that lock: Qt
// keeps loaded fonts for each thread apart.
std::thread begin_fonts(std::shared_future<void> app_made) {
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
  return std::thread([init, app_made] {
    if (init) init();
    app_made.wait();
    QFontDatabase::families();
  });
}

// The first picture Qt reads (the style's frame of a group box, at the
// dialog's first paint) loads every image plugin and its libraries, as Qt
// asks each whether it reads it. A thread has them loaded meanwhile: asked
// to read nothing, Qt asks every plugin. The main thread's read then finds
// them loaded (or waits for the thread's loading to end).
std::thread begin_image_plugins() {
  return std::thread([] {
    QBuffer none;
    none.open(QIODevice::ReadOnly);
    QImageReader(&none).canRead();
  });
}

}  // namespace

int start(int argc, char **argv, const std::string &desktop_entry, const std::function<int()> &program) {
  std::promise<void> app_made;
  std::thread fonts = begin_fonts(app_made.get_future().share());
  // The program reads no command line; Qt gets only the program's name.
  int qt_argc = argc > 0 ? 1 : 0;
  char *qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  // Wayland compositors and X11 desktops match the windows to this entry.
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktop_entry));
  install(app);
  app_made.set_value();
  std::thread images = begin_image_plugins();
  int code = program();
  images.join();
  fonts.join();
  return code;
}

}  // namespace win::qt
