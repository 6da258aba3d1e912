// The private profile functions of windows.h work on real files; these say
// which file a name stands for and why the last write did not take.
#pragma once

#include <string>

namespace win {

// The file a profile function uses for lpFileName: a name with a '/' as it
// stands, a bare name in $XDG_CONFIG_HOME (~/.config when that is unset,
// empty or relative).
std::string profile_path(const char *lpFileName);

// The system's reason ("Permission denied", "No space left on device") why
// the last WritePrivateProfileString returned 0; empty before any failure.
std::string profile_error();

}  // namespace win
