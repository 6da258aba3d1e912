// The program's own number and text conversions, digit for digit as the
// calculator has always shown them. Nothing here hands a number to the C
// library's formatted input or output: that rounds differently and would
// show other digits at the edges (the last digit of a tie, a sign on zero,
// very large values).
//
// Powers of ten come from tvm_pow10l, the extended value nearest to each
// power, so a reading or writing uses one multiplication or division by a
// correctly rounded power even above 10^27. Infinities and NaNs, reachable
// by typing '+INF', '-NAN' and the like or a number such as '9e4932' that
// overflows, are kept as values and written '+INF', '-INF', '+NAN', '-NAN'.
#include "convert.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "tvm.h"

// Only the 18 first significant digits of a real's text count.
#define MAX_SIGDIGITS 18
// Beyond these powers a text is out of the extended range.
#define MAX_POWER 4932
// A written real has at most 40 digits; 10^40 and more go to exponent form.
#define MAX_DIGITS 40

static const uint64_t E17 = UINT64_C(100000000000000000);
static const uint64_t E18 = UINT64_C(1000000000000000000);

// --- Reading ----------------------------------------------------------------

bool iswhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char *skipwhite(const char *s) {
  while (iswhite(*s)) ++s;
  return s;
}

static bool isdec(char c) { return c >= '0' && c <= '9'; }

// What a real's text holds, before any arithmetic on it.
enum realkind { REAL_NONE, REAL_DIGITS, REAL_INF, REAL_NAN };

struct realtext {
  realkind kind;
  bool neg;
  uint64_t digits;  // the integer of the counted digits
  long power;       // the power of ten that places it
  const char *end;  // just past what was read
};

// Reads a real's text: white space, a sign, then a word or digits with an
// optional point and exponent.
static void readrealtext(const char *s, realtext *r) {
  s = skipwhite(s);
  r->kind = REAL_NONE;
  r->neg = false;
  r->digits = 0;
  r->power = 0;
  bool sign = *s == '+' || *s == '-';
  if (sign) r->neg = *s++ == '-';
  r->end = s;
  // The words count only in capitals, right after a sign; what follows
  // them is not looked at.
  if (sign && (strncmp(s, "INF", 3) == 0 || strncmp(s, "NAN", 3) == 0)) {
    r->kind = s[0] == 'I' ? REAL_INF : REAL_NAN;
    r->end = s + 3;
    return;
  }
  int counted = 0;    // significant digits taken so far
  long shift = 0;     // dropped digits before the point, less taken ones after
  bool any = false, point = false;
  for (;; ++s) {
    if (*s == '.' && !point) {
      point = true;
      continue;
    }
    if (!isdec(*s)) break;
    any = true;
    int d = *s - '0';
    if (counted < MAX_SIGDIGITS) {
      r->digits = r->digits * 10 + d;
      if (d != 0 || counted > 0) ++counted;  // leading zeros are not significant
      if (point) --shift;
    } else if (!point) {
      ++shift;  // a dropped digit still places the point
    }
  }
  if (!any) return;  // no digit: no number, and the sign alone was read
  long exp = 0;
  if (*s == 'e' || *s == 'E') {
    ++s;
    bool eneg = *s == '+' || *s == '-' ? *s++ == '-' : false;
    for (; isdec(*s); ++s)
      if (exp < 1000000000L) exp = exp * 10 + (*s - '0');  // far out of range already
    if (eneg) exp = -exp;
  }
  r->kind = REAL_DIGITS;
  r->power = exp + shift;
  r->end = s;
}

// The counted digits times their power of ten, in extended precision: one
// multiplication or division by a finite power. The power is within range.
static xreal realvalue(const realtext *r) {
  xreal x = (xreal)r->digits;
  if (r->power >= 0)
    x *= tvm_pow10l((int)r->power);
  else
    x /= tvm_pow10l((int)-r->power);
  return r->neg ? -x : x;
}

static xreal signedword(const realtext *r) {
  xreal x = r->kind == REAL_INF ? XREAL_INF : XREAL_NAN;
  return r->neg ? -x : x;
}

// Reads Reading 1's text: white space, a sign, decimal digits; *end is
// left just past the last digit, or at text when there is none.
static int32_t readinttext(const char *text, const char **end) {
  const char *s = skipwhite(text);
  bool neg = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  const char *digits = s;
  uint32_t v = 0;
  for (; isdec(*s); ++s) v = v * 10 + (uint32_t)(*s - '0');  // wraps modulo 2^32
  *end = s == digits ? text : s;
  return (int32_t)(neg ? 0u - v : v);
}

int32_t readint(const char *text) {
  const char *end;
  return readinttext(text, &end);
}

