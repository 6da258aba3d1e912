// The private profile functions over real files. Nothing is cached: every
// read parses the file as it is now, since another running copy may have
// just written it. Every write is a read-modify-write under a lock on a
// file beside it, put in place by an atomic rename, so a crash leaves the
// old file or the new one and two writers never lose each other's keys.
// The lock is waited for a bounded time: the caller draws a window.
#include "profile.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "files.h"
#include "utf8.h"
#include "windows.h"

namespace win {
namespace {

// A settings file is a few hundred bytes; anything beyond this is damage.
// Reads take the start of such a file, writes refuse it rather than cut it.
constexpr size_t kMaxFile = size_t{16} << 20;

// The line end of a file that has none yet: the one earlier versions
// wrote on their platform, so that the file stays readable there.
constexpr std::string_view kNewLineEnd = "\r\n";

// A new settings file and its lock are the user's alone: the memory slots
// hold private figures. An existing file keeps its own mode.
constexpr mode_t kNewFileMode = 0600;

constexpr int kLockWaitMs = 2000;
// Past this, a waiter tries the lock again even without word of a release
// (a network folder gives none).
constexpr int kLockRetryMs = 10;
// The last failed write: why, and the file it failed on.
FileFailure g_failure;
// Why the last read did not see the whole file: 0, or EFBIG.
int g_read_error = 0;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Section and key names compare without regard to case.
bool same(std::string_view a, std::string_view b) { return iequal(a, b); }

// One line of the file: its text without the line end, and where the next
// line begins. CR LF, LF and CR all end a line; the last may have no end.
struct Line {
  size_t begin = 0, end = 0, next = 0;
};

// Where the first line starts: past the mark some editors put at the start.
size_t first_line(const std::string &s) { return s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

Line line_at(const std::string &s, size_t pos) {
  size_t e = pos;
  while (e < s.size() && s[e] != '\r' && s[e] != '\n') ++e;
  size_t next = e;
  if (next < s.size()) next += s.compare(next, 2, "\r\n") == 0 ? 2 : 1;
  return {pos, e, next};
}

std::string_view text_of(const std::string &s, const Line &l) {
  return std::string_view(s).substr(l.begin, l.end - l.begin);
}

// The line end the file already uses, or the one of a new file.
std::string_view line_end(const std::string &s) {
  size_t e = s.find_first_of("\r\n");
  if (e == std::string::npos) return kNewLineEnd;
  if (s.compare(e, 2, "\r\n") == 0) return "\r\n";
  return s[e] == '\r' ? "\r" : "\n";
}

struct Parsed {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;  // the section's or the key's, without blanks
  size_t value = 0;       // a key's value starts here, past '=' and blanks
};

// A "[name]" line is a section, a line with '=' a key, anything else (blank,
// a comment, junk, a header without its ']') is kept but means nothing.
Parsed parse(const std::string &s, const Line &l) {
  std::string_view text = text_of(s, l);
  std::string_view t = trim(text);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    size_t close = t.find(']');
    if (close != std::string_view::npos) return {Parsed::Section, trim(t.substr(1, close - 1)), 0};
  }
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view name = trim(text.substr(0, eq));
  if (name.empty()) return {};
  size_t v = eq + 1;
  while (v < text.size() && blank(text[v])) ++v;
  return {Parsed::Key, name, l.begin + v};
}

// Where a key stands: its line, or else the last line that is not blank of
// the first section of that name (a new key goes after it); and the file's
// last line, after which a new section goes.
struct Place {
  bool key = false, section = false, any = false;
  Line key_line, section_end, last;
};

// The section may be given more than once; its keys are looked up in all of
// its parts, in file order, and the first of two equal keys wins.
Place locate(const std::string &s, std::string_view section, std::string_view key) {
  Place p;
  bool inside = false;
  int first = 0;  // 0 before the section's first part, 1 in it, 2 past it
  for (size_t pos = first_line(s); pos < s.size();) {
    Line l = line_at(s, pos);
    pos = l.next;
    p.any = true;
    p.last = l;
    Parsed q = parse(s, l);
    if (q.kind == Parsed::Section) {
      inside = same(q.name, section);
      if (inside && first == 0) {
        first = 1;
        p.section = true;
        p.section_end = l;
      } else if (first == 1) {
        first = 2;
      }
      continue;
    }
    if (inside && q.kind == Parsed::Key && same(q.name, key)) {
      p.key = true;
      p.key_line = l;
      return p;
    }
    if (first == 1 && !trim(text_of(s, l)).empty()) p.section_end = l;
  }
  return p;
}

// The value as a read returns it: without the blanks around it, and
// without the double quotes that wrap it.
std::string_view value_of(const std::string &s, const Line &l, const Parsed &q) {
  std::string_view v = trim(std::string_view(s).substr(q.value, l.end - q.value));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// How the file's bytes hold its text: as they stand (ASCII, UTF-8, or the
// 8-bit code page of the notes earlier versions wrote), or as UTF-16
// behind its byte-order mark, as some Windows editors save it.
enum class Charset { Bytes, Utf16Le, Utf16Be };

Charset charset_of(const std::string &raw) {
  if (raw.compare(0, 2, "\xFF\xFE") == 0) return Charset::Utf16Le;
  if (raw.compare(0, 2, "\xFE\xFF") == 0) return Charset::Utf16Be;
  return Charset::Bytes;
}

// The text of a UTF-16 file in UTF-8, its mark included (which the line
// reader skips as the UTF-8 one). A surrogate without its partner keeps a
// 3-byte sequence of its own, so that the text writes back to the same
// bytes (a read hands it out as U+FFFD); an odd last byte is half a
// character and is dropped.
std::string from_utf16(const std::string &raw, bool big_endian) {
  auto unit = [&](size_t i) {
    auto a = static_cast<unsigned char>(raw[i]), b = static_cast<unsigned char>(raw[i + 1]);
    return static_cast<uint32_t>(big_endian ? a << 8 | b : b << 8 | a);
  };
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < raw.size()) {
      uint32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        utf8::append(&out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    utf8::append(&out, u);
  }
  return out;
}

// The text back in UTF-16, the inverse of from_utf16.
std::string to_utf16(std::string_view text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2);
  auto put = [&](char32_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
  };
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    char32_t c = utf8::decode(text.substr(i), &len, true);
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// The file as the profile functions see it: its text, in UTF-8 whatever
// the file's charset, and how to write it back.
struct File {
  std::string text;
  Charset charset = Charset::Bytes;
  struct stat st {};
  bool cut = false;  // over kMaxFile: the text is the file's start
};

// Reads the file; false with errno set when it cannot (ENOENT when it is
// missing). Only a regular file counts: a directory or a pipe is no
// settings file, and opening a pipe must not hang the program.
bool load(const std::string &path, File *file, bool whole) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int err = 0;
  struct stat *st = &file->st;
  std::string raw;
  if (fstat(fd, st) != 0) {
    err = errno;
  } else if (!S_ISREG(st->st_mode)) {
    err = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
  } else if (whole && static_cast<uintmax_t>(st->st_size) > kMaxFile) {
    err = EFBIG;
  } else {
    char chunk[8192];
    while (raw.size() < kMaxFile) {
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      raw.append(chunk, static_cast<size_t>(n));
    }
    if (raw.size() > kMaxFile) raw.resize(kMaxFile);
    file->cut = static_cast<uintmax_t>(st->st_size) > kMaxFile;
  }
  close(fd);
  file->charset = charset_of(raw);
  if (file->charset == Charset::Bytes)
    file->text = std::move(raw);
  else
    file->text = from_utf16(raw, file->charset == Charset::Utf16Be);
  errno = err;
  return err == 0;
}

// The file as it is now, or nothing when it is missing or cannot be read.
std::optional<File> current(const char *file) {
  g_read_error = 0;
  std::string path = file ? profile_path(file) : std::string();
  if (path.empty()) return std::nullopt;
  File f;
  if (!load(path, &f, false)) return std::nullopt;
  if (f.cut) g_read_error = EFBIG;
  return f;
}

// A value of a UTF-16 file as Unicode: a lone surrogate kept for writing
// back is U+FFFD.
std::string unicode(std::string_view v) {
  std::string out;
  for (size_t i = 0, len = 0; i < v.size(); i += len) {
    char32_t c = utf8::decode(v.substr(i), &len, true);
    if (c >= 0xD800 && c < 0xE000)
      utf8::append(&out, utf8::kReplacement);
    else
      out.append(v.substr(i, len));
  }
  return out;
}

// The value of a key in the file, or nothing when the file, the section or
// the key is missing.
std::optional<std::string> value_in(const std::optional<File> &f, const char *section, const char *key) {
  if (!f || !section || !key) return std::nullopt;
  Place p = locate(f->text, section, key);
  if (!p.key) return std::nullopt;
  std::string_view v = value_of(f->text, p.key_line, parse(f->text, p.key_line));
  return f->charset == Charset::Bytes ? std::string(v) : unicode(v);
}

// A value, or the default, as GetPrivateProfileString hands it out.
int copy_out(const std::optional<std::string> &v, const char *def, char *out, int size) {
  if (!out || size <= 0) return 0;
  std::string_view src = v ? std::string_view(*v) : std::string_view(def ? def : "");
  src = src.substr(0, src.find('\0'));  // a junk byte of 0 ends the text
  size_t n = std::min(src.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, src.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// The file with the key set: its value replaced in place, or the key added
// at the end of its section, or the section added at the end of the file.
// Every other byte stays as it was.
std::string edited(const std::string &text, std::string_view section, std::string_view key,
                   std::string_view value) {
  Place p = locate(text, section, key);
  std::string_view eol = line_end(text);
  std::string out;
  if (p.key) {
    const Line &l = p.key_line;
    size_t v = parse(text, l).value;
    out.append(text, 0, v).append(value).append(text, l.end);
  } else if (p.section) {
    const Line &l = p.section_end;
    out.append(text, 0, l.next);
    if (l.next == l.end) out.append(eol);  // the file was cut short here
    out.append(key).append("=").append(value).append(eol).append(text, l.next);
  } else {
    out = text;
    if (p.any) {
      if (p.last.next == p.last.end) out.append(eol);
      if (!trim(text_of(text, p.last)).empty()) out.append(eol);
    }
    out.append("[").append(section).append("]").append(eol);
    out.append(key).append("=").append(value).append(eol);
  }
  return out;
}

// An exclusive lock on "<file>.lock", held while this object lives. The
// settings file itself cannot carry the lock: the rename replaces it.
class Lock {
 public:
  explicit Lock(const std::string &path) : file_(path), path_(path + ".lock") {
    fd_ = open_lock_file(path_, kNewFileMode, &failure_);
    if (fd_ < 0) return;
    if (!wait()) {
      close(fd_);
      fd_ = -1;
      // Held by another copy, the lock keeps the settings file from being
      // written; any other failure is the lock file's own.
      failure_ = {error_, error_ == kInUse ? file_ : path_};
    }
  }
  ~Lock() {
    if (fd_ >= 0) close(fd_);
  }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;
  bool held() const { return fd_ >= 0; }
  // Why it is not held.
  const FileFailure &failure() const { return failure_; }

 private:
  bool take() {
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) error_ = errno;
      return false;
    }
    return true;
  }

  // Another copy holds the lock for the moment of its write; when it lets
  // go, its closing of the lock file is reported by inotify and the lock
  // is tried again at once (a copy that stores again and again would
  // otherwise take it back before a waiter's next try). Where no report
  // comes (a network folder) it is tried every few milliseconds.
  bool wait() {
    if (take()) return true;
    if (error_) return false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kLockWaitMs);
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0 && inotify_add_watch(watch, path_.c_str(), IN_CLOSE) < 0) {
      close(watch);
      watch = -1;
    }
    bool got = false;
    while (!(got = take()) && !error_) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        error_ = kInUse;
        break;
      }
      int ms = static_cast<int>(std::min<long long>(left, kLockRetryMs));
      if (watch < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        continue;
      }
      struct pollfd pfd = {watch, POLLIN, 0};
      if (poll(&pfd, 1, ms) > 0) {
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    }
    if (watch >= 0) close(watch);
    return got;
  }

  std::string file_, path_;
  int fd_ = -1;
  int error_ = 0;
  FileFailure failure_;
};

