// The settings file: the options and the Solve-For choice, read at start
// and written as they change, and the six memory slots with their notes.
//
// A note is stored as it stands when the profile file gives it back
// unchanged: one line, no blank at either end, not wrapped in double
// quotes. Any other note is stored encoded: "\:" and then the note with
// backslash, line feed, CR and tab written \\, \n, \r, \t, other control
// characters \xHH and a last blank \x20. A stored text is taken as encoded
// only when it is exactly what encoding its decoded note gives, so a
// plain note the original program wrote, backslashes and all, reads as it
// stands (unless it is, letter for letter, such an encoding).
#include "settings.h"

#include <cstring>
#include <string>

#include "calc.h"
#include "convert.h"
#include "profile.h"

#define ID_MULT_OPT 112
#define ID_DIV_OPT  113
#define ID_CALC_OPT 125

#define SLOT_FORMAT  "%i, %Lf, %Lf, %Lf, %Lf"
#define SLOT_DEFAULT "0, 0., 0., 0., 0."
#define NOTE_MARK    "\\:"
#define NOTE_MAX     254  // the notes field's limit

// An encoded note of NOTE_MAX characters is at most 2 + 4 * 254 = 1018
// characters, more than buf holds: the stored form has a buffer of its own.
#define STORED_NOTE_SIZE 1024

// Whether a failure to save an option has been reported in this run.
static int OptionWarned;

// Shows why the settings file did not take a change.
static void reportfailure(HWND hDlg, const std::string &what) {
  std::string text = what + "\n\nThe settings file " + win::profile_path(SETTINGS_FILE) +
                     " cannot be written: " + win::profile_error() + ".";
  MessageBox(hDlg, text.c_str(), "tallyvo", MB_OK | MB_ICONSTOP);
}

// Whether the profile file would give the note back other than it is.
static int noteneedsmark(const char *note) {
  size_t n = std::strlen(note);
  for (size_t i = 0; i < n; ++i)
    if ((unsigned char)note[i] < 0x20 || note[i] == 0x7F) return 1;
  if (n && (note[0] == ' ' || note[n - 1] == ' ')) return 1;
  if (n >= 2 && note[0] == '"' && note[n - 1] == '"') return 1;
  return std::strncmp(note, NOTE_MARK, 2) == 0;
}

// Writes the note's stored form into out (STORED_NOTE_SIZE characters).
static void noteencode(const char *note, char *out) {
  if (!noteneedsmark(note)) {
    std::strcpy(out, note);
    return;
  }
  static const char hex[] = "0123456789ABCDEF";
  char *o = out;
  *o++ = '\\';
  *o++ = ':';
  for (const char *p = note; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    if (c == '\\') {
      *o++ = '\\';
      *o++ = '\\';
    } else if (c == '\n') {
      *o++ = '\\';
      *o++ = 'n';
    } else if (c == '\r') {
      *o++ = '\\';
      *o++ = 'r';
    } else if (c == '\t') {
      *o++ = '\\';
      *o++ = 't';
    } else if (c < 0x20 || c == 0x7F || (c == ' ' && !p[1])) {
      *o++ = '\\';
      *o++ = 'x';
      *o++ = hex[c >> 4];
      *o++ = hex[c & 15];
    } else {
      *o++ = (char)c;
    }
  }
  *o = '\0';
}

static int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes the note of a stored form into out (STORED_NOTE_SIZE characters):
// the decoded text when the stored form is an encoding, else the form itself.
static void notedecode(const char *stored, char *out) {
  std::strcpy(out, stored);
  if (std::strncmp(stored, NOTE_MARK, 2) != 0) return;
  char note[STORED_NOTE_SIZE];
  char *o = note;
  for (const char *p = stored + 2; *p; ++p) {
    if (*p != '\\') {
      *o++ = *p;
      continue;
    }
    switch (*++p) {
      case '\\': *o++ = '\\'; break;
      case 'n': *o++ = '\n'; break;
      case 'r': *o++ = '\r'; break;
      case 't': *o++ = '\t'; break;
      case 'x': {
        int hi = hexdigit(p[1]), lo = hi < 0 ? -1 : hexdigit(p[2]);
        if (lo < 0 || (hi == 0 && lo == 0)) return;
        *o++ = (char)(hi * 16 + lo);
        p += 2;
        break;
      }
      default: return;  // not an escape of ours: a plain note
    }
  }
  *o = '\0';
  char again[STORED_NOTE_SIZE];
  noteencode(note, again);
  if (std::strcmp(again, stored) == 0) std::strcpy(out, note);
}

