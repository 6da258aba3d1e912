// Field text and recalculation: between the values of CalcState and the
// text of their fields, and from four values to the fifth.
#include "calc.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "convert.h"
#include "lang.h"
#include "schedule.h"
#include "tvm.h"
#include "utf8.h"

// The largest text a field gives up, terminator included.
#define FIELD_MAX 255
// A quoted text on the status line shows at most this many characters.
#define QUOTE_MAX 24
// The largest term 16 bits hold.
#define TERM_MAX 32767
// The most periods the term is looked for in.
#define TERM_STEPS 10000

// What the status line calls each field.
static const char *fieldname(int id) {
  switch (id) {
    case ID_TERM: return _("Term");
    case ID_RATE: return _("Rate");
    case ID_PRESENT: return _("Present Value");
    case ID_PAYMENT: return _("Payment");
    case ID_FUTURE: return _("Future Value");
    case ID_NOTES: return _("Notes");
  }
  return "";
}

// --- The status line ----------------------------------------------------------

// What the line adds to an answer while payments fall at the start of each
// period.
#define BEGIN_NOTE _("payments at the start of each period")

// Shows the two parts. A screen reader hears every text set, so a line
// that did not change is set again only to tell a solve's answer.
static void statusshow(HWND hDlg, bool always) {
  char line[sizeof statusresult + sizeof statusread + 2], shown[sizeof line];
  std::snprintf(line, sizeof line, "%s%s%s", statusresult, *statusresult && *statusread ? "  " : "",
                statusread);
  GetDlgItemText(hDlg, ID_STATUS, shown, sizeof shown);
  if (always || std::strcmp(line, shown) != 0) SetDlgItemText(hDlg, ID_STATUS, line);
}

// Each part is cut at a whole character when the text is longer.
void statusout(HWND hDlg, const char *text) {
  win::utf8::copy(statusresult, sizeof statusresult, text);
  statusshow(hDlg, *text != '\0');
}

void statusnote(HWND hDlg, const char *text) {
  win::utf8::copy(statusread, sizeof statusread, text);
  statusshow(hDlg, false);
}

// The first n bytes of text in the language's quotation marks, at most
// QUOTE_MAX characters of them, a longer text cut with an ellipsis.
static void quoted(char *out, std::size_t size, const char *text, std::size_t n) {
  std::size_t k = win::utf8::prefix(std::string_view(text, n), QUOTE_MAX);
  char inner[QUOTE_MAX * 4 + 4];
  std::snprintf(inner, sizeof inner, "%.*s%s", (int)k, text, k < n ? "\u2026" : "");
  // TRANSLATORS: a text the user typed, quoted on the status line.
  std::snprintf(out, size, _("\u201c%s\u201d"), inner);
}

static bool isamount(int id) { return id == ID_PRESENT || id == ID_PAYMENT || id == ID_FUTURE; }

// Why the reading stopped at the character c, when the decimal mark says
// more than that the text is no number: a point under Decimal Comma, a
// comma without it where the system writes decimal commas; else null.
static const char *markhint(char c) {
  if (DecComma && c == '.') return _("with Decimal Comma a point only separates groups of three digits");
  if (!DecComma && c == ',' && localecomma())
    return _("to type decimal commas, choose Decimal Comma in the Options menu");
  return nullptr;
}

