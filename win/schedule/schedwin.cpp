// The schedule window on Qt: a table model that writes each cell only when
// the view asks for it (32767 periods cost the figures, not 164000 texts),
// the chart beside it, the totals, and the export buttons.
#include "schedwin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "calc.h"
#include "calcdlg.h"
#include "chart.h"
#include "files.h"
#include "windows.h"
#include "convert.h"
#include "extraspanel.h"
#include "helpwin.h"
#include "schedule.h"

namespace schedwin {

namespace {

QString latin1(const char *s) { return QString::fromLatin1(s); }

// The five values as the calculator holds them.
struct Values {
  int16_t term;
  xreal irate, present, payment, future;
};

Values held() { return {::term, ::irate, ::present, ::payment, ::future}; }

// Equal as far as the schedule can tell: the same value, the same sign of a
// zero, or both not a number (which never equals itself).
bool same(xreal a, xreal b) {
  if (xisnan(a) || xisnan(b)) return xisnan(a) && xisnan(b);
  return a == b && xsignbit(a) == xsignbit(b);
}

bool same(const Values &a, const Values &b) {
  return a.term == b.term && same(a.irate, b.irate) && same(a.present, b.present) && same(a.payment, b.payment) &&
         same(a.future, b.future);
}

class Model : public QAbstractTableModel {
 public:
  Model(const Schedule *s, QObject *parent) : QAbstractTableModel(parent), s_(s) {}

  // The schedule changed, or the view did.
  void reset(bool byyear) {
    beginResetModel();
    byyear_ = byyear;
    endResetModel();
  }
  bool by_year() const { return byyear_; }

  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : schedrows(s_, byyear_);
  }
  int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : SCHED_COLUMNS; }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      char cell[64];
      schedcell(s_, byyear_, index.row(), index.column(), true, cell);
      return latin1(cell);
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
      return latin1(schedheading(section, byyear_));
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

 private:
  const Schedule *s_;
  bool byyear_ = false;
};

class Window : public QWidget {
 public:
  Window() {
    setObjectName(QStringLiteral("schedule"));
    setWindowTitle(QStringLiteral("Corvanta Schedule"));
    setWindowIcon(program_icon());
    // Closing it only hides it, and it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    values_ = new QLabel(this);
    values_->setObjectName(QStringLiteral("values"));
    values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("reason"));
    reason_->setWordWrap(true);

