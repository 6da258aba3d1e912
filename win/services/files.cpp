#include "files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace win {
namespace {

// A chain of symbolic links longer than this is a loop.
constexpr int kMaxLinks = 40;
// A temporary file found, cleared away and taken by another write again
// and again is a write that is never done: after this many, it is in use.
constexpr int kTempTries = 4;

bool fail(FileFailure *why, int reason, const std::string &file) {
  if (why) *why = {reason, file};
  return false;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still stands for the file open as fd.
bool still_named(int fd, const std::string &name) {
  struct stat open_st, named_st;
  return fstat(fd, &open_st) == 0 && lstat(name.c_str(), &named_st) == 0 && same_file(open_st, named_st);
}

// Whether a writer may follow the link (lstat in st) at path: the rule of
// the system's protected links, for any sticky folder.
bool may_follow(const std::string &path, const struct stat &st) {
  struct stat folder;
  if (stat(folder_of(path).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX)) return true;
  return st.st_uid == geteuid() || st.st_uid == folder.st_uid;
}

// Opens tmp as a new file of its own, locked while it is written: the lock
// tells a writer that finds the name taken whether the write that made it
// is still going (another copy's) or was stopped (its file is then
// cleared away and the name taken again).
int open_temp(const std::string &tmp, mode_t mode, FileFailure *why) {
  for (int tries = 0; tries < kTempTries; ++tries) {
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Another writer may have cleared it away before the lock was taken.
      if (flock(fd, LOCK_EX | LOCK_NB) == 0 && still_named(fd, tmp)) return fd;
      close(fd);
      continue;
    }
    if (errno != EEXIST) return fail(why, errno, tmp), -1;
    int old = open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) {
      if (errno == ENOENT) continue;  // its writer was done meanwhile
      return fail(why, errno == ELOOP ? kNotAFile : errno, tmp), -1;
    }
    struct stat st;
    int reason = 0;
    if (fstat(old, &st) != 0)
      reason = errno;
    else if (!S_ISREG(st.st_mode))
      reason = kNotAFile;
    else if (flock(old, LOCK_EX | LOCK_NB) != 0)
      reason = errno == EWOULDBLOCK ? kInUse : errno;
    else if (still_named(old, tmp) && unlink(tmp.c_str()) != 0 && errno != ENOENT)
      reason = errno;
    close(old);
    if (reason) return fail(why, reason, tmp), -1;
  }
  return fail(why, kInUse, tmp), -1;
}

}  // namespace

std::string reason_text(int reason) {
  switch (reason) {
    case 0: return {};
    case kInUse: return "In use by another program";
    case kNotAFile: return "Not a regular file";
    case kForeignLink: return "A link another user placed in a shared folder";
    case kNoHome: return "No home folder is set (HOME) or known for this user";
    case kDanglingLink: return "A link to a file that is not there";
    default: return std::strerror(reason);
  }
}

bool write_all(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write that takes nothing would never end the loop.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void give_to_folder_owner(int fd, const std::string &folder) {
  if (geteuid() != 0) return;
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || (st.st_uid == 0 && st.st_gid == getegid())) return;
  // A file system that keeps no owners (a FAT stick) refuses; what it
  // made is then the user's anyway.
  if (fchown(fd, st.st_uid, st.st_gid) != 0) return;
}

bool make_dirs(const std::string &dir, FileFailure *why) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    return fail(why, ENOTDIR, dir);
  }
  // A file on the way is named by the parent's own check.
  if (errno != ENOENT && errno != ENOTDIR) return fail(why, errno, dir);
  std::string parent = folder_of(dir);
  if (parent != dir && !make_dirs(parent, why)) return false;
  if (mkdir(dir.c_str(), 0700) != 0) return errno == EEXIST || fail(why, errno, dir);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    give_to_folder_owner(fd, parent);
    close(fd);
  }
  return true;
}

bool resolve_for_writing(std::string *path, FileFailure *why) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (!may_follow(*path, st)) return fail(why, kForeignLink, *path);
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(path->c_str(), target.data(), target.size());
    if (n < 0) return true;  // gone meanwhile: the path is written as it stands
    if (static_cast<size_t>(n) >= target.size()) return fail(why, ENAMETOOLONG, *path);
    target.resize(static_cast<size_t>(n));
    *path = target.front() == '/' ? target : folder_of(*path) + "/" + target;
  }
  return fail(why, ELOOP, *path);
}

int open_lock_file(const std::string &path, mode_t new_mode, FileFailure *why) {
  std::string target = path;
  if (!resolve_for_writing(&target, why)) return -1;
  bool linked = target != path;
  for (int tries = 0; tries < kTempTries; ++tries) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(why, errno, path), -1;
      // Whatever a link names, it does not make it.
      if (linked) return fail(why, kDanglingLink, path), -1;
      int fd = open(target.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_mode);
      if (fd >= 0) {
        give_to_folder_owner(fd, folder_of(target));
        return fd;
      }
      if (errno == EEXIST) continue;  // another copy made it meanwhile
      return fail(why, errno, path), -1;
    }
    // A pipe would block the open until a writer came; a device is opened
    // by no lock.
    if (!S_ISREG(st.st_mode)) return fail(why, S_ISLNK(st.st_mode) ? ELOOP : kNotAFile, path), -1;
    int fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;  // replaced meanwhile
      return fail(why, errno, path), -1;
    }
    struct stat open_st;
    if (fstat(fd, &open_st) == 0 && S_ISREG(open_st.st_mode)) return fd;
    close(fd);
  }
  return fail(why, kNotAFile, path), -1;
}

bool replace_file(const std::string &path, std::string_view bytes, mode_t new_mode, FileFailure *why) {
  std::string target = path;
  if (!resolve_for_writing(&target, why)) return false;
  struct stat old;
  bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return fail(why, errno, target);
  if (exists) {
    if (S_ISDIR(old.st_mode)) return fail(why, EISDIR, target);
    if (!S_ISREG(old.st_mode)) return fail(why, kNotAFile, target);
    // The system's own reason first: a read-only file system, a file of
    // another user's.
    if (access(target.c_str(), W_OK) != 0) return fail(why, errno, target);
    // Renaming would get past a file's read-only mark; honour it, even for root.
    if ((old.st_mode & 0222) == 0) return fail(why, EACCES, target);
  }

  // An existing file's copy is private until it has that file's mode; a
  // new one gets new_mode as the umask leaves it, from the system itself.
  std::string tmp = target + ".tmp";
  int fd = open_temp(tmp, exists ? 0600 : new_mode, why);
  if (fd < 0) {
    // The folder's own refusal (missing, read-only, full) is the target's.
    if (why && why->reason > 0) why->file = target;
    return false;
  }
  bool ok = true;
  if (exists) {
    // Only root can give the file back to its owner; anyone else owns it
    // already. The owner first: a change of owner may clear mode bits.
    if (geteuid() == 0) ok = fchown(fd, old.st_uid, old.st_gid) == 0;
    ok = ok && fchmod(fd, old.st_mode & 07777) == 0;
  } else {
    give_to_folder_owner(fd, folder_of(target));
  }
  ok = ok && write_all(fd, bytes) && fsync(fd) == 0;
  int err = errno;
  // Renamed while still locked, so that no other writer takes it for left behind.
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    close(fd);
    return fail(why, err, target);
  }
  close(fd);  // flushed already: closing can lose nothing
  // The new file is in place and every read now sees it; a failing flush of
  // the folder cannot undo that, so it does not count as a failure.
  int dfd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace win
