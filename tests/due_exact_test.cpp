// Payments at the start of each period against exact arithmetic: the
// annuity-due equation in rationals (GMP) over loans, leases, deposits and
// annuities, zero and tiny rates, one period and 32767. Amounts must be the
// exact answer rounded to the cent; a solved rate or term must satisfy the
// equation as closely as the solver's own stopping rule promises.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exact.h"
#include "tvm.h"

namespace {

// The calculator's own values for the same typing.
xreal money(const std::string &typed) { return sigfig(std::strtold(typed.c_str(), nullptr), 2); }
xreal fraction(const std::string &pct) { return sigfig(std::strtold(pct.c_str(), nullptr), 4) / 100; }

// What the payments of k periods, each at the start of its period, are
// worth at the end: pmt*(1+i)*((1+i)^k - 1)/i, or k*pmt at a zero rate.
mpq_class paid(const mpq_class &i, const mpq_class &f, const mpq_class &pmt, long k) {
  if (i == 0) return pmt * k;
  return pmt * (1 + i) * (f - 1) / i;
}

// The balance left against the target after k periods: zero on the answer.
mpq_class balance(const mpq_class &i, long k, const mpq_class &pv, const mpq_class &pmt, const mpq_class &fv) {
  mpq_class f = power(1 + i, k);
  return fv + pv * f + paid(i, f, pmt, k);
}

// Whether an amount the engine gave is the exact one to the cent. An exact
// value within a billionth of a cent of a half may go either way: the
// engine's inputs are the binary neighbours of the typed decimals.
::testing::AssertionResult is_cents_of(xreal got, const mpq_class &exact) {
  mpz_class want = wholecents(exact);
  mpq_class frac = abs(exact) * 100;
  frac -= mpq_class(mpz_class(frac.get_num() / frac.get_den()));
  bool near_half = abs(frac - mpq_class(1, 2)) < mpq_class(1, 1000000000);
  char text[64];
  std::snprintf(text, sizeof text, "%.0Lf", (long double)(got * 100));
  mpz_class have(text, 10);
  if (have == want || (near_half && abs(have - want) <= 1)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "engine " << have.get_str() << " cents, exact "
                                       << exact.get_d() << " (" << want.get_str() << " cents)";
}

struct Plan {
  const char *name;
  const char *rate;  // percent per period, as typed
  long n;
  const char *pv, *pmt, *fv;
};

// Loans, leases, deposits and annuities, with the payment each would have
// at the start of its periods (worked out to the cent).
const Plan plans[] = {
    {"mortgage 360 months at 0.5 %", "0.5", 360, "100000", "-596.57", "0"},
    {"car loan 48 months at 0.75 %", "0.75", 48, "25000", "-617.49", "0"},
    {"lease with a residual", "0.5625", 60, "87918", "-1476.20", "-17500"},
    {"equipment lease at 1.5 %", "1.5", 34, "6279.95", "-200", "-1500"},
    {"monthly deposits toward a goal", "0.4", 120, "0", "-648.31", "100000"},
    {"deposits on a balance", "0.25", 240, "-5000", "-200", "74928.33"},
    {"annuity drawn from a fund", "0.3", 300, "-250000", "1261.22", "0"},
    {"rent a year ahead at 6 %", "6", 10, "0", "-12000", "167659.71"},
    {"one period", "1", 1, "500", "-500", "0"},
    {"one period with a target", "2.5", 1, "1000", "-200", "-820"},
    {"zero rate", "0", 36, "3600", "-100", "0"},
    {"zero rate with a balloon", "0", 24, "10000", "-250", "-4000"},
    {"the smallest rate", "0.0001", 120, "10000", "-83.34", "0"},
    {"tiny rate, 32767 periods", "0.0001", 32767, "100000", "-3.1", "0"},
    {"zero rate, 32767 periods", "0", 32767, "32767", "-1", "0"},
    {"perpetuity-like loan, 32767 periods at 0.5 %", "0.5", 32767, "100000", "-497.51", "0"},
    {"high rate", "25", 20, "1000", "-202.33", "0"},
};

std::string plan_name(const ::testing::TestParamInfo<Plan> &info) {
  std::string s;
  for (const char *p = info.param.name; *p; ++p) s += std::isalnum((unsigned char)*p) ? *p : '_';
  return s;
}

class DueExact : public ::testing::TestWithParam<Plan> {
 protected:
  mpq_class i() const { return dec(GetParam().rate) / 100; }
  mpq_class pv() const { return dec(GetParam().pv); }
  mpq_class pmt() const { return dec(GetParam().pmt); }
  mpq_class fv() const { return dec(GetParam().fv); }
  int16_t n() const { return (int16_t)GetParam().n; }
  xreal r() const { return fraction(GetParam().rate); }
};

TEST_P(DueExact, FutureValueIsTheExactOneToTheCent) {
  const Plan &p = GetParam();
  mpq_class f = power(1 + i(), p.n);
  mpq_class exact = -(pv() * f + paid(i(), f, pmt(), p.n));
  xreal got = FVALDUE(r(), money(p.pv), money(p.pmt), n());
  // Beyond 1e15 the extended type's 64 bits hold no cents: there the
  // engine's value must be the exact one's to nine places.
  if (abs(exact) > mpq_class(mpz_class("1000000000000000"))) {
    EXPECT_NEAR((double)(got / (xreal)exact.get_d()), 1.0, 1e-9);
    return;
  }
  EXPECT_TRUE(is_cents_of(got, exact));
}

TEST_P(DueExact, PresentValueIsTheExactOneToTheCent) {
  const Plan &p = GetParam();
  mpq_class f = power(1 + i(), p.n);
  mpq_class exact = -(fv() + paid(i(), f, pmt(), p.n)) / f;
  EXPECT_TRUE(is_cents_of(PVALDUE(r(), money(p.pmt), n(), money(p.fv)), exact));
}

TEST_P(DueExact, PaymentIsTheExactOneToTheCent) {
  const Plan &p = GetParam();
  mpq_class f = power(1 + i(), p.n);
  mpq_class exact = -(fv() + pv() * f) / paid(i(), f, mpq_class(1), p.n);
  EXPECT_TRUE(is_cents_of(LPMTDUE(r(), money(p.pv), n(), money(p.fv)), exact));
}

// The term in whole periods: the last period is a period of its own when
// the part payment that would settle it exceeds 1, so either the balance
// crosses the target in the last period and had more than 1 left before it,
// or it crosses in the next one with at most 1 left now.
TEST_P(DueExact, TermSettlesTheBalanceByThePartPaymentRule) {
  const Plan &p = GetParam();
  int16_t t = LTERMDUE(r(), money(p.pv), money(p.pmt), money(p.fv), 32767);
  if (p.n > 10000 && std::string(p.rate) != "0") {
    // A solver stepping period by period stops at its limit.
    EXPECT_EQ(LTERMDUE(r(), money(p.pv), money(p.pmt), money(p.fv), 10000), 0);
    return;
  }
  ASSERT_GT(t, 0);
  mpq_class before = balance(i(), t - 1, pv(), pmt(), fv()), at = balance(i(), t, pv(), pmt(), fv()),
            after = balance(i(), t + 1, pv(), pmt(), fv());
  const mpq_class slack(1, 1000000);
  bool last_is_whole = sgn(before) * sgn(at) <= 0 && abs(before) > 1 - slack;
  bool fraction_dropped = sgn(at) * sgn(after) <= 0 && abs(at) <= 1 + slack;
  EXPECT_TRUE(last_is_whole || fraction_dropped)
      << "term " << t << ": left " << before.get_d() << ", " << at.get_d() << ", " << after.get_d();
}

// The rate to five places: either the balance is under half a cent
// somewhere within the rounding of the answer, or the root lies within the
// solver's last bracket (narrower than 1e-5) around it.
TEST_P(DueExact, RateMeetsTheEquationWithinTheStoppingRule) {
  const Plan &p = GetParam();
  xreal got = IRATEDUE(money(p.pv), money(p.pmt), n(), money(p.fv));
  char text[32];
  std::snprintf(text, sizeof text, "%.5Lf", (long double)got);
  mpq_class x = dec(text);
  auto at = [&](const mpq_class &d) {
    mpq_class y = x + d;
    return balance(y < 0 ? mpq_class(0) : y, p.n, pv(), pmt(), fv());
  };
  const mpq_class half(5, 1000000), bracket(101, 10000000), half_cent(5, 1000);
  bool small = abs(at(-half)) < half_cent || abs(at(half)) < half_cent || sgn(at(-half)) * sgn(at(half)) <= 0;
  bool rooted = sgn(at(-bracket)) * sgn(at(bracket)) <= 0;
  EXPECT_TRUE(small || rooted) << "rate " << text << ": balance " << at(-bracket).get_d() << " .. "
                               << at(bracket).get_d();
  // Each plan's payment was worked out at its rate, so that rate comes back
  // (one period paid in full at once leaves nothing for a rate to decide).
  if (balance(i() + mpq_class(1, 100), p.n, pv(), pmt(), fv()) == 0) return;
  EXPECT_LE(abs(x - i()), mpq_class(2, 100000)) << "rate " << text << " for " << p.rate << " %";
}

INSTANTIATE_TEST_SUITE_P(Plans, DueExact, ::testing::ValuesIn(plans), plan_name);

}  // namespace
