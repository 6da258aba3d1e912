// Helpers of the window tests: a dialog procedure that records what it is
// sent, message boxes answered and recorded as they come up, and the keys
// and clicks of a user.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "qtwin.h"
#include "windows.h"

namespace qttest {

// One message as the procedure received it.
struct Sent {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Sent &) const = default;
};

inline std::vector<Sent> &sent() {
  static std::vector<Sent> s;
  return s;
}

// Records every message; returns 1 for WM_INITDIALOG, so the dialog sets
// the first focus.
inline BOOL recorder(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  sent().push_back({msg, wParam, lParam});
  return msg == WM_INITDIALOG;
}

// The WM_COMMANDs recorded, as (id, lParam).
inline std::vector<std::pair<int, LPARAM>> commands() {
  std::vector<std::pair<int, LPARAM>> out;
  for (const Sent &s : sent())
    if (s.msg == WM_COMMAND) out.emplace_back(s.wParam, s.lParam);
  return out;
}

// A message box as it came up.
struct Box {
  std::string text, caption;
  QMessageBox::Icon icon;
  bool owned;  // it had a parent window
  Qt::WindowModality modality;
};

// Answers every message box with its OK button as soon as it is up, and
// remembers it.
class Boxes {
 public:
  Boxes() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start();
  }
  const std::vector<Box> &seen() const { return seen_; }

 private:
  void answer() {
    auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!b || !b->isVisible()) return;
    seen_.push_back({b->text().toStdString(), b->windowTitle().toStdString(), b->icon(), b->parentWidget() != nullptr,
                     b->windowModality()});
    b->button(QMessageBox::Ok)->click();
  }

  QTimer timer_;
  std::vector<Box> seen_;
};

// The dialog units' base of a sans-serif font at a size, worked out here
// as the dialog works it out: the average width of the letters, and the height.
inline QSizeF base_units(double points) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  QFontMetricsF fm(f);
  return {fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52, fm.height()};
}

}  // namespace qttest
