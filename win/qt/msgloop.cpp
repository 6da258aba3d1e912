// The message loop on Qt. Keys for a dialog are taken out of Qt's delivery
// and queued as messages, so the loop sees them first: the accelerator
// table, then the dialog's own keyboard handling, and only then the control
// (DispatchMessage hands the key back to Qt). Mouse and paint events go
// through Qt directly.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "loop.h"
#include "qtdialog.h"
#include "qtwin.h"

namespace win::qt {

namespace {

struct KeyInput {
  MSG msg{};
  QPointer<QWidget> window;  // the dialog's window it was typed into
  QPointer<QWidget> target;  // the widget it goes to when dispatched
  std::unique_ptr<QKeyEvent> event;
};

std::deque<KeyInput> g_keys;
KeyInput g_current;  // the key message last taken, until the next is taken
LONG g_serial = 0;
const QEvent *g_dispatching = nullptr;  // the key DispatchMessage hands back to Qt
std::function<bool()> g_idle;

int virtual_key(const QKeyEvent *e) {
  int k = e->key();
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: return 0;
  }
}

bool is_key(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }
bool is_key_down(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }

// The Qt key behind a key message the loop handed out, or null.
const KeyInput *key_input(const MSG *m) {
  if (!g_current.event || !is_key(m->message) || m->lParam != g_current.msg.lParam) return nullptr;
  return &g_current;
}

// The modifier keys held with a key message.
Qt::KeyboardModifiers modifiers(const MSG *m) {
  const Qt::KeyboardModifiers mask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (const KeyInput *k = key_input(m)) return k->event->modifiers() & mask;
  return (m->message == WM_SYSKEYDOWN || m->message == WM_SYSKEYUP) ? Qt::AltModifier : Qt::NoModifier;
}

void queue_key(QtDialog *d, QWidget *receiver, QKeyEvent *e) {
  KeyInput k;
  k.window = d->window();
  k.target = receiver;
  k.event.reset(static_cast<QKeyEvent *>(e->clone()));
  g_keys.push_back(std::move(k));
}

// The next message: posted ones first, then keys. A key goes to the control
// that has the dialog's focus when the key is taken, as typing ahead of a
// Tab lands in the field the Tab moved to.
bool take_next(MSG *m) {
  g_current = {};
  if (take_posted(m)) return true;
  while (!g_keys.empty()) {
    KeyInput k = std::move(g_keys.front());
    g_keys.pop_front();
    QtDialog *d = QtDialog::of(k.window.data());
    if (!d) continue;  // typed into a dialog that is gone
    int f = d->focus();
    if (f >= 0) k.target = d->widget(f);
    if (!k.target) k.target = d->window();
    const QKeyEvent *e = k.event.get();
    bool alt = e->modifiers() & Qt::AltModifier;
    bool up = e->type() == QEvent::KeyRelease;
    g_serial = (g_serial + 1) & 0xFFFF;
    m->hwnd = f >= 0 ? d->control_hwnd(f) : d->hwnd();
    m->message = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    m->wParam = static_cast<WPARAM>(virtual_key(e));
    // Low word: which key event this is; bit 29 Alt, bits 30-31 a release.
    m->lParam = g_serial | (alt ? 1L << 29 : 0) | (up ? 3L << 30 : 0);
    k.msg = *m;
    g_current = std::move(k);
    return true;
  }
  return false;
}

void run_qt_events(QEventLoop::ProcessEventsFlags flags) {
  QCoreApplication::processEvents(flags);
  // Outside an exec() Qt keeps deleteLater() for later; this loop is the
  // program's event loop, so now is later.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class KeyRouter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject *o, QEvent *e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        // The accelerator table has every key first, so no Qt shortcut (a
        // button's or group box's mnemonic) may take one from a dialog.
        if (QtDialog::of(o)) {
          e->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (e == g_dispatching) return false;
        if (QtDialog *d = QtDialog::of(o)) {
          queue_key(d, static_cast<QWidget *>(o), static_cast<QKeyEvent *>(e));
          return true;
        }
        return false;
      case QEvent::FocusIn:
        if (QtDialog *d = QtDialog::of(o)) d->focus_in(d->index_of_widget(o), static_cast<QFocusEvent *>(e)->reason());
        return false;
      case QEvent::Close:
        if (QtDialog *d = QtDialog::of(o); d && d->window() == o) {
          // Closing the window only asks the dialog procedure.
          e->ignore();
          d->close_requested();
          return true;
        }
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

void install_key_router(QApplication &app) {
  static KeyRouter *router = nullptr;
  if (router) return;
  router = new KeyRouter(&app);
  app.installEventFilter(router);
}

void set_idle_hook(std::function<bool()> hook) { g_idle = std::move(hook); }

int pump(HWND hDlg, HACCEL hAccel) {
  for (int quiet = 0; quiet < 2;) {
    run_qt_events(QEventLoop::AllEvents);
    bool any = false;
    MSG m;
    while (take_next(&m)) {
      any = true;
      if (m.message == WM_QUIT) return m.wParam;
      if (TranslateAccelerator(hDlg, hAccel, &m)) continue;
      if (IsDialogMessage(hDlg, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    quiet = any ? 0 : quiet + 1;
  }
  return -1;
}

}  // namespace win::qt

using namespace win::qt;

BOOL GetMessage(MSG *lpMsg, HWND, UINT, UINT) {
  for (;;) {
    if (take_next(lpMsg)) return lpMsg->message != WM_QUIT;
    run_qt_events(QEventLoop::AllEvents);
    if (take_next(lpMsg)) return lpMsg->message != WM_QUIT;
    if (g_idle) {
      // What the first round posted (a focus given back, a layout) is
      // done before the driver's next input.
      run_qt_events(QEventLoop::AllEvents);
      if (take_next(lpMsg)) return lpMsg->message != WM_QUIT;
      if (g_idle()) continue;
    }
    run_qt_events(QEventLoop::WaitForMoreEvents);
  }
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG *lpMsg) {
  const win::rc::AccelTable *table = accelerator_table(hAccTable);
  if (!table || !is_key_down(lpMsg->message) || !win::dialog_of(hWnd)) return 0;
  Qt::KeyboardModifiers mods = modifiers(lpMsg);
  int vk = lpMsg->wParam;
  for (const win::rc::Accel &a : table->entries) {
    // An accelerator matches only with exactly its own modifier keys.
    Qt::KeyboardModifiers want;
    if (a.alt) want |= Qt::AltModifier;
    if (a.control) want |= Qt::ControlModifier;
    if (a.shift) want |= Qt::ShiftModifier;
    bool match;
    if (a.virtkey) {
      match = vk == a.key && mods == want;
    } else {
      // A character: with Alt it is the letter's key; otherwise the
      // character typed, whatever Shift it took.
      int ch = a.key;
      if (a.alt || a.control) {
        int upper = (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
        match = vk == upper && mods == want;
      } else {
        const KeyInput *k = key_input(lpMsg);
        QString text = k ? k->event->text() : QString();
        match = text.size() == 1 && text[0].unicode() == ch && !(mods & (Qt::AltModifier | Qt::ControlModifier));
      }
    }
    if (match) {
      SendMessage(hWnd, WM_COMMAND, static_cast<WPARAM>(a.cmd), MAKELONG(0, 1));
      return 1;
    }
  }
  return 0;
}

BOOL IsDialogMessage(HWND hDlg, MSG *lpMsg) {
  win::Dialog *d = win::dialog_of(hDlg);
  if (!d || win::dialog_of(lpMsg->hwnd) != d) return 0;
  if (!is_key(lpMsg->message)) {
    SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    return 1;
  }
  if (!is_key_down(lpMsg->message)) return 0;
  Qt::KeyboardModifiers mods = modifiers(lpMsg);
  int focus = d->focus();
  switch (lpMsg->wParam) {
    case VK_TAB: {
      // Ctrl+Tab and Alt+Tab move nothing, and put no tab in a field either.
      if (mods & ~Qt::ShiftModifier) return 1;
      const KeyInput *k = key_input(lpMsg);
      bool back = (mods & Qt::ShiftModifier) || (k && k->event->key() == Qt::Key_Backtab);
      HWND next = GetNextDlgTabItem(hDlg, GetFocus(), back);
      if (next) {
        SetFocus(next);
        int i = d->index_of_hwnd(next);
        if (i >= 0 && d->focus() == i && d->kind(i) == win::rc::Kind::Edit) d->select(i, 0, -1);
      }
      return 1;
    }
    case VK_ESCAPE:
      if (mods != Qt::NoModifier) return 0;
      // Cancel, from no control.
      SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
      return 1;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (mods != Qt::NoModifier || focus < 0) return 0;
      win::rc::Kind k = d->kind(focus);
      if (k == win::rc::Kind::Radio) {
        // Within the run of radio buttons the arrows move the focus and
        // choose the button they land on.
        int first = focus, last = focus;
        while (first > 0 && d->kind(first - 1) == win::rc::Kind::Radio) --first;
        while (last + 1 < d->count() && d->kind(last + 1) == win::rc::Kind::Radio) ++last;
        int n = last - first + 1;
        bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
        int to = first + (focus - first + (back ? n - 1 : 1)) % n;
        d->set_focus(to);
        if (d->focus() == to) d->notify(to, BN_CLICKED);
        return 1;
      }
      // The arrows move nothing among the other buttons.
      return k == win::rc::Kind::PushButton || k == win::rc::Kind::Check;
    }
    default:
      return 0;
  }
}

BOOL TranslateMessage(const MSG *lpMsg) { return is_key_down(lpMsg->message); }

LONG DispatchMessage(const MSG *lpMsg) {
  if (!is_key(lpMsg->message)) return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  const KeyInput *k = key_input(lpMsg);
  if (!k || !k->target) return 0;
  // Alt+F4 where no window manager took it: the window's own close.
  if (lpMsg->message == WM_SYSKEYDOWN && lpMsg->wParam == VK_F4 && modifiers(lpMsg) == Qt::AltModifier) {
    if (QtDialog *d = QtDialog::of(k->window.data())) d->close_requested();
    return 0;
  }
  const QEvent *outer = g_dispatching;
  g_dispatching = k->event.get();
  QCoreApplication::sendEvent(k->target.data(), k->event.get());
  g_dispatching = outer;
  return 0;
}
