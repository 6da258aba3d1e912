#include "memcalc.h"

#include "calcdlg.h"
#include "rcscript.h"

namespace win {

std::unique_ptr<MemDialog> make_calc_dialog(DLGPROC proc) {
  resinit();
  return make_dialog(*rc::resources().dialog("CalcDlg"), proc);
}

}  // namespace win
