// Start-up's side of the layer: the hooks through which the services reach
// Qt (posted messages wake the loop, message boxes, help), and the program
// file's name.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "dialog.h"
#include "helpwin.h"
#include "loop.h"
#include "qtwin.h"

namespace win::qt {

namespace {

std::function<void(const std::string &)> g_trace;

QMessageBox::Icon icon_of(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int message_box(HWND owner, const char *text, const char *caption, UINT type) {
  QWidget *parent = owner ? widget_of(owner) : nullptr;
  if (parent) parent = parent->window();
  QMessageBox box(icon_of(type), QString::fromUtf8(caption ? caption : "Error"), QString::fromUtf8(text ? text : ""),
                  QMessageBox::Ok, parent);
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

}  // namespace

void set_trace(std::function<void(const std::string &)> hook) { g_trace = std::move(hook); }

void trace(const std::string &what) {
  if (g_trace) g_trace(what);
}

void install(QApplication &app) {
  install_key_router(app);
  // The dialog ends the program, through the message loop; no window
  // closing does.
  app.setQuitOnLastWindowClosed(false);
  set_post_hook([] {
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance()) d->wakeUp();
  });
  set_message_box_handler(message_box);
  set_help_handler([](HWND hWnd, const char *, UINT command, DWORD data) -> BOOL {
    show_help(command, data, widget_of(hWnd));
    return 1;
  });
  // Every window carries the icon of the program's desktop entry: the
  // theme's, as the desktop shows it, or the one compiled in.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tallyvo"), program_icon()));
}

}  // namespace win::qt

int GetModuleFileName(HINSTANCE, char *lpFilename, int nSize) {
  if (!lpFilename || nSize <= 0) return 0;
  const std::string path = QCoreApplication::applicationFilePath().toStdString();
  const size_t n = std::min(path.size(), size_t(nSize) - 1);
  std::memcpy(lpFilename, path.data(), n);
  lpFilename[n] = '\0';
  return int(n);
}
