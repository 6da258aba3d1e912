// The schedule window beside the real dialog and its real dialog procedure:
// opened by F5 and the View menu, following the calculator, its two views,
// the clipboard, the saved file (and a save that fails), the chart, and
// what a screen reader finds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../configdir.h"
#include "calc.h"
#include "calcdlg.h"
#include "chart.h"
#include "dialog.h"
#include "helpwin.h"
#include "qtdialog.h"
#include "qttest.h"
#include "schedule.h"
#include "schedwin.h"
#include "wndclass.h"

namespace {

namespace fs = std::filesystem;
using win::qt::QtDialog;

std::string slurp(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Box {
  std::string text, caption;
};
std::vector<Box> g_boxes;

// The real dialog and its procedure in a settings folder of their own.
class ScheduleWindow : public ConfigDir {
 protected:
  void SetUp() override {
    ConfigDir::SetUp();
    dir_ = dir();
    g_boxes.clear();
    win::set_message_box_handler([](HWND, const char *t, const char *c, UINT) {
      g_boxes.push_back({t, c});
      return IDOK;
    });
    win::set_help_handler([](HWND, const char *, UINT, DWORD) -> BOOL { return 1; });
    schedwin::install();
    resetstate();
    lib_ = LoadLibrary("bwcc.dll");
    ASSERT_GT(lib_, 32);
    accel_ = LoadAccelerators(win::qt::kProgramInstance, "CalcMenuAccel");
    win::clear_posted();
    h_ = CreateDialog(win::qt::kProgramInstance, "CalcDlg", 0, CalcDlg);
    ASSERT_NE(h_, 0);
    dlg_ = dynamic_cast<QtDialog *>(win::dialog_of(h_));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_->window()));
    activate(dlg_->window());
    pump();
  }

  void TearDown() override {
    schedwin::destroy();
    if (h_) DestroyWindow(h_);
    if (lib_ > 32) FreeLibrary(lib_);
    win::clear_posted();
    setschedulewindow(nullptr, nullptr);
    win::set_help_handler([](HWND, const char *, UINT c, DWORD d) -> BOOL {
      show_help(c, d);
      return 1;
    });
    win::set_message_box_handler({});
    resetstate();
    ConfigDir::TearDown();
  }

  void pump() { win::qt::pump(h_, accel_); }
  void activate(QWidget *top) {
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  // Keys into the dialog, which is made the active window first.
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (!dlg_->window()->isActiveWindow()) activate(dlg_->window());
    QTest::keyClick(dlg_->window(), k, m);
    pump();
  }
  // Types a value into a field and leaves it with Tab.
  void enter(int id, const QString &text) {
    if (!dlg_->window()->isActiveWindow()) activate(dlg_->window());
    SetFocus(GetDlgItem(h_, id));
    pump();
    QTest::keyClicks(dlg_->window(), text);
    key(Qt::Key_Tab);
  }
  void click(int id) {
    QTest::mouseClick(win::qt::widget_of(GetDlgItem(h_, id)), Qt::LeftButton);
    pump();
  }
  std::string text(int id) const {
    char t[256];
    GetDlgItemText(h_, id, t, sizeof t);
    return t;
  }

  // The help's mortgage, solved for its payment.
  void mortgage() {
    click(105);
    enter(107, "360");
    enter(108, "0.5");
    enter(109, "100000");
    click(117);
    ASSERT_EQ(text(110), "$-599.55");
  }

  QWidget *win() const { return schedwin::window(); }
  template <class T> T *child(const char *name) const { return win() ? win()->findChild<T *>(name) : nullptr; }
  QAbstractItemModel *model() const { return child<QTableView>("table")->model(); }
  QString cell(int row, int col) const { return model()->index(row, col).data().toString(); }

  fs::path dir_;
  HINSTANCE lib_ = 0;
  HACCEL accel_ = 0;
  HWND h_ = 0;
  QtDialog *dlg_ = nullptr;
};

// --- Opening ----------------------------------------------------------------

