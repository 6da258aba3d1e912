// The golden cases, written on x86-64 by tests/golden/generate.cpp: every
// case typed again into the program's dialog in memory must show the very
// texts it showed there, on whatever processor this runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "golden/golden.h"

namespace {

// A settings folder of its own, in memory where there is /dev/shm: storing
// a slot flushes the file to disk twice, which would take most of the time.
class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tallyvo-golden-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(Golden, EveryCaseShowsWhatItShowedOnX86) {
  FILE *f = popen("gzip -dc " GOLDEN_FILE, "r");
  ASSERT_NE(f, nullptr);
  golden::Runner runner;
  long cases = 0, wrong = 0;
  std::string line;
  char chunk[4096];
  while (fgets(chunk, sizeof chunk, f)) {
    line += chunk;
    if (line.back() != '\n') continue;
    line.pop_back();
    size_t arrow = line.find("=>");
    ASSERT_NE(arrow, std::string::npos) << "not a case: " << line;
    std::string got = runner.run(line.substr(0, arrow));
    ++cases;
    if (got != line.substr(arrow + 2) && ++wrong <= 10)
      ADD_FAILURE() << "case " << cases << ": " << line.substr(0, arrow) << "\n  shows " << got << "\n  wants "
                    << line.substr(arrow + 2);
    line.clear();
  }
  EXPECT_EQ(pclose(f), 0);
  EXPECT_GE(cases, 100000);
  EXPECT_EQ(wrong, 0) << "of " << cases << " cases";
}

}  // namespace
