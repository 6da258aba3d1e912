#include "chart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "access.h"
#include "calc.h"
#include "convert.h"
#include "lang.h"
#include "schedule.h"

namespace schedwin {

namespace {

// The least step of 1, 2 or 5 times a power of ten that spans `span` in
// at most `most` steps.
double nice_step(double span, int most) {
  double raw = span / std::max(1, most);
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  double m = raw / p;
  return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * p;
}

// One series as a line through at most two points a pixel column: where
// there are more periods than columns, each column keeps its lowest and
// highest value in the order they come, so no peak is lost.
QPainterPath series(const std::function<xreal(int)> &value, int n, const std::function<QPointF(int, double)> &at,
                    int columns) {
  QPainterPath path;
  auto add = [&](int k) {
    QPointF p = at(k, (double)value(k));
    if (path.elementCount() == 0) path.moveTo(p);
    else path.lineTo(p);
  };
  if (n + 1 <= 2 * columns) {
    for (int k = 0; k <= n; ++k) add(k);
    return path;
  }
  int k = 0;
  for (int c = 0; c < columns && k <= n; ++c) {
    int end = std::min(n, (int)((long long)(c + 1) * (n + 1) / columns) - 1);
    int lo = k, hi = k;
    xreal low = value(k), high = low;
    for (int j = k; j <= end; ++j) {
      const xreal v = value(j);
      if (v < low) low = v, lo = j;
      if (v > high) high = v, hi = j;
    }
    add(std::min(lo, hi));
    if (lo != hi) add(std::max(lo, hi));
    k = end + 1;
  }
  add(n);
  return path;
}

// One text above the chart (a legend entry, or what the signs mean) to a
// screen reader: its words and where it stands.
class LegendText : public QAccessibleInterface {
 public:
  LegendText(Chart *chart, int index) : chart_(chart), index_(index) {}

  bool isValid() const override { return chart_ && index_ < static_cast<int>(chart_->legend().size()); }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
  QAccessibleInterface *parent() const override {
    return chart_ ? QAccessible::queryAccessibleInterface(chart_.data()) : nullptr;
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? chart_->legend()[index_].second : QString();
  }
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = chart_->legend()[index_].first.toAlignedRect();
    return QRect(chart_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !chart_ || !chart_->isVisible();
    return s;
  }