// Notes what a field's reader left of its text, or clears the note when
// it took all of it; white space around the number is nothing lost, nor
// the Rate field's own percent sign.
static void readnote(HWND hDlg, int id, const char *text, int used) {
  const char *rest = skipwhite(text + used);
  if (id == ID_RATE && *rest == '%')
    rest = skipwhite(rest + 1);
  if (!*rest) {
    statusnote(hDlg, "");
    return;
  }
  const char *from = skipwhite(text);
  // Where the reading stopped: past the "$" an amount may start with.
  const char *stop = text + used > from ? text + used : from + (isamount(id) && *from == '$');
  const char *hint = markhint(*stop);
  char whole[QUOTE_MAX * 4 + 16], part[QUOTE_MAX * 4 + 16], note[512];
  quoted(whole, sizeof whole, text, std::strlen(text));
  if (text + used <= from) {
    std::snprintf(note, sizeof note, _("Read 0 from %s: %s"), whole, hint ? hint : _("it does not start with a number"));
  } else {
    quoted(part, sizeof part, from, (std::size_t)(text + used - from));
    char after[sizeof part + 96];
    std::snprintf(after, sizeof after, _("the text after %s is not part of a number"), part);
    // The number read, unquoted, when it is short.
    std::size_t n = (std::size_t)(text + used - from);
    if (n <= QUOTE_MAX)
      std::snprintf(note, sizeof note, _("Read %.*s from %s: %s"), (int)n, from, whole, hint ? hint : after);
    else
      std::snprintf(note, sizeof note, _("Read %s: %s"), part,
                    hint ? hint : _("the text after it is not part of a number"));
  }
  statusnote(hDlg, note);
}

// A written number, short: in exponent form, three places and an ellipsis
// before the exponent ("1.797…e+308").
static void shortnumber(char *out, std::size_t size, const char *written) {
  const char *e = std::strchr(written, 'e'), *point = std::strpbrk(written, ".,");
  if (!e || !point || e - point <= 4) {
    std::snprintf(out, size, "%s", written);
    return;
  }
  std::snprintf(out, size, "%.*s\u2026%s", (int)(point + 4 - written), written, e);
}

// Notes what a number that read whole became when it is no ordinary
// value: beyond the largest double (wide, before its rounding, tells it),
// an infinity or not a number. value is what the field keeps.
static void rangenote(HWND hDlg, int id, const char *text, int used, xreal wide, xreal value) {
  bool rate = id == ID_RATE;
  bool beyond = xisfinite(value) && value != 0 && xfabs(wide) > DBL_MAX;
  if (!beyond && xisfinite(value)) return;
  // The number as typed, past white space and an amount's "$".
  const char *from = skipwhite(text);
  if (isamount(id) && *from == '$') ++from;
  std::size_t n = text + used > from ? (std::size_t)(text + used - from) : 0;
  char typed[QUOTE_MAX * 4 + 16], written[64], shown[96], note[384];
  if (n <= QUOTE_MAX)
    std::snprintf(typed, sizeof typed, "%.*s", (int)n, from);
  else
    quoted(typed, sizeof typed, from, n);
  fmtout(written, id == ID_RATE ? "%.4Lf" : "%.2Lf", value);
  commatext(written);
  shortnumber(shown, sizeof shown, written);
  const char *sign = from[0] == '+' || from[0] == '-' ? from + 1 : from;
  // Each case a whole sentence, so that a language words it its own way.
  const char *format;
  if (xisnan(value))
    format = rate ? _("%s is not a number, nor a rate; %s is used") : _("%s is not a number, nor an amount; %s is used");
  else if (xisinf(value) && *sign == 'I')
    format = rate ? _("%s is infinity, not a rate; %s is used") : _("%s is infinity, not an amount; %s is used");
  else if (value > 0)
    format = rate ? _("%s is more than the largest rate; %s is used") : _("%s is more than the largest amount; %s is used");
  else
    format = rate ? _("%s is less than the lowest rate; %s is used") : _("%s is less than the lowest amount; %s is used");
  std::snprintf(note, sizeof note, format, typed, shown);
  statusnote(hDlg, note);
}

void termnote(HWND hDlg, long wanted) {
  if (wanted == term) return;
  char note[128];
  std::snprintf(note, sizeof note,
                wanted > TERM_MAX ? _("Term %ld is beyond 32767 periods; the term is %d")
                                  : _("Term %ld is below -32768 periods; the term is %d"),
                wanted, term);
  statusnote(hDlg, note);
}