    model_ = new Model(&s_, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->setModel(model_);
    table_->setAccessibleName(QStringLiteral("Schedule"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    // Tab leaves the table for the chart and the buttons; the arrows,
    // Page Up and Page Down move within it.
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view then never measures a row to place one,
    // however many there are.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);

    chart_ = new Chart(this);

    split_ = new QSplitter(Qt::Horizontal, this);
    auto *split = split_;
    split->addWidget(table_);
    split->addWidget(chart_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    extras_ = new ExtrasPanel(this, [this] { refresh(true); });

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setAccessibleName(QStringLiteral("Totals"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    totals_->setFocusPolicy(Qt::TabFocus);

    byyear_ = new QCheckBox(QStringLiteral("By &year"), this);
    byyear_->setObjectName(QStringLiteral("byyear"));
    byyear_->setAccessibleDescription(QStringLiteral("One row for every 12 periods"));
    auto *copy = new QPushButton(QStringLiteral("&Copy"), this);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setAccessibleDescription(QStringLiteral("Puts the table on the clipboard as tab-separated text"));
    auto *save = new QPushButton(QStringLiteral("&Save\u2026"), this);
    save->setObjectName(QStringLiteral("save"));
    save->setAccessibleName(QStringLiteral("Save"));
    save->setAccessibleDescription(QStringLiteral("Writes the table to a CSV file"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(byyear_, &QCheckBox::toggled, this, [this](bool on) { set_view(on); });
    connect(copy, &QPushButton::clicked, this, [] { schedwin::copy(); });
    connect(save, &QPushButton::clicked, this, [this] { ask_and_save(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(byyear_);
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(values_);
    layout->addWidget(reason_);
    layout->addWidget(split, 1);
    layout->addWidget(extras_);
    layout->addWidget(totals_);
    layout->addLayout(buttons);

    setTabOrder(table_, chart_);
    setTabOrder(chart_, totals_);
    // The extras' own controls come in their order after the totals.
    setTabOrder(totals_, extras_);
    setTabOrder(extras_, byyear_);
    setTabOrder(byyear_, copy);
    setTabOrder(copy, save);
    setTabOrder(save, close);
  }

  // The panel outlives the window's own members for a moment.
  ~Window() override { extras_->detach(); }

  const Schedule &schedule() const { return s_; }
  const Schedule &plain() const { return plain_; }
  ExtrasPanel *extras() const { return extras_; }
  bool by_year() const { return model_->by_year(); }

  void set_view(bool byyear) {
    // The box's toggled signal calls here again, and that call sets the view.
    if (byyear_->isChecked() != byyear) byyear_->setChecked(byyear);
    if (model_->by_year() == byyear) return;
    model_->reset(byyear);
    table_->setAccessibleName(byyear ? QStringLiteral("Schedule by year") : QStringLiteral("Schedule"));
  }

  // Takes the calculator's values unless they are the ones shown.
  void refresh(bool force) {
    Values v = held();
    if (!force && same(v, shown_)) return;
    shown_ = v;
    calcschedule(&plain_);
    makeextras(&s_, &plain_, &extras_->extras());
    extras_->show_totals(&plain_, &s_);
    model_->reset(model_->by_year());
    size_columns();

    char t[5][64];
    fmtout(t[0], "%i", v.term);
    fmtout(t[1], "%.4Lf%%", v.irate);
    fmtout(t[2], "$%.2Lf", v.present);
    fmtout(t[3], "$%.2Lf", v.payment);
    fmtout(t[4], "$%.2Lf", v.future);
    values_->setText(QStringLiteral("Term %1    Rate %2    Present Value %3    Payment %4    Future Value %5")
                         .arg(latin1(t[0]), latin1(t[1]), latin1(t[2]), latin1(t[3]), latin1(t[4])));
    reason_->setText(latin1(schedreason(&s_)));
    reason_->setVisible(s_.n <= 0);

    SchedRow total;
    schedtotal(&s_, &total);
    if (s_.n > 0) {
      schedamount(total.payment, true, t[0]);
      schedamount(total.interest, true, t[1]);
      schedamount(total.balance, true, t[2]);
      totals_->setText(QStringLiteral("Paid %1    Interest %2    Balance left %3")
                           .arg(latin1(t[0]), latin1(t[1]), latin1(t[2])));
    } else {
      totals_->setText(QStringLiteral("No periods"));
    }
    chart_->set_schedule(&s_);
  }

  void present() {
    if (!placed_) {
      // The first time, the table gets the width of its columns and the
      // chart the rest; after that the user's sizes stay.
      placed_ = true;
      int w = table_->frameWidth() * 2 + table_->verticalScrollBar()->sizeHint().width() + 2;
      for (int c = 0; c < SCHED_COLUMNS; ++c) w += table_->horizontalHeader()->sectionSize(c);
      int chart = 420;
      QMargins m = layout()->contentsMargins();
      resize(w + chart + split_->handleWidth() + m.left() + m.right(), 500);
      split_->setSizes({w, chart});
    }
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  }

 private:
  // Columns as wide as their widest text can be: the largest amount of the
  // schedule, written; measuring every row would cost the laziness. A
  // column the user widened stays so.
  void size_columns() {
    xreal lo, hi;
    schedextent(&s_, &lo, &hi);
    xreal most = std::max({xfabs(s_.pmt) * 12, -lo, hi});
    char t[64];
    schedamount(-most * 2, true, t);  // a change of the balance can be twice the largest one
    QFontMetrics fm = table_->fontMetrics();
    int amount = fm.horizontalAdvance(latin1(t)) + 16;
    QHeaderView *h = table_->horizontalHeader();
    QFontMetrics hfm = h->fontMetrics();
    auto widen = [this, h](int c, int w) {
      if (!sized_ || h->sectionSize(c) < w) h->resizeSection(c, w);
    };
    widen(SCHED_NUMBER, std::max(fm.horizontalAdvance(QStringLiteral("32767")),
                                 hfm.horizontalAdvance(QStringLiteral("Period"))) + 24);
    for (int c = SCHED_PAYMENT; c < SCHED_COLUMNS; ++c)
      widen(c, std::max(amount, hfm.horizontalAdvance(latin1(schedheading(c, false))) + 24));
    sized_ = true;
  }

  void ask_and_save() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Schedule"),
                                                QDir::home().filePath(QStringLiteral("schedule.csv")),
                                                QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty()) save(path);
  }

  Schedule plain_, s_;  // the plan as the values give it, and with the extras
  Values shown_{};
  Model *model_;
  QTableView *table_;
  Chart *chart_;
  QLabel *values_, *reason_, *totals_;
  ExtrasPanel *extras_;
  QCheckBox *byyear_;
  QSplitter *split_;
  bool placed_ = false, sized_ = false;
};

QPointer<Window> the_window;

// The dialog procedure's side.
void open_from(HWND) { open(); }
void follow_from(HWND) { follow(); }

// A failed save, in the words of the system, naming the file that failed
// when it is another (the file a link leads to, a temporary file in the way).
void report(const QString &path, const win::FileFailure &why) {
  std::string name = QFile::encodeName(path).toStdString();
  std::string where = why.file.empty() || why.file == name ? "" : why.file + ": ";
  std::string text = "Cannot save the schedule to \"" + name + "\": " + where + win::reason_text(why.reason) + ".";
  MessageBox(0, text.c_str(), "Corvanta Schedule", MB_OK | MB_ICONSTOP);
}

}  // namespace

void install() { setschedulewindow(open_from, follow_from); }

void open() {
  if (!the_window) the_window = new Window;
  the_window->refresh(true);
  the_window->present();
}

void follow() {
  if (the_window && the_window->isVisible()) the_window->refresh(false);
}

QWidget *window() { return the_window.data(); }

void destroy() { delete the_window.data(); }

bool by_year() { return the_window && the_window->by_year(); }

void set_by_year(bool on) {
  if (the_window) the_window->set_view(on);
}

std::string csv() {
  if (!the_window) return {};
  const Window *w = the_window;
  return schedcsv(&w->schedule(), w->by_year()) +
         extrastext(&w->plain(), &w->schedule(), &w->extras()->extras(), ",", "\r\n");
}

void copy() {
  if (!the_window) return;
  const Window *w = the_window;
  QGuiApplication::clipboard()->setText(QString::fromLatin1(
      schedtabs(&w->schedule(), w->by_year()) + extrastext(&w->plain(), &w->schedule(), &w->extras()->extras(), "\t", "\n")));
}

void set_extra(const QString &amount) {
  if (the_window) the_window->extras()->set_every(amount);
}

void add_extra(const QString &period, const QString &amount) {
  if (the_window) the_window->extras()->add_once(period, amount);
}

void set_lower(bool lower) {
  if (the_window) the_window->extras()->set_lower(lower);
}

bool save(const QString &path) {
  std::string target = QFile::encodeName(path).toStdString();
  win::FileFailure why;
  // A table is no secret: a new file gets the usual mode, as the umask
  // leaves it.
  if (win::replace_file(target, csv(), 0666, &why)) return true;
  report(path, why);
  return false;
}

}  // namespace schedwin
