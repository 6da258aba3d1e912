#include "print.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <optional>

#include "access.h"
#include "chart.h"
#include "lang.h"
#include "schedule.h"
#include "schedwin.h"
#include "widgets.h"
#include "windows.h"

namespace schedwin {

namespace {

std::optional<QPageSize> g_paper;

// The printout's margins, on any paper.
const QMarginsF kMargins(15, 15, 15, 15);

// Each column's share of the table's width: the number, four amounts.
const double kColumnShare[SCHED_COLUMNS] = {0.12, 0.22, 0.22, 0.22, 0.22};

// The page being drawn: its device, painter and the sizes of its text.
struct Page {
  QPagedPaintDevice *dev;
  QPainter *p;
  QRectF area;        // within the margins
  QFont body, bold, title;
  double row;         // a table row's height
  double rule;        // a line's width

  double px(double points) const { return points * dev->logicalDpiX() / 72.0; }
};

// Draws a block of wrapped text at y across the page; returns its height.
double text_block(const Page &pg, const QFont &font, double y, const QString &text) {
  QRectF box(pg.area.left(), y, pg.area.width(), pg.area.bottom() - y);
  pg.p->setFont(font);
  QRectF used;
  pg.p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
  return used.height();
}

// The lines of a column's heading: its name, then what its signs mean, a
// line for each, as the window's headings have them.
QStringList heading_lines(int col, bool byyear) {
  QStringList lines{utf8(schedheading(col, byyear))};
  QString signs = utf8(schedsigns(col));
  if (!signs.isEmpty()) lines += signs.split(QStringLiteral(", "));
  return lines;
}

// The headings' height: as many rows as the tallest heading has lines.
double headings_height(const Page &pg, bool byyear) {
  qsizetype lines = 1;
  for (int c = 0; c < SCHED_COLUMNS; ++c) lines = std::max(lines, heading_lines(c, byyear).size());
  return pg.row * lines;
}

// The table's row `row` at y: its amounts with their "$", as the window
// shows them.
void table_row(const Page &pg, const Schedule *s, bool byyear, int row, double y) {
  double x = pg.area.left();
  double pad = pg.px(4);
  pg.p->setFont(pg.body);
  for (int c = 0; c < SCHED_COLUMNS; ++c) {
    double w = pg.area.width() * kColumnShare[c];
    char cell[64];
    schedcell(s, byyear, row, c, true, cell);
    pg.p->drawText(QRectF(x, y, w - pad, pg.row), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(cell));
    x += w;
  }
}

// The headings at y, each name in bold on the first line and its signs
// below it, and a rule under them; returns their height.
double headings(const Page &pg, bool byyear, double y) {
  double x = pg.area.left();
  double pad = pg.px(4);
  for (int c = 0; c < SCHED_COLUMNS; ++c) {
    double w = pg.area.width() * kColumnShare[c];
    QStringList lines = heading_lines(c, byyear);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      pg.p->setFont(i == 0 ? pg.bold : pg.body);
      pg.p->drawText(QRectF(x, y + pg.row * i, w - pad, pg.row), Qt::AlignRight | Qt::AlignVCenter, lines[i]);
    }
    x += w;
  }
  double h = headings_height(pg, byyear);
  pg.p->setPen(QPen(Qt::black, pg.rule));
  pg.p->drawLine(QPointF(pg.area.left(), y + h), QPointF(pg.area.right(), y + h));
  return h;
}

void footer(const Page &pg, int page, int pages) {
  pg.p->setFont(pg.body);
  pg.p->drawText(QRectF(pg.area.left(), pg.area.bottom() - pg.row, pg.area.width(), pg.row),
                 Qt::AlignRight | Qt::AlignVCenter, utf8(_("Page %1 of %2")).arg(page).arg(pages));
}

// "1 page", "8 pages".
QString pages_text(int pages) { return utf8(langntext("%1 page", "%1 pages", (unsigned long)pages)).arg(pages); }

// "Saved NAME, WHAT" in the status line, NAME without its folder.
bool say_saved(const QString &path, const QString &what) {
  say(utf8(_("Saved %1, %2")).arg(QFileInfo(path).fileName(), what));
  return true;
}

// The chart as the window draws it, scaled from the screen's pixels to the
// paper's, into box.
void chart(const Page &pg, const Schedule *s, const QRectF &box) {
  Chart c;
  c.set_schedule(s);
  double scale = pg.dev->logicalDpiX() / double(std::max(1, c.logicalDpiX()));
  c.resize(int(box.width() / scale), int(box.height() / scale));
  pg.p->save();
  pg.p->translate(box.topLeft());
  pg.p->scale(scale, scale);
  c.render(pg.p, QPoint(), QRegion(), QWidget::DrawChildren);
  pg.p->restore();
  pg.p->setPen(QPen(Qt::black, pg.rule));
  pg.p->setBrush(Qt::NoBrush);
  pg.p->drawRect(box);
}

}  // namespace

