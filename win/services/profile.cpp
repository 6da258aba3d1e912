// The private profile functions over real files. Nothing is cached: every
// read parses the file as it is now, since another running copy may have
// just written it. Every write is a read-modify-write under a lock on a
// file beside it, put in place by an atomic rename, so a crash leaves the
// old file or the new one and two writers never lose each other's keys.
#include "profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

namespace win {
namespace {

// A settings file is a few hundred bytes; anything beyond this is damage.
// Reads take the start of such a file, writes refuse it rather than cut it.
constexpr size_t kMaxFile = size_t{16} << 20;

// The line end of a file that has none yet: the one the original program's
// platform writes, so that the file stays readable there.
constexpr std::string_view kNewLineEnd = "\r\n";

int g_error = 0;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Section and key names compare without regard to case.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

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

// Reads the file; false with errno set when it cannot (ENOENT when it is
// missing). Only a regular file counts: a directory or a pipe is no
// settings file, and opening a pipe must not hang the program.
bool load(const std::string &path, std::string *text, struct stat *st, bool whole) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int err = 0;
  if (fstat(fd, st) != 0) {
    err = errno;
  } else if (!S_ISREG(st->st_mode)) {
    err = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
  } else if (whole && static_cast<uintmax_t>(st->st_size) > kMaxFile) {
    err = EFBIG;
  } else {
    text->clear();
    char chunk[8192];
    while (text->size() < kMaxFile) {
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      text->append(chunk, static_cast<size_t>(n));
    }
    if (text->size() > kMaxFile) text->resize(kMaxFile);
  }
  close(fd);
  errno = err;
  return err == 0;
}

// The value of a key as the file holds it now, or nothing when the file,
// the section or the key is missing or the file cannot be read.
std::optional<std::string> lookup(const char *section, const char *key, const char *file) {
  if (!section || !key || !file) return std::nullopt;
  std::string text;
  struct stat st;
  if (!load(profile_path(file), &text, &st, false)) return std::nullopt;
  Place p = locate(text, section, key);
  if (!p.key) return std::nullopt;
  return std::string(value_of(text, p.key_line, parse(text, p.key_line)));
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

bool write_all(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string dir_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the directory and its missing parents; false with errno.
bool make_dirs(const std::string &dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  std::string parent = dir_of(dir);
  if (parent != dir && !make_dirs(parent)) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Puts the new text in place of the file: written to a temporary file beside
// it, flushed to disk, renamed over it, and the rename flushed too. Only one
// writer at a time gets here (the caller holds the lock), so the temporary
// file can have a fixed name, and one that a crash left behind is reused.
bool replace(const std::string &path, const std::string &text, const struct stat *old) {
  std::string tmp = path + ".tmp";
  if (unlink(tmp.c_str()) != 0 && errno != ENOENT) return false;
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  if (old) {
    ok = fchmod(fd, old->st_mode & 07777) == 0;
    // Only root can give the file back to its owner; anyone else owns it already.
    if (ok && geteuid() == 0) ok = fchown(fd, old->st_uid, old->st_gid) == 0;
  }
  ok = ok && write_all(fd, text) && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    errno = err;
    return false;
  }
  // The new file is in place and every read now sees it; a failing flush of
  // the directory cannot undo that, so it does not count as a failure.
  int dfd = open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

// An exclusive lock on "<file>.lock", held while this object lives. The
// settings file itself cannot carry the lock: the rename replaces it.
class Lock {
 public:
  explicit Lock(const std::string &path) {
    fd_ = open((path + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int err = errno;
        close(fd_);
        fd_ = -1;
        errno = err;
        return;
      }
    }
  }
  ~Lock() {
    if (fd_ >= 0) close(fd_);
  }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

BOOL fail(int err) {
  g_error = err;
  return 0;
}

bool has_line_break(const char *s) { return std::strpbrk(s, "\r\n") != nullptr; }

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
    if (!home || !*home) return lpFileName;  // nowhere else to go but here
    base = std::string(home) + "/.config";
  }
  return base + "/" + lpFileName;
}

std::string profile_error() { return g_error ? std::strerror(g_error) : std::string(); }

}  // namespace win

using namespace win;

UINT GetPrivateProfileInt(const char *lpAppName, const char *lpKeyName, int nDefault,
                          const char *lpFileName) {
  std::optional<std::string> v = lookup(lpAppName, lpKeyName, lpFileName);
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
  std::optional<std::string> v = lookup(lpAppName, lpKeyName, lpFileName);
  std::string_view src = v ? std::string_view(*v) : std::string_view(lpDefault ? lpDefault : "");
  src = src.substr(0, src.find('\0'));  // a junk byte of 0 ends the text
  size_t n = std::min(src.size(), static_cast<size_t>(nSize - 1));
  std::memcpy(lpReturnedString, src.data(), n);
  lpReturnedString[n] = '\0';
  return static_cast<int>(n);
}

BOOL WritePrivateProfileString(const char *lpAppName, const char *lpKeyName, const char *lpString,
                               const char *lpFileName) {
  if (!lpAppName || !lpKeyName || !lpString || !lpFileName) return fail(EINVAL);
  // A line break would plant lines of its own in a line-based file, and a
  // key with '=' would read back as another key: neither could read back.
  if (has_line_break(lpAppName) || has_line_break(lpKeyName) || has_line_break(lpString) ||
      std::strchr(lpKeyName, '=') || !*lpKeyName)
    return fail(EINVAL);

  std::string path = profile_path(lpFileName);
  // A settings file linked from elsewhere stays linked: the target is replaced.
  struct stat lst;
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char *real = realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  if (!make_dirs(dir_of(path))) return fail(errno);

  Lock lock(path);
  if (!lock.held()) return fail(errno);
  std::string text;
  struct stat st;
  bool exists = load(path, &text, &st, true);
  if (!exists && errno != ENOENT) return fail(errno);
  // Renaming would get past a file's read-only mark; honour it, even for root.
  if (exists && ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)) return fail(EACCES);

  std::string out = edited(exists ? text : std::string(), lpAppName, lpKeyName, lpString);
  if (exists && out == text) return 1;
  if (!replace(path, out, exists ? &st : nullptr)) return fail(errno);
  return 1;
}