TEST_F(ScheduleWindow, F5AndTheViewMenuOpenOneWindowOfTheCalculatorsValues) {
  mortgage();
  EXPECT_EQ(win(), nullptr);
  key(Qt::Key_F5);
  ASSERT_NE(win(), nullptr);
  QWidget *first = win();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Corvanta Schedule"));
  EXPECT_EQ(model()->rowCount(), 361);
  EXPECT_EQ(model()->columnCount(), 5);
  EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Period"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("$500.00"));
  EXPECT_EQ(cell(360, 4), QStringLiteral("$0.53"));
  EXPECT_EQ(child<QLabel>("values")->text(),
            QStringLiteral("Term 360    Rate 0.5000%    Present Value $100000.00    Payment $-599.55    Future Value $0.00"));
  EXPECT_EQ(child<QLabel>("totals")->text(),
            QStringLiteral("Paid $-215838.00    Interest $115838.53    Balance left $0.53"));
  EXPECT_FALSE(child<QLabel>("reason")->isVisible());

  // Closed, then the menu: the same window comes back.
  first->close();
  EXPECT_FALSE(first->isVisible());
  QAction *item = dlg_->menu_bar()->actions()[1]->menu()->actions()[0];
  ASSERT_EQ(item->text(), QStringLiteral("Schedule"));
  if (!dlg_->window()->isActiveWindow()) activate(dlg_->window());
  item->trigger();
  pump();
  EXPECT_EQ(win(), first);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(ScheduleWindow, ATermOfZeroShowsAnEmptyScheduleThatSaysWhy) {
  key(Qt::Key_F5);
  ASSERT_NE(win(), nullptr);
  EXPECT_EQ(model()->rowCount(), 0);
  QLabel *reason = child<QLabel>("reason");
  EXPECT_TRUE(reason->isVisible());
  EXPECT_EQ(reason->text(), QStringLiteral("Term is 0: there are no periods to show."));
  EXPECT_EQ(child<schedwin::Chart>("chart")->accessibleDescription(), reason->text());
  EXPECT_EQ(schedwin::csv(), "Period,Payment,Interest,Principal,Balance\r\n");
}

// --- Following ------------------------------------------------------------

TEST_F(ScheduleWindow, FollowsATypedValueARecalculationAndARecall) {
  click(125);  // Auto Recalc
  mortgage();
  key(Qt::Key_F5);
  ASSERT_EQ(cell(0, 4), QStringLiteral("$100000.00"));

  // A typed value, and the payment that Auto Recalc solves with it.
  enter(109, "50000");
  EXPECT_EQ(text(110), "$-299.78");
  EXPECT_EQ(cell(0, 4), QStringLiteral("$50000.00"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("$-299.78"));
  Schedule s;
  calcschedule(&s);
  EXPECT_EQ(schedwin::csv(), schedcsv(&s, false));

  // A slot stored now and recalled after another change.
  click(119);
  enter(107, "12");
  EXPECT_EQ(model()->rowCount(), 13);
  click(120);
  EXPECT_EQ(model()->rowCount(), 361);
  EXPECT_EQ(cell(0, 4), QStringLiteral("$50000.00"));

  // Closed, it no longer follows; opened again, it shows what is there now.
  win()->close();
  enter(107, "24");
  EXPECT_EQ(model()->rowCount(), 361);
  key(Qt::Key_F5);
  EXPECT_EQ(model()->rowCount(), 25);
}

// --- Views and export ---------------------------------------------------------

TEST_F(ScheduleWindow, ByYearGroupsTwelvePeriodsAndTheExportsFollowTheView) {
  mortgage();
  key(Qt::Key_F5);
  QCheckBox *byyear = child<QCheckBox>("byyear");
  ASSERT_NE(byyear, nullptr);
  byyear->click();
  EXPECT_TRUE(schedwin::by_year());
  EXPECT_EQ(model()->rowCount(), 31);
  EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Year"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("$-7194.60"));
  Schedule s;
  calcschedule(&s);
  EXPECT_EQ(schedwin::csv(), schedcsv(&s, true));
  child<QPushButton>("copy")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), schedtabs(&s, true));

  byyear->click();
  EXPECT_FALSE(schedwin::by_year());
  EXPECT_EQ(model()->rowCount(), 361);
  child<QPushButton>("copy")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), schedtabs(&s, false));
}

