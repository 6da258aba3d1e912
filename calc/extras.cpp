// Extra payments: each period's extra put in its place once, the plan
// worked out by the schedule's one loop, and its comparison with the plain
// plan.
#include "extras.h"

#include <cstdio>
#include <cstring>

#include "calc.h"
#include "convert.h"
#include "lang.h"
#include "tvm.h"

// The text without the white space around it.
static std::string trimmed(const char *text) {
  const char *b = text, *e = text + std::strlen(text);
  while (b < e && iswhite(*b)) ++b;
  while (e > b && iswhite(e[-1])) --e;
  return std::string(b, e);
}

bool extrasamount(const char *text, xreal *value) {
  std::string t = trimmed(text);
  if (t.empty()) {
    *value = 0;
    return true;
  }
  int used;
  xreal v = sigfig(fieldreal(t.c_str(), 1, &used), 2);
  if (used != (int)t.size() || !xisfinite(v)) return false;
  *value = v;
  return true;
}

bool extrasperiod(const char *text, int *period) {
  std::string t = trimmed(text);
  std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  long v = 0;
  for (std::size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
    if (v <= 32767) v = v * 10 + (t[k] - '0');  // beyond stays beyond
  }
  if (t[0] == '-') v = -v;
  if (v < 1 || v > 32767) return false;
  *period = (int)v;
  return true;
}

bool extrasnone(const Extras *x) {
  if (x->every != 0) return false;
  for (const ExtraOnce &o : x->once)
    if (o.amount != 0) return false;
  return true;
}

xreal extrasigned(const Schedule *plain, xreal amount) {
  // With no payment, the extras pay the balance towards the target.
  xreal way = plain->pmt;
  if (way == 0 && plain->n > 0) way = plain->target - plain->balance[0];
  if (way == 0 || amount == 0 || xisnan(way)) return amount;
  return way < 0 ? -xfabs(amount) : xfabs(amount);
}

xreal extrasin(const Schedule *plain, const Extras *x, int k) {
  if (k < 1 || k > plain->n) return 0;
  xreal e = extrasigned(plain, x->every);
  for (const ExtraOnce &o : x->once)
    if (o.period == k) e = e + extrasigned(plain, o.amount);
  return e;
}

void makeextras(Schedule *plan, const Schedule *plain, const Extras *x) {
  if (plain->n <= 0 || extrasnone(x)) {
    *plan = *plain;
    return;
  }
  const int n = plain->n;
  // Every period's extra, the one-offs added into their periods once, in
  // their order: the loop then finds a period's extra at once.
  std::vector<xreal> extra((size_t)n + 1, extrasigned(plain, x->every));
  bool any = x->every != 0;
  for (const ExtraOnce &o : x->once)
    if (o.period >= 1 && o.period <= n && o.amount != 0) {
      extra[(size_t)o.period] = extra[(size_t)o.period] + extrasigned(plain, o.amount);
      any = true;
    }
  if (!any) {
    *plan = *plain;
    return;
  }
  schedplan(plan, plain->rate, plain->balance[0], plain->pmt, plain->n, plain->target, plain->begin, SCHED_REACH,
            extra.data(), x->lower);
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
  // In whole cents, so that it is the difference of the two figures shown.
  t->saved = (xfabs(schedcents(t->plaininterest)) - xfabs(schedcents(t->interest))) / 100;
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
  std::string tail = langformat(_("; interest saved %s; total paid %s (without extras %s)."), saved, paid, plainpaid);
  // Extras too small to make up what the plain plan's payments leave end
  // short of the target, and the plan is not paid off.
  char left[64], target[64];
  schedamount(plan->balance[(size_t)plan->n], true, left);
  schedamount(plain->target, true, target);
  if (std::string(left) != target)
    return langformat(_("Balance left %s after period %s of %s, not %s%s"), left, n, of, target, tail.c_str());
  return langformat(_("Paid off in period %s of %s%s"), n, of, tail.c_str());
}

