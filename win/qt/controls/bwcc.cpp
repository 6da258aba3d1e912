// Our custom controls: the dialog class "bordlg" and the plain radio button
// and check box classes "BorRadio" and "BorCheck". The buttons never change
// their own check state: a click is only reported, and the program decides.

#include "bwcc.h"

#include "pressable.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace {

// The dialog window. Its look is the desktop's; what makes it a dialog (the
// frame, the menu, the controls) is the program's template.
class BorDialog : public QWidget {
  Q_OBJECT
 public:
  BorDialog() : QWidget(nullptr, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

class BorButton : public QAbstractButton {
  Q_OBJECT
 public:
  BorButton(QWidget *parent, const char *text, bool radio) : QAbstractButton(parent), radio_(radio) {
    setText(QString::fromUtf8(text));
    setCheckable(true);
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
  }

  bool radio() const { return radio_; }

  QSize sizeHint() const override {
    QStyleOptionButton opt = option();
    QSize text = fontMetrics().size(Qt::TextShowMnemonic, opt.text);
    return style()->sizeFromContents(radio_ ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &opt, text, this);
  }

 protected:
  // A click reports itself (clicked) but leaves the check state alone.
  void nextCheckState() override {}

  void checkStateSet() override {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent ev(this, changed);
    QAccessible::updateAccessibility(&ev);
  }

  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    QStyleOptionButton opt = option();
    style()->drawControl(radio_ ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &p, this);
  }

  // The whole control answers the mouse, text included.
  bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

 private:
  QStyleOptionButton option() const {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.text = text();
    opt.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown()) opt.state |= QStyle::State_Sunken;
    // The focus is marked however it came, as in a classic dialog; the
    // desktop style would mark it only after Tab.
    if (hasFocus()) opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    return opt;
  }

  bool radio_;
};

class BorRadio : public BorButton {
  Q_OBJECT
 public:
  BorRadio(QWidget *parent, const char *text) : BorButton(parent, text, true) {}
};

class BorCheck : public BorButton {
  Q_OBJECT
 public:
  BorCheck(QWidget *parent, const char *text) : BorButton(parent, text, false) {}
};

// What a screen reader sees: a radio button or check box that can be
// pressed, checked or not.
class BorButtonAccessible : public win::qt::PressableAccessible<BorButton> {
 public:
  explicit BorButtonAccessible(BorButton *b)
      : PressableAccessible(b, b->radio() ? QAccessible::RadioButton : QAccessible::CheckBox) {}

  QAccessible::State state() const override {
    QAccessible::State s = PressableAccessible::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
};

QAccessibleInterface *accessible(const QString &cls, QObject *o) {
  if (cls == QLatin1String("BorRadio") || cls == QLatin1String("BorCheck"))
    return new BorButtonAccessible(static_cast<BorButton *>(o));
  // The dialog window is a dialog to a screen reader, not a plain pane.
  if (cls == QLatin1String("BorDialog")) return new QAccessibleWidget(static_cast<QWidget *>(o), QAccessible::Dialog);
  return nullptr;
}

QWidget *make_dialog(QWidget *, const char *, uint32_t) { return new BorDialog; }
QWidget *make_radio(QWidget *parent, const char *text, uint32_t) { return new BorRadio(parent, text); }
QWidget *make_check(QWidget *parent, const char *text, uint32_t) { return new BorCheck(parent, text); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int winqt_controls_init(winqt_register_fn reg) {
  if (!reg("bordlg", make_dialog) || !reg("BorRadio", make_radio) || !reg("BorCheck", make_check)) return 0;
  QAccessible::installFactory(accessible);
  return 1;
}

extern "C" __attribute__((visibility("default"))) void winqt_controls_exit(void) {
  QAccessible::removeFactory(accessible);
}

#include "bwcc.moc"
