// Start-up as the X server sees it: starts a program and reports, from the
// server's own events, when its window titled TITLE was mapped and when the
// program first drew into it, then ends it and reports its peak memory.
//
//   paintwatch [-v] TITLE SETTLE_MS PROGRAM [ARGS...]
//
// Prints "MAP_MS PAINT_MS PEAK_KIB": milliseconds from the fork to the
// MapNotify of the window and to the first Damage event on it, and the
// program's peak resident set (from wait4) once it has run SETTLE_MS past
// that first paint and been ended with SIGTERM. With -v every top-level
// window's creation, mapping and damage go to standard error as they come,
// a timeline of the start.
//
// Every top-level window is watched from its CreateNotify on: the program
// must map it before it can draw into it, and the server queues our Damage
// object's creation before the program's map, so no drawing is missed. The
// windows' own background is not a paint: Qt's windows have none, so the
// first damage is the program's first picture.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string window_name(xcb_connection_t *c, xcb_window_t w) {
  xcb_intern_atom_reply_t *utf8 = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "UTF8_STRING"), nullptr);
  xcb_intern_atom_reply_t *net = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WM_NAME"), nullptr);
  std::string name;
  if (utf8 && net) {
    xcb_get_property_reply_t *p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, net->atom, utf8->atom, 0, 256), nullptr);
    if (p) name.assign((const char *)xcb_get_property_value(p), xcb_get_property_value_length(p));
    free(p);
  }
  if (name.empty()) {
    xcb_get_property_reply_t *p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    if (p) name.assign((const char *)xcb_get_property_value(p), xcb_get_property_value_length(p));
    free(p);
  }
  free(utf8);
  free(net);
  return name;
}

struct Window {
  double created = -1, mapped = -1, painted = -1;
  std::string name;
};

}  // namespace

int main(int argc, char **argv) {
  bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
  if (verbose) {
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: paintwatch [-v] TITLE SETTLE_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string title = argv[1];
  const double settle = std::atof(argv[2]);

  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "paintwatch: cannot connect to the X server\n");
    return 1;
  }
  const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) {
    std::fprintf(stderr, "paintwatch: the X server has no DAMAGE extension\n");
    return 1;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t sel = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t *e = xcb_request_check(c, sel)) {
    std::fprintf(stderr, "paintwatch: cannot watch the root window (error %d)\n", e->error_code);
    return 1;
  }

  const double t0 = now_ms();
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    close(xcb_get_file_descriptor(c));
    execvp(argv[3], argv + 3);
    std::perror("paintwatch: exec");
    _exit(127);
  }

  std::map<xcb_window_t, Window> windows;
  xcb_window_t target = XCB_NONE;
  const double deadline = t0 + 20000;
  double end = -1;  // when to stop: SETTLE_MS past the target's first paint
  bool exited = false;
  int status = 0;
  rusage usage{};
  auto log = [&](const char *what, xcb_window_t w, double t) {
    if (verbose) std::fprintf(stderr, "%8.2f ms  %-8s 0x%08x %s\n", t - t0, what, w, windows[w].name.c_str());
  };

  for (;;) {
    double t = now_ms();
    if (end >= 0 && t >= end) break;
    if (t >= deadline) break;
    if (!exited && wait4(pid, &status, WNOHANG, &usage) == pid) {
      exited = true;
      break;
    }
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    double left = (end >= 0 ? end : deadline) - t;
    poll(&pfd, 1, left < 5 ? (int)left + 1 : 5);  // 5 ms: to see the program end, too
    while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
      double te = now_ms();
      uint8_t type = ev->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        auto *cn = (xcb_create_notify_event_t *)ev;
        if (cn->parent == root) {
          windows[cn->window].created = te;
          xcb_damage_damage_t d = xcb_generate_id(c);
          xcb_damage_create(c, d, cn->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          xcb_flush(c);
          log("create", cn->window, te);
        }
      } else if (type == XCB_MAP_NOTIFY) {
        auto *mn = (xcb_map_notify_event_t *)ev;
        if (windows.count(mn->window)) {
          Window &w = windows[mn->window];
          w.mapped = te;
          w.name = window_name(c, mn->window);
          log("map", mn->window, te);
          if (target == XCB_NONE && w.name == title) target = mn->window;
        }
      } else if (type == ext->first_event + XCB_DAMAGE_NOTIFY) {
        auto *dn = (xcb_damage_notify_event_t *)ev;
        auto it = windows.find(dn->drawable);
        if (it != windows.end() && it->second.painted < 0) {
          it->second.painted = te;
          log("paint", dn->drawable, te);
          if (dn->drawable == target && end < 0) end = te + settle;
        }
      }
      free(ev);
    }
    if (xcb_connection_has_error(c)) break;
  }

  if (!exited) {
    kill(pid, SIGTERM);
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
  }
  if (target == XCB_NONE || windows[target].painted < 0) {
    std::fprintf(stderr, "paintwatch: no window \"%s\" was painted%s\n", title.c_str(),
                 exited ? " before the program ended" : " in time");
    return 1;
  }
  if (exited) {
    std::fprintf(stderr, "paintwatch: the program ended before it had settled\n");
    return 1;
  }
  const Window &w = windows[target];
  std::printf("%.2f %.2f %ld\n", w.mapped - t0, w.painted - t0, usage.ru_maxrss);
  xcb_disconnect(c);
  return 0;
}
