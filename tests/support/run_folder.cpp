// One folder of its own for each run of a test program: made under the
// system's temporary folder before the first test, made the temporary folder
// (TMPDIR) and the current folder of every test, and removed with everything
// in it when the program ends. So the folders the fixtures make, the step's
// work files (fixed names in the current folder) and whatever a test leaves
// behind stay inside it, and two runs of the suite at once, in one build tree
// or in two, never meet on a name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

class run_folder : public ::testing::Environment {
 public:
  void SetUp() override {
    // An empty TMPDIR names no folder: the system's temporary folder serves.
    if (const char* t = std::getenv("TMPDIR"); t != nullptr && *t == '\0') ::unsetenv("TMPDIR");
    std::string templ = (fs::temp_directory_path() / "trovXXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
      std::perror("cannot make the test run's temporary folder");
      std::exit(1);
    }
    path_ = buf.data();
    saved_cwd_ = fs::current_path();
    ::setenv("TMPDIR", path_.c_str(), 1);
    fs::current_path(path_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(saved_cwd_, ec);
    fs::remove_all(path_, ec);
    if (ec) std::fprintf(stderr, "cannot remove the test run's temporary folder %s: %s\n", path_.c_str(),
                         ec.message().c_str());
  }

 private:
  fs::path path_;
  fs::path saved_cwd_;
};

// Registered before main runs; the framework owns and deletes it.
[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new run_folder);

}  // namespace
