// The test programs' per-test folders and home, emptied before every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// gtest calls OnTestStart before the fixture is built, so SetUp already finds the folder empty.
class EmptyBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit EmptyBeforeEachTest(fs::path dir) : dir_(std::move(dir)) {}
    void OnTestStart(const ::testing::TestInfo&) override { empty_folder(dir_); }

private:
    fs::path dir_;
};

}  // namespace

const fs::path& per_test_folder(const std::string& tag) {
    // Held by pointer so that growing the vector does not move a TempFolder: callers keep
    // references to the paths inside.
    static std::vector<std::unique_ptr<TempFolder>> folders;  // removed at exit
    static std::vector<std::string> tags;
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == tag) return folders[i]->path();
    // Reached once per tag, so a folder gets a single listener, which gtest owns and deletes once
    // appended.
    folders.push_back(std::make_unique<TempFolder>(tag));
    tags.push_back(tag);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyBeforeEachTest(folders.back()->path()));
    return folders.back()->path();
}

const fs::path& test_home() {
    static const fs::path home = [] {
        // The folder is made under the TMPDIR in force at this first call, so TMPDIR has to be set
        // before it. The variables are set just once; later calls only return the path.
        const fs::path h = per_test_folder("home");
        ::setenv("HOME", h.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (h / ".local" / "share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (h / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (h / ".cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (h / ".local" / "state").c_str(), 1);
        return h;
    }();
    return home;
}

}  // namespace testing_support