int readintlen(const char *text) {
  const char *end;
  readinttext(text, &end);
  return (int)(end - text);
}

xreal readreal(const char *text) {
  realtext r;
  readrealtext(text, &r);
  if (r.kind == REAL_NONE) return r.neg ? -0.0L : 0.0L;
  if (r.kind != REAL_DIGITS) return (xreal)(double)signedword(&r);
  if (r.digits == 0) return r.neg ? -0.0L : 0.0L;
  if (r.power > MAX_POWER) return r.neg ? -DBL_MAX : DBL_MAX;
  if (r.power < -MAX_POWER) return 0.0L;
  xreal x = realvalue(&r);
  // The extended value is rounded once more, to double: beyond the double
  // range it is the largest double, below it 0. An infinity from extended
  // overflow stays one.
  if (xisinf(x)) return x;
  if (xfabs(x) > DBL_MAX) return r.neg ? -DBL_MAX : DBL_MAX;
  double d = (double)x;
  if (d == 0) return 0.0L;  // a zero reached by underflow has no sign
  return d;
}

int readreallen(const char *text) {
  realtext r;
  readrealtext(text, &r);
  return r.kind == REAL_NONE ? 0 : (int)(r.end - text);
}

bool scanreal(const char **text, xreal *value) {
  realtext r;
  readrealtext(*text, &r);
  if (r.kind == REAL_NONE) return false;
  *text = r.end;
  if (r.kind != REAL_DIGITS)
    *value = signedword(&r);
  else if (r.digits == 0)
    *value = r.neg ? -0.0L : 0.0L;
  else if (r.power > MAX_POWER)
    *value = r.neg ? -XREAL_MAX : XREAL_MAX;
  else if (r.power < -MAX_POWER)
    *value = 0.0L;
  else
    *value = realvalue(&r);
  return true;
}

static int digitvalue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool scanint(const char **text, int32_t *value) {
  const char *s = skipwhite(*text);
  bool neg = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  uint32_t base = 10;
  if (s[0] == '0') {
    // '0x' with no hexadecimal digit after it is the number 0 and an 'x'.
    if ((s[1] == 'x' || s[1] == 'X') && digitvalue(s[2]) < 16) {
      base = 16;
      s += 2;
    } else {
      base = 8;
    }
  }
  if (digitvalue(*s) >= (int)base) return false;  // no digit: nothing assigned
  uint64_t v = 0;
  bool overflow = false;
  for (int d; (d = digitvalue(*s)) < (int)base; ++s) {
    if (v * base + (uint64_t)d > UINT32_MAX) {
      overflow = true;  // stop at this digit, leaving it and the rest
      break;
    }
    v = v * base + (uint64_t)d;
  }
  *text = s;
  if (overflow)
    *value = neg ? INT32_MIN : INT32_MAX;
  else
    *value = (int32_t)(neg ? 0u - (uint32_t)v : (uint32_t)v);  // 2^31 and up wrap
  return true;
}

// --- Writing ----------------------------------------------------------------

// Writes the decimal digits of v into out, at least `width` of them with
// leading zeros; returns how many.
static int writedigits(char *out, uint64_t v, int width) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v);
  while (n < width) tmp[n++] = '0';
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

void writeint(char *out, int32_t value) {
  uint32_t v = (uint32_t)value;
  if (value < 0) {
    *out++ = '-';
    v = 0u - v;
  }
  out[writedigits(out, v, 1)] = '\0';
}

// x (0 <= x < 2^63) to the nearest integer, an exact half to the even one.
static uint64_t nearesteven(xreal x) {
  uint64_t q = (uint64_t)x;
  xreal frac = x - (xreal)q;  // exact
  if (frac > 0.5L || (frac == 0.5L && (q & 1))) ++q;
  return q;
}

// The number of digits before the point of m >= 1.
static int digitsbefore(xreal m) {
  int d = (int)(xilogb(m) * 0.30102999566398119521) + 1;  // m's power of two, as digits
  while (m >= tvm_pow10l(d)) ++d;
  while (d > 1 && m < tvm_pow10l(d - 1)) --d;
  return d;
}

static char *writeword(char *out, bool neg, const char *word) {
  *out++ = neg ? '-' : '+';
  strcpy(out, word);
  return out + strlen(word);
}

