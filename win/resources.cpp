// The program's resources, which the window services know only as handed
// here: the resource script, compiled in as text by the build.
#include <cstddef>

#include "calcdlg.h"
#include "rcscript.h"

extern const char tallyvo_rc[];
extern const std::size_t tallyvo_rc_size;

void resinit(void) {
  static bool handed = false;
  if (handed) return;
  win::rc::set_resources(std::string_view(tallyvo_rc, tallyvo_rc_size));
  handed = true;
}
