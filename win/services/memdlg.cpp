#include "memdlg.h"

namespace win {

MemDialog::MemDialog(const rc::Dialog &tmpl, DLGPROC proc)
    : Dialog(tmpl, proc),
      modified_(tmpl.controls.size(), false),
      checks_(tmpl.controls.size(), 0),
      selections_(tmpl.controls.size(), {0, 0}) {
  for (const rc::Control &c : tmpl.controls) texts_.push_back(c.text);
}

void MemDialog::set_text(int index, const std::string &text) {
  texts_[index] = text;
  selections_[index] = {0, 0};
}

void MemDialog::select(int index, int start, int end) { selections_[index] = {start, end}; }

void MemDialog::set_focus(int index) {
  move_focus(focus_, index, [this](int to) { focus_ = to; });
}

void MemDialog::type(const std::string &text) {
  if (focus_ < 0 || kind(focus_) != rc::Kind::Edit) return;
  texts_[focus_] = text;
  modified_[focus_] = true;
  selections_[focus_] = {static_cast<int>(text.size()), static_cast<int>(text.size())};
}

void MemDialog::click(int id) {
  int i = index_of_id(id);
  if (i < 0) return;
  rc::Kind k = kind(i);
  if (k == rc::Kind::Static || k == rc::Kind::GroupBox) return;
  set_focus(i);
  if (k != rc::Kind::Edit) notify(i, BN_CLICKED);
}

void MemDialog::tab(bool backward) {
  HWND from = focus_ < 0 ? 0 : control_hwnd(focus_);
  HWND next = GetNextDlgTabItem(hwnd(), from, backward);
  if (next) set_focus(index_of_hwnd(next));
}

int MemDialog::focus_id() const { return focus_ < 0 ? 0 : control(focus_).id; }

std::pair<int, int> MemDialog::selection(int id) const {
  int i = index_of_id(id);
  return i < 0 ? std::pair{0, 0} : selections_[i];
}

std::unique_ptr<MemDialog> make_dialog(const rc::Dialog &tmpl, DLGPROC proc) {
  auto d = std::make_unique<MemDialog>(tmpl, proc);
  if (proc && d->send(WM_INITDIALOG, 0, 0)) {
    // The dialog manager gives the first tab stop the focus.
    if (HWND first = GetNextDlgTabItem(d->hwnd(), 0, 0)) d->set_focus(d->index_of_hwnd(first));
  }
  return d;
}

int pump_posted() {
  MSG m;
  while (take_posted(&m)) {
    if (m.message == WM_QUIT) return m.wParam;
    SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
  }
  return -1;
}

}  // namespace win