TEST_F(ScheduleWindow, TheTableIsTheSameInALanguageWithADecimalComma) {
  QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  mortgage();
  key(Qt::Key_F5);
  EXPECT_EQ(cell(1, 1), QStringLiteral("$-599.55"));
  Schedule s;
  calcschedule(&s);
  EXPECT_EQ(schedwin::csv(), schedcsv(&s, false));
  QLocale::setDefault(before);
}

TEST_F(ScheduleWindow, SaveWritesTheCsvWholeThroughATemporaryFile) {
  mortgage();
  key(Qt::Key_F5);
  fs::path out = dir_ / "out";
  fs::create_directory(out);
  fs::path file = out / "mortgage.csv";
  {
    std::ofstream(file) << "an older table";
  }
  mode_t mask = umask(022);
  EXPECT_TRUE(schedwin::save(QString::fromStdString(file.string())));
  umask(mask);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(slurp(file), schedwin::csv());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Nothing but the file is left in the folder.
  int entries = 0;
  for (auto &e : fs::directory_iterator(out)) entries += e.path() != file;
  EXPECT_EQ(entries, 0);
}

TEST_F(ScheduleWindow, ASaveOverAFileKeepsItsModeAndClearsWhatAStoppedSaveLeft) {
  mortgage();
  key(Qt::Key_F5);
  fs::path out = dir_ / "out";
  fs::create_directory(out);
  struct Row {
    const char *row;
    fs::perms before;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const Row rows[] = {
      {"a private file", rw},
      {"one the group reads", rw | fs::perms::group_read},
      {"one all read", rw | fs::perms::group_read | fs::perms::others_read},
  };
  fs::path file = out / "mine.csv";
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    { std::ofstream(file) << "an older table"; }
    fs::permissions(file, r.before);
    // A save stopped halfway left its temporary file.
    { std::ofstream(out / "mine.csv.tmp") << "half a table"; }
    mode_t mask = umask(022);
    EXPECT_TRUE(schedwin::save(QString::fromStdString(file.string())));
    EXPECT_EQ(umask(mask), 022u) << "the save changed the process umask";
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(slurp(file), schedwin::csv());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, r.before);
    std::vector<std::string> left;
    for (auto &e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"mine.csv"});
  }

  // Saved through a link, the file stays linked and keeps its mode.
  fs::path real = dir_ / "real.csv", link = out / "linked.csv";
  { std::ofstream(real) << "an older table"; }
  fs::permissions(real, rw);
  fs::create_symlink(real, link);
  EXPECT_TRUE(schedwin::save(QString::fromStdString(link.string())));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(real), schedwin::csv());
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, rw);
}

