// Exact arithmetic for the tests that hold the engine against rationals
// (GMP): typed decimals, powers and cents with no rounding but the last.
#pragma once

#include <gmpxx.h>

#include <string>

// A typed decimal ("-1476.20", "0.0001") as an exact rational.
inline mpq_class dec(const std::string &text) {
  std::string digits;
  long places = -1;
  for (char c : text) {
    if (c == '.') {
      places = 0;
      continue;
    }
    digits += c;
    if (places >= 0) ++places;
  }
  mpz_class den = 1;
  for (long k = 0; k < places; ++k) den *= 10;
  mpq_class q(mpz_class(digits, 10), den);  // base 10: "075" is not octal here
  q.canonicalize();
  return q;
}

// x to the power n >= 0, exactly.
inline mpq_class power(const mpq_class &x, long n) {
  mpq_class r;
  mpz_pow_ui(r.get_num_mpz_t(), x.get_num_mpz_t(), (unsigned long)n);
  mpz_pow_ui(r.get_den_mpz_t(), x.get_den_mpz_t(), (unsigned long)n);
  r.canonicalize();
  return r;
}

// x in whole cents, halves away from zero, as the calculator rounds.
inline mpz_class wholecents(const mpq_class &x) {
  mpq_class a = abs(x) * 100 + mpq_class(1, 2);
  mpz_class c = a.get_num() / a.get_den();
  return x < 0 ? mpz_class(-c) : c;
}
