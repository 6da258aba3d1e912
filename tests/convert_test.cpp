// The number and text conversions: what a field or a memory slot reads from
// a text, and the text it shows for a value, digit for digit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "convert.h"
#include "tvm.h"

namespace {

const xreal INFL = XREAL_INF;
const xreal NANL = XREAL_NAN;
const xreal DMAX = DBL_MAX;
const xreal DMIN_SUB = std::numeric_limits<double>::denorm_min();

// A typed amount or rate as the calculator holds it: the text read, then
// rounded to its places in extended precision.
xreal held(const char *text, int places) { return sigfig(readreal(text), (int16_t)places); }

// The extended value with this 64-bit significand whose top bit weighs 2^exp2.
xreal fromsig(uint64_t sig, int exp2) { return xldexp((xreal)sig, exp2 - 63); }

// Same value, same sign; NaNs of the same sign count as equal.
bool same(xreal a, xreal b) {
  if (xisnan(a) || xisnan(b)) return xisnan(a) && xisnan(b) && xsignbit(a) == xsignbit(b);
  return a == b && xsignbit(a) == xsignbit(b);
}

std::string show(xreal v) {
  char b[64];
  writereal(b, v, 6);
  return std::string(b) + (xsignbit(v) ? " (sign set)" : "");
}

// --- Reading an integer (the Term field) -------------------------------------

struct IntRow {
  const char *name;
  const char *text;
  int32_t value;
};

TEST(ReadInt, Table) {
  const IntRow rows[] = {
      {"digits", "360", 360},
      {"stops at the first other character", "12 years", 12},
      {"every white space character is skipped", " \t\n\v\f\r42", 42},
      {"no-break space is not white space", "\xa0" "42", 0},
      {"next line is not white space", "\x85" "42", 0},
      {"backspace is not white space", "\b42", 0},
      {"the file separator is not white space", "\x1c" "42", 0},
      {"plus sign", " +7", 7},
      {"no white space after the sign", "+ 7", 0},
      {"minus sign", "-250", -250},
      {"only one sign", "--5", 0},
      {"no hexadecimal", "0x10", 0},
      {"no octal", "010", 10},
      {"empty text", "", 0},
      {"no leading digit", "abc", 0},
      {"the dollar of an amount", "$1500", 0},
      {"2^31 wraps to the lowest", "2147483648", INT32_MIN},
      {"2^32 + 1 wraps to 1", "4294967297", 1},
      {"the sign applies to the wrapped value", "-4294967297", -1},
      {"the lowest integer", "-2147483648", INT32_MIN},
  };
  for (const IntRow &r : rows) EXPECT_EQ(readint(r.text), r.value) << r.name;
}

TEST(ReadInt, TheTermKeepsTheLow16Bits) {
  const IntRow rows[] = {
      {"-65530 gives 6", "-65530", 6},
      {"70000 gives 4464", "70000", 4464},
      {"40000 is negative", "40000", -25536},
  };
  for (const IntRow &r : rows) EXPECT_EQ((int16_t)readint(r.text), r.value) << r.name;
}

// --- Reading a real (the Rate and amount fields) ------------------------------

struct RealRow {
  const char *name;
  const char *text;
  xreal value;
};

TEST(ReadReal, Table) {
  const RealRow rows[] = {
      // The double nearest to the text, widened.
      {"a whole number", "1500", 1500},
      {"0.015 is the double just below it", "0.015", 0.015},
      {"2.675 is the double just below it", "2.675", 2.675},
      {"0.125 is exact", "0.125", 0.125},
      {"a point with nothing after it", "5.", 5},
      {"a point with nothing before it", ".5", 0.5},
      {"a second point ends the number", "1.5.3", 1.5},
      // White space and signs.
      {"every white space character is skipped", " \t\n\v\f\r2.5", 2.5},
      {"no-break space is not white space", "\xa0" "2.5", 0},
      {"negative", "-250.456", -250.456},
      {"plus sign", "+7", 7},
      {"no white space after the sign", "- 7", -0.0L},
      {"a minus alone is a negative zero", "-", -0.0L},
      {"a plus alone is zero", "+", 0},
      {"only one sign", "+-7", 0},
      {"negative zero digits", "-0.000", -0.0L},
      {"empty text", "", 0},
      {"the dollar of an amount", "$1500", 0},
      {"no hexadecimal", "0x10", 0},
      // Exponents.
      {"exponent", "1.5e3", 1500},
      {"capital E", "1.5E3", 1500},
      {"signed exponent", "1.5e+3", 1500},
      {"negative exponent", "15e-1", 1.5},
      {"an e without digits is exponent 0", "1.5e", 1.5},
      {"an e and sign without digits", "1.5e-", 1.5},
      {"an exponent needs digits before it", "e5", 0},
      {"leading zeros in the exponent", "1e0005", 1e5},
      // Beyond the double range: the largest double, not infinity.
      {"the largest double", "1.7976931348623157e308", DMAX},
      {"below the halfway point past the largest double", "1.7976931348623158e308", DMAX},
      {"past the halfway point", "1.7976931348623159e308", DMAX},
      {"1e400", "1e400", DMAX},
      {"-1e400", "-1e400", -DMAX},
      {"exponent above 4932", "1e4933", DMAX},
      {"exponent above 4932, negative", "-1e4933", -DMAX},
      {"power 4932 after the point is placed", "0.1e4933", DMAX},
      // Below the double range: subnormals, then a zero without sign.
      {"the smallest normal double", "2.2250738585072014e-308", DBL_MIN},
      {"a subnormal double", "1e-310", 1e-310},
      {"the smallest subnormal", "4.9406564584124654e-324", DMIN_SUB},
      {"just above half the smallest subnormal", "2.4703282292062328e-324", DMIN_SUB},
      {"just below half the smallest subnormal", "2.4703282292062327e-324", 0},
      {"a negative value underflows to +0", "-2e-324", 0},
      {"1e-400", "-1e-400", 0},
      {"exponent below -4932", "1e-4933", 0},
      {"exponent below -4932, negative", "-1e-4933", 0},
      {"zero digits with a huge exponent", "0e99999", 0},
      // Overflow within the exponent limit.
      {"9e4932 overflows the extended range", "9e4932", INFL},
      {"-9e4932", "-9e4932", -INFL},
      {"dropped digits carry the power past the range", "10000e4929", INFL},
      // The words: capitals, right after a sign.
      {"+INF", "+INF", INFL},
      {"-INF", "-INF", -INFL},
      {"+NAN", "+NAN", NANL},
      {"-NAN", "-NAN", -NANL},
      {"what follows the word is not looked at", "+INFINITY", INFL},
      {"+NANCY", "+NANCY", NANL},
      {"a word needs a sign", "INF", 0},
      {"small letters are no word", "+inf", 0},
      {"mixed case is no word", "+Inf", 0},
      {"an incomplete word", "-IN", -0.0L},
      {"white space after the sign", "+ INF", 0},
      {"white space before the sign", "  +INF", INFL},
  };
  for (const RealRow &r : rows) {
    xreal v = readreal(r.text);
    EXPECT_TRUE(same(v, r.value)) << r.name << ": got " << show(v) << ", want " << show(r.value);
  }
}

TEST(ReadReal, OnlyTheFirst18SignificantDigitsCount) {
  // Read into extended by the slot scanner, where a 19th digit would show.
  const RealRow rows[] = {
      {"the 19th digit is dropped", "1234567890123456789", 1234567890123456780.0L},
      {"leading zeros are not significant", "0001234567890123456789", 1234567890123456780.0L},
      {"dropped digits still place the point", "12345678901234567890123", 12345678901234567800000.0L},
      {"dropped digits after the point", "1234567890123456789.99", 1234567890123456780.0L},
      {"a fraction keeps 18 digits", "0.1234567890123456789", 0.123456789012345678L},
      {"zeros after the point are not significant", "0.000000001234567890123456789", 1.23456789012345678e-9L},
  };
  for (const RealRow &r : rows) {
    const char *t = r.text;
    xreal v = 0;
    ASSERT_TRUE(scanreal(&t, &v)) << r.name;
    EXPECT_TRUE(same(v, r.value)) << r.name << ": got " << show(v);
  }
}

TEST(ReadReal, RoundsTheExtendedValueToDouble) {
  // The quotient 4884446243816854 / 10^6 in extended lies exactly halfway
  // between two doubles and goes to the even one; the decimal itself is
  // nearer the other, which a correctly rounding reader would give.
  EXPECT_TRUE(same(readreal("4884446243.816854"), 0x1.2322bc23d11d6p+32)) << show(readreal("4884446243.816854"));
  // A typed value is no more precise than a double.
  EXPECT_TRUE(same(readreal("0.1"), 0.1));
  EXPECT_FALSE(same(readreal("0.1"), 0.1L));
}

TEST(ReadReal, TheHeldAmount) {
  // What two-place rounding makes of the double nearest the text.
  struct Row {
    const char *name;
    const char *text;
    xreal value;
  } rows[] = {
      {"0.015 rounds down", "0.015", 0.01L},
      {"2.675 rounds down", "2.675", 2.67L},
      {"1.005 rounds down", "1.005", 1.00L},
      {"0.125 is exact and rounds up", "0.125", 0.13L},
  };
  for (const Row &r : rows) EXPECT_TRUE(same(held(r.text, 2), r.value)) << r.name << ": got " << show(held(r.text, 2));
}

// --- How much of a field's text the readers take -------------------------------

struct LenRow {
  const char *name;
  const char *text;
  int intlen, reallen;
};

// The length read is exactly the text that decided the value: the readers
// above give the same value for the text cut there.
TEST(ReadLen, TheTextTheReadersTake) {
  const LenRow rows[] = {
      {"a whole number", "360", 3, 3},
      {"white space and a sign count", "  -12", 5, 5},
      {"trailing white space is left", "360 ", 3, 3},
      {"a thousands separator stops both", "1,234.56", 1, 1},
      {"the point stops the term", "1234.56", 4, 7},
      {"a dollar sign is no number", "$1,000", 0, 0},
      {"letters after digits", "12abc", 2, 2},
      {"a second point", "1.2.3", 1, 3},
      {"an exponent", "1e400", 1, 5},
      {"an exponent without digits still goes", "5e", 1, 2},
      {"a percent sign", "0.5000%", 1, 6},
      {"a sign alone", "-", 0, 0},
      {"a point alone", ".", 0, 0},
      {"empty text", "", 0, 0},
      {"only white space", "   ", 0, 0},
      {"the words in capitals", "+INFINITY", 0, 4},
      {"the words only after a sign", "INF", 0, 0},
  };
  for (const LenRow &r : rows) {
    EXPECT_EQ(readintlen(r.text), r.intlen) << r.name;
    EXPECT_EQ(readreallen(r.text), r.reallen) << r.name;
    std::string intpart(r.text, static_cast<std::size_t>(r.intlen));
    std::string realpart(r.text, static_cast<std::size_t>(r.reallen));
    EXPECT_EQ(readint(intpart.c_str()), readint(r.text)) << r.name;
    EXPECT_EQ(readreal(realpart.c_str()), readreal(r.text)) << r.name;  // "-" alone reads -0
  }
}

// --- Scanning a slot's real ("%Lf") --------------------------------------------

struct ScanRealRow {
  const char *name;
  const char *text;
  bool assigned;
  xreal value;
  int used;  // characters taken
};

TEST(ScanReal, Table) {
  const xreal unset = 777;
  const ScanRealRow rows[] = {
      {"stays in extended precision", "0.666667", true, 0.666667L, 8},
      {"white space is taken", " \t\n\v\f\r1.5,", true, 1.5, 9},
      {"stops at the first character that does not fit", "1.5.3", true, 1.5, 3},
      {"an e without digits is taken", "1e, 2", true, 1, 2},
      {"an e and its sign without digits", "1e+", true, 1, 3},
      {"exponent above 4932: the largest extended", "1e4933", true, XREAL_MAX, 6},
      {"exponent above 4932, negative", "-1e4933", true, -XREAL_MAX, 7},
      {"exponent below -4932: zero", "-1e-4933", true, 0, 8},
      {"power 4932 after the point is placed", "0.1e4933", true, 1e4932L, 8},
      {"overflow within the exponent limit", "9e4932", true, INFL, 6},
      {"the smallest power is one division", "1e-4932", true, 1.0L / tvm_pow10l(4932), 7},
      {"below the double range is kept", "-1e-400", true, -1.0L / tvm_pow10l(400), 7},
      {"a negative zero", "-0", true, -0.0L, 2},
      {"+INF", "+INF, 1", true, INFL, 4},
      {"-NAN", "-NAN", true, -NANL, 4},
      {"only the word is taken", "+INFINITY", true, INFL, 4},
      // Nothing assigned, nothing taken.
      {"letters", "abc", false, unset, 0},
      {"a sign alone", "-", false, unset, 0},
      {"a point alone", ".", false, unset, 0},
      {"a word without sign", "INF", false, unset, 0},
      {"small letters", "+inf", false, unset, 0},
      {"white space only", "  ", false, unset, 0},
      {"empty", "", false, unset, 0},
  };
  for (const ScanRealRow &r : rows) {
    const char *t = r.text;
    xreal v = unset;
    EXPECT_EQ(scanreal(&t, &v), r.assigned) << r.name;
    EXPECT_TRUE(same(v, r.value)) << r.name << ": got " << show(v);
    EXPECT_EQ(t - r.text, r.used) << r.name;
  }
}

// --- Scanning a slot's integer ("%i") ------------------------------------------

struct ScanIntRow {
  const char *name;
  const char *text;
  bool assigned;
  int32_t value;
  int used;
};

TEST(ScanInt, Table) {
  const int32_t unset = 777;
  const ScanIntRow rows[] = {
      {"decimal", "360, 1", true, 360, 3},
      {"white space is taken", " \t\n\v\f\r12", true, 12, 8},
      {"a sign", "-12", true, -12, 3},
      {"hexadecimal", "0x10", true, 16, 4},
      {"hexadecimal with capitals", "0XfF", true, 255, 4},
      {"negative hexadecimal", "-0x10", true, -16, 5},
      {"octal", "010", true, 8, 3},
      {"8 is no octal digit", "08", true, 0, 1},
      {"0x with no hexadecimal digit is 0", "0x", true, 0, 1},
      {"0x with a letter past f is 0", "0xg", true, 0, 1},
      {"zero", "0", true, 0, 1},
      // Wrapping and the overflow rule.
      {"2^31 wraps", "2147483648", true, INT32_MIN, 10},
      {"2^32 - 1 wraps to -1", "4294967295", true, -1, 10},
      {"-(2^32 - 1) wraps to 1", "-4294967295", true, 1, 11},
      {"33 bits stop at the digit that overflows", "4294967296", true, INT32_MAX, 9},
      {"overflow with a minus sign", "-4294967296", true, INT32_MIN, 10},
      {"the digits after the overflow stay", "99999999999, 1", true, INT32_MAX, 9},
      {"hexadecimal overflow", "0x100000000", true, INT32_MAX, 10},
      {"octal 2^32 - 1", "037777777777", true, -1, 12},
      {"octal overflow", "040000000000", true, INT32_MAX, 11},
      // Nothing assigned.
      {"no digit after the sign", "-", false, unset, 0},
      {"white space after the sign", "+ 7", false, unset, 0},
      {"letters", "abc", false, unset, 0},
      {"empty", "", false, unset, 0},
  };
  for (const ScanIntRow &r : rows) {
    const char *t = r.text;
    int32_t v = unset;
    EXPECT_EQ(scanint(&t, &v), r.assigned) << r.name;
    EXPECT_EQ(v, r.value) << r.name;
    EXPECT_EQ(t - r.text, r.used) << r.name;
  }
}

// --- Writing -----------------------------------------------------------------------

// Writes into a buffer filled with a sentinel, so that a write past the
// terminator shows.
std::string written(xreal v, int places) {
  char b[64];
  memset(b, '#', sizeof b);
  writereal(b, v, places);
  size_t n = strnlen(b, sizeof b);
  EXPECT_LT(n, 49u);
  for (size_t i = n + 1; i < sizeof b; ++i) EXPECT_EQ(b[i], '#') << "written past the terminator";
  return std::string(b, n);
}

TEST(WriteInt, Table) {
  struct Row {
    const char *name;
    int32_t value;
    const char *text;
  } rows[] = {
      {"a term", 360, "360"},
      {"zero", 0, "0"},
      {"negative", -29536, "-29536"},
      {"the largest", INT32_MAX, "2147483647"},
      {"the lowest", INT32_MIN, "-2147483648"},
  };
  for (const Row &r : rows) {
    char b[64];
    memset(b, '#', sizeof b);
    writeint(b, r.value);
    EXPECT_STREQ(b, r.text) << r.name;
  }
}

struct WriteRow {
  const char *name;
  xreal value;
  int places;
  const char *text;
};

void checkwrites(const WriteRow *rows, size_t n) {
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(written(rows[i].value, rows[i].places), rows[i].text) << rows[i].name;
}

TEST(WriteReal, Fixed) {
  const WriteRow rows[] = {
      {"an amount", 100000, 2, "100000.00"},
      {"a negative amount", -599.55L, 2, "-599.55"},
      {"a rate", 0.5, 4, "0.5000"},
      {"a rate divided by 12", (xreal)8 / 12, 4, "0.6667"},
      {"a slot value", 0.5, 6, "0.500000"},
      {"below 1 gets a 0 before the point", 0.25, 2, "0.25"},
      {"rounding carries into a new digit", 99.999L, 2, "100.00"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, TruncatesTheFourLowestBits) {
  // The magnitude loses its four lowest significand bits before rounding,
  // so a value a little above a half can be written as below it.
  const xreal ulp = xldexp(1, -66);  // of 0.125
  const WriteRow rows[] = {
      {"1.02/12 gives 0.08", held("1.02", 2) / 12, 2, "0.08"},
      {"0.30/12 gives 0.02", held("0.30", 2) / 12, 2, "0.02"},
      {"4.74/12 gives 0.40", held("4.74", 2) / 12, 2, "0.40"},
      {"12.0006/12 gives 1.0000", held("12.0006", 4) / 12, 4, "1.0000"},
      {"15 units in the last place above a tie are cleared", 0.125L + 15 * ulp, 2, "0.12"},
      {"the fifth bit stays", 0.125L + 16 * ulp, 2, "0.13"},
      {"truncation is toward zero for negatives too", -(0.125L + 15 * ulp), 2, "-0.12"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, TiesGoToEven) {
  const WriteRow rows[] = {
      {"0.125 at two places", 0.125, 2, "0.12"},
      {"0.375 at two places", 0.375, 2, "0.38"},
      {"0.625 at two places", 0.625, 2, "0.62"},
      {"-0.875 at two places", -0.875, 2, "-0.88"},
      {"0.03125 at four places", 0.03125, 4, "0.0312"},
      {"0.09375 at four places", 0.09375, 4, "0.0938"},
      {"2^-7 at six places", 0.0078125, 6, "0.007812"},
      {"3 * 2^-7 at six places", 0.0234375, 6, "0.023438"},
      // Exactly ...44.53125 hundredths, which the extended product rounds to
      // ...44.5, a tie that then goes to the even 44.
      {"a tie formed by the extended product", 6000000000000000.4453125L, 2, "6000000000000000.44"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, AtMost18SignificantDigits) {
  const xreal two52 = xldexp(1, 52), two64 = xldexp(1, 64), two70 = xldexp(1, 70);
  const WriteRow rows[] = {
      {"2^70", two70, 2, "1180591620717411300000.00"},
      {"2^64", two64, 2, "18446744073709551600.00"},
      {"18 digits with places", two52 + 0.125L, 2, "4503599627370496.12"},
      {"past 18 digits the places are zeros", two52 + 0.125L, 4, "4503599627370496.1200"},
      {"and at six places", two52 + 0.125L, 6, "4503599627370496.120000"},
      {"a 19th digit is rounded away", 1234567890123456789.0L, 2, "1234567890123456790.00"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, AtMost40Digits) {
  // 2^113 has 35 digits, 2^117 36, 2^126 38, 2^129 39 and 2^132 40.
  const WriteRow rows[] = {
      {"35 digits at six places keep five", xldexp(1, 113), 6, "10384593717069655300000000000000000.00000"},
      {"36 digits at six places keep four", xldexp(1, 117), 6, "166153499473114484000000000000000000.0000"},
      {"38 digits at four places keep two", xldexp(1, 126), 4, "85070591730234615900000000000000000000.00"},
      {"39 digits at two places keep one", xldexp(1, 129), 2, "680564733841876927000000000000000000000.0"},
      {"40 digits at two places: no point", xldexp(1, 132), 2, "5444517870735015420000000000000000000000"},
      {"40 digits at six places: no point", xldexp(1, 132), 6, "5444517870735015420000000000000000000000"},
      {"-40 digits", -xldexp(1, 132), 4, "-5444517870735015420000000000000000000000"},
      // The largest values with clear low bits below 10^36 and 10^39: their
      // 18 digits carry over to the power, whose digit count decides.
      {"a carry to 10^36 leaves three places", fromsig(0xc097ce7bc90715b0, 119), 6,
       "1000000000000000000000000000000000000.000"},
      {"a carry to 10^39 leaves no point", fromsig(0xbc143fa4e250eb30, 129), 2,
       "1000000000000000000000000000000000000000"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, ExponentFormFrom10To40) {
  const WriteRow rows[] = {
      {"the double nearest 10^50", readreal("1e50"), 2, "1.000000000000000080000000000000000000000e+50"},
      {"the largest double", readreal("1e400"), 2, "1.797693134862315710000000000000000000000e+308"},
      {"2^133 has 41 digits", xldexp(1, 133), 2, "1.088903574147003080000000000000000000000e+40"},
      {"places do not matter", xldexp(1, 133), 6, "1.088903574147003080000000000000000000000e+40"},
      {"the largest extended, negative: 48 characters", -XREAL_MAX, 2,
       "-1.189731495357231760000000000000000000000e+4932"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, NoSignOnATextOfZeros) {
  const WriteRow rows[] = {
      {"-0 at two places", -0.0L, 2, "0.00"},
      {"-0 at four places", -0.0L, 4, "0.0000"},
      {"-0 at six places", -0.0L, 6, "0.000000"},
      {"-0.05/12 at two places", -held("0.05", 2) / 12, 2, "0.00"},
      {"-0.004 at two places", readreal("-0.004"), 2, "0.00"},
      {"-0.00004 at four places", readreal("-0.00004"), 4, "0.0000"},
      {"-0.0000004 at six places", readreal("-0.0000004"), 6, "0.000000"},
      {"the smallest negative subnormal", -XREAL_TRUE_MIN, 6, "0.000000"},
      {"-0.004 at four places has its sign", readreal("-0.004"), 4, "-0.0040"},
      {"just over half a cent keeps its sign", readreal("-0.005"), 2, "-0.01"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

TEST(WriteReal, TheWordsWithTheirSign) {
  const WriteRow rows[] = {
      {"+INF", INFL, 2, "+INF"},
      {"-INF", -INFL, 4, "-INF"},
      {"+NAN", NANL, 6, "+NAN"},
      {"-NAN", -NANL, 2, "-NAN"},
      {"+INF read back", readreal("+INF"), 2, "+INF"},
      {"-NAN read back", readreal("-NAN"), 2, "-NAN"},
  };
  checkwrites(rows, sizeof rows / sizeof *rows);
}

// --- The program's formats -------------------------------------------------------

// The text and the length fmtout gives.
template <typename... Args>
std::pair<std::string, int> formatted(const char *fmt, Args... args) {
  char b[256];
  int n = fmtout(b, fmt, args...);
  return {b, n};
}

TEST(FmtOut, TheProgramsFormats) {
  struct Row {
    const char *name;
    std::pair<std::string, int> out;
    const char *text;
  } rows[] = {
      {"a term", formatted("%i", 360), "360"},
      {"a negative term", formatted("%i", (int)(int16_t)-29536), "-29536"},
      {"a rate", formatted("%.4Lf%%", (xreal)0.5), "0.5000%"},
      {"a rate divided by 12", formatted("%.4Lf%%", (xreal)8 / 12), "0.6667%"},
      {"an amount", formatted("$%.2Lf", (xreal)100000), "$100000.00"},
      {"a negative amount: the sign after the dollar", formatted("$%.2Lf", (xreal)-599.55L), "$-599.55"},
      {"an amount of zeros has no sign", formatted("$%.2Lf", -(xreal)0), "$0.00"},
      {"the largest double", formatted("$%.2Lf", readreal("1e400")), "$1.797693134862315710000000000000000000000e+308"},
      {"a slot", formatted("%i, %Lf, %Lf, %Lf, %Lf", 360, (xreal)0.5, (xreal)100000, (xreal)-599.55L, (xreal)0),
       "360, 0.500000, 100000.000000, -599.550000, 0.000000"},
      {"other characters are copied", formatted("a%%b%"), "a%b%"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(r.out.first, r.text) << r.name;
    EXPECT_EQ(r.out.second, (int)strlen(r.text)) << r.name;
  }
}

TEST(FmtOut, TheLongestSlotText) {
  char b[256];
  int n = fmtout(b, "%i, %Lf, %Lf, %Lf, %Lf", -32768, -XREAL_MAX, -XREAL_MAX, -XREAL_MAX, -XREAL_MAX);
  EXPECT_EQ(n, 206);
  EXPECT_EQ(strlen(b), 206u);
}

// A memory slot's five values, set to marks so that what a scan leaves shows.
struct Slot {
  int16_t term = 99;
  xreal irate = 7, present = 7, payment = 7, future = 7;
  int scan(const char *text) { return fmtscan(text, "%i, %Lf, %Lf, %Lf, %Lf", &term, &irate, &present, &payment, &future); }
};

TEST(FmtScan, SlotTexts) {
  struct Row {
    const char *name;
    const char *text;
    int assigned;
    int16_t term;
    xreal irate, present, payment, future;
  } rows[] = {
      {"a stored slot", "360, 0.500000, 100000.000000, -599.550000, 0.000000", 5, 360, 0.5L, 100000, -599.55L, 0},
      {"the default", "0, 0., 0., 0., 0.", 5, 0, 0, 0, 0, 0},
      {"a partial text keeps the rest", "12, 1.5", 2, 12, 1.5, 7, 7, 7},
      {"a hexadecimal term", "0x10, 1, 2, 3, 4", 5, 16, 1, 2, 3, 4},
      {"08 is the octal 0 and a mismatch", "08, 1, 2, 3, 4", 1, 0, 7, 7, 7, 7},
      {"0x without digits is 0 and a mismatch", "0x, 1, 2, 3, 4", 1, 0, 7, 7, 7, 7},
      {"the term keeps the low 16 bits", "70000, 1, 2, 3, 4", 5, 4464, 1, 2, 3, 4},
      {"an overflowing term is -1", "99999999999, 1, 2, 3, 4", 1, -1, 7, 7, 7, 7},
      {"an overflowing negative term is 0", "-99999999999, 1, 2, 3, 4", 1, 0, 7, 7, 7, 7},
      {"the blank matches no white space", "12,1.5,2,3,4", 5, 12, 1.5, 2, 3, 4},
      {"the blank matches any white space", "12,\t\n\v\f\r 1.5,  2, 3, 4", 5, 12, 1.5, 2, 3, 4},
      {"white space before a comma is a mismatch", "12 , 1.5", 1, 12, 7, 7, 7, 7},
      {"a missing comma", "12 1.5", 1, 12, 7, 7, 7, 7},
      {"letters assign nothing", "abc", 0, 99, 7, 7, 7, 7},
      {"a sign alone assigns nothing", "12, -, 3, 4, 5", 1, 12, 7, 7, 7, 7},
      {"a point alone assigns nothing", "12, ., 3, 4, 5", 1, 12, 7, 7, 7, 7},
      {"an empty value ends the scan", "12, , 3, 4, 5", 1, 12, 7, 7, 7, 7},
      {"empty", "", 0, 99, 7, 7, 7, 7},
      {"the words and the range", "1, +INF, -NAN, 1e4933, 1e-4933", 5, 1, INFL, -NANL, XREAL_MAX, 0},
      {"reals stay in extended precision", "1, 0.666667, 0.1, 0, 0", 5, 1, 0.666667L, 0.1L, 0, 0},
  };
  for (const Row &r : rows) {
    Slot s;
    EXPECT_EQ(s.scan(r.text), r.assigned) << r.name;
    EXPECT_EQ(s.term, r.term) << r.name;
    EXPECT_TRUE(same(s.irate, r.irate)) << r.name << ": rate " << show(s.irate);
    EXPECT_TRUE(same(s.present, r.present)) << r.name << ": present " << show(s.present);
    EXPECT_TRUE(same(s.payment, r.payment)) << r.name << ": payment " << show(s.payment);
    EXPECT_TRUE(same(s.future, r.future)) << r.name << ": future " << show(s.future);
  }
}

TEST(FmtScan, ABlankBeforeALiteral) {
  int16_t a = 0, b = 0;
  EXPECT_EQ(fmtscan("1 \t\n\v\f\r,2", "%i ,%i", &a, &b), 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(fmtscan("1,3", "%i ,%i", &a, &b), 2) << "a blank matches no white space too";
  EXPECT_EQ(b, 3);
  EXPECT_EQ(fmtscan("1\b,4", "%i ,%i", &a, &b), 1) << "backspace is not white space";
}

TEST(FmtScan, AStoredSlotReadsBackToItsText) {
  char b[256], again[256];
  fmtout(b, "%i, %Lf, %Lf, %Lf, %Lf", 360, (xreal)8 / 12, readreal("1e50"), -XREAL_MAX, -(xreal)0);
  Slot s;
  ASSERT_EQ(s.scan(b), 5) << b;
  EXPECT_EQ(s.term, 360);
  EXPECT_TRUE(same(s.irate, 0.666667L)) << show(s.irate);
  fmtout(again, "%i, %Lf, %Lf, %Lf, %Lf", s.term, s.irate, s.present, s.payment, s.future);
  EXPECT_STREQ(again, b);
}

}  // namespace
