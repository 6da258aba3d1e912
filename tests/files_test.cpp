// Files written whole, on real files in a folder of the test's own: what a
// replaced file keeps (mode, owner, links), what a new one gets, what a
// stopped or failing write leaves, and which links are followed.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ci.h"
#include "configdir.h"
#include "files.h"

namespace {

namespace fs = std::filesystem;

class Files : public ConfigDir {
 protected:
  std::string file(const char *name = "table.csv") const { return dir() + "/" + name; }
  static void write(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string read(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "<missing>";
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  static mode_t mode(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  bool replace(const std::string &path, const std::string &bytes, mode_t new_mode = 0666) {
    why = {};
    return win::replace_file(path, bytes, new_mode, &why);
  }
  win::FileFailure why;
};

// The user root runs the ownership tests for; null outside root or
// without such a user.
const struct passwd *other_user() {
  if (geteuid() != 0) return nullptr;
  return getpwnam("nobody");
}

TEST_F(Files, AReplacedFileKeepsItsModeAndANewOneGetsTheUmasks) {
  struct Row {
    const char *row;
    mode_t before;  // 0: no file there
    mode_t umask;
    mode_t after;
  };
  const Row rows[] = {
      {"private file", 0600, 022, 0600},
      {"shared with the group", 0640, 077, 0640},
      {"open to all", 0644, 077, 0644},
      {"executable and set-group-id", 02750, 022, 02750},
      {"new file, umask 022", 0, 022, 0644},
      {"new file, umask 077", 0, 077, 0600},
      {"new file, umask 002", 0, 002, 0664},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    fs::remove(file());
    if (r.before) {
      write(file(), "older");
      ASSERT_EQ(chmod(file().c_str(), r.before), 0);
    }
    mode_t old = umask(r.umask);
    EXPECT_TRUE(replace(file(), "newer")) << win::reason_text(why.reason);
    EXPECT_EQ(umask(old), r.umask) << "the process umask was changed";
    EXPECT_EQ(read(file()), "newer");
    EXPECT_EQ(mode(file()), r.after);
    EXPECT_EQ(names(), std::vector<std::string>{"table.csv"});
  }
}

TEST_F(Files, AReplacedFileKeepsItsOwnerAndANewOneTakesTheFolders) {
  const struct passwd *pw = other_user();
  if (!pw) SKIP_OUTSIDE_CI("only root makes files for another user");
  // The file of another user, replaced by root, stays that user's.
  write(file(), "older");
  ASSERT_EQ(chown(file().c_str(), pw->pw_uid, pw->pw_gid), 0);
  ASSERT_EQ(chmod(file().c_str(), 0600), 0);
  EXPECT_TRUE(replace(file(), "newer"));
  struct stat st;
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, pw->pw_uid);
  EXPECT_EQ(st.st_gid, pw->pw_gid);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A new file and folders in that user's folder are that user's too.
  ASSERT_EQ(chown(dir().c_str(), pw->pw_uid, pw->pw_gid), 0);
  std::string nested = dir() + "/a/b";
  ASSERT_TRUE(win::make_dirs(nested, &why)) << win::reason_text(why.reason);
  EXPECT_TRUE(replace(nested + "/new.csv", "new"));
  for (const std::string &p : {dir() + "/a", nested, nested + "/new.csv"}) {
    SCOPED_TRACE(p);
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, pw->pw_uid);
    EXPECT_EQ(st.st_gid, pw->pw_gid);
  }
}

TEST_F(Files, ATemporaryFileAStoppedWriteLeftIsReplacedAndOneInUseIsNot) {
  write(file(), "older");
  // A save killed halfway leaves its temporary file, unlocked.
  write(file() + ".tmp", "half a tab");
  EXPECT_TRUE(replace(file(), "newer")) << win::reason_text(why.reason);
  EXPECT_EQ(read(file()), "newer");
  EXPECT_EQ(names(), std::vector<std::string>{"table.csv"});

  // One that another save is busy with (it holds its lock) stays its own.
  write(file() + ".tmp", "another's");
  int busy = open((file() + ".tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  EXPECT_FALSE(replace(file(), "mine"));
  EXPECT_EQ(why.reason, win::kInUse);
  EXPECT_EQ(why.file, file() + ".tmp");
  EXPECT_EQ(read(file()), "newer");
  EXPECT_EQ(read(file() + ".tmp"), "another's");
  close(busy);

  // Something else than a file in the way is neither opened nor removed.
  fs::remove(file() + ".tmp");
  ASSERT_EQ(mkfifo((file() + ".tmp").c_str(), 0600), 0);
  EXPECT_FALSE(replace(file(), "mine"));
  EXPECT_EQ(why.reason, win::kNotAFile);
  EXPECT_EQ(why.file, file() + ".tmp");
  EXPECT_TRUE(fs::is_fifo(file() + ".tmp"));
}

TEST_F(Files, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  struct Row {
    const char *row;
    std::string path;
    int reason;
  };
  fs::create_directory(dir() + "/a folder");
  write(file(), "older");
  const Row rows[] = {
      {"into a folder that does not exist", dir() + "/missing/t.csv", ENOENT},
      {"over a folder", dir() + "/a folder", EISDIR},
      {"a disk that takes no more", file(), EFBIG},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    // In a child, since the file size limit holds for the whole process.
    int code = in_child([&] {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {4, 4};
      setrlimit(RLIMIT_FSIZE, &lim);
      if (replace(r.path, "more than four bytes")) return 1;
      if (why.reason != r.reason) return 2;
      return why.file == r.path ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(read(file()), "older");
  EXPECT_EQ(names(), (std::vector<std::string>{"a folder", "table.csv"}));
}

TEST_F(Files, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(dir() + "/real");
  write(dir() + "/real/t.csv", "older");
  ASSERT_EQ(chmod((dir() + "/real/t.csv").c_str(), 0600), 0);
  fs::create_symlink("real/t.csv", file());
  EXPECT_TRUE(replace(file(), "newer"));
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(read(dir() + "/real/t.csv"), "newer");
  EXPECT_EQ(mode(dir() + "/real/t.csv"), 0600u);
  EXPECT_EQ(names(), (std::vector<std::string>{"real", "table.csv"}));
}

TEST_F(Files, InAStickyFolderOnlyTheWritersOrTheFolderOwnersLinkIsFollowed) {
  const struct passwd *pw = other_user();
  if (!pw) SKIP_OUTSIDE_CI("only root can place a link of another user's");
  struct Row {
    const char *row;
    bool folder_is_others;  // the shared folder belongs to the other user
    bool link_is_others;    // and the link too
    bool followed;
  };
  const Row rows[] = {
      {"the writer's own link", false, false, true},
      {"the folder owner's link", true, true, true},
      {"another user's link in the writer's folder", false, true, false},
  };
  std::string shared = dir() + "/shared", victim = dir() + "/victim.csv";
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    if (r.folder_is_others) {
      ASSERT_EQ(chown(shared.c_str(), pw->pw_uid, pw->pw_gid), 0);
    }
    write(victim, "not yours");
    std::string link = shared + "/t.csv";
    fs::create_symlink(victim, link);
    if (r.link_is_others) {
      ASSERT_EQ(lchown(link.c_str(), pw->pw_uid, pw->pw_gid), 0);
    }
    bool done = replace(link, "written");
    EXPECT_EQ(done, r.followed);
    EXPECT_EQ(read(victim), r.followed ? "written" : "not yours");
    EXPECT_TRUE(fs::is_symlink(link));
    if (!r.followed) {
      EXPECT_EQ(why.reason, win::kForeignLink);
      EXPECT_EQ(why.file, link);
      EXPECT_EQ(win::reason_text(why.reason), "A link another user placed in a shared folder");
    }
  }
}

TEST_F(Files, ALockFileIsOpenedOnlyAsARegularFile) {
  struct Row {
    const char *row;
    std::function<void(const std::string &)> make;  // what stands at the lock's name
    int reason;                                     // 0: opened
  };
  std::string target = dir() + "/nowhere";
  const Row rows[] = {
      {"missing: made", [](const std::string &) {}, 0},
      {"a regular file", [&](const std::string &p) { write(p, ""); }, 0},
      {"a pipe", [](const std::string &p) { mkfifo(p.c_str(), 0600); }, win::kNotAFile},
      {"a folder", [](const std::string &p) { fs::create_directory(p); }, win::kNotAFile},
      {"a link to a pipe",
       [&](const std::string &p) {
         mkfifo(target.c_str(), 0600);
         fs::create_symlink(target, p);
       },
       win::kNotAFile},
      {"a link to nothing", [&](const std::string &p) { fs::create_symlink(target, p); }, win::kDanglingLink},
  };
  std::string lock = file("t.lock");
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    fs::remove_all(lock);
    fs::remove_all(target);
    r.make(lock);
    why = {};
    int fd = win::open_lock_file(lock, 0600, &why);
    if (r.reason == 0) {
      EXPECT_GE(fd, 0) << win::reason_text(why.reason);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(why.reason, r.reason) << win::reason_text(why.reason);
      EXPECT_EQ(why.file, lock);
    }
    if (fd >= 0) close(fd);
    if (r.reason == win::kDanglingLink) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the link's target was made";
    }
  }
}

}  // namespace
