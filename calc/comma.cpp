// The decimal comma: the fields' numbers written with a comma for the
// point, and read with a comma for the point and points between groups of
// three digits, as much of the world writes them. Only what the user sees
// and types changes; the settings file keeps the point, so the memory slots
// read the same everywhere and by earlier versions.
#include <clocale>
#include <cstring>

#include "calc.h"
#include "convert.h"

static bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

int localecomma(void) {
  const std::lconv *l = std::localeconv();
  return l && l->decimal_point && std::strcmp(l->decimal_point, ",") == 0;
}

std::string commaform(const char *text, std::vector<int> *from) {
  std::string out;
  if (from) from->clear();
  auto put = [&](char c, const char *at) {
    out += c;
    if (from) from->push_back((int)(at - text));
  };
  const char *s = text;
  for (; iswhite(*s); ++s) put(*s, s);
  if (*s == '+' || *s == '-') {
    put(*s, s);
    ++s;
  }
  // The whole digits: a point is a thousands separator after a first group
  // of one to three digits or a later group of three, and before exactly
  // three digits; any other point ends the number.
  int run = 0, groups = 0;
  for (;; ++s) {
    if (isdigitchar(*s)) {
      put(*s, s);
      ++run;
      continue;
    }
    if (*s != '.') break;
    bool grouped = run >= 1 && (groups == 0 ? run <= 3 : run == 3) && isdigitchar(s[1]) && isdigitchar(s[2]) &&
                   isdigitchar(s[3]) && !isdigitchar(s[4]);
    if (!grouped) return out;
    ++groups;
    run = 0;
  }
  // The decimal comma, then the rest as it stands: the readers stop where
  // the number does.
  if (*s == ',') {
    put('.', s);
    ++s;
  }
  for (; *s; ++s) put(*s, s);
  return out;
}

// Where the reader started in text: past white space and one "$" when
// dollar is set and the text has one, else text itself.
static const char *pastdollar(const char *text, int dollar) {
  if (!dollar) return text;
  const char *s = skipwhite(text);
  return *s == '$' ? s + 1 : text;
}

// How much of text the first n characters of the readers' form of start
// stand for; from is empty where that form is start as it stands.
static int usedof(const char *text, const char *start, const std::vector<int> &from, int n) {
  if (n <= 0) return 0;
  return (int)(start - text) + (from.empty() ? n : from[(size_t)n - 1] + 1);
}

int32_t fieldint(const char *text, int *used) {
  if (!DecComma) {
    *used = readintlen(text);
    return readint(text);
  }
  std::vector<int> from;
  std::string t = commaform(text, &from);
  *used = usedof(text, text, from, readintlen(t.c_str()));
  return readint(t.c_str());
}

xreal fieldreal(const char *text, int dollar, int *used, xreal *wide) {
  const char *start = pastdollar(text, dollar);
  std::vector<int> from;
  std::string t = DecComma ? commaform(start, &from) : std::string(start);
  *used = usedof(text, start, from, readreallen(t.c_str()));
  if (wide) {
    const char *s = t.c_str();
    *wide = 0;
    scanreal(&s, wide);
  }
  return readreal(t.c_str());
}

void commatext(char *text) {
  if (!DecComma) return;
  for (char *p = text; *p; ++p)
    if (*p == '.') *p = ',';
}

void trimplaces(char *text) {
  if (!std::strpbrk(text, ".,")) return;
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && (text[n - 1] == '.' || text[n - 1] == ',')) text[--n] = '\0';
}

void termtext(char *out, int16_t value) { fmtout(out, "%i", value); }

void ratetext(char *out, xreal value) {
  fmtout(out, "%.4Lf%%", value);
  commatext(out);
}

void amounttext(char *out, xreal value) {
  fmtout(out, "$%.2Lf", value);
  commatext(out);
}
