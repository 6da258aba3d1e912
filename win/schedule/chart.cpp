#include "chart.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "convert.h"
#include "schedule.h"

namespace schedwin {

namespace {

// A tick step of 1, 2 or 5 times a power of ten that gives about `want`
// steps over span.
double nice_step(double span, int want) {
  double raw = span / want;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  double m = raw / p;
  return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
}

QString amount_label(double v) {
  char t[64];
  fmtout(t, "$%.0Lf", (xreal)v);
  return QString::fromLatin1(t);
}

// One series as a line through at most two points a pixel column: where
// there are more periods than columns, each column keeps its lowest and
// highest value in the order they come, so no peak is lost.
QPainterPath series(const std::vector<xreal> &v, int n, const std::function<QPointF(int, double)> &at,
                    int columns) {
  QPainterPath path;
  auto add = [&](int k) {
    QPointF p = at(k, (double)v[k]);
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
    for (int j = k; j <= end; ++j) {
      if (v[j] < v[lo]) lo = j;
      if (v[j] > v[hi]) hi = j;
    }
    add(std::min(lo, hi));
    if (lo != hi) add(std::max(lo, hi));
    k = end + 1;
  }
  add(n);
  return path;
}

}  // namespace

Chart::Chart(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("chart"));
  setAccessibleName(QStringLiteral("Chart of the balance and the interest so far"));
  // Reachable by Tab, so a screen reader user hears the summary.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void Chart::set_schedule(const Schedule *s) {
  s_ = s;
  setAccessibleDescription(QString::fromStdString(s ? schedsummary(s) : std::string()));
  setToolTip(accessibleDescription());
  update();
}

void Chart::focusInEvent(QFocusEvent *) { update(); }
void Chart::focusOutEvent(QFocusEvent *) { update(); }

void Chart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette &pal = palette();
  QFontMetrics fm = fontMetrics();

  if (hasFocus()) {
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
  }

  if (!s_ || s_->n <= 0) {
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromLatin1(s_ ? schedreason(s_) : ""));
    return;
  }
  const int n = s_->n;
  xreal low, high;
  schedextent(s_, &low, &high);
  double lo = (double)low, hi = (double)high;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("The figures are too large to draw."));
    return;
  }
  if (hi - lo <= 0) hi = lo + 1;
  double ystep = nice_step(hi - lo, 4);
  lo = std::floor(lo / ystep) * ystep;
  hi = std::ceil(hi / ystep) * ystep;

  // The plot area: labels at the left and below, the legend above.
  int label_w = std::max(fm.horizontalAdvance(amount_label(lo)), fm.horizontalAdvance(amount_label(hi)));
  QRectF plot(label_w + 12, fm.height() * 2 + 6, width() - label_w - 24, height() - fm.height() * 4 - 8);
  if (plot.width() < 20 || plot.height() < 20) return;
  auto at = [&](int k, double v) {
    return QPointF(plot.left() + plot.width() * k / n, plot.bottom() - plot.height() * (v - lo) / (hi - lo));
  };

  QColor grid = pal.color(QPalette::Mid);
  grid.setAlpha(90);
  QColor text = pal.color(QPalette::Text);
  p.setPen(QPen(text, 1));
  for (double y = lo; y <= hi + ystep / 2; y += ystep) {
    double py = at(0, y).y();
    p.setPen(QPen(std::abs(y) < ystep / 2 ? text : grid, 1));
    p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    p.setPen(text);
    p.drawText(QRectF(0, py - fm.height() / 2.0, label_w + 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               amount_label(std::abs(y) < ystep / 2 ? 0 : y));
  }
  double xstep = std::max(1.0, nice_step(n, 5));
  for (double x = 0; x <= n + xstep / 2 && x <= n; x += xstep) {
    QPointF b = at((int)x, lo);
    p.setPen(QPen(grid, 1));
    p.drawLine(QPointF(b.x(), plot.top()), b);
    p.setPen(text);
    p.drawText(QRectF(b.x() - 40, plot.bottom() + 3, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               QString::number((int)x));
  }
  p.drawText(QRectF(plot.left(), plot.bottom() + 3 + fm.height(), plot.width(), fm.height()), Qt::AlignHCenter,
             QStringLiteral("Period"));

  int columns = std::max(1, (int)plot.width());
  p.setClipRect(plot.adjusted(-2, -2, 2, 2));
  p.setPen(QPen(interest_color(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(series(s_->earned, n, at, columns));
  p.setPen(QPen(balance_color(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(series(s_->balance, n, at, columns));
  p.setClipping(false);

  // The legend.
  double x = plot.left();
  double y = 4 + fm.height() / 2.0;
  for (auto [color, name] : {std::pair{balance_color(), QStringLiteral("Balance")},
                             std::pair{interest_color(), QStringLiteral("Interest so far")}}) {
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x + 18, y));
    p.setPen(text);
    p.drawText(QPointF(x + 24, y + fm.ascent() / 2.0 - 1), name);
    x += 24 + fm.horizontalAdvance(name) + 18;
  }
}

}  // namespace schedwin
