// What the settings file tests share: a configuration folder of their own
// for each test (ctest runs them in parallel), the file's raw bytes, and
// child processes for the tests that need several running copies.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "profile.h"
#include "settings.h"

class ConfigDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tallyvo-ini-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  const std::string &dir() const { return dir_; }
  std::string path() const { return dir_ + "/" SETTINGS_FILE; }

  void put(const std::string &bytes) const {
    std::ofstream f(path(), std::ios::binary | std::ios::trunc);
    f << bytes;
  }

  // The file's bytes; "<missing>" when there is no file.
  std::string bytes() const {
    std::ifstream f(path(), std::ios::binary);
    if (!f) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

 private:
  std::string dir_;
};

// Runs fn in a child process and returns its exit code (-signal when killed).
// The child leaves with _exit: it must not run the parent's test teardown.
inline int in_child(const std::function<int()> &fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs fn(0) to fn(n - 1) in n child processes that all start at once (when
// a pipe closes), and expects each to exit with 0.
inline void at_once(int n, const std::function<int(int)> &fn) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      char c;
      close(go[1]);
      if (read(go[0], &c, 1) != 0) _exit(100);
      _exit(fn(i));
    }
    pids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// Another copy in the middle of a write that does not end (stopped, hung,
// or on a slow network folder): a child process that holds the lock of the
// settings file at path until release() kills it, for a minute at most.
class LockHolder {
 public:
  explicit LockHolder(const std::string &path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      int fd = open((path + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      sleep(60);
      _exit(0);
    }
    close(ready[1]);
    char c;
    held_ = pid_ > 0 && read(ready[0], &c, 1) == 1;  // 0 when the child died first
    close(ready[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder &) = delete;
  LockHolder &operator=(const LockHolder &) = delete;

  bool held() const { return held_; }
  void release() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};