int paint_sheet(QPagedPaintDevice *dev, const Sheet &sheet) {
  if (!sheet.s) return 0;
  QPainter p;
  if (!p.begin(dev)) return 0;
  Page pg{dev, &p, {}, {}, {}, {}, 0, 0};
  QRect r = dev->pageLayout().paintRectPixels(dev->logicalDpiX());
  pg.area = QRectF(0, 0, r.width(), r.height());
  pg.body.setPointSizeF(9);
  pg.bold = pg.body;
  pg.bold.setBold(true);
  pg.title = pg.bold;
  pg.title.setPointSizeF(14);
  pg.row = QFontMetricsF(pg.body, dev).height() * 1.3;
  pg.rule = pg.px(0.5);
  const Schedule *s = sheet.s;
  const bool byyear = sheet.byyear;

  // The first page: what the table is of, then the chart. When payments
  // fall is the mode's line, so the values do not say it again.
  double y = pg.area.top();
  y += text_block(pg, pg.title, y, utf8(_("Corvanta Schedule"))) + pg.px(6);
  QStringList values = sheet.values.split(kValueGap);
  values.removeAll(paid_at_start());
  y += text_block(pg, pg.body, y, values.join(kValueGap)) + pg.px(2);
  y += text_block(pg, pg.body, y, sheet.mode) + pg.px(2);
  y += text_block(pg, pg.body, y, sheet.totals) + pg.px(8);
  const int rows = schedrows(s, byyear);
  if (rows == 0) {
    text_block(pg, pg.body, y, utf8(schedreason(s)));
    footer(pg, 1, 1);
    return 1;
  }
  double chart_height = pg.area.height() * 0.3;
  chart(pg, s, QRectF(pg.area.left(), y, pg.area.width(), chart_height));
  y += chart_height + pg.px(12);

  // The rows a page holds below its headings, above its footer.
  const double bottom = pg.area.bottom() - pg.row * 1.5;
  const double head = headings_height(pg, byyear) + pg.row * 0.2;
  auto fits = [&](double top) { return std::max(1, int((bottom - top - head) / pg.row)); };
  const int first = fits(y), later = fits(pg.area.top());
  const int pages = 1 + (rows > first ? (rows - first + later - 1) / later : 0);

  int row = 0;
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) {
      dev->newPage();
      y = pg.area.top();
    }
    y += headings(pg, byyear, y) + pg.row * 0.2;
    for (int n = page == 1 ? first : later; n > 0 && row < rows; --n, ++row) {
      table_row(pg, s, byyear, row, y);
      y += pg.row;
    }
    footer(pg, page, pages);
  }
  return pages;
}

QPageSize paper() {
  if (g_paper) return *g_paper;
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                      : QPageSize::A4);
}

void set_paper(const QPageSize &size) { g_paper = size; }

QPageLayout page_layout(const QPageSize &size) {
  return QPageLayout(size, QPageLayout::Portrait, kMargins, QPageLayout::Millimeter);
}

bool save_pdf(const QString &path) {
  Sheet sheet = window_sheet();
  QByteArray pdf;
  int pages = 0;
  {
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setTitle(utf8(_("Corvanta Schedule")));
    writer.setCreator(QStringLiteral("Corvanta"));
    writer.setPageLayout(page_layout(paper()));
    pages = paint_sheet(&writer, sheet);
    if (pages == 0) return false;
  }
  return save_file(path, std::string_view(pdf.constData(), pdf.size())) && say_saved(path, pages_text(pages));
}

namespace {

// What a finished printout says: the file it went to, or the printer.
QString printed_text(const QPrinter &printer, int pages) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return utf8(_("Saved %1, %2")).arg(QFileInfo(printer.outputFileName()).fileName(), pages_text(pages));
  return utf8(_("Printed %1 on %2")).arg(pages_text(pages), printer.printerName());
}

