#include "sway.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files.h"

namespace win::qt::sway {

namespace {

enum : uint32_t { kRunCommand = 0, kGetTree = 4 };

const char kMagic[] = "i3-ipc";
constexpr size_t kMagicSize = sizeof kMagic - 1;

bool read_all(int fd, char *p, size_t n) {
  while (n > 0) {
    ssize_t k = read(fd, p, n);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// One request and its reply's payload; empty when sway did not answer.
QByteArray ask(uint32_t type, const QByteArray &payload) {
  const QByteArray path = qgetenv("SWAYSOCK");
  sockaddr_un addr{};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof addr.sun_path) return {};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  // A compositor that hangs never hangs the program.
  timeval limit{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  QByteArray reply;
  if (connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0) {
    char head[kMagicSize + 8];
    std::memcpy(head, kMagic, kMagicSize);
    const uint32_t size = static_cast<uint32_t>(payload.size());
    std::memcpy(head + kMagicSize, &size, 4);
    std::memcpy(head + kMagicSize + 4, &type, 4);
    uint32_t got = 0;
    if (win::write_all(fd, std::string_view(head, sizeof head)) &&
        win::write_all(fd, std::string_view(payload.constData(), static_cast<size_t>(payload.size()))) &&
        read_all(fd, head, sizeof head) && std::memcmp(head, kMagic, kMagicSize) == 0) {
      std::memcpy(&got, head + kMagicSize, 4);
      // A tree is a few kilobytes; anything past 16 MiB is no answer of sway's.
      if (got <= (16u << 20)) {
        reply.resize(got);
        if (!read_all(fd, reply.data(), got)) reply.clear();
      }
    }
  }
  close(fd);
  return reply;
}

QRect rect_of(const QJsonValue &v) {
  QJsonObject o = v.toObject();
  return QRect(o[QLatin1String("x")].toInt(), o[QLatin1String("y")].toInt(), o[QLatin1String("width")].toInt(),
               o[QLatin1String("height")].toInt());
}

// Looks for the window of this process named title below node n, on the
// workspace area.
std::optional<Window> look(const QJsonObject &n, const QString &title, QRect area) {
  if (n[QLatin1String("type")].toString() == QLatin1String("workspace")) area = rect_of(n[QLatin1String("rect")]);
  if (n[QLatin1String("pid")].toInteger() == getpid() && n[QLatin1String("name")].toString() == title) {
    // The title bar stands above the container's rectangle; the window's
    // own area is placed within that rectangle.
    const QRect r = rect_of(n[QLatin1String("rect")]), own = rect_of(n[QLatin1String("window_rect")]);
    const int bar = rect_of(n[QLatin1String("deco_rect")]).height();
    Window w;
    w.id = n[QLatin1String("id")].toInteger();
    w.frame = QRect(r.x(), r.y() - bar, r.width(), r.height() + bar);
    w.margins = QMargins(own.x(), bar + own.y(), r.width() - own.x() - own.width(),
                         r.height() - own.y() - own.height());
    w.area = area;
    w.floating = n[QLatin1String("type")].toString() == QLatin1String("floating_con");
    return w;
  }
  for (const char *key : {"nodes", "floating_nodes"})
    for (const QJsonValue &c : n[QLatin1String(key)].toArray())
      if (auto w = look(c.toObject(), title, area)) return w;
  return std::nullopt;
}

}  // namespace

bool available() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !qgetenv("SWAYSOCK").isEmpty();
}

std::optional<Window> find(const QString &title) {
  QJsonDocument tree = QJsonDocument::fromJson(ask(kGetTree, {}));
  if (!tree.isObject()) return std::nullopt;
  return look(tree.object(), title, QRect());
}

bool place(const Window &w, const QRect &r) {
  // Numbers only: nothing of a window's title goes into the command.
  const QString command = QStringLiteral("[con_id=%1] floating enable, resize set width %2 px height %3 px, "
                                         "move position %4 px %5 px")
                              .arg(w.id)
                              .arg(r.width())
                              .arg(r.height())
                              .arg(r.x())
                              .arg(r.y());
  QJsonDocument reply = QJsonDocument::fromJson(ask(kRunCommand, command.toUtf8()));
  if (!reply.isArray() || reply.array().isEmpty()) return false;
  for (const QJsonValue &v : reply.array())
    if (!v.toObject()[QLatin1String("success")].toBool()) return false;
  return true;
}

}  // namespace win::qt::sway
