#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& tag) {
    std::string tmpl = (fs::temp_directory_path() / ("vosk-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = tmpl;
}

TempFolder::~TempFolder() {
    if (keep_) return;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void set_machine_environment(const fs::path& drive_c, const fs::path& drive_d, const std::string& start) {
    ::setenv("VOSK_BACKEND", "headless", 1);
    ::setenv("VOSK_DRIVE_C", drive_c.c_str(), 1);
    ::setenv("VOSK_DRIVE_D", drive_d.c_str(), 1);
    if (start.empty())
        ::unsetenv("VOSK_START");
    else
        ::setenv("VOSK_START", start.c_str(), 1);
    for (const char* v : {"VOSK_KEYS", "VOSK_CAPTURE", "VOSK_CAPTURE_AT", "VOSK_WAV", "VOSK_CDROM", "VOSK_BIN",
                          "VOSK_MAX_VTIME", "VOSK_SOUNDCARD", "KTDIR", "BLASTER", "COMSPEC"})
        ::unsetenv(v);
}

void empty_folder(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(e.path(), ec);
    }
}

namespace {

class EmptyBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit EmptyBeforeEachTest(fs::path dir) : dir_(std::move(dir)) {}
    void OnTestStart(const ::testing::TestInfo&) override { empty_folder(dir_); }

private:
    fs::path dir_;
};

}  // namespace

const fs::path& per_test_folder(const std::string& tag) {
    static std::vector<std::unique_ptr<TempFolder>> folders;  // removed at exit
    static std::vector<std::string> tags;
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == tag) return folders[i]->path();
    folders.push_back(std::make_unique<TempFolder>(tag));
    tags.push_back(tag);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyBeforeEachTest(folders.back()->path()));
    return folders.back()->path();
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* v = ::getenv(name_.c_str())) {
        had_ = true;
        old_ = v;
    }
    if (value)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

const fs::path& test_home() {
    static const fs::path home = [] {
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