// Enter in the tool bar's zoom and page fields sets the zoom or the page
// there, and goes no further: it never reaches the preview's default
// button, which would print.
class EnterStaysInToolBar : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() != QEvent::KeyPress) return false;
    int key = static_cast<QKeyEvent *>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    e->accept();
    return true;
  }
};

// Below the pages: "Print..." (the default button: Enter, or Ctrl+P from
// anywhere in the preview) and "Close". The preview's own tool bar hides
// the buttons it has no room for behind a menu, so these stand where they
// are always seen.
void add_buttons(QPrintPreviewDialog *preview, QPrinter *printer) {
  auto *box = new QDialogButtonBox(preview);
  QPushButton *print = named(box->addButton(utf8(_("&Print\u2026")), QDialogButtonBox::AcceptRole), "print",
                             utf8(_("Print")), utf8(_("Chooses the printer, or a file, and prints these pages")));
  print->setDefault(true);
  QPushButton *close = named(box->addButton(QDialogButtonBox::Close), "close");
  QObject::connect(close, &QPushButton::clicked, preview, &QDialog::reject);
  QObject::connect(print, &QPushButton::clicked, preview, [preview, printer] {
    QPrintDialog ask(printer, preview);
    if (ask.exec() != QDialog::Accepted) return;
    if (auto *view = preview->findChild<QPrintPreviewWidget *>()) view->print();
    preview->accept();
  });
  auto *keys = new QShortcut(QKeySequence::Print, preview);
  QObject::connect(keys, &QShortcut::activated, print, &QPushButton::click);
  preview->layout()->addWidget(box);
  if (auto *tools = preview->findChild<QToolBar *>()) tools->installEventFilter(new EnterStaysInToolBar(tools));
  // The keyboard starts on it, so Enter prints at once.
  print->setFocus();
}

// The preview as large as the screen's available area allows, up to the
// size that shows a page whole, so its buttons are never below the screen.
void fit_preview(QWidget *preview, QWidget *parent) {
  QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  // The frame the window manager adds, before the window has one.
  const int title = preview->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const QSize room(avail.width() - 8, avail.height() - title - 8);
  preview->resize(QSize(800, 900).boundedTo(room).expandedTo(preview->minimumSizeHint().boundedTo(room)));
  preview->move(avail.left() + (avail.width() - preview->width() - 8) / 2, avail.top());
}

}  // namespace

void ask_print(QWidget *parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(page_layout(paper()));
  printer.setDocName(utf8(_("Corvanta Schedule")));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(utf8(_("Print Schedule")));
  int pages = 0;
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&pages](QPrinter *to) { pages = paint_sheet(to, window_sheet()); });
  add_buttons(&preview, &printer);
  fit_preview(&preview, parent);
  // The preview closes as accepted once it printed, by its button or its
  // tool bar's: the last drawing was the printout's.
  if (preview.exec() == QDialog::Accepted) say(printed_text(printer, pages));
  // The paper chosen there is the next printout's, and the PDF's.
  set_paper(printer.pageLayout().pageSize());
}

void ask_save_pdf(QWidget *parent) {
  QString path = QFileDialog::getSaveFileName(parent, utf8(_("Save Schedule as PDF")),
                                              QDir::home().filePath(QStringLiteral("schedule.pdf")),
                                              utf8(_("PDF files (*.pdf);;All files (*)")));
  if (!path.isEmpty()) save_pdf(path);
}

QWidget *make_status(QWidget *parent) {
  QWidget *line = named(win::qt::make_status(parent, "", SS_LEFT), "status", utf8(_("Status")));
  line->setMinimumHeight(line->fontMetrics().lineSpacing() + 2);
  return line;
}

void say(const QString &text) {
  QWidget *w = window();
  if (auto *line = w ? w->findChild<win::qt::StatusLine *>(QStringLiteral("status")) : nullptr)
    line->set_status(text);
}

bool say_saved_table(const QString &path) {
  Sheet sheet = window_sheet();
  const int rows = sheet.s ? schedrows(sheet.s, sheet.byyear) : 0;
  return say_saved(path, utf8(langntext("%1 row", "%1 rows", (unsigned long)rows)).arg(rows));
}

QString paid_at_start() { return utf8(_("Paid at the start of each period")); }

}  // namespace schedwin
