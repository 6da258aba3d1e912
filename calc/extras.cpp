// Extra payments: the schedule's step with each period's own payment, the
// plan cut where it reaches its target, and its comparison with the plain
// plan.
#include "extras.h"

#include "convert.h"
#include "tvm.h"

// Below half a cent past the target a balance shows on it, as in the
// schedule.
#define HALF_CENT 0.005L

bool extrasnone(const Extras *x) {
  if (x->every != 0) return false;
  for (const ExtraOnce &o : x->once)
    if (o.amount != 0) return false;
  return true;
}

xreal extrasin(const Extras *x, int k) {
  xreal e = x->every;
  for (const ExtraOnce &o : x->once)
    if (o.period == k) e = e + o.amount;
  return e;
}

// Whether balance has reached target coming from start's side.
static bool reached(xreal start, xreal target, xreal balance) {
  if (start > target) return balance <= target;
  if (start < target) return balance >= target;
  return false;  // a plan that starts at its target has nothing to reach
}

void makeextras(Schedule *plan, const Schedule *plain, const Extras *x) {
  *plan = *plain;
  if (plain->n <= 0 || extrasnone(x)) return;
  int16_t n = plain->n;
  bool begin = plain->begin;
  xreal rate = plain->rate, start = plain->balance[0], target = plain->balance[(size_t)n];
  // The balance carried as the plain plan carries it: one payment ahead
  // when the payments are made at the start of the periods.
  xreal ahead = begin ? plain->pmt : (xreal)0;
  plan->balance.assign(1, start);
  plan->earned.assign(1, 0);
  plan->paid.assign(1, 0);
  plan->settled = false;
  xreal regular = plain->pmt, carried = start + ahead, earned = 0;
  bool solved = false;  // the payment was worked out again
  for (int k = 1; k <= n; ++k) {
    xreal extra = extrasin(x, k);
    xreal pay = extra != 0 ? regular + extra : regular;
    xreal before = plan->balance[(size_t)k - 1];
    carried = schedstep(rate, carried, pay, ahead, begin);
    xreal balance = carried - ahead;
    bool last = reached(start, target, balance) || (solved && k == n);
    if (last) {
      // As the plain plan's last period: less than half a cent off the
      // target already shows on it.
      xreal past = balance - target;
      if (xfabs(past) >= HALF_CENT) {
        pay = schedsettle(rate, pay, past, begin);
        balance = target;
        plan->settled = true;
      }
      plan->last = pay;
    }
    earned = earned + ((balance - before) - pay);
    plan->balance.push_back(balance);
    plan->earned.push_back(earned);
    plan->paid.push_back(pay);
    if (last) {
      plan->n = (int16_t)k;
      return;
    }
    if (x->lower && extra != 0 && k < n) {
      // The calculator's payment for what is left, rounded to the cent as
      // every payment it gives.
      regular = begin ? LPMTDUE(rate, balance, (int16_t)(n - k), -target) : LPMT(rate, balance, (int16_t)(n - k), -target);
      solved = true;
    }
  }
  plan->n = n;
  plan->last = plan->paid[(size_t)n];
}

void extrastotals(const Schedule *plain, const Schedule *plan, ExtrasTotals *t) {
  SchedRow a, b;
  schedtotal(plain, &a);
  schedtotal(plan, &b);
  t->plainn = plain->n;
  t->n = plan->n;
  t->plaininterest = plain->n > 0 ? a.interest : 0;
  t->interest = plan->n > 0 ? b.interest : 0;
  t->plainpaid = plain->n > 0 ? a.payment : 0;
  t->paid = plan->n > 0 ? b.payment : 0;
  t->saved = xfabs(t->plaininterest) - xfabs(t->interest);
}

std::string extrassummary(const Schedule *plain, const Schedule *plan) {
  if (plain->n <= 0 || plan->n <= 0) return "";
  ExtrasTotals t;
  extrastotals(plain, plan, &t);
  char n[16], of[16], saved[64], paid[64], plainpaid[64];
  fmtout(n, "%i", t.n);
  fmtout(of, "%i", t.plainn);
  schedamount(t.saved, true, saved);
  schedamount(t.paid, true, paid);
  schedamount(t.plainpaid, true, plainpaid);
  std::string tail = "; interest saved " + std::string(saved) + "; total paid " + paid + " (without extras " +
                     plainpaid + ").";
  // Amounts signed against the payment add to what is owed: the plan may
  // then end short of its target, and is not paid off.
  char left[64], target[64];
  schedamount(plan->balance[(size_t)plan->n], true, left);
  schedamount(plain->balance[(size_t)plain->n], true, target);
  if (std::string(left) != target)
    return std::string("Balance left ") + left + " after period " + n + " of " + of + ", not " + target + tail;
  return std::string("Paid off in period ") + n + " of " + of + tail;
}

std::string extrastext(const Schedule *plain, const Schedule *plan, const Extras *x, const char *sep,
                       const char *eol) {
  if (extrasnone(x) || plain->n <= 0) return "";
  char a[64], b[64];
  std::string out = eol;
  auto line = [&](std::initializer_list<std::string> cells) {
    bool first = true;
    for (const std::string &c : cells) {
      if (!first) out += sep;
      out += c;
      first = false;
    }
    out += eol;
  };
  line({"Extra payments", "Period", "Amount"});
  if (x->every != 0) {
    schedamount(x->every, false, a);
    line({"Every period", "", a});
  }
  for (const ExtraOnce &o : x->once) {
    if (o.amount == 0) continue;
    fmtout(b, "%i", o.period);
    schedamount(o.amount, false, a);
    line({"Once", b, a});
  }
  line({"Extra payments", x->lower ? "Lower the payment" : "Shorten the term"});
  ExtrasTotals t;
  extrastotals(plain, plan, &t);
  line({"Totals", "Without extras", "With extras"});
  fmtout(a, "%i", t.plainn);
  fmtout(b, "%i", t.n);
  line({"Paid off in period", a, b});
  schedamount(t.plaininterest, false, a);
  schedamount(t.interest, false, b);
  line({"Interest", a, b});
  schedamount(t.plainpaid, false, a);
  schedamount(t.paid, false, b);
  line({"Total paid", a, b});
  schedamount(plain->balance[(size_t)plain->n], false, a);
  schedamount(plan->balance[(size_t)plan->n], false, b);
  line({"Balance left", a, b});
  schedamount(t.saved, false, b);
  line({"Interest saved", "", b});
  return out;
}
