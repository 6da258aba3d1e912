// What a screen reader sees of a button of ours: a control that can be
// pressed, named by its caption without the mnemonic mark. Pressing it is
// a click: the button takes the focus first, as under the mouse, so a
// field left reports it before the button acts. Header only: the controls
// module builds it in on its side.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace win::qt {

template <class Button>
class PressableAccessible : public QAccessibleWidget {
 public:
  PressableAccessible(Button *b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = button()->isDown();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = QString(button()->text()).remove(QLatin1Char('&'));
    return s;
  }
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString &name) override {
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    button()->setFocus(Qt::MouseFocusReason);
    button()->click();
  }

 protected:
  Button *button() const { return static_cast<Button *>(widget()); }
};

}  // namespace win::qt