void refusednote(HWND hDlg, int id) {
  char note[192];
  std::snprintf(note, sizeof note, _("%s: refused: the text would not fit in the field"), fieldname(id));
  statusnote(hDlg, note);
}

void beginout(HWND hDlg) {
  // TRANSLATORS: the mark under Payment while payments fall at the start
  // of each period; it must fit the Payment field's width.
  SetDlgItemText(hDlg, ID_BEGIN, PayBegin ? _("Begin") : "");
  // Off, the field has the description it always had.
  SetDlgItemDescription(hDlg, ID_PAYMENT, PayBegin ? _("Paid at the start of each period") : "");
}

void commaout(HWND hDlg) { SetDecimalKey(hDlg, DecComma ? ',' : '.'); }

void termout(HWND hDlg) {
  termtext(buf, term);
  SetDlgItemText(hDlg, ID_TERM, buf);
}

void rateout(HWND hDlg) {
  ratetext(buf, irate);
  SetDlgItemText(hDlg, ID_RATE, buf);
}

// The three amounts show alike: a dollar sign and two places.
static void amountout(HWND hDlg, int id, xreal value) {
  amounttext(buf, value);
  SetDlgItemText(hDlg, id, buf);
}

void presentout(HWND hDlg) { amountout(hDlg, ID_PRESENT, present); }
void paymentout(HWND hDlg) { amountout(hDlg, ID_PAYMENT, payment); }
void futureout(HWND hDlg) { amountout(hDlg, ID_FUTURE, future); }

void termin(HWND hDlg) {
  GetDlgItemText(hDlg, ID_TERM, buf, FIELD_MAX);
  int used;
  int32_t wanted = fieldint(buf, &used);
  term = (int16_t)wanted;  // the low 16 bits, as a signed term
  if (term < 0) term = 0;
  readnote(hDlg, ID_TERM, buf, used);
  if (*statusread) return;  // the unread text says more than the value
  if (wanted < 0)
    statusnote(hDlg, _("A term is not negative; the term is 0"));
  else
    termnote(hDlg, wanted);
}

void ratein(HWND hDlg) {
  GetDlgItemText(hDlg, ID_RATE, buf, FIELD_MAX);
  int used;
  xreal wide;
  irate = fieldreal(buf, 0, &used, &wide);
  if (irate < 0) irate = 0;
  irate = sigfig(irate, 4);
  readnote(hDlg, ID_RATE, buf, used);
  if (!*statusread) rangenote(hDlg, ID_RATE, buf, used, wide, irate);
}

// The three amounts read alike: two places, negatives kept, and past a
// "$", so that a copied amount pastes as it was shown.
static xreal amountin(HWND hDlg, int id) {
  GetDlgItemText(hDlg, id, buf, FIELD_MAX);
  int used;
  xreal wide, value = sigfig(fieldreal(buf, 1, &used, &wide), 2);
  readnote(hDlg, id, buf, used);
  if (!*statusread) rangenote(hDlg, id, buf, used, wide, value);
  return value;
}

void presentin(HWND hDlg) { present = amountin(hDlg, ID_PRESENT); }
void paymentin(HWND hDlg) { payment = amountin(hDlg, ID_PAYMENT); }
void futurein(HWND hDlg) { future = amountin(hDlg, ID_FUTURE); }

// --- Recalculation ----------------------------------------------------------------

