// The dialog on a screen too small for its font (Qt's offscreen screen,
// 800 pixels wide): the font and the dialog units shrink together until the dialog
// and its frame fit the screen's available area, so every caption that fits
// its control at the template's own font still fits it; a dialog that fits
// keeps the template's own size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "qtdialog.h"
#include "qttest.h"
#include "qtwin.h"
#include "rcscript.h"

namespace {

using qttest::base_units;
using win::qt::QtDialog;

// The program's dialog at another font size.
win::rc::Dialog calculator_at(int points) {
  win::rc::Dialog t = *win::rc::resources().dialog("CalcDlg");
  t.point_size = points;
  return t;
}

// A control's caption as it shows, and the room it leaves in the control.
QString caption(QWidget *w) {
  QString t;
  if (auto *b = qobject_cast<QAbstractButton *>(w)) t = b->text();
  if (auto *l = qobject_cast<QLabel *>(w)) t = l->text();
  return t.remove(QLatin1Char('&'));
}
int room(QWidget *w) { return w->width() - w->fontMetrics().horizontalAdvance(caption(w)); }

TEST(DialogFit, TheFontAndUnitsShrinkOnlyWhereTheDialogWouldNotFitTheScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // The template's classes come with the controls module, as at start.
  HINSTANCE controls = LoadLibrary("bwcc.dll");
  ASSERT_GT(controls, 32);
  // Twice the template's font makes the dialog wider than this screen.
  ASSERT_GT(317 * base_units(16).width() / 4, avail.width());
  // A dialog keeps its template: each outlives its dialog here.
  const win::rc::Dialog own_template = calculator_at(8);
  auto own = QtDialog::create(own_template, nullptr, &win::rc::resources());
  ASSERT_TRUE(own);
  const struct {
    const char *name;
    int points;
    bool shrinks;
  } rows[] = {
      {"the template's own 8 points", 8, false},
      {"10 points: larger, and still on the screen", 10, false},
      {"16 points, twice the template's", 16, true},
      {"24 points", 24, true},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    const win::rc::Dialog scaled = calculator_at(r.points);
    auto d = QtDialog::create(scaled, nullptr, &win::rc::resources());
    ASSERT_TRUE(d);
    QWidget *w = d->window();
    const QMargins frame(4, w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
    EXPECT_TRUE(avail.contains(QRect(w->pos(), w->size().grownBy(frame))))
        << "the dialog's frame " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
    const double points = d->widget(0)->font().pointSizeF();
    const QSizeF units = base_units(points);
    // Every control where its dialog units say, by the font it has.
    EXPECT_EQ(d->client()->width(), std::lround(317 * units.width() / 4));
    EXPECT_EQ(d->client()->height(), std::lround(138 * units.height() / 8));
    if (r.shrinks) {
      EXPECT_LT(points, r.points);
      // Shrunk no further than it takes: a point more would not fit.
      const QSizeF more = base_units(points + 1);
      EXPECT_TRUE(317 * more.width() / 4 + frame.left() + frame.right() > avail.width() ||
                  138 * more.height() / 8 + d->menu_bar()->height() + frame.top() + frame.bottom() > avail.height());
    } else {
      EXPECT_EQ(points, r.points);
    }
    for (int i = 0; i < d->count(); ++i) {
      if (caption(own->widget(i)).isEmpty() || room(own->widget(i)) < 0) continue;
      SCOPED_TRACE(caption(d->widget(i)).toStdString());
      EXPECT_GE(room(d->widget(i)), 0) << "the caption is cut";
    }
  }
  own.reset();
  FreeLibrary(controls);
}

}  // namespace
