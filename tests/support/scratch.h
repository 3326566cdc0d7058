// Temporary host folders and the headless machine's drive settings for the
// test suites.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A new, empty host folder (<temp>/vosk-<tag>-XXXXXX), removed with
// everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    std::string str() const { return path_.string(); }
    // Leaves the folder behind (to look at after a run).
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// The environment an in-process headless machine reads at boot and reset:
// headless back end, drives C and D, the start folder (none when empty); no key script,
// captures, sound capture, CD folder, campaign folder or program folder
// left over from the caller's environment.
void set_machine_environment(const std::filesystem::path& drive_c, const std::filesystem::path& drive_d,
                             const std::string& start);

// A folder for the whole test process that is emptied before every test, so
// each test (and each repeat of it) starts from an empty one.  Made on first
// use, removed when the process ends.
const std::filesystem::path& per_test_folder(const std::string& tag);

// Empties a folder, keeping the folder itself.
void empty_folder(const std::filesystem::path& dir);

// Sets (or, with no value, removes) a host environment variable while it
// lives; the variable's old value comes back when it goes, also when a
// failed assertion leaves the test early.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value);
    ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// The home every test process is given (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_STATE_HOME point into it): a folder of its own under
// the test temporary folder, emptied before every test.  Programs a test
// starts inherit it.
const std::filesystem::path& test_home();

}  // namespace testing_support