// "mem<k>" and "mem<k>note".
static void slotkeys(int k, char *slotkey, char *notekey) {
  fmtout(slotkey, "mem%i", k);
  fmtout(notekey, "mem%inote", k);
}

void loadoptions(HWND hDlg) {
  AutoDiv = (int16_t)GetPrivateProfileInt(SETTINGS_SECTION, "autodiv", 0, SETTINGS_FILE);
  if (AutoDiv) CheckDlgButton(hDlg, ID_DIV_OPT, (UINT)AutoDiv);
  AutoMult = (int16_t)GetPrivateProfileInt(SETTINGS_SECTION, "automult", 0, SETTINGS_FILE);
  if (AutoMult) CheckDlgButton(hDlg, ID_MULT_OPT, (UINT)AutoMult);
  AutoCalc = (int16_t)GetPrivateProfileInt(SETTINGS_SECTION, "autocalc", 0, SETTINGS_FILE);
  if (AutoCalc) CheckDlgButton(hDlg, ID_CALC_OPT, (UINT)AutoCalc);
  int iopt = (int)GetPrivateProfileInt(SETTINGS_SECTION, "iopt", ID_SOLVE_TERM, SETTINGS_FILE);
  CheckRadioButton(hDlg, ID_SOLVE_TERM, ID_SOLVE_FUTURE, iopt);
}

void saveoption(HWND hDlg, const char *key, int value) {
  fmtout(buf, "%i", value);
  if (WritePrivateProfileString(SETTINGS_SECTION, key, buf, SETTINGS_FILE)) return;
  // The option stays in effect for the run; saying so at every click would
  // only get in the way.
  if (OptionWarned) return;
  OptionWarned = 1;
  reportfailure(hDlg, "The option could not be saved and holds only until the program ends. "
                      "Options that cannot be saved later on are not reported again.");
}

void storeslot(HWND hDlg, int k) {
  if (k < 1 || k > 6) return;
  char slotkey[16], notekey[16], note[STORED_NOTE_SIZE];
  slotkeys(k, slotkey, notekey);
  fmtout(buf, SLOT_FORMAT, (int)term, irate, present, payment, future);
  int stored = WritePrivateProfileString(SETTINGS_SECTION, slotkey, buf, SETTINGS_FILE);
  if (stored) {
    GetDlgItemText(hDlg, ID_NOTES, buf, NOTE_MAX + 1);
    noteencode(buf, note);
    stored = WritePrivateProfileString(SETTINGS_SECTION, notekey, note, SETTINGS_FILE);
  }
  if (!stored) {
    // Recalling now would replace what the user wanted kept with what the
    // file still holds; the values and the note stay as they are instead.
    char what[64];
    fmtout(what, "Memory %i could not be stored.", k);
    reportfailure(hDlg, what);
    return;
  }
  recallslot(hDlg, k);
}

void recallslot(HWND hDlg, int k) {
  if (k < 1 || k > 6) return;
  char slotkey[16], notekey[16], note[STORED_NOTE_SIZE], text[STORED_NOTE_SIZE];
  slotkeys(k, slotkey, notekey);
  // Slot 1 has always been read with the fields' limit, the others with the
  // whole buffer; a slot the program writes fits either way.
  GetPrivateProfileString(SETTINGS_SECTION, slotkey, SLOT_DEFAULT, buf, k == 1 ? 255 : (int)sizeof buf,
                          SETTINGS_FILE);
  fmtscan(buf, SLOT_FORMAT, &term, &irate, &present, &payment, &future);
  termout(hDlg);
  rateout(hDlg);
  presentout(hDlg);
  paymentout(hDlg);
  futureout(hDlg);
  GetPrivateProfileString(SETTINGS_SECTION, notekey, "", note, (int)sizeof note, SETTINGS_FILE);
  notedecode(note, text);
  size_t n = std::strlen(text);
  if (n > NOTE_MAX) n = NOTE_MAX;  // a longer note than the field takes was put in by hand
  std::memcpy(buf, text, n);
  buf[n] = '\0';
  SetDlgItemText(hDlg, ID_NOTES, buf);
  if (AutoCalc) docalc(hDlg);
}
