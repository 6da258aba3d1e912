// The yardstick of the start-up benchmark (bench/startup.sh): the least a
// Qt Widgets program shows, one line edit as its window, built with the
// program's own flags. Its title is the first argument.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QLineEdit edit;
  edit.setWindowTitle(QString::fromLocal8Bit(argc > 1 ? argv[1] : "bare"));
  edit.show();
  return app.exec();
}
