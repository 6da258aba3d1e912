// Extra payments against exact arithmetic: the same loans in rationals
// (GMP), the balance carried period by period with no rounding at all,
// the plan ended where it reaches the plain plan's last balance. The
// program's period, interest and totals must be the exact ones to the cent,
// and so must a payment lowered after an extra one, and the plans paid at
// the start of each period.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc.h"
#include "convert.h"
#include "exact.h"
#include "extras.h"
#include "schedule.h"
#include "tvm.h"

namespace {

// An exact amount rounded to the cent, halves away from zero, as "%.2f".
std::string cents(const mpq_class &v) {
  mpz_class c = wholecents(v);
  std::string s = mpz_class(abs(c)).get_str();
  while (s.size() < 3) s = "0" + s;
  s.insert(s.size() - 2, ".");
  return (c < 0 ? "-" : "") + s;
}

std::string cents(xreal v) {
  char t[64];
  schedamount(v, false, t);
  return t;
}

// What the exact plan gives: the period it ends in, its interest and its payments.
struct Exact {
  long n;
  mpq_class interest, paid;
};

// The plan in rationals: b = (1 + i) b + pmt + extra each period, the first
// period reaching target paying only what reaches it.
Exact exactplan(const mpq_class &i, const mpq_class &pv, const mpq_class &pmt, long n, const mpq_class &every,
                long oncek, const mpq_class &once, const mpq_class &target) {
  Exact e{n, 0, 0};
  mpq_class b = pv;
  for (long k = 1; k <= n; ++k) {
    mpq_class pay = pmt + every + (k == oncek ? once : mpq_class(0));
    mpq_class next = (1 + i) * b + pay;
    bool last = pv > target ? next <= target : next >= target;
    if (last) {
      pay = target - (1 + i) * b;
      next = target;
    }
    e.interest += i * b;
    e.paid += pay;
    b = next;
    if (last) {
      e.n = k;
      break;
    }
  }
  return e;
}

// The plain plan's last balance, exactly.
mpq_class exactend(const mpq_class &i, const mpq_class &pv, const mpq_class &pmt, long n) {
  mpq_class b = pv;
  for (long k = 1; k <= n; ++k) b = (1 + i) * b + pmt;
  return b;
}

struct Loan {
  const char *name;
  const char *pct;    // the Rate as typed: a percentage a period, or a year's with twelve
  bool twelve;        // Rate typed with "* 12": the yearly rate over 12
  const char *pv;
  int16_t n;
  const char *every;  // added to each payment, signed as it is
  int oncek;          // a one-off's period, 0 for none
  const char *once;
};

void PrintTo(const Loan &l, std::ostream *os) { *os << l.name; }

const Loan loans[] = {
    {"300000 over 360 months at 6 %/12 with 200 extra a month", "6", true, "300000", 360, "-200", 0, "0"},
    {"300000 over 360 months at 6 %/12 with 10000 once in period 12", "6", true, "300000", 360, "0", 12, "-10000"},
    {"both: 50 a month and 5000 in period 60", "6", true, "300000", 360, "-50", 60, "-5000"},
    {"a car: 20000 over 60 months at 0.667 % with 100 a month", "0.667", false, "20000", 60, "-100", 0, "0"},
    {"a one-off that pays the whole loan in period 3", "1", false, "1000", 12, "0", 3, "-5000"},
    {"a zero rate: 1200 over 12 with 50 a month", "0", false, "1200", 12, "-50", 0, "0"},
    {"savings: 100 a month towards 120 months' sum, 25 more a month", "0.5", false, "0", 120, "-25", 0, "0"},
};

class Exactly : public ::testing::TestWithParam<Loan> {};

TEST_P(Exactly, PeriodInterestAndTotalsAreTheExactOnesToTheCent) {
  const Loan &l = GetParam();
  xreal rate = sigfig(std::strtold(l.pct, nullptr), 4) / 100;
  if (l.twelve) rate = sigfig(std::strtold(l.pct, nullptr), 4) / 12 / 100;
  xreal pv = sigfig(std::strtold(l.pv, nullptr), 2);
  // The payment as the calculator solves it: to the cent, then exact.
  xreal pmt = LPMT(rate, pv, l.n, 0);
  if (std::string(l.pv) == "0") pmt = sigfig(-100, 2);
  char typed[64];
  fmtout(typed, "%.2Lf", pmt);

  Schedule plain, plan;
  makeschedule(&plain, rate, pv, pmt, l.n);
  Extras x;
  x.every = sigfig(std::strtold(l.every, nullptr), 2);
  if (l.oncek) x.once.push_back({l.oncek, sigfig(std::strtold(l.once, nullptr), 2)});
  makeextras(&plan, &plain, &x);

  mpq_class i = dec(l.pct) / (l.twelve ? 1200 : 100);
  mpq_class target = exactend(i, dec(l.pv), dec(typed), l.n);
  Exact plainx = exactplan(i, dec(l.pv), dec(typed), l.n, 0, 0, 0, target);
  Exact e = exactplan(i, dec(l.pv), dec(typed), l.n, dec(l.every), l.oncek, dec(l.once), target);

  ASSERT_EQ(plainx.n, l.n);
  EXPECT_LT(e.n, l.n);
  EXPECT_EQ(plan.n, e.n);
  ExtrasTotals t;
  extrastotals(&plain, &plan, &t);
  EXPECT_EQ(t.plainn, l.n);
  EXPECT_EQ(t.n, e.n);
  EXPECT_EQ(cents(t.plaininterest), cents(plainx.interest));
  EXPECT_EQ(cents(t.interest), cents(e.interest));
  EXPECT_EQ(cents(t.paid), cents(e.paid));
  EXPECT_EQ(cents(t.plainpaid), cents(plainx.paid));
  mpq_class saved = abs(plainx.interest) - abs(e.interest);
  EXPECT_EQ(cents(t.saved), cents(saved));
  if (i != 0) EXPECT_GT(saved, 0) << "extras paid sooner leave less interest to pay";
  else EXPECT_EQ(saved, 0);
  EXPECT_EQ(cents(plan.balance[(size_t)plan.n]), cents(target));
}

INSTANTIATE_TEST_SUITE_P(Loans, Exactly, ::testing::ValuesIn(loans));

// The case as a reader checks it by hand: 1798.65 a month pays 300000 at
// 0.5 % a month in 360 months; 1998.65 pays it in 279 (the 279th payment
// only part of one), and saves the interest of the 81 months cut off and
// more.
TEST(Exactly, TheMortgageWithTwoHundredExtraAMonth) {
  xreal rate = sigfig(6, 4) / 12 / 100;
  xreal pmt = LPMT(rate, sigfig(300000, 2), 360, 0);
  ASSERT_EQ(cents(pmt), "-1798.65");
  Schedule plain, plan;
  makeschedule(&plain, rate, sigfig(300000, 2), pmt, 360);
  Extras x;
  x.every = sigfig(-200, 2);
  makeextras(&plan, &plain, &x);
  mpq_class i(1, 200);
  mpq_class target = exactend(i, 300000, dec("-1798.65"), 360);
  Exact e = exactplan(i, 300000, dec("-1798.65"), 360, -200, 0, 0, target);
  Exact p = exactplan(i, 300000, dec("-1798.65"), 360, 0, 0, 0, target);
  EXPECT_EQ(plan.n, e.n);
  EXPECT_LT(e.n, 360);
  ExtrasTotals t;
  extrastotals(&plain, &plan, &t);
  EXPECT_EQ(cents(t.saved), cents(p.interest - e.interest));
  EXPECT_EQ(cents(t.interest), cents(e.interest));
  EXPECT_EQ(cents(t.paid), cents(e.paid));
}

// Lowering the payment: after the one-off, the payment that pays the exact
// balance off over the periods left, rounded to the cent, then the last
// period paying what settles; all in rationals.
TEST(Exactly, TheLoweredPaymentIsTheExactOneForWhatIsLeft) {
  xreal rate = sigfig(6, 4) / 12 / 100;
  xreal pmt = LPMT(rate, sigfig(300000, 2), 360, 0);
  Schedule plain, plan;
  makeschedule(&plain, rate, sigfig(300000, 2), pmt, 360);
  Extras x;
  x.once = {{12, sigfig(-10000, 2)}};
  x.lower = true;
  makeextras(&plan, &plain, &x);

  mpq_class i(1, 200), p = dec("-1798.65"), b = 300000, interest = 0, paid = 0;
  mpq_class target = exactend(i, 300000, p, 360);
  for (long k = 1; k <= 360; ++k) {
    mpq_class pay = k == 12 ? p - 10000 : p;
    if (k == 360) pay = target - (1 + i) * b;
    interest += i * b;
    paid += pay;
    b = (1 + i) * b + pay;
    if (k == 12) {
      // pmt = (-b f - fv) / ((f - 1) / i) with fv = -target, f = (1 + i)^348
      mpq_class f = power(1 + i, 348);
      p = mpq_class(wholecents((-b * f + target) / ((f - 1) / i)), 100);
    }
  }
  ASSERT_EQ(plan.n, 360);
  EXPECT_EQ(cents(plan.paid[13]), cents(p));
  ExtrasTotals t;
  extrastotals(&plain, &plan, &t);
  EXPECT_EQ(cents(t.interest), cents(interest));
  EXPECT_EQ(cents(t.paid), cents(paid));
  EXPECT_EQ(cents(plan.balance[360]), cents(target));
}

// Payments at the start of each period: the payment first, then the
// interest on what is left, b = (1 + i)(b + pay); the period that reaches
// the target pays target / (1 + i) - b. The program carries the balance
// one payment ahead; its figures must still be the exact ones to the cent.
TEST(Exactly, InAdvanceTheExtrasAreTheExactOnes) {
  struct Case {
    const char *name;
    const char *every;
    int oncek;
    const char *once;
  };
  const Case cases[] = {
      {"200 more a month", "-200", 0, "0"},
      {"50000 once in period 120", "0", 120, "-50000"},
      {"both", "-200", 120, "-50000"},
  };
  xreal rate = sigfig(6, 4) / 12 / 100, pv = sigfig(300000, 2);
  xreal pmt = LPMTDUE(rate, pv, 360, 0);
  char typed[64];
  fmtout(typed, "%.2Lf", pmt);
  ASSERT_EQ(std::string(typed), "-1789.70");
  Schedule plain, plan;
  makeschedule(&plain, rate, pv, pmt, 360, 0, true);
  ASSERT_TRUE(plain.begin);
  mpq_class i(1, 200), p = dec(typed);
  // The plain plan's last balance, exactly: settled on 0 had it passed 0
  // by half a cent or more, as the program settles it; here it is short.
  mpq_class b = 300000;
  for (int k = 1; k <= 360; ++k) b = (1 + i) * (b + p);
  mpq_class target = b < 0 && -b * 200 >= 1 ? mpq_class(0) : b;
  ASSERT_EQ(cents(plain.balance[360]), cents(target));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Extras x;
    x.every = sigfig(std::strtold(c.every, nullptr), 2);
    if (c.oncek) x.once = {{c.oncek, sigfig(std::strtold(c.once, nullptr), 2)}};
    makeextras(&plan, &plain, &x);
    mpq_class bal = 300000, interest = 0, paid = 0;
    long n = 360;
    for (long k = 1; k <= 360; ++k) {
      mpq_class pay = p + dec(c.every) + (k == c.oncek ? dec(c.once) : mpq_class(0));
      mpq_class next = (1 + i) * (bal + pay);
      bool last = next <= target;
      if (last) {
        pay = target / (1 + i) - bal;
        next = target;
      }
      interest += i * (bal + pay);
      paid += pay;
      bal = next;
      if (last) {
        n = k;
        break;
      }
    }
    EXPECT_LT(n, 360);
    EXPECT_EQ(plan.n, n);
    ExtrasTotals t;
    extrastotals(&plain, &plan, &t);
    EXPECT_EQ(cents(t.interest), cents(interest));
    EXPECT_EQ(cents(t.paid), cents(paid));
    EXPECT_EQ(cents(plan.balance[(size_t)plan.n]), cents(target));
  }
}

}  // namespace
