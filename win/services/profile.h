// The private profile functions of windows.h work on real files; these say
// which file a name stands for and why the last write did not take, and
// read or write several keys of one section at once.
#pragma once

#include <string>

#include "windows.h"

namespace win {

// The file a profile function uses for lpFileName: a name with a '/' as it
// stands, a bare name in $XDG_CONFIG_HOME (~/.config when that is unset,
// empty or relative).
std::string profile_path(const char *lpFileName);

// Why the last write returned 0: the system's reason ("Permission denied",
// "Read-only file system", "No space left on device"), or "In use by
// another program" when the file stayed locked for the whole wait; empty
// before any failure.
std::string profile_error();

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

// Writes all of data to fd, again after an interrupted call; false with
// errno set when the file takes no more.
bool write_all(int fd, const std::string &data);

}  // namespace win