 private:
  QPointer<Chart> chart_;
  int index_;
};

// The chart to a screen reader: a chart, its summary the description, the
// texts above it its children.
class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(Chart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {
    for (int i = 0; i < kLegendTexts; ++i)
      ids_.push_back(QAccessible::registerAccessibleInterface(new LegendText(chart, i)));
  }
  // At the end of the run Qt deletes every interface itself.
  ~ChartAccessible() override {
    if (!QCoreApplication::closingDown())
      for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override {
    return std::min(kLegendTexts, static_cast<int>(static_cast<Chart *>(widget())->legend().size()));
  }
  QAccessibleInterface *child(int i) const override {
    return i >= 0 && i < childCount() ? QAccessible::accessibleInterface(ids_[i]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface *c) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessible::accessibleInterface(ids_[i]) == c) return i;
    return -1;
  }

 private:
  // The legend's two names and the signs' words.
  static constexpr int kLegendTexts = 3;
  std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface *chart_accessible(const QString &, QObject *o) {
  auto *chart = o->isWidgetType() ? dynamic_cast<Chart *>(o) : nullptr;
  return chart ? new ChartAccessible(chart) : nullptr;
}

}  // namespace

QString chart_amount(double v, double step) {
  if (!(std::abs(v) >= std::abs(step) / 2) || !std::isfinite(v)) return QStringLiteral("$0");
  // TRANSLATORS: thousand, million, billion and trillion, after an amount
  // on the chart's axis ("$15k"): the language's own, a blank first if it
  // has one there.
  static const char *const units[] = {"", N_("k"), N_("M"), N_("B"), N_("T")};
  const double a = std::abs(v);
  // The unit, or the power of ten of the figure beyond the trillions; a
  // figure that rounds up to the next unit takes that one.
  int unit = std::clamp((int)std::floor(std::log10(a) / 3), 0, 5);
  int power10 = (int)std::floor(std::log10(a));
  double m = 0;
  int places = 0;
  for (;;) {
    double scale = std::pow(10.0, unit < 5 ? 3 * unit : power10);
    // Places enough to tell the ticks apart, and no more than three.
    places = std::clamp((int)std::ceil(-std::log10(std::abs(step) / scale) - 1e-9), 0, 3);
    double q = std::pow(10.0, places);
    m = std::round(v / scale * q) / q;
    // A figure that rounds up to the next unit ("1000k") is written in it.
    if (std::abs(m) < (unit < 5 ? 1000 : 10)) break;
    if (unit < 4) {
      ++unit;
    } else if (unit == 4) {
      unit = 5;
      power10 = 15;
    } else {
      ++power10;
    }
  }
  char digits[64];
  writereal(digits, (xreal)m, places);
  trimplaces(digits);
  commatext(digits);
  QString out = QStringLiteral("$") + QString::fromLatin1(digits);
  if (unit < 5) return out + utf8(unit ? langtext(units[unit]) : "");
  char e[16];
  writeint(e, power10);
  return out + QStringLiteral("e") + QString::fromLatin1(e);
}

QString chart_signs_text(const QString &signs) {
  QString shown = signs;
  shown.replace(QLatin1Char(' '), QChar(0xa0)).replace(QStringLiteral(",\u00a0"), QStringLiteral(", "));
  shown.replace(QStringLiteral(".\u00a0"), QStringLiteral(". "));
  // A line may break after a hyphen-minus even before a no-break space;
  // a word joiner keeps the sign with its word.
  shown.replace(QStringLiteral("-\u00a0"), QStringLiteral("-\u2060\u00a0"));
  shown.replace(QStringLiteral("+\u00a0"), QStringLiteral("+\u2060\u00a0"));
  return shown;
}

Chart::Chart(QWidget *parent) : QWidget(parent) {
  static bool factory = false;
  if (!factory) {
    QAccessible::installFactory(chart_accessible);
    factory = true;
  }
  setObjectName(QStringLiteral("chart"));
  setAccessibleName(utf8(_("Chart of the balance and the interest so far")));
  // Reachable by Tab, so a screen reader user hears the summary.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

QSize Chart::minimumSizeHint() const {
  const double k = std::min(1.0, QFontInfo(font()).pointSizeF() / QFontInfo(QApplication::font()).pointSizeF());
  return QSize(200, 150) * k;
}

void Chart::set_schedule(const Schedule *s) {
  s_ = s;
  setAccessibleDescription(QString::fromStdString(s ? schedsummary(s) : std::string()));
  setToolTip(accessibleDescription());
  update();
}

void Chart::focusInEvent(QFocusEvent *) { update(); }
void Chart::focusOutEvent(QFocusEvent *) { update(); }

// The focus frame, drawn however the focus came, as the dialog's controls do.
void Chart::draw_focus(QPainter &p) {
  if (!hasFocus()) return;
  QStyleOptionFocusRect o;
  o.initFrom(this);
  o.rect = rect().adjusted(1, 1, -1, -1);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
}

// A line of text where there is no chart to draw.
void Chart::draw_instead(QPainter &p, const QRect &r, int flags, const QString &text) {
  p.setPen(palette().color(QPalette::PlaceholderText));
  p.drawText(r, flags, text);
}

// Above the plot, the legend (its entries in rows as the width allows)
// and what the axis's signs mean, in the table headings' words, wrapped.
// Returns where the plot may begin.
double Chart::draw_legend(QPainter &p) {
  const QFontMetrics fm = fontMetrics();
  struct Entry {
    QPen pen;
    QString name;
  };
  const Entry entries[] = {{balance_pen(), utf8(_("Balance"))}, {interest_pen(), utf8(_("Interest so far"))}};
  int rows = 1;
  double x = kMargin;
  for (const Entry &e : entries) {
    // A sample long enough to show two dashes, then the name.
    const double w = 30 + fm.horizontalAdvance(e.name);
    if (x > kMargin && x + w > width() - kMargin) {
      ++rows;
      x = kMargin;
    }
    const double y = 4 + fm.height() * (rows - 0.5);
    legend_.push_back({QRectF(x + 30, y - fm.height() / 2.0, w - 30, fm.height()), e.name});
    p.setPen(e.pen);
    p.drawLine(QPointF(x, y), QPointF(x + 24, y));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QPointF(x + 30, y + fm.ascent() / 2.0 - 1), e.name);
    x += w + 18;
  }
  // TRANSLATORS: the chart's two headings, each with what its signs mean.
  const QString signs = utf8(_("%1: %2. %3: %4."))
                            .arg(utf8(schedheading(SCHED_BALANCE, false)), utf8(schedsigns(SCHED_BALANCE)),
                                 utf8(schedheading(SCHED_INTEREST, false)), utf8(schedsigns(SCHED_INTEREST)));
  QString shown = chart_signs_text(signs);
  const QRect signs_room(kMargin, 4 + fm.height() * rows + 2, std::max(1, width() - 2 * kMargin), height());
  const QRect signs_at = fm.boundingRect(signs_room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
  p.setPen(palette().color(QPalette::Text));
  p.drawText(signs_room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
  legend_.push_back({QRectF(signs_at), signs});
  return signs_at.bottom() + fm.height() * 0.5 + 6;
}

// As many amounts up the side as fit two lines apart in room, at whole
// steps within lo to hi: the axis spans the figures, and no further.
// Returns the step; ticks gets each amount and its label.
double Chart::y_ticks(double lo, double hi, double room, std::vector<std::pair<double, QString>> *ticks) const {
  const QFontMetrics fm = fontMetrics();
  double ystep = 0;
  for (int most = std::max(1, (int)(room / (fm.height() * 2))); most >= 1; --most) {
    ystep = nice_step(hi - lo, most);
    if (room * ystep / (hi - lo) >= fm.height() * 2) break;
  }
  // At least two amounts, where a short chart has room for them a line and
  // a bit apart: the next smaller step of 1, 2 or 5.
  auto count = [&](double step) { return std::floor(hi / step + 1e-9) - std::ceil(lo / step - 1e-9) + 1; };
  while (count(ystep) < 2) {
    double finer = ystep * (ystep / std::pow(10.0, std::floor(std::log10(ystep) + 1e-9)) >= 5 ? 0.4 : 0.5);
    if (room * finer / (hi - lo) < fm.height() * 1.2) break;
    ystep = finer;
  }
  for (double k = std::ceil(lo / ystep - 1e-9); k * ystep <= hi + ystep * 1e-9; ++k)
    ticks->push_back({k * ystep, chart_amount(k * ystep, ystep)});
  return ystep;
}

void Chart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  draw_focus(p);

  if (!s_ || s_->n <= 0) {
    draw_instead(p, rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                 utf8(s_ ? schedreason(s_) : ""));
    return;
  }
  const int n = s_->n;
  xreal low, high;
  schedextent(s_, &low, &high);
  double lo = (double)low, hi = (double)high;
  if (!std::isfinite(hi - lo)) {
    draw_instead(p, rect(), Qt::AlignCenter, utf8(_("The figures are too large to draw.")));
    return;
  }
  if (hi - lo <= 0) hi = lo + 1;
  labels_.clear();
  legend_.clear();

  const double top = draw_legend(p), bottom = fm.height() * 2 + 2;
  const double room = height() - top - bottom;
  std::vector<std::pair<double, QString>> yticks;
  const double ystep = y_ticks(lo, hi, room, &yticks);
  int label_w = 0;
  for (const auto &t : yticks) label_w = std::max(label_w, fm.horizontalAdvance(t.second));

  // The plot area: labels at the left and below, the legend above.
  const QRectF plot(label_w + 12, top, width() - label_w - 24, room);
  if (plot.width() < 20 || plot.height() < 20) return;
  auto at = [&](int k, double v) {
    return QPointF(plot.left() + plot.width() * k / n, plot.bottom() - plot.height() * (v - lo) / (hi - lo));
  };
  draw_y_axis(p, plot, yticks, ystep, label_w, [&](double v) { return at(0, v).y(); });
  draw_x_axis(p, plot, n, [&](int k) { return at(k, lo).x(); });

  int columns = std::max(1, (int)plot.width());
  p.setClipRect(plot.adjusted(-2, -2, 2, 2));
  p.setPen(interest_pen());
  p.drawPath(series([this](int k) { return schedearned(s_, k); }, n, at, columns));
  p.setPen(balance_pen());
  p.drawPath(series([this](int k) { return s_->balance[k]; }, n, at, columns));
  p.setClipping(false);
}

// The amounts up the side, each with its grid line; the one at 0 darker.
void Chart::draw_y_axis(QPainter &p, const QRectF &plot, const std::vector<std::pair<double, QString>> &ticks,
                        double ystep, int label_w, const std::function<double(double)> &y_of) {
  const QFontMetrics fm = fontMetrics();
  const QColor text = palette().color(QPalette::Text);
  for (const auto &[y, label] : ticks) {
    double py = y_of(y);
    p.setPen(QPen(std::abs(y) < ystep / 2 ? text : grid_color(), 1));
    p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    p.setPen(text);
    QRectF r(0, py - fm.height() / 2.0, label_w + 6, fm.height());
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, label);
    const int lw = fm.horizontalAdvance(label);
    labels_.push_back({QRectF(r.right() - lw, r.top(), lw, r.height()), label});
  }
}

// As many periods along the bottom as fit with two spaces between them,
// and room for the last one to move left off the plot's edge.
void Chart::draw_x_axis(QPainter &p, const QRectF &plot, int n, const std::function<double(int)> &x_of) {
  const QFontMetrics fm = fontMetrics();
  const QColor text = palette().color(QPalette::Text);
  const int widest = fm.horizontalAdvance(QString::number(n));
  const int period_w = widest * 3 / 2 + 2 * fm.horizontalAdvance(QLatin1Char(' '));
  const double xstep = std::max(1.0, nice_step(n, std::max(1, (int)(plot.width() / period_w))));
  for (double x = 0; x <= n; x += xstep) {
    const double bx = x_of((int)x);
    p.setPen(QPen(grid_color(), 1));
    p.drawLine(QPointF(bx, plot.top()), QPointF(bx, plot.bottom()));
    p.setPen(text);
    QString label = QString::number((int)x);
    double w = fm.horizontalAdvance(label);
    // The last label ends at the plot's right edge rather than past it.
    QRectF r(std::min(bx - w / 2, plot.right() + 8 - w), plot.bottom() + 3, w, fm.height());
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, label);
    labels_.push_back({r, label});
  }
  p.drawText(QRectF(plot.left(), plot.bottom() + 3 + fm.height(), plot.width(), fm.height()), Qt::AlignHCenter,
             utf8(_("Period")));
}

// The grid's lines, faint.
QColor Chart::grid_color() const {
  QColor grid = palette().color(QPalette::Mid);
  grid.setAlpha(90);
  return grid;
}

}  // namespace schedwin