std::string extraslate(const Schedule *plain, const Extras *x) {
  if (plain->n <= 0) return "";
  std::vector<int> late;
  for (const ExtraOnce &o : x->once)
    if (o.period > plain->n && o.amount != 0) late.push_back(o.period);
  if (late.empty()) return "";
  // Each count a sentence of its own, so that a language words it its own way.
  switch (late.size()) {
    case 1: return langformat(_("Period %d is after the last period, %d."), late[0], plain->n);
    case 2: return langformat(_("Periods %d and %d are after the last period, %d."), late[0], late[1], plain->n);
    case 3:
      return langformat(_("Periods %d, %d and %d are after the last period, %d."), late[0], late[1], late[2], plain->n);
  }
  return langformat(langntext("%d one-off payment is in periods after the last period, %d.",
                              "%d one-off payments are in periods after the last period, %d.", late.size()),
                    (int)late.size(), plain->n);
}

std::string extrasdescription(const Schedule *plain, const Extras *x) {
  std::vector<std::string> parts;
  char t[64], k[16];
  if (plain->n <= 0) return "";
  if (x->every != 0) {
    schedamount(extrasigned(plain, x->every), true, t);
    parts.push_back(langformat(_("%s every period"), t));
  }
  int count = 0;
  xreal sum = 0;
  std::vector<std::string> named;
  for (const ExtraOnce &o : x->once) {
    if (o.amount == 0 || o.period < 1 || o.period > plain->n) continue;
    const xreal a = extrasigned(plain, o.amount);
    sum = sum + schedcents(a);
    if (++count <= 3) {
      schedamount(a, true, t);
      fmtout(k, "%i", o.period);
      named.push_back(langformat(_("%s in period %s"), t, k));
    }
  }
  if (count <= 3) {
    parts.insert(parts.end(), named.begin(), named.end());
  } else {
    fmtout(k, "%i", count);
    schedamount(sum / 100, true, t);
    parts.push_back(langformat(langntext("%s one-off payment, %s in all", "%s one-off payments, %s in all",
                                         (unsigned long)count),
                               k, t));
  }
  if (parts.empty()) return "";
  std::string all;
  for (size_t p = 0; p < parts.size(); ++p) all += (p ? ", " : "") + parts[p];
  return langformat(x->lower ? _("Extra payments: %s; they lower the payment.")
                             : _("Extra payments: %s; they shorten the term."),
                    all.c_str());
}

std::string extrastext(const Schedule *plain, const Schedule *plan, const Extras *x, const char *sep,
                       const char *eol) {
  // Only a plan with extras in its periods has paid amounts of its own.
  if (plain->n <= 0 || plan->paid.empty()) return "";
  char a[64], b[64];
  std::string out = eol;
  auto line = [&](std::initializer_list<std::string> cells) {
    bool first = true;
    for (const std::string &c : cells) {
      if (!first) out += sep;
      out += schedfield(c, sep);
      first = false;
    }
    out += eol;
  };
  // TRANSLATORS: the CSV file's and the clipboard's cells of the extra
  // payments, each a cell of its own.
  line({_("Extra payments"), _("Period"), _("Amount")});
  if (x->every != 0) {
    schedamount(extrasigned(plain, x->every), false, a);
    line({_("Every period"), "", a});
  }
  for (const ExtraOnce &o : x->once) {
    if (o.amount == 0 || o.period < 1 || o.period > plain->n) continue;
    fmtout(b, "%i", o.period);
    schedamount(extrasigned(plain, o.amount), false, a);
    line({_("Once"), b, a});
  }
  line({_("Extra payments"), x->lower ? _("Lower the payment") : _("Shorten the term")});
  ExtrasTotals t;
  extrastotals(plain, plan, &t);
  line({_("Totals"), _("Without extras"), _("With extras")});
  fmtout(a, "%i", t.plainn);
  fmtout(b, "%i", t.n);
  line({_("Paid off in period"), a, b});
  schedamount(t.plaininterest, false, a);
  schedamount(t.interest, false, b);
  line({_("Interest"), a, b});
  schedamount(t.plainpaid, false, a);
  schedamount(t.paid, false, b);
  line({_("Total paid"), a, b});
  schedamount(plain->balance[(size_t)plain->n], false, a);
  schedamount(plan->balance[(size_t)plan->n], false, b);
  line({_("Balance left"), a, b});
  schedamount(t.saved, false, b);
  line({_("Interest saved"), "", b});
  return out;
}