BOOL fail(const FileFailure &why) {
  g_failure = why;
  return 0;
}
BOOL fail(int reason, const std::string &file) { return fail(FileFailure{reason, file}); }

bool has_line_break(const char *s) { return std::strpbrk(s, "\r\n") != nullptr; }

// A key and value that read back as they were written: a line break would
// plant lines of its own in a line-based file, and a key with '=' would
// read back as another key.
bool writable(const char *key, const char *value) {
  return key && value && *key && !has_line_break(key) && !has_line_break(value) && !std::strchr(key, '=');
}

}  // namespace

std::string profile_path(const char *lpFileName) {
  if (!lpFileName) return {};
  if (std::strchr(lpFileName, '/')) return lpFileName;
  std::string base;
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || !*home) {
      const struct passwd *pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    // The folder the program was started in is no place for settings.
    if (!home || !*home) return {};
    base = std::string(home) + "/.config";
  }
  return base + "/" + lpFileName;
}

std::string profile_error() { return reason_text(g_failure.reason); }

std::string profile_failed_file() { return g_failure.file; }

std::string profile_read_error() { return g_read_error ? std::strerror(g_read_error) : std::string(); }

int profile_lock_wait_ms() { return kLockWaitMs; }

BOOL write_profile_keys(const char *section, int count, const char *const keys[],
                        const char *const values[], const char *file) {
  std::string name = file ? file : "";
  if (!section || !file || count < 1 || !keys || !values || has_line_break(section)) return fail(EINVAL, name);
  for (int i = 0; i < count; ++i)
    if (!writable(keys[i], values[i])) return fail(EINVAL, name);

  std::string path = profile_path(file);
  if (path.empty()) return fail(kNoHome, name);
  FileFailure why;
  if (!make_dirs(folder_of(path), &why)) return fail(why);
  // The lock and the temporary file go beside the file the links lead to.
  if (!resolve_for_writing(&path, &why)) return fail(why);

  Lock lock(path);
  if (!lock.held()) return fail(lock.failure());
  File f;
  bool exists = load(path, &f, true);
  if (!exists && errno != ENOENT) return fail(errno, path);

  std::string out = exists ? f.text : std::string();
  for (int i = 0; i < count; ++i) out = edited(out, section, keys[i], values[i]);
  if (exists && out == f.text) return 1;
  if (f.charset != Charset::Bytes) out = to_utf16(out, f.charset == Charset::Utf16Be);
  if (!replace_file(path, out, kNewFileMode, &why)) return fail(why);
  return 1;
}

