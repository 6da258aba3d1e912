// The settings operations on a real file in a configuration folder of the
// test's own, on the program's dialog in memory: options at start and as
// they change, memory slots and their notes, a file that takes no write,
// and several running copies on one file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calc.h"
#include "calcdlg.h"
#include "configdir.h"
#include "convert.h"
#include "memdlg.h"
#include "profile.h"
#include "settings.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  std::string text, caption;
  UINT type;
};
std::vector<Box> g_boxes;

const std::vector<std::string> kCleared = {"0", "0.0000%", "$0.00", "$0.00", "$0.00"};

class Settings : public ConfigDir {
 protected:
  void SetUp() override {
    ConfigDir::SetUp();
    resetstate();
    win::clear_posted();
    g_boxes.clear();
    win::set_message_box_handler([](HWND, const char *text, const char *caption, UINT type) {
      g_boxes.push_back({text, caption, type});
      return IDOK;
    });
    // No dialog procedure: the settings routines are called as it would.
    dlg = win::make_calc_dialog();
  }

  void TearDown() override {
    dlg.reset();
    ConfigDir::TearDown();
  }

  HWND h() const { return dlg->hwnd(); }
  std::string text(int id) const { return dlg->text(dlg->index_of_id(id)); }
  std::vector<std::string> fields() const { return {text(107), text(108), text(109), text(110), text(111)}; }
  std::string note() const { return text(ID_NOTES); }
  void set_note(const std::string &s) { SetDlgItemText(h(), ID_NOTES, s.c_str()); }
  std::string key(const char *name) const {
    char out[2048];
    GetPrivateProfileString(SETTINGS_SECTION, name, "<missing>", out, sizeof out, SETTINGS_FILE);
    return out;
  }

  // The values of a loan: 360 months of 0.5 % on 100000.
  void loan() {
    term = 360;
    irate = 0.5L;
    present = 100000;
    payment = -599.55L;
    future = 0;
  }
  void sevens() {
    term = 7;
    irate = present = payment = future = 7;
  }

  std::unique_ptr<win::MemDialog> dlg;
};

// --- Options --------------------------------------------------------------

