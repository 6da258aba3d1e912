// The in-memory dialog: the template's controls as plain values (texts,
// modified marks, check states, the focus), with no window system. The
// core's tests drive it as a user would drive the real window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialog.h"

namespace win {

class MemDialog : public Dialog {
 public:
  MemDialog(const rc::Dialog &tmpl, DLGPROC proc);

  std::string text(int index) const override { return texts_[index]; }
  void set_text(int index, const std::string &text) override;
  bool modified(int index) const override { return modified_[index]; }
  void set_modified(int index, bool on) override { modified_[index] = on; }
  int check(int index) const override { return checks_[index]; }
  void set_check(int index, int state) override { checks_[index] = state ? 1 : 0; }
  void select(int index, int start, int end) override;
  int focus() const override { return focus_; }
  void set_focus(int index) override;

  // --- What a user does ---
  // Replaces the text of the field with the focus, marking it modified, as
  // typing over a selected text does.
  void type(const std::string &text);
  // Clicks the control with this id: the focus moves to it, then a button
  // reports BN_CLICKED.
  void click(int id);
  // Moves the focus to the next (or previous) tab stop, as Tab does.
  void tab(bool backward = false);
  // The id of the control with the focus, or 0.
  int focus_id() const;
  // The selection of a control: start and end (-1 is the end).
  std::pair<int, int> selection(int id) const;

 private:
  std::vector<std::string> texts_;
  std::vector<bool> modified_;
  std::vector<int> checks_;
  std::vector<std::pair<int, int>> selections_;
  int focus_ = -1;
};

// A dialog in memory from a template. With a procedure it is sent
// WM_INITDIALOG, as CreateDialog does.
std::unique_ptr<MemDialog> make_dialog(const rc::Dialog &tmpl, DLGPROC proc = nullptr);

// Delivers the posted messages, oldest first, until the queue is empty or
// WM_QUIT is taken; returns the quit code, or -1 when there was none.
int pump_posted();

}  // namespace win
