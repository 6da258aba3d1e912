// CalcDlg: every click, key and field change of the dialog becomes an
// operation on the calculator here.
#include "calcdlg.h"

#include "calc.h"
#include "settings.h"

// Menu commands and accelerators.
#define CM_EXIT      202
#define CM_ABOUT     203
#define CM_CONTENTS  204
#define CM_OMBRELL   205
#define CM_SCHEDULE  206
#define CM_F3        301
#define CM_F1        302
#define CM_NOTES     303
#define CM_TERM      304
#define CM_SOLVE     305
#define CM_NEXT      306

// The store and recall buttons of slots 1 to 6.
static const int membuttons[6] = {119, 121, 124, 126, 127, 128};
static const int rclbuttons[6] = {120, 129, 130, 131, 132, 133};

static SCHEDPROC schedopen, schedfollow;

void setschedulewindow(SCHEDPROC open, SCHEDPROC follow) {
  schedopen = open;
  schedfollow = follow;
}

// A value field's notifications: on leaving it after an edit, read the
// text, apply the option, rewrite it and recalculate; on entering it,
// remember it and select its text so typing replaces it.
static void fieldnotify(HWND hDlg, int id, WORD code, void (*in)(HWND), void (*adjust)(HWND),
                        void (*out)(HWND)) {
  if (code == EN_MAXTEXT) {
    refusednote(hDlg, id);
  } else if (code == EN_KILLFOCUS) {
    if (!SendDlgItemMessage(hDlg, id, EM_GETMODIFY, 0, 0L)) return;
    in(hDlg);
    if (adjust) adjust(hDlg);
    out(hDlg);
    if (AutoCalc) docalc(hDlg);
  } else if (code == EN_SETFOCUS) {
    ID_Focus = (int16_t)id;
    SendDlgItemMessage(hDlg, id, EM_SETSEL, 0, MAKELONG(0, -1));
  }
}

static void termoption(HWND hDlg) {
  if (!AutoMult) return;
  long wanted = term * 12L;
  term = (int16_t)wanted;
  termnote(hDlg, wanted);
}

static void rateoption(HWND) {
  if (AutoDiv) irate = irate / 12;
}

// Flips an option, shows it and writes it through.
static void toggle(HWND hDlg, int16_t *flag, int id, const char *key) {
  *flag = !*flag;
  CheckDlgButton(hDlg, id, (UINT)*flag);
  saveoption(hDlg, key, *flag);
}

// "* 12" and "/ 12" on the value of the field last worked in; the results
// are not rounded, and the term's arithmetic is 16-bit.
static void scale(HWND hDlg, bool multiply) {
  switch (ID_Focus) {
    case ID_TERM: {
      long wanted = multiply ? term * 12L : term / 12;
      term = (int16_t)wanted;
      termnote(hDlg, wanted);
      termout(hDlg);
      break;
    }
    case ID_RATE:
      irate = multiply ? irate * 12 : irate / 12;
      rateout(hDlg);
      break;
    case ID_PRESENT:
      present = multiply ? present * 12 : present / 12;
      presentout(hDlg);
      break;
    case ID_PAYMENT:
      payment = multiply ? payment * 12 : payment / 12;
      paymentout(hDlg);
      break;
    case ID_FUTURE:
      future = multiply ? future * 12 : future / 12;
      futureout(hDlg);
      break;
  }
  if (AutoCalc) docalc(hDlg);
}

// "+/-" on the money value last worked in.
static void negate(HWND hDlg) {
  switch (ID_Focus) {
    case ID_PRESENT:
      present = -present;
      presentout(hDlg);
      break;
    case ID_PAYMENT:
      payment = -payment;
      paymentout(hDlg);
      break;
    case ID_FUTURE:
      future = -future;
      futureout(hDlg);
      break;
  }
  if (AutoCalc) docalc(hDlg);
}

static void clearall(HWND hDlg) {
  irate = present = payment = future = 0;
  term = 0;
  termout(hDlg);
  rateout(hDlg);
  presentout(hDlg);
  paymentout(hDlg);
  futureout(hDlg);
  statusout(hDlg, "");
  statusnote(hDlg, "");
  SetFocus(GetDlgItem(hDlg, ID_TERM));
}

