// The schedule: the balance compounded period by period exactly as the
// future value solver compounds it, and the figures and text derived from it.
#include "schedule.h"

#include <algorithm>
#include <cstring>

#include "calc.h"
#include "convert.h"
#include "tvm.h"

// A year of monthly periods.
#define PERIODS_PER_YEAR 12

xreal schedstep(xreal rate, xreal balance, xreal payment) {
  // FVAL's step, operation for operation; regrouping it would move the
  // last bits and, in the end, the cents.
  return (1 + rate) * balance + payment;
}

xreal schedsettle(xreal rate, xreal balance, xreal target) { return target - (1 + rate) * balance; }

xreal schedpaid(const Schedule *s, int k) { return s->paid.empty() ? s->pmt : s->paid[k]; }

void makeschedule(Schedule *s, xreal rate, xreal pv, xreal pmt, int16_t n) {
  s->rate = rate;
  s->pmt = pmt;
  s->balance.clear();
  s->earned.clear();
  s->paid.clear();
  // The same refusals as FVAL's, in its order.
  if (n <= 0 || rate < 0) {
    s->n = 0;
    s->why = n == 0 ? SCHED_NOTERM : n < 0 ? SCHED_NEGTERM : SCHED_NEGRATE;
    return;
  }
  s->n = n;
  s->why = SCHED_OK;
  s->balance.resize((size_t)n + 1);
  s->earned.resize((size_t)n + 1);
  xreal balance = pv, earned = 0;
  s->balance[0] = balance;
  s->earned[0] = 0;
  for (int k = 1; k <= n; ++k) {
    xreal before = balance;
    balance = schedstep(rate, balance, pmt);
    earned = earned + ((balance - before) - pmt);
    s->balance[k] = balance;
    s->earned[k] = earned;
  }
}

void calcschedule(Schedule *s) { makeschedule(s, irate / 100, present, payment, term); }

int schedrows(const Schedule *s, bool byyear) {
  if (s->n <= 0) return 0;
  int periods = byyear ? (s->n + PERIODS_PER_YEAR - 1) / PERIODS_PER_YEAR : s->n;
  return periods + 1;
}

// Periods first + 1 to last, as one row.
static void spanrow(const Schedule *s, int first, int last, SchedRow *r) {
  r->periods = last - first;
  r->payment = (xreal)r->periods * s->pmt;
  if (!s->paid.empty()) {
    r->payment = 0;
    for (int k = first + 1; k <= last; ++k) r->payment = r->payment + s->paid[k];
  }
  r->interest = 0;
  for (int k = first + 1; k <= last; ++k)
    r->interest = r->interest + ((s->balance[k] - s->balance[k - 1]) - schedpaid(s, k));
  r->principal = s->balance[last] - s->balance[first];
  r->balance = s->balance[last];
}

void schedrow(const Schedule *s, bool byyear, int row, SchedRow *r) {
  r->number = row;
  if (row <= 0 || s->n <= 0) {
    r->periods = 0;
    r->payment = r->interest = r->principal = 0;
    r->balance = s->n > 0 ? s->balance[0] : 0;
    return;
  }
  int step = byyear ? PERIODS_PER_YEAR : 1;
  int last = row * step < s->n ? row * step : s->n;
  spanrow(s, (row - 1) * step, last, r);
}

void schedtotal(const Schedule *s, SchedRow *r) {
  if (s->n <= 0) {
    schedrow(s, false, 0, r);
    return;
  }
  r->number = r->periods = s->n;
  r->payment = (xreal)s->n * s->pmt;
  if (!s->paid.empty()) {
    r->payment = 0;
    for (int k = 1; k <= s->n; ++k) r->payment = r->payment + s->paid[k];
  }
  // The total interest is the running sum, as the chart shows it.
  r->interest = s->earned[s->n];
  r->principal = s->balance[s->n] - s->balance[0];
  r->balance = s->balance[s->n];
}

void schedextent(const Schedule *s, xreal *lo, xreal *hi) {
  *lo = *hi = 0;
  for (int k = 0; k <= s->n && s->n > 0; ++k)
    for (xreal v : {s->balance[k], s->earned[k]}) {
      *lo = std::min(*lo, v);
      *hi = std::max(*hi, v);
    }
}

const char *schedheading(int col, bool byyear) {
  switch (col) {
    case SCHED_NUMBER: return byyear ? "Year" : "Period";
    case SCHED_PAYMENT: return "Payment";
    case SCHED_INTEREST: return "Interest";
    case SCHED_PRINCIPAL: return "Principal";
    case SCHED_BALANCE: return "Balance";
  }
  return "";
}

void schedamount(xreal value, bool dollar, char *out) {
  fmtout(out, dollar ? "$%.2Lf" : "%.2Lf", sigfig(value, 2));
}

void schedcell(const Schedule *s, bool byyear, int row, int col, bool dollar, char *out) {
  SchedRow r;
  schedrow(s, byyear, row, &r);
  out[0] = '\0';
  switch (col) {
    case SCHED_NUMBER: fmtout(out, "%i", r.number); break;
    case SCHED_PAYMENT: if (row > 0) schedamount(r.payment, dollar, out); break;
    case SCHED_INTEREST: if (row > 0) schedamount(r.interest, dollar, out); break;
    case SCHED_PRINCIPAL: if (row > 0) schedamount(r.principal, dollar, out); break;
    case SCHED_BALANCE: schedamount(r.balance, dollar, out); break;
  }
}

const char *schedreason(const Schedule *s) {
  switch (s->why) {
    case SCHED_OK: return "";
    case SCHED_NOTERM: return "Term is 0: there are no periods to show.";
    case SCHED_NEGTERM: return "Term is negative: there are no periods to show.";
    case SCHED_NEGRATE: return "Rate is negative: the future value has no answer, so there is no schedule.";
  }
  return "";
}

std::string schedsummary(const Schedule *s) {
  if (s->n <= 0) return schedreason(s);
  char first[64], last[64], interest[64], n[16];
  schedamount(s->balance[0], true, first);
  schedamount(s->balance[s->n], true, last);
  schedamount(s->earned[s->n], true, interest);
  fmtout(n, "%i", s->n);
  return std::string("Balance ") + first + " before period 1 and " + last + " after period " + n +
         "; interest over the " + n + (s->n == 1 ? " period " : " periods ") + interest + ".";
}

// Every row, its cells separated by sep and each line ended by eol.
static std::string schedtext(const Schedule *s, bool byyear, const char *sep, const char *eol) {
  std::string out;
  int rows = schedrows(s, byyear);
  out.reserve((size_t)(rows + 1) * 64);
  for (int col = 0; col < SCHED_COLUMNS; ++col) {
    if (col) out += sep;
    out += schedheading(col, byyear);
  }
  out += eol;
  char cell[64];
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < SCHED_COLUMNS; ++col) {
      if (col) out += sep;
      schedcell(s, byyear, row, col, false, cell);
      out += cell;
    }
    out += eol;
  }
  return out;
}

// No cell needs quoting: the numbers have neither commas nor quotes.
std::string schedcsv(const Schedule *s, bool byyear) { return schedtext(s, byyear, ",", "\r\n"); }

std::string schedtabs(const Schedule *s, bool byyear) { return schedtext(s, byyear, "\t", "\n"); }
