// The program: Qt's application object, then WinMain.

#include <QApplication>

#include "qtwin.h"
#include "schedwin.h"

int main(int argc, char **argv) {
  // The program reads no command line; Qt gets only the program's name.
  int qt_argc = argc > 0 ? 1 : 0;
  char *qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("tallyvo"));
  schedwin::install();
  return win::qt::run(app);
}
