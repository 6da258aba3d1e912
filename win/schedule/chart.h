// The schedule's chart: the balance over the periods and the interest paid
// or earned so far, drawn as lines with QPainter, so it is sharp at any size
// and scale. A screen reader reads its summary as the description.
#pragma once

#include <QColor>
#include <QWidget>

struct Schedule;

namespace schedwin {

class Chart : public QWidget {
 public:
  explicit Chart(QWidget *parent = nullptr);

  // Shows s (kept by pointer, so it must outlive the chart or be replaced)
  // and sets the summary.
  void set_schedule(const Schedule *s);

  static QColor balance_color() { return QColor(0x1f, 0x5f, 0xb4); }
  static QColor interest_color() { return QColor(0xd0, 0x60, 0x10); }

  QSize sizeHint() const override { return {360, 260}; }
  QSize minimumSizeHint() const override { return {200, 150}; }

 protected:
  void paintEvent(QPaintEvent *) override;
  void focusInEvent(QFocusEvent *) override;
  void focusOutEvent(QFocusEvent *) override;

 private:
  const Schedule *s_ = nullptr;
};

}  // namespace schedwin