// Why the solve just done for the field id has no answer, from the
// solver's reason (why); null when it has one.
static const char *noanswer(int id, tvmreason why, char *text, std::size_t size) {
  xreal result = id == ID_TERM      ? (xreal)term
                 : id == ID_RATE    ? irate
                 : id == ID_PRESENT ? present
                 : id == ID_PAYMENT ? payment
                                    : future;
  if (xisnan(result)) return _("a value is not a number");
  if (xisinf(result)) return _("the result is beyond the range of numbers (an overflow)");
  switch (why) {
    case TVM_ANSWER: return nullptr;
    case TVM_NEGRATE: return _("the rate is below 0");
    case TVM_NOTERM: std::snprintf(text, size, _("the term is %d; it must be 1 or more periods"), term); return text;
    case TVM_NORATE:
      std::snprintf(text, size, _("no rate from 0 to %d%% per period balances the amounts"), IRATE_SCANS * 10);
      return text;
    case TVM_NOPAYMENT: return _("with no interest the payment must be a cent or more");
    case TVM_AWAY: return _("the payments take the balance away from the future value");
    case TVM_LIMIT:
      std::snprintf(text, size, _("no term up to %d periods balances the amounts"), TERM_STEPS);
      return text;
    case TVM_WRAPPED:
      std::snprintf(text, size, _("the answer is beyond %d periods; the term is %d"), TERM_MAX, term);
      return text;
    case TVM_NAN: return _("a value is not a number");
  }
  return nullptr;
}

// Adds to line what the last payment of a solved term is, when it is only
// what reaches the future value: the schedule's last row.
static void lastpaymentnote(char *line, std::size_t size) {
  Schedule s;
  calcschedule(&s);
  if (!s.settled) return;
  char last[64];
  schedamount(s.last, true, last);
  std::size_t n = std::strlen(line);
  std::snprintf(line + n, size - n, _("; last payment %s"), last);
}

// Tells the answer of the solve for the field id, as its field shows it,
// or why there is none (the solver's why).
static void answerout(HWND hDlg, int id, tvmreason why) {
  char text[64], because[192], line[384];
  const char *reason = noanswer(id, why, because, sizeof because);
  if (reason) {
    std::snprintf(line, sizeof line, _("%s: no answer: %s"), fieldname(id), reason);
  } else {
    GetDlgItemText(hDlg, id, text, sizeof text);
    // A solver given a term below 1 may still give a figure; it is kept.
    if (id != ID_TERM && term < 1)
      std::snprintf(line, sizeof line, _("%s: %s, but the term is %d; it must be 1 or more periods"), fieldname(id),
                    text, term);
    else
      // TRANSLATORS: a field's name and the answer it shows.
      std::snprintf(line, sizeof line, _("%s: %s"), fieldname(id), text);
    if (id == ID_TERM) lastpaymentnote(line, sizeof line);
  }
  if (PayBegin) std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), _("; %s"), BEGIN_NOTE);
  statusout(hDlg, line);
}

void docalc(HWND hDlg) {
  // One recalculation shows at most one overflow report.
  tvm_arm_report();
  int id = 0;
  tvmreason why = TVM_ANSWER;  // the solver's reason, kept as it returns
  if (IsDlgButtonChecked(hDlg, ID_SOLVE_TERM)) {
    term = PayBegin ? LTERMDUE(irate / 100, present, payment, future, TERM_STEPS)
                    : LTERM(irate / 100, present, payment, future, TERM_STEPS);
    why = tvmwhy;
    termout(hDlg);
    id = ID_TERM;
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_RATE)) {
    irate = (PayBegin ? IRATEDUE(present, payment, term, future) : IRATE(present, payment, term, future)) * 100;
    why = tvmwhy;
    rateout(hDlg);
    id = ID_RATE;
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_PRESENT)) {
    present = PayBegin ? PVALDUE(irate / 100, payment, term, future) : PVAL(irate / 100, payment, term, future);
    why = tvmwhy;
    presentout(hDlg);
    id = ID_PRESENT;
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_PAYMENT)) {
    payment = PayBegin ? LPMTDUE(irate / 100, present, term, future) : LPMT(irate / 100, present, term, future);
    why = tvmwhy;
    paymentout(hDlg);
    id = ID_PAYMENT;
  } else if (IsDlgButtonChecked(hDlg, ID_SOLVE_FUTURE)) {
    future = PayBegin ? FVALDUE(irate / 100, present, payment, term) : FVAL(irate / 100, present, payment, term);
    why = tvmwhy;
    futureout(hDlg);
    id = ID_FUTURE;
  }
  if (id) answerout(hDlg, id, why);
}
