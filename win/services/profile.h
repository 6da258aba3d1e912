// The private profile functions of windows.h work on real files; these say
// which file a name stands for and why the last write did not take, and
// read or write several keys of one section at once.
#pragma once

#include <string>

#include "windows.h"

namespace win {

// The file a profile function uses for lpFileName: a name with a '/' as it
// stands, a bare name in $XDG_CONFIG_HOME (~/.config when that is unset,
// empty or relative). Empty when neither that nor a home folder is known:
// reads then see no file and writes fail.
std::string profile_path(const char *lpFileName);

// Why the last write returned 0: the system's reason ("Permission denied",
// "Read-only file system", "No space left on device"), "In use by another
// program" when the file stayed locked for the whole wait, or another of
// reason_text's; empty before any failure.
std::string profile_error();
// The file that write failed on: the settings file, its lock file, a
// folder on the way to it, the file its links lead to, or the name as
// given when there is no folder to keep it in.
std::string profile_failed_file();

// Why the last read did not see the whole file: "File too large" when it
// is larger than a settings file can be and only its start was read;
// empty when it saw all of it or there was none.
std::string profile_read_error();

// How long a write waits for another copy to finish its own: about two
// seconds. A copy that is stopped or hung holds the file for good.
int profile_lock_wait_ms();

// Sets count keys of one section in one change of the file, each as
// WritePrivateProfileString would set it: a reader sees all of them or
// none. Returns 0 when the file did not take the change; then none of the
// keys changed.
BOOL write_profile_keys(const char *section, int count, const char *const keys[],
                        const char *const values[], const char *file);

// Reads count keys of one section from one reading of the file, each as
// GetPrivateProfileString reads it: at most sizes[i] - 1 characters and a
// NUL into out[i], defaults[i] for a missing key.
void read_profile_keys(const char *section, int count, const char *const keys[],
                       const char *const defaults[], char *const out[], const int sizes[],
                       const char *file);

}  // namespace win