TEST_F(Settings, LoadOptionsSetsTheBoxesAndTheChoice) {
  struct Row {
    const char *row;
    const char *file;  // nullptr: no file
    int autodiv, automult, autocalc;
    int radio;  // the checked "Solve For" button, 0 for none
  };
  const Row rows[] = {
      {"no file", nullptr, 0, 0, 0, 102},
      {"the original's file", "[tallyvo]\r\nautodiv=1\r\nautomult=0\r\nautocalc=1\r\niopt=105\r\n", 1, 0, 1, 105},
      {"keys in any case, blanks", "[TALLYVO]\n AutoMult = 1 \n IOPT = 106\n", 0, 1, 0, 106},
      {"any value but 0 is on", "[tallyvo]\nautodiv=2\n", 2, 0, 0, 102},
      {"a value without digits is off", "[tallyvo]\nautocalc=on\n", 0, 0, 0, 102},
      {"iopt past the buttons leaves no choice", "[tallyvo]\niopt=107\n", 0, 0, 0, 0},
      {"iopt not a number leaves no choice", "[tallyvo]\niopt=abc\n", 0, 0, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    fs::remove(path());
    if (r.file) put(r.file);
    dlg = win::make_calc_dialog();
    CheckRadioButton(h(), 102, 106, 103);  // a choice from before, to be replaced
    loadoptions(h());
    EXPECT_EQ(AutoDiv, r.autodiv);
    EXPECT_EQ(AutoMult, r.automult);
    EXPECT_EQ(AutoCalc, r.autocalc);
    EXPECT_EQ(IsDlgButtonChecked(h(), 113) != 0, r.autodiv != 0);
    EXPECT_EQ(IsDlgButtonChecked(h(), 112) != 0, r.automult != 0);
    EXPECT_EQ(IsDlgButtonChecked(h(), 125) != 0, r.autocalc != 0);
    for (int id = 102; id <= 106; ++id) EXPECT_EQ(IsDlgButtonChecked(h(), id) != 0, id == r.radio) << id;
  }
}

TEST_F(Settings, LoadOptionsOnlySetsTheBoxesThatAreOn) {
  put("[tallyvo]\nautodiv=0\n");
  CheckDlgButton(h(), 113, 1);
  loadoptions(h());
  EXPECT_EQ(AutoDiv, 0);
  EXPECT_NE(IsDlgButtonChecked(h(), 113), 0u) << "a value of 0 does not clear the box";
}

TEST_F(Settings, EachOptionIsWrittenAsItChanges) {
  put("; kept\r\n[tallyvo]\r\nmem1=1, 2, 3, 4, 5\r\n");
  dlg = win::make_calc_dialog(CalcDlg);
  win::pump_posted();
  dlg->click(113);
  EXPECT_EQ(bytes(), "; kept\r\n[tallyvo]\r\nmem1=1, 2, 3, 4, 5\r\nautodiv=1\r\n");
  dlg->click(113);
  EXPECT_EQ(key("autodiv"), "0");
  dlg->click(112);
  dlg->click(125);
  dlg->click(104);
  EXPECT_EQ(bytes(), "; kept\r\n[tallyvo]\r\nmem1=1, 2, 3, 4, 5\r\nautodiv=0\r\nautomult=1\r\nautocalc=1\r\niopt=104\r\n");
  EXPECT_TRUE(g_boxes.empty());

  // The next run starts with them.
  resetstate();
  dlg = win::make_calc_dialog(CalcDlg);
  EXPECT_EQ(AutoDiv, 0);
  EXPECT_EQ(AutoMult, 1);
  EXPECT_EQ(AutoCalc, 1);
  EXPECT_NE(IsDlgButtonChecked(h(), 104), 0u);
}

// --- Memory slots ---------------------------------------------------------

TEST_F(Settings, StoreWritesTheSlotAndRecallsIt) {
  loan();
  set_note("House, 30 years");
  storeslot(h(), 1);
  EXPECT_EQ(bytes(),
            "[tallyvo]\r\nmem1=360, 0.500000, 100000.000000, -599.550000, 0.000000\r\n"
            "mem1note=House, 30 years\r\n");
  EXPECT_EQ(fields(), (std::vector<std::string>{"360", "0.5000%", "$100000.00", "$-599.55", "$0.00"}));
  EXPECT_EQ(note(), "House, 30 years");
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Settings, StoredValuesAreTheOnesReadBack) {
  irate = (xreal)8 / 12;
  storeslot(h(), 2);
  EXPECT_EQ(key("mem2"), "0, 0.666667, 0.000000, 0.000000, 0.000000");
  xreal back = 0;
  fmtscan("0.666667", "%Lf", &back);
  EXPECT_EQ(irate, back);
  EXPECT_NE(irate, (xreal)8 / 12);
}

TEST_F(Settings, RecallOfANeverStoredSlotClears) {
  put("[tallyvo]\r\nmem1=1, 2, 3, 4, 5\r\n");
  loan();
  set_note("something");
  recallslot(h(), 4);
  EXPECT_EQ(fields(), kCleared);
  EXPECT_EQ(note(), "");
  EXPECT_EQ(term, 0);
  EXPECT_EQ(future, 0);
}

TEST_F(Settings, RecallReadsWhatScansOfTheSlotText) {
  struct Row {
    const char *row;
    const char *slot;
    std::vector<std::string> shown;  // 7 is what scanning left alone
  };
  const Row rows[] = {
      {"a file of the original", "360, 0.500000, 100000.000000, -599.550000, 0.000000",
       {"360", "0.5000%", "$100000.00", "$-599.55", "$0.00"}},
      {"two values only", "12, 1.5", {"12", "1.5000%", "$7.00", "$7.00", "$7.00"}},
      {"hexadecimal term", "0x10, 1, 2, 3, 4", {"16", "1.0000%", "$2.00", "$3.00", "$4.00"}},
      {"8 is no octal digit", "08, 1, 2, 3, 4", {"0", "7.0000%", "$7.00", "$7.00", "$7.00"}},
      {"term keeps its low 16 bits", "70000, 1, 2, 3, 4", {"4464", "1.0000%", "$2.00", "$3.00", "$4.00"}},
      {"term beyond 32 bits stops the scan", "99999999999, 1", {"-1", "7.0000%", "$7.00", "$7.00", "$7.00"}},
      {"no blank after the commas", "1,2,3,4,5", {"1", "2.0000%", "$3.00", "$4.00", "$5.00"}},
      {"blank before a comma stops it", "1 , 2", {"1", "7.0000%", "$7.00", "$7.00", "$7.00"}},
      {"quoted slot", "\"1, 2, 3, 4, 5\"", {"1", "2.0000%", "$3.00", "$4.00", "$5.00"}},
      {"junk", "junk", {"7", "7.0000%", "$7.00", "$7.00", "$7.00"}},
      {"empty", "", {"7", "7.0000%", "$7.00", "$7.00", "$7.00"}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    put(std::string("[tallyvo]\r\nMEM3=") + r.slot + "\r\n");
    sevens();
    recallslot(h(), 3);
    EXPECT_EQ(fields(), r.shown);
  }
}

TEST_F(Settings, SlotOneIsReadWithTheFieldsLimit) {
  // 255 characters: the last digit of the future value is the 255th.
  std::string slot = "1, 2, 3, 4, " + std::string(242, '0') + "5";
  ASSERT_EQ(slot.size(), 255u);
  put("[tallyvo]\nmem1=" + slot + "\nmem2=" + slot + "\n");
  recallslot(h(), 1);
  EXPECT_EQ(text(111), "$0.00");
  recallslot(h(), 2);
  EXPECT_EQ(text(111), "$5.00");
}

TEST_F(Settings, RecallRecalculatesWhenAutoRecalcIsOn) {
  put("[tallyvo]\nmem5=360, 0.5, 100000, 0, 0\n");
  CheckRadioButton(h(), 102, 106, 105);
  recallslot(h(), 5);
  EXPECT_EQ(text(110), "$0.00");
  AutoCalc = 1;
  recallslot(h(), 5);
  EXPECT_EQ(text(110), "$-599.55");
}

TEST_F(Settings, EachSlotHasItsButtonsAndKeys) {
  struct Row {
    int slot, mem, rcl;
  };
  const Row rows[] = {{1, 119, 120}, {2, 121, 129}, {3, 124, 130}, {4, 126, 131}, {5, 127, 132}, {6, 128, 133}};
  dlg = win::make_calc_dialog(CalcDlg);
  win::pump_posted();
  for (const Row &r : rows) {
    term = static_cast<int16_t>(r.slot);
    irate = present = payment = future = 0;
    set_note("note " + std::to_string(r.slot));
    dlg->click(r.mem);
  }
  for (const Row &r : rows) {
    SCOPED_TRACE("slot " + std::to_string(r.slot));
    std::string k = "mem" + std::to_string(r.slot);
    EXPECT_EQ(key(k.c_str()), std::to_string(r.slot) + ", 0.000000, 0.000000, 0.000000, 0.000000");
    EXPECT_EQ(key((k + "note").c_str()), "note " + std::to_string(r.slot));
  }
  for (const Row &r : rows) {
    SCOPED_TRACE("slot " + std::to_string(r.slot));
    dlg->click(r.rcl);
    EXPECT_EQ(text(107), std::to_string(r.slot));
    EXPECT_EQ(note(), "note " + std::to_string(r.slot));
  }
}

TEST_F(Settings, RecallShowsWhatAnotherCopyStored) {
  storeslot(h(), 2);
  int code = in_child([] {
    auto other = win::make_calc_dialog();
    term = 120;
    irate = 0.75L;
    present = 5000;
    SetDlgItemText(other->hwnd(), ID_NOTES, "from the other copy");
    storeslot(other->hwnd(), 2);
    return 0;
  });
  ASSERT_EQ(code, 0);
  recallslot(h(), 2);
  EXPECT_EQ(fields(), (std::vector<std::string>{"120", "0.7500%", "$5000.00", "$0.00", "$0.00"}));
  EXPECT_EQ(note(), "from the other copy");
}

// --- Notes ----------------------------------------------------------------

TEST_F(Settings, EveryNoteReadsBackAsItWasStored) {
  struct Row {
    const char *row;
    std::string note;
    std::string stored;  // empty: not pinned
  };
  const Row rows[] = {
      {"plain", "House, 30 years", "House, 30 years"},
      {"empty", "", ""},
      {"backslashes", "C:\\new\\table", "C:\\new\\table"},
      {"quote at one end", "\"x", "\"x"},
      {"blanks inside", "a  b", "a  b"},
      {"CR LF", "line 1\r\nautocalc=1", "\\:line 1\\r\\nautocalc=1"},
      {"LF", "a\nb\n", "\\:a\\nb\\n"},
      {"leading blanks", "  indented", "\\:  indented"},
      {"trailing blanks", "trailing  ", "\\:trailing \\x20"},
      {"only a blank", " ", "\\:\\x20"},
      {"wrapped in quotes", "\"quoted\"", "\\:\"quoted\""},
      {"tab", "a\tb", "\\:a\\tb"},
      {"other control characters", "bell\x07\x7f", "\\:bell\\x07\\x7F"},
      {"backslash in an encoded note", "a\\n\nb", "\\:a\\\\n\\nb"},
      {"begins with the mark", "\\:plain", "\\:\\\\:plain"},
      {"looks encoded", "\\:a\\nb", "\\:\\\\:a\\\\nb"},
      {"non-ASCII", "Zinsen \xC3\xBC" "ber 5 %", "Zinsen \xC3\xBC" "ber 5 %"},
      {"254 characters", std::string(254, 'x'), std::string(254, 'x')},
      {"254 line breaks", std::string(254, '\n'), ""},
      {"254 control characters", std::string(254, '\x01'), ""},
      {"254 with blanks at the ends", " " + std::string(252, 'x') + " ", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    fs::remove(path());
    set_note(r.note);
    storeslot(h(), 6);
    if (!r.stored.empty() || r.note.empty()) {
      EXPECT_EQ(key("mem6note"), r.stored);
    }
    set_note("overwritten");
    recallslot(h(), 6);
    EXPECT_EQ(note(), r.note);
    // The note planted no line: the file is the header and two keys.
    std::string f = bytes();
    EXPECT_EQ(f.substr(0, 11), "[tallyvo]\r\n");
    EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), 3);
    EXPECT_EQ(std::count(f.begin(), f.end(), '\r'), 3);
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Settings, NotesOfTheOriginalReadAsTheyStand) {
  struct Row {
    const char *row;
    std::string stored;
    std::string shown;
  };
  const Row rows[] = {
      {"plain", "Car loan", "Car loan"},
      {"backslashes", "C:\\new\\table\\x41", "C:\\new\\table\\x41"},
      {"escapes without the mark", "a\\nb", "a\\nb"},
      {"the mark before plain text", "\\:-)", "\\:-)"},
      {"an escape that needs none", "\\:a\\x41", "\\:a\\x41"},
      {"an escape of ours is not", "\\:a\\qb", "\\:a\\qb"},
      {"short escape", "\\:a\\x4", "\\:a\\x4"},
      {"zero byte", "\\:a\\x00b\\n", "\\:a\\x00b\\n"},
      {"backslash at the end", "\\:a\\nb\\", "\\:a\\nb\\"},
      {"small hexadecimal digits", "\\:a\\x7f", "\\:a\\x7f"},
      {"ours", "\\:a\\nb", "a\nb"},
      {"longer than the field", std::string(300, 'y'), std::string(254, 'y')},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    put("[tallyvo]\r\nmem1note=" + r.stored + "\r\n");
    recallslot(h(), 1);
    EXPECT_EQ(note(), r.shown);
  }
}

// --- A file that takes no write -------------------------------------------

TEST_F(Settings, AStoreTheFileRefusesChangesNothing) {
  struct Row {
    const char *row;
    bool read_only_file;  // else the configuration folder's name is a plain file
    int err;
  };
  const Row rows[] = {{"read-only file", true, EACCES}, {"folder is a file", false, ENOTDIR}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    g_boxes.clear();
    std::string file = path();
    const char *before = "[tallyvo]\r\nmem3=1, 1, 1, 1, 1\r\nmem3note=old\r\n";
    if (r.read_only_file) {
      put(before);
      fs::permissions(path(), fs::perms::owner_read);
    } else {
      file = dir() + "/blocked/" SETTINGS_FILE;
      { std::ofstream(dir() + "/blocked") << "x"; }
      setenv("XDG_CONFIG_HOME", (dir() + "/blocked").c_str(), 1);
    }
    loan();
    set_note("keep me");
    storeslot(h(), 3);

    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find(file), std::string::npos) << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find(std::strerror(r.err)), std::string::npos) << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find("Memory 3"), std::string::npos) << g_boxes[0].text;
    EXPECT_EQ(g_boxes[0].caption, "tallyvo");
    EXPECT_EQ(g_boxes[0].type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(term, 360);
    EXPECT_EQ(payment, -599.55L);
    EXPECT_EQ(note(), "keep me");
    if (r.read_only_file) {
      EXPECT_EQ(bytes(), before);
      fs::permissions(path(), fs::perms::owner_write, fs::perm_options::add);
    }
    setenv("XDG_CONFIG_HOME", dir().c_str(), 1);
  }
}

