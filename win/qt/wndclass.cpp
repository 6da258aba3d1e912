// The class table and the module loader behind LoadLibrary and FreeLibrary.

#include "wndclass.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <vector>

#include "qtwin.h"
#include "rcscript.h"
#include "widgets.h"

// The custom controls module's file and, once installed, its folder
// relative to the program's: the build names them.
#if !defined(CONTROLS_MODULE) || !defined(CONTROLS_MODULE_RELDIR)
#error "the build names the controls module (CONTROLS_MODULE, CONTROLS_MODULE_RELDIR)"
#endif

namespace win::qt {

namespace {

using rc::iequal;

struct WndClass {
  std::string name;
  CreateFn create;
  HINSTANCE owner;  // 0: the program's own
};

std::vector<WndClass> &classes() {
  static std::vector<WndClass> t = {
      {"BUTTON", make_button, 0},
      {"STATIC", make_static, 0},
      {"EDIT", make_edit, 0},
      {"StatusLine", make_status, 0},
  };
  return t;
}

struct Module {
  std::string name;  // as LoadLibrary was given it
  void *handle = nullptr;
  int uses = 0;
};

// Module handles are 33 and up, so none looks like a failed load.
constexpr HINSTANCE kFirstModule = 33;
std::vector<Module> g_modules;
HINSTANCE g_registering = 0;  // the module whose init is running
std::string g_module_dir;

int register_class(const char *name, CreateFn create) {
  if (!name || !create || window_class(name)) return 0;
  classes().push_back({name, create, g_registering});
  return 1;
}

void drop_classes(HINSTANCE owner) {
  std::erase_if(classes(), [owner](const WndClass &c) { return c.owner == owner; });
}

std::string program_dir() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string s(path, static_cast<std::size_t>(n));
  return s.substr(0, s.rfind('/'));
}

// Beside the program when it runs from the build folder; in the libdir
// relative to it once installed.
std::vector<std::string> module_candidates() {
  if (!g_module_dir.empty()) return {g_module_dir + "/" + CONTROLS_MODULE};
  std::string dir = program_dir();
  return {dir + "/" + CONTROLS_MODULE, dir + "/" CONTROLS_MODULE_RELDIR "/" + CONTROLS_MODULE};
}

// A name without its directory.
std::string_view base_name(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

CreateFn window_class(std::string_view name) {
  for (const WndClass &c : classes())
    if (iequal(c.name, name)) return c.create;
  return nullptr;
}

void set_module_dir(std::string dir) { g_module_dir = std::move(dir); }

}  // namespace win::qt

using namespace win::qt;

HINSTANCE LoadLibrary(const char *lpLibFileName) {
  if (!lpLibFileName) return 2;
  std::string_view want = base_name(lpLibFileName);
  for (std::size_t i = 0; i < g_modules.size(); ++i)
    if (g_modules[i].handle && iequal(g_modules[i].name, want)) {
      ++g_modules[i].uses;
      return static_cast<HINSTANCE>(kFirstModule + i);
    }
  // The only module the program knows is the custom controls'; any other
  // name is a file that is not there.
  if (!iequal(want, "bwcc.dll")) return 2;

  void *h = nullptr;
  for (const std::string &path : module_candidates())
    if ((h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
  if (!h) return 2;
  auto init = reinterpret_cast<int (*)(winqt_register_fn)>(dlsym(h, "winqt_controls_init"));
  if (!init) {
    dlclose(h);
    return 11;  // not a module of ours
  }

  std::size_t slot = 0;
  while (slot < g_modules.size() && g_modules[slot].handle) ++slot;
  if (slot == g_modules.size()) g_modules.emplace_back();
  HINSTANCE hinst = static_cast<HINSTANCE>(kFirstModule + slot);
  g_registering = hinst;
  int ok = init(register_class);
  g_registering = 0;
  if (!ok) {
    drop_classes(hinst);
    dlclose(h);
    return 11;
  }
  g_modules[slot] = {std::string(want), h, 1};
  trace("LoadLibrary " + g_modules[slot].name);
  return hinst;
}

void FreeLibrary(HINSTANCE hLibModule) {
  if (hLibModule < kFirstModule) return;
  std::size_t slot = hLibModule - kFirstModule;
  if (slot >= g_modules.size() || !g_modules[slot].handle) return;
  Module &m = g_modules[slot];
  if (--m.uses > 0) return;
  drop_classes(hLibModule);
  if (auto exit = reinterpret_cast<void (*)()>(dlsym(m.handle, "winqt_controls_exit"))) exit();
  dlclose(m.handle);
  trace("FreeLibrary " + m.name);
  m = {};
}
