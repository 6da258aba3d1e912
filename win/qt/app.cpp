// Start-up's side of the layer: the hooks through which the services reach
// Qt (posted messages wake the loop, message boxes, help) and the power
// function's overflow report.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <string>

#include "dialog.h"
#include "helpwin.h"
#include "loop.h"
#include "qtwin.h"
#include "tvm.h"

namespace win::qt {

namespace {

std::function<void(const std::string &)> g_trace;
std::string g_program;  // the program file's name, without its directory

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

void overflow_report(const char *text) { MessageBox(0, text, g_program.c_str(), MB_ICONSTOP | MB_TASKMODAL); }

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
  g_program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  tvm_set_report(overflow_report);
}

}  // namespace win::qt
