// The help window: a QTextBrowser over the topics in qrc:/help/, with a row
// of buttons to go to the contents and back and forth through the pages read.
#include "helpwin.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

// The topics and the icon are compiled in from help/help.qrc; naming its
// initialiser here also keeps the linker from dropping it out of a library.
static void load_help_resources() {
  static bool loaded = false;
  if (!loaded) {
    Q_INIT_RESOURCE(help);
    loaded = true;
  }
}

namespace {

// The topic shown for each context number; anything else gets the contents.
QString topic_of(UINT command, DWORD data) {
  if (command == HELP_CONTEXT && data == 101) return QStringLiteral("about");
  if (command == HELP_CONTEXT && data == 201) return QStringLiteral("ombrell");
  return QStringLiteral("contents");
}

QUrl topic_url(const QString &topic) {
  return QUrl(QStringLiteral("qrc:/help/%1.html").arg(topic));
}

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  HelpWindow() {
    setWindowTitle(QStringLiteral("Corvanta Help"));
    setWindowIcon(program_icon());
    // The help opens at every start and on F1 while the user is typing into
    // the dialog: it comes up beside the dialog without taking activation
    // (and so the keyboard) from it, until the user clicks into it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing it only hides it, and it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new QTextBrowser(this);
    QFile css(QStringLiteral(":/help/help.css"));
    if (css.open(QIODevice::ReadOnly))
      browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto *back = new QPushButton(QStringLiteral("&Back"), this);
    auto *forward = new QPushButton(QStringLiteral("&Forward"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { open(QStringLiteral("contents")); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(540, 600);
  }

  // On first showing: the default size, made to fit the screen, and a
  // place beside `beside` (right of it, narrower if need be, else left of
  // it, else below it) where the screen has room, else at the screen's
  // right edge.
  void place(QWidget *beside) {
    QScreen *screen = beside ? beside->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect avail = screen->availableGeometry();
    // The frame the window manager adds: the dialog's, once it has one;
    // before that (the help opens as the dialog starts), a title bar and
    // a thin border.
    QMargins frame(4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
    QRect d;
    if (beside) {
      QRect f = beside->frameGeometry(), g = beside->geometry();
      if (f != g) frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
      d = g.marginsAdded(frame);
    }
    auto fit = [&](int w, int h) {
      QSize s(std::min(w, avail.width() - frame.left() - frame.right()),
              std::min(h, avail.height() - frame.top() - frame.bottom()));
      resize(s);
      return size().grownBy(frame);
    };
    const int kWidth = 540, kHeight = 600, kNarrowest = 360;
    QSize outer = fit(kWidth, kHeight);
    QPoint at(avail.right() + 1 - outer.width(), avail.top());
    if (!d.isNull()) {
      int top = std::clamp(d.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - outer.height()));
      int right_room = avail.right() - d.right(), left_room = d.left() - avail.left();
      if (right_room >= outer.width()) {
        at = QPoint(d.right() + 1, top);
      } else if (left_room >= outer.width()) {
        at = QPoint(d.left() - outer.width(), top);
      } else if (avail.bottom() - d.bottom() >= outer.height()) {
        at = QPoint(std::clamp(d.left(), avail.left(), avail.right() + 1 - outer.width()), d.bottom() + 1);
      } else if (std::max(right_room, left_room) - frame.left() - frame.right() >= kNarrowest) {
        bool right = right_room >= left_room;
        outer = fit(std::max(right_room, left_room) - frame.left() - frame.right(), kHeight);
        at = QPoint(right ? d.right() + 1 : d.left() - outer.width(), top);
      }
    }
    move(at);  // the frame's top left, as Qt places a top-level window
    placed_ = true;
  }
  bool placed() const { return placed_; }

  void open(const QString &topic) {
    QUrl url = topic_url(topic);
    if (browser_->source() != url) browser_->setSource(url);
    browser_->verticalScrollBar()->setValue(0);
  }

  // Brings the window up in front without activating it; a minimised
  // window is restored first, so a request never goes unseen.
  void present() {
    QWidget *active = QApplication::activeWindow();
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // Some platforms activate every window they show whatever it asks (the
    // offscreen one does): hand the activation straight back, so the user's
    // next key still goes to the field he was typing in.
    if (active && active != this) active->activateWindow();
  }

  QString topic() const { return QFileInfo(browser_->source().path()).completeBaseName(); }

 protected:
  // Escape closes the help, as it does a help window of the desktop's.
  void keyPressEvent(QKeyEvent *e) override {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  QTextBrowser *browser_;
  bool placed_ = false;
};

// The one help window of the run; it lives until HELP_QUIT or the end.
QPointer<HelpWindow> the_window;

// A screen reader sees the help window as a frame of its own.
QAccessibleInterface *accessible(const QString &cls, QObject *o) {
  if (cls == QLatin1String("HelpWindow") && o->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget *>(o), QAccessible::Window);
  return nullptr;
}

}  // namespace

void show_help(UINT command, DWORD data, QWidget *beside) {
  if (command == HELP_QUIT) {
    delete the_window.data();
    return;
  }
  if (command != HELP_CONTEXT && command != HELP_CONTENTS) return;
  if (!the_window) {
    static bool factory = false;
    if (!factory) {
      QAccessible::installFactory(accessible);
      factory = true;
    }
    the_window = new HelpWindow;
  }
  if (!the_window->placed()) the_window->place(beside ? beside->window() : nullptr);
  the_window->open(topic_of(command, data));
  the_window->present();
}

QWidget *help_window() { return the_window.data(); }

QString help_topic() { return the_window ? the_window->topic() : QString(); }

QIcon program_icon() {
  load_help_resources();
  return QIcon(QStringLiteral(":/icons/tallyvo.png"));
}

#include "helpwin.moc"
