// Writes the golden cases to standard output: realistic loans, annuities
// and savings plans as users type them, with now and then a text from the
// edges of what the fields read. The same seed gives the same cases; run it
// on x86-64, where the figures are the processor's own:
//
//   build/golden-generate 100000 | gzip -9n > tests/golden/cases.gz
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "golden.h"

namespace {

std::mt19937_64 rng(14);

long below(long n) { return (long)(rng() % (uint64_t)n); }
double uniform(double lo, double hi) { return lo + (hi - lo) * (double)(rng() >> 11) * 0x1p-53; }

std::string fixed(double v, int places) {
  char t[64];
  snprintf(t, sizeof t, "%.*f", places, v);
  return t;
}

// Texts from the edges of the field rules.
const char *const odd[] = {"",      "abc",   "-0",      "1e400",    "-1e400",  "+INF",   "-INF",    "+NAN",
                           "-NAN",  "1e-400", "0.005",  "0.015",    "1.005",   "2.675",  "4.74",    "-",
                           ".",     "12 years", " \t42", "$100",    "99999999999999999999", "1e20", "-1e20",
                           "70000", "-65530", "40000",  "0x10",     "010",     "1.5e3",  "1e4933",  "9e4932",
                           "0.125", "-0.125", "100.05", "12.0006",  "8.0000%", "17.811", "32767",   "-32768"};

std::string maybeodd(const std::string &text) {
  if (below(40) == 0) return odd[below(sizeof odd / sizeof *odd)];
  return text;
}

std::string makecase() {
  bool div = below(3) == 0, mult = below(4) == 0;
  static const int terms[] = {6, 12, 24, 36, 48, 60, 72, 84, 120, 180, 240, 300, 360, 480};
  long n = below(10) < 6 ? terms[below(14)] : below(10) < 9 ? 1 + below(600) : 1 + below(32767);
  if (mult) n = n < 12 ? 1 : n / 12;  // typed in years
  int places = (int)below(5);
  double annual = below(20) == 0 ? 0 : uniform(0.01, below(5) == 0 ? 40 : 15);
  double percent = div ? annual : annual / (below(3) == 0 ? 1 : 12);
  std::string rate = fixed(percent, places);
  double pv = below(8) == 0 ? 0 : std::round(uniform(100, below(4) == 0 ? 3e6 : 4e5) * (below(2) ? 100 : 1)) / 100;
  double i = atof(rate.c_str()) / 100 / (div ? 12 : 1);
  double periods = (double)(mult ? n * 12 : n);
  double fv = below(4) == 0 ? std::round(uniform(-2e5, 2e5)) : 0;
  // The payment that about pays off the loan, or a saving, or anything.
  double pmt;
  if (i > 0 && below(6) != 0)
    pmt = -(pv * pow(1 + i, periods) + fv) * i / (pow(1 + i, periods) - 1);
  else if (below(2))
    pmt = -(pv + fv) / periods;
  else
    pmt = -uniform(0, 5000);
  if (below(5) == 0) pmt *= uniform(0.9, 1.1);
  if (!std::isfinite(pmt)) pmt = 0;
  std::string button = "-";
  if (below(4) == 0) {
    static const int buttons[] = {114, 115, 116};
    button = std::to_string(buttons[below(3)]) + "@" + std::to_string(107 + below(5));
  }
  std::string opts = div || mult ? std::string(div ? "d" : "") + (mult ? "m" : "") : "-";
  return opts + "|" + maybeodd(std::to_string(n)) + "|" + maybeodd(rate) + "|" + maybeodd(fixed(pv, 2)) + "|" +
         maybeodd(fixed(pmt, 2)) + "|" + maybeodd(fixed(fv, below(3) ? 0 : 2)) + "|" + button + "|" +
         std::to_string(102 + below(5));
}

}  // namespace

int main(int argc, char **argv) {
  long cases = argc > 1 ? atol(argv[1]) : 100000;
  char dir[] = "/dev/shm/tallyvo-golden-XXXXXX";  // in memory: each slot stored is flushed
  if (!mkdtemp(dir)) return 1;
  setenv("XDG_CONFIG_HOME", dir, 1);
  {
    golden::Runner runner;
    for (long k = 0; k < cases; ++k) {
      std::string in = makecase();
      printf("%s=>%s\n", in.c_str(), runner.run(in).c_str());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // the file and its lock
  return 0;
}
