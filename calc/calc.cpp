// Field text and recalculation: between the values of CalcState and the
// text of their fields, and from four values to the fifth.
#include "calc.h"

#include "convert.h"
#include "tvm.h"

// The largest text a field gives up, terminator included.
#define FIELD_MAX 255

void termout(HWND hDlg) {
  fmtout(buf, "%i", term);
  SetDlgItemText(hDlg, ID_TERM, buf);
}

void rateout(HWND hDlg) {
  fmtout(buf, "%.4Lf%%", irate);
  SetDlgItemText(hDlg, ID_RATE, buf);
}

// The three amounts show alike: a dollar sign and two places.
static void amountout(HWND hDlg, int id, xreal value) {
  fmtout(buf, "$%.2Lf", value);
  SetDlgItemText(hDlg, id, buf);
}

void presentout(HWND hDlg) { amountout(hDlg, ID_PRESENT, present); }
void paymentout(HWND hDlg) { amountout(hDlg, ID_PAYMENT, payment); }
void futureout(HWND hDlg) { amountout(hDlg, ID_FUTURE, future); }

void termin(HWND hDlg) {
  GetDlgItemText(hDlg, ID_TERM, buf, FIELD_MAX);
  term = (int16_t)readint(buf);  // the low 16 bits, as a signed term
  if (term < 0) term = 0;
}

void ratein(HWND hDlg) {
  GetDlgItemText(hDlg, ID_RATE, buf, FIELD_MAX);
  irate = readreal(buf);
  if (irate < 0) irate = 0;
  irate = sigfig(irate, 4);
}

// The three amounts read alike: two places, negatives kept.
static xreal amountin(HWND hDlg, int id) {
  GetDlgItemText(hDlg, id, buf, FIELD_MAX);
  return sigfig(readreal(buf), 2);
}

void presentin(HWND hDlg) { present = amountin(hDlg, ID_PRESENT); }
void paymentin(HWND hDlg) { payment = amountin(hDlg, ID_PAYMENT); }
void futurein(HWND hDlg) { future = amountin(hDlg, ID_FUTURE); }

void docalc(HWND hDlg) {
  // One recalculation shows at most one overflow report.
  tvm_arm_report();
  if (IsDlgButtonChecked(hDlg, ID_SOLVE_TERM)) {
    term = PayBegin ? LTERMDUE(irate / 100, present, payment, future, 10000)
                    : LTERM(irate / 100, present, payment, future, 10000);
    termout(hDlg);
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_RATE)) {
    irate = (PayBegin ? IRATEDUE(present, payment, term, future) : IRATE(present, payment, term, future)) * 100;
    rateout(hDlg);
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_PRESENT)) {
    present = PayBegin ? PVALDUE(irate / 100, payment, term, future) : PVAL(irate / 100, payment, term, future);
    presentout(hDlg);
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_PAYMENT)) {
    payment = PayBegin ? LPMTDUE(irate / 100, present, term, future) : LPMT(irate / 100, present, term, future);
    paymentout(hDlg);
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_FUTURE)) {
    future = PayBegin ? FVALDUE(irate / 100, present, payment, term) : FVAL(irate / 100, present, payment, term);
    futureout(hDlg);
  }
}