// Commands from the controls (and the posted "Clear").
static void controlcommand(HWND hDlg, int id, WORD code) {
  switch (id) {
    case ID_SOLVE_TERM:
    case ID_SOLVE_RATE:
    case ID_SOLVE_PRESENT:
    case ID_SOLVE_PAYMENT:
    case ID_SOLVE_FUTURE:
      CheckRadioButton(hDlg, ID_SOLVE_TERM, ID_SOLVE_FUTURE, id);
      saveoption(hDlg, "iopt", id);
      if (AutoCalc) docalc(hDlg);
      return;
    case ID_TERM:
      fieldnotify(hDlg, id, code, termin, termoption, termout);
      return;
    case ID_RATE:
      fieldnotify(hDlg, id, code, ratein, rateoption, rateout);
      return;
    case ID_PRESENT:
      fieldnotify(hDlg, id, code, presentin, nullptr, presentout);
      return;
    case ID_PAYMENT:
      fieldnotify(hDlg, id, code, paymentin, nullptr, paymentout);
      return;
    case ID_FUTURE:
      fieldnotify(hDlg, id, code, futurein, nullptr, futureout);
      return;
    case ID_NOTES:
      if (code == EN_MAXTEXT) refusednote(hDlg, id);
      return;
    case ID_MULT_OPT:
      toggle(hDlg, &AutoMult, id, "automult");
      return;
    case ID_DIV_OPT:
      toggle(hDlg, &AutoDiv, id, "autodiv");
      return;
    case ID_CALC_OPT:
      toggle(hDlg, &AutoCalc, id, "autocalc");
      return;
    case ID_MULT:
      scale(hDlg, true);
      return;
    case ID_DIV:
      scale(hDlg, false);
      return;
    case ID_SIGN:
      negate(hDlg);
      return;
    case ID_RECALC:
      docalc(hDlg);
      return;
    case ID_CLEAR:
      clearall(hDlg);
      return;
    case ID_DONE:
      PostQuitMessage(0);
      return;
  }
  for (int k = 0; k < 6; ++k) {
    if (id == membuttons[k]) storeslot(hDlg, k + 1);
    if (id == rclbuttons[k]) recallslot(hDlg, k + 1);
  }
}

// Commands from the menu and the accelerator keys.
static void menucommand(HWND hDlg, int id) {
  switch (id) {
    case CM_EXIT:
    case CM_F3:
      PostQuitMessage(0);
      break;
    case CM_ABOUT:
      WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_ABOUT);
      break;
    case CM_CONTENTS:
    case CM_F1:
      WinHelp(hDlg, HELP_FILE, HELP_CONTENTS, 0L);
      break;
    case CM_OMBRELL:
      WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_OMBRELL);
      break;
    case CM_SCHEDULE:
      if (schedopen) schedopen(hDlg);
      break;
    case CM_NOTES:
      SetFocus(GetDlgItem(hDlg, ID_NOTES));
      break;
    case CM_TERM:
      SetFocus(GetDlgItem(hDlg, ID_TERM));
      break;
    case CM_SOLVE:
      SetFocus(GetDlgItem(hDlg, ID_SOLVE_TERM));
      break;
    case CM_NEXT:
      SetFocus(GetNextDlgTabItem(hDlg, GetFocus(), 0));
      break;
  }
}

BOOL CalcDlg(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam) {
  switch (wMessage) {
    case WM_INITDIALOG:
      loadoptions(hDlg);
      // Its low word is not 0, so it takes the control path: "Clear".
      PostMessage(hDlg, WM_COMMAND, ID_CLEAR, 1L);
      WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_ABOUT);
      return 1;
    case WM_COMMAND:
      if (LOWORD(lParam) != 0)
        controlcommand(hDlg, wParam, HIWORD(lParam));
      else
        menucommand(hDlg, wParam);
      // Every change of the five values comes through here.
      if (schedfollow) schedfollow(hDlg);
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
  }
  return 0;
}
