// The program's dialog in memory, for the tests of the core: "CalcDlg" from
// the program's resources on the in-memory dialog of the services.
#pragma once

#include <memory>

#include "memdlg.h"

namespace win {

// "CalcDlg" in memory, the program's resources handed first. With a
// procedure it is sent WM_INITDIALOG, as CreateDialog does.
std::unique_ptr<MemDialog> make_calc_dialog(DLGPROC proc = nullptr);

}  // namespace win