TEST_F(ScheduleWindow, AFailedSaveSaysWhereAndWhyAndLeavesNoHalfFile) {
  click(105);
  enter(107, "32767");
  enter(108, "0.01");
  enter(109, "100000");
  click(117);
  key(Qt::Key_F5);
  ASSERT_EQ(model()->rowCount(), 32768);

  fs::path out = dir_ / "out";
  fs::create_directory(out);
  fs::path old = out / "old.csv", folder = out / "a folder";
  {
    std::ofstream(old) << "an older table";
  }
  fs::create_directory(folder);
  struct Row {
    const char *name;
    fs::path path;
    const char *reason;
  };
  const Row rows[] = {
      {"into a folder that does not exist", out / "missing" / "t.csv", "No such file or directory"},
      {"over a folder", folder, "Is a directory"},
      {"the disk's limit reached halfway", old, "File too large"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    g_boxes.clear();
    rlimit before{};
    bool limit = r.path == old;
    if (limit) {
      // Writes beyond 4096 bytes fail, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &before);
      rlimit small = before;
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    bool saved = schedwin::save(QString::fromStdString(r.path.string()));
    if (limit) setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Corvanta Schedule");
    EXPECT_EQ(g_boxes[0].text, "Cannot save the schedule to \"" + r.path.string() + "\": " + r.reason + ".");
  }
  EXPECT_EQ(slurp(old), "an older table");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  std::vector<std::string> left;
  for (auto &e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a folder", "old.csv"}));
}

// --- The chart --------------------------------------------------------------------

// Pixels of exactly this colour in the chart drawn at a device pixel ratio.
int pixels_of(QWidget *chart, QColor color, qreal dpr) {
  QImage img(chart->size() * dpr, QImage::Format_ARGB32);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::white);
  chart->render(&img);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).rgb() == color.rgb();
  return n;
}

TEST_F(ScheduleWindow, TheChartDrawsBothLinesSharplyAtAnyScale) {
  mortgage();
  key(Qt::Key_F5);
  auto *chart = child<schedwin::Chart>("chart");
  ASSERT_NE(chart, nullptr);
  chart->resize(400, 300);
  int b1 = pixels_of(chart, schedwin::Chart::balance_color(), 1);
  int i1 = pixels_of(chart, schedwin::Chart::interest_color(), 1);
  EXPECT_GT(b1, 300);
  EXPECT_GT(i1, 300);
  // Drawn again for a screen of twice the density: a picture blown up
  // would have at most four times the pixels of the line's own colour, and
  // fewer once smoothed. Lines drawn anew are twice as long and thick with
  // edges still a pixel wide, so their solid core grows by more than four.
  int b2 = pixels_of(chart, schedwin::Chart::balance_color(), 2);
  int i2 = pixels_of(chart, schedwin::Chart::interest_color(), 2);
  EXPECT_GT(b2, 4 * b1);
  EXPECT_GT(i2, 4 * i1);

  enter(107, "0");
  EXPECT_EQ(pixels_of(chart, schedwin::Chart::balance_color(), 1), 0);
}

// --- Keyboard and screen reader -----------------------------------------------

TEST_F(ScheduleWindow, EveryPartIsReachedByTabAndNamed) {
  mortgage();
  key(Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitForWindowActive(win()));
  auto name = [](QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
  };
  struct Row {
    const char *object;
    QString name;
  };
  const std::vector<Row> order = {
      {"table", QStringLiteral("Schedule")}, {"chart", QStringLiteral("Chart of the balance and the interest so far")},
      {"totals", QStringLiteral("Totals")},
      // The extra payments; of the two modes, Tab reaches the one chosen.
      {"extraevery", QStringLiteral("Extra every period")}, {"extrashorter", QStringLiteral("Shorten the term")},
      {"extraonce", QStringLiteral("One-off payments")},    {"extraadd", QStringLiteral("Add")},
      {"extraremove", QStringLiteral("Remove")},            {"extrasresult", QStringLiteral("With extra payments")},
      {"byyear", QStringLiteral("By year")},
      {"copy", QStringLiteral("Copy")},      {"save", QStringLiteral("Save")},
      {"close", QStringLiteral("Close")},
  };
  child<QTableView>("table")->setFocus();
  for (const Row &r : order) {
    SCOPED_TRACE(r.object);
    QWidget *f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName().toStdString(), r.object);
    EXPECT_EQ(name(f).toStdString(), r.name.toStdString());
    QTest::keyClick(f, Qt::Key_Tab);
  }
  QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(child<QWidget>("chart"));
  EXPECT_EQ(chart->text(QAccessible::Description),
            QStringLiteral("Balance $100000.00 before period 1 and $0.53 after period 360; interest over the 360 "
                           "periods $115838.53."));
  // The table's cells read as they show.
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(child<QTableView>("table"));
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(table->tableInterface()->rowCount(), 361);
  EXPECT_EQ(table->tableInterface()->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("$500.00"));

  // Escape closes it.
  QTest::keyClick(win(), Qt::Key_Escape);
  EXPECT_FALSE(win()->isVisible());
}

}  // namespace
