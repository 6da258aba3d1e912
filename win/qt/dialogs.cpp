// Creating and destroying dialogs, accelerator tables and procedure
// instances: the resources come from the script the program handed the
// services at start.

#include <QWidget>
#include <memory>
#include <vector>

#include "loop.h"
#include "qtdialog.h"
#include "qtwin.h"

namespace win::qt {

namespace {

std::vector<std::unique_ptr<QtDialog>> g_owned;
std::vector<const rc::AccelTable *> g_accels;  // handle n is entry n - 1

}  // namespace

const rc::AccelTable *accelerator_table(HACCEL h) {
  return h >= 1 && h <= g_accels.size() ? g_accels[h - 1] : nullptr;
}

}  // namespace win::qt

using namespace win::qt;

HACCEL LoadAccelerators(HINSTANCE, const char *lpTableName) {
  const win::rc::AccelTable *t = lpTableName ? win::rc::resources().accelerator_table(lpTableName) : nullptr;
  if (!t) return 0;
  for (std::size_t i = 0; i < g_accels.size(); ++i)
    if (g_accels[i] == t) return static_cast<HACCEL>(i + 1);
  g_accels.push_back(t);
  return static_cast<HACCEL>(g_accels.size());
}

// One program, one data segment: the procedure is its own instance.
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) {
  trace("MakeProcInstance");
  return lpProc;
}

void FreeProcInstance(FARPROC) { trace("FreeProcInstance"); }

HWND CreateDialog(HINSTANCE, const char *lpTemplateName, HWND, DLGPROC lpDialogFunc) {
  const win::rc::Dialog *t = lpTemplateName ? win::rc::resources().dialog(lpTemplateName) : nullptr;
  if (!t) return 0;
  std::unique_ptr<QtDialog> d = QtDialog::create(*t, lpDialogFunc, &win::rc::resources());
  if (!d) return 0;
  QtDialog *dlg = d.get();
  g_owned.push_back(std::move(d));
  HWND h = dlg->hwnd();
  trace("CreateDialog " + t->name);
  HWND first = GetNextDlgTabItem(h, 0, 0);
  // A procedure that returns non-zero leaves the first focus to the dialog.
  if (dlg->send(WM_INITDIALOG, first, 0) && first && win::dialog_of(h) == dlg) dlg->set_focus(dlg->index_of_hwnd(first));
  if (win::dialog_of(h) == dlg && (t->style & WS_VISIBLE)) dlg->window()->show();
  return win::dialog_of(h) == dlg ? h : 0;
}

BOOL DestroyWindow(HWND hWnd) {
  win::Dialog *d = win::dialog_of(hWnd);
  if (!d || d->hwnd() != hWnd) return 0;
  for (auto it = g_owned.begin(); it != g_owned.end(); ++it)
    if (it->get() == d) {
      std::string name = d->tmpl().name;
      g_owned.erase(it);
      trace("DestroyWindow " + name);
      return 1;
    }
  return 0;
}