TEST_F(Settings, AnOptionThatCannotBeSavedHoldsAndIsReportedOnce) {
  put("[tallyvo]\r\nautodiv=0\r\n");
  fs::permissions(path(), fs::perms::owner_read);
  // A run of its own, so that no earlier report in this process counts.
  int code = in_child([] {
    auto d = win::make_calc_dialog(CalcDlg);
    win::pump_posted();
    d->click(113);
    d->click(113);
    d->click(113);
    d->click(125);
    d->click(106);
    if (g_boxes.size() != 1) return 1;
    if (g_boxes[0].caption != "tallyvo" || !(g_boxes[0].type & MB_ICONSTOP)) return 2;
    if (g_boxes[0].text.find(std::strerror(EACCES)) == std::string::npos) return 3;
    if (AutoDiv != 1 || !IsDlgButtonChecked(d->hwnd(), 113)) return 4;
    if (AutoCalc != 1 || !IsDlgButtonChecked(d->hwnd(), 106)) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes(), "[tallyvo]\r\nautodiv=0\r\n");
}

// --- Several copies at once -----------------------------------------------

// Copy c stores its slot c again and again, checks that the recall shows
// what it stored, and flips its own option; at the end every copy's last
// store and last option are in the file, and the file is all keys.
TEST_F(Settings, CopiesStoringAtOnceLoseNothing) {
  const int kCopies = 4, kRounds = 25;
  const char *options[kCopies] = {"autodiv", "automult", "autocalc", "iopt"};
  at_once(kCopies, [&](int copy) {
    int c = copy + 1;
    auto d = win::make_calc_dialog();
    HWND hd = d->hwnd();
    for (int i = 0; i < kRounds; ++i) {
      term = static_cast<int16_t>(c * 100 + i);
      irate = i;
      present = c;
      payment = -i;
      future = c * 1000 + i;
      std::string n = "copy " + std::to_string(c) + "\r\nround " + std::to_string(i);
      SetDlgItemText(hd, ID_NOTES, n.c_str());
      storeslot(hd, c);
      if (term != c * 100 + i || future != c * 1000 + i) return 1;
      if (GetDlgItemText(hd, ID_NOTES, buf, 255) && n != buf) return 2;
      saveoption(hd, options[c - 1], c == 4 ? 102 + i % 5 : i % 2);
      recallslot(hd, c % kCopies + 1);  // another copy's slot, mid-store
    }
    return g_boxes.empty() ? 0 : 3;
  });

  const int last = kRounds - 1;
  for (int c = 1; c <= kCopies; ++c) {
    SCOPED_TRACE("copy " + std::to_string(c));
    recallslot(h(), c);
    EXPECT_EQ(term, c * 100 + last);
    EXPECT_EQ(future, c * 1000 + last);
    EXPECT_EQ(note(), "copy " + std::to_string(c) + "\r\nround " + std::to_string(last));
  }
  EXPECT_EQ(key("autodiv"), std::to_string(last % 2));
  EXPECT_EQ(key("automult"), std::to_string(last % 2));
  EXPECT_EQ(key("autocalc"), std::to_string(last % 2));
  EXPECT_EQ(key("iopt"), std::to_string(102 + last % 5));

  // Header and twelve keys, each once, nothing else.
  std::string f = bytes();
  std::vector<std::string> keys;
  size_t pos = f.find("\r\n") + 2;
  EXPECT_EQ(f.substr(0, pos), "[tallyvo]\r\n");
  while (pos < f.size()) {
    size_t end = f.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "a line without its end";
    std::string line = f.substr(pos, end - pos);
    ASSERT_NE(line.find('='), std::string::npos) << line;
    keys.push_back(line.substr(0, line.find('=')));
    pos = end + 2;
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"autocalc", "autodiv", "automult", "iopt", "mem1", "mem1note", "mem2",
                                            "mem2note", "mem3", "mem3note", "mem4", "mem4note"}));
}

}  // namespace
