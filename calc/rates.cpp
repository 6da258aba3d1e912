// The rate converter's texts and its way into the calculator's Rate.
#include "rates.h"

#include <cstdio>
#include <cstring>

#include "calc.h"
#include "convert.h"
#include "lang.h"
#include "rateconv.h"
#include "undo.h"

void ratewords(char *out, xreal percent, bool trimmed) {
  ratetext(out, percent);
  std::size_t n = std::strlen(out) - 1;  // the "%" goes
  out[n] = '\0';
  // Only places are trimmed: never the digits of a whole number, an
  // exponent's or a word's.
  if (trimmed && !std::strpbrk(out, "eINA")) trimplaces(out);
  std::strcat(out, " %");
}

bool textrate(const char *text, xreal *percent) {
  int used;
  xreal value = fieldreal(text, 0, &used);
  if (used == 0) return false;
  const char *rest = skipwhite(text + used);
  if (*rest == '%') rest = skipwhite(rest + 1);
  if (*rest) return false;
  *percent = value;
  return true;
}

std::string ratecompounded(int m) {
  if (m == RATE_CONTINUOUS) return _("compounded continuously");
  if (m == 1) return _("compounded once a year");
  return langformat(langntext("compounded %d time a year", "compounded %d times a year", (unsigned long)m), m);
}

int readfreq(const char *text) {
  const char *s = skipwhite(text);
  if (*s < '0' || *s > '9') return -1;
  int n = 0;
  for (; *s >= '0' && *s <= '9'; ++s)
    if (n <= RATE_FREQ_MAX) n = n * 10 + (*s - '0');  // beyond stays beyond, without overflowing
  if (*skipwhite(s)) return -1;
  return n > RATE_FREQ_MAX ? -1 : n;
}

void userate(HWND hDlg, xreal percent, xreal nominal, int m, int p) {
  undomark(hDlg, _("Use as Rate"));
  irate = percent;
  rateout(hDlg);
  char rate[RATE_TEXT_MAX], annual[RATE_TEXT_MAX], line[sizeof statusresult];
  ratewords(rate, percent, false);
  ratewords(annual, nominal, true);
  std::string payments = langformat(langntext("%d payment a year", "%d payments a year", (unsigned long)p), p);
  int n = std::snprintf(line, sizeof line, _("Rate %s a payment: %s a year %s, %s"), rate, annual,
                        ratecompounded(m).c_str(), payments.c_str());
  if (AutoCalc) {
    // The solve's answer, or none when nothing is chosen to solve for.
    statusresult[0] = '\0';
    docalc(hDlg);
    if (*statusresult && n > 0 && (std::size_t)n < sizeof line)
      std::snprintf(line + n, sizeof line - (std::size_t)n, "; %s", statusresult);
  }
  statusout(hDlg, line);
  // The converter is no command of the dialog's, which would settle it.
  undosettle(hDlg);
}