void read_profile_keys(const char *section, int count, const char *const keys[],
                       const char *const defaults[], char *const out[], const int sizes[],
                       const char *file) {
  if (!keys || !out || !sizes) return;
  std::optional<File> f = current(file);
  for (int i = 0; i < count; ++i)
    copy_out(value_in(f, section, keys[i]), defaults ? defaults[i] : nullptr, out[i], sizes[i]);
}

}  // namespace win

using namespace win;

UINT GetPrivateProfileInt(const char *lpAppName, const char *lpKeyName, int nDefault,
                          const char *lpFileName) {
  std::optional<File> f = current(lpFileName);
  std::optional<std::string> v = value_in(f, lpAppName, lpKeyName);
  if (!v) return static_cast<UINT>(nDefault);
  uint32_t n = 0;
  for (char c : *v) {
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return static_cast<UINT>(n);
}

int GetPrivateProfileString(const char *lpAppName, const char *lpKeyName, const char *lpDefault,
                            char *lpReturnedString, int nSize, const char *lpFileName) {
  if (!lpReturnedString || nSize <= 0) return 0;
  std::optional<File> f = current(lpFileName);
  return copy_out(value_in(f, lpAppName, lpKeyName), lpDefault, lpReturnedString, nSize);
}

BOOL WritePrivateProfileString(const char *lpAppName, const char *lpKeyName, const char *lpString,
                               const char *lpFileName) {
  return write_profile_keys(lpAppName, 1, &lpKeyName, &lpString, lpFileName);
}