void writereal(char *out, xreal value, int places) {
  // The program writes 2, 4 and 6 places; more than 18 would outrun the
  // digits the writer forms.
  int p = places < 0 ? 0 : places > MAX_SIGDIGITS ? MAX_SIGDIGITS : places;
  if (xisnan(value)) {
    writeword(out, xsignbit(value), "NAN");
    return;
  }
  if (xisinf(value)) {
    writeword(out, xsignbit(value), "INF");
    return;
  }
  bool neg = xsignbit(value);
  // Truncate the magnitude toward zero: the four lowest significand bits go.
  xreal m = xfabs(value);
  uint64_t sig;
  memcpy(&sig, &m, sizeof sig);
  sig &= ~UINT64_C(15);
  memcpy(&m, &sig, sizeof sig);

  char digs[MAX_DIGITS + 1];  // every digit written, without the point
  int before, after;          // of them, before and after the point
  int d = m >= 1 ? digitsbefore(m) : 0;
  if (p + d <= MAX_SIGDIGITS) {
    // All the places fit in 18 digits: the integer nearest to m * 10^p.
    uint64_t q = nearesteven(m * tvm_pow10l(p));
    int n = writedigits(digs, q, p + 1);  // a value below 1 gets its '0'
    before = n - p;
    after = p;
    if (q == 0) neg = false;  // only zeros: no sign
  } else {
    // 18 digits, from one multiplication or division that leaves 18 digits
    // before the point; the rest are zeros.
    int s = MAX_SIGDIGITS - d;
    uint64_t q = nearesteven(s >= 0 ? m * tvm_pow10l(s) : m / tvm_pow10l(-s));
    if (q >= E18) {  // carried over to the next power of ten
      q = E17;
      ++d;
    }
    writedigits(digs, q, MAX_SIGDIGITS);
    if (d > MAX_DIGITS) {
      // Exponent form: one digit, the point, 39 more and the exponent.
      memset(digs + MAX_SIGDIGITS, '0', MAX_DIGITS - MAX_SIGDIGITS);
      char *o = out;
      if (neg) *o++ = '-';
      *o++ = digs[0];
      *o++ = '.';
      memcpy(o, digs + 1, MAX_DIGITS - 1);
      o += MAX_DIGITS - 1;
      *o++ = 'e';
      int e = d - 1;
      *o++ = e < 0 ? '-' : '+';
      o += writedigits(o, (uint64_t)(e < 0 ? -e : e), 2);
      *o = '\0';
      return;
    }
    before = d;
    after = p < MAX_DIGITS - d ? p : MAX_DIGITS - d;  // 40 digits in all
    memset(digs + MAX_SIGDIGITS, '0', (size_t)(before + after - MAX_SIGDIGITS));
  }
  char *o = out;
  if (neg) *o++ = '-';
  memcpy(o, digs, (size_t)before);
  o += before;
  if (after > 0) {
    *o++ = '.';
    memcpy(o, digs + before, (size_t)after);
    o += after;
  }
  *o = '\0';
}

// --- The program's formats --------------------------------------------------

int fmtout(char *out, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  char *o = out;
  for (const char *f = fmt; *f;) {
    if (f[0] == '%' && f[1] == '%') {
      *o++ = '%';
      f += 2;
    } else if (f[0] == '%' && f[1] == 'i') {
      writeint(o, (int32_t)va_arg(ap, int));
      o += strlen(o);
      f += 2;
    } else if (f[0] == '%' && (f[1] == 'L' || f[1] == '.')) {
      // "%Lf" is six places, "%.<n>Lf" n.
      const char *g = f + 1;
      int places = 6;
      if (*g == '.') {
        places = 0;
        for (++g; isdec(*g); ++g) places = places < 100 ? places * 10 + (*g - '0') : places;
      }
      if (g[0] != 'L' || g[1] != 'f') {
        *o++ = *f++;  // not a format the program uses: copied as it stands
        continue;
      }
      writereal(o, va_arg(ap, xreal), places);
      o += strlen(o);
      f = g + 2;
    } else {
      *o++ = *f++;
    }
  }
  *o = '\0';
  va_end(ap);
  return (int)(o - out);
}

int fmtscan(const char *text, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const char *t = text;
  int assigned = 0;
  for (const char *f = fmt; *f;) {
    if (f[0] == '%' && f[1] == 'i') {
      int32_t v;
      if (!scanint(&t, &v)) break;
      *va_arg(ap, int16_t *) = (int16_t)(uint16_t)(uint32_t)v;  // the low 16 bits
      ++assigned;
      f += 2;
    } else if (f[0] == '%' && f[1] == 'L' && f[2] == 'f') {
      if (!scanreal(&t, va_arg(ap, xreal *))) break;
      ++assigned;
      f += 3;
    } else if (iswhite(*f)) {
      t = skipwhite(t);  // any white space, none included
      ++f;
    } else {
      if (f[0] == '%' && f[1] == '%') ++f;
      if (*t != *f) break;
      ++t;
      ++f;
    }
  }
  va_end(ap);
  return assigned;
}
