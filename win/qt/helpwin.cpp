// The help window: a QTextBrowser over the topics in qrc:/help/, with a row
// of buttons to go to the contents and back and forth through the pages read.
#include "helpwin.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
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

 private:
  QTextBrowser *browser_;
};

// The one help window of the run; it lives until HELP_QUIT or the end.
QPointer<HelpWindow> the_window;

}  // namespace

void show_help(UINT command, DWORD data) {
  if (command == HELP_QUIT) {
    delete the_window.data();
    return;
  }
  if (command != HELP_CONTEXT && command != HELP_CONTENTS) return;
  if (!the_window) the_window = new HelpWindow;
  the_window->open(topic_of(command, data));
  the_window->present();
}

QWidget *help_window() { return the_window.data(); }

QString help_topic() { return the_window ? the_window->topic() : QString(); }

QIcon program_icon() {
  load_help_resources();
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/tallyvo-%1.png").arg(size), QSize(size, size));
  return icon;
}
