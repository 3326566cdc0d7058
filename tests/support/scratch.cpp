/*
 * Makes, empties and removes scratch folders and changes environment variables. Removal ignores
 * file errors, while a folder that cannot be made aborts the test program. The environment is
 * shared by the whole process, so a change holds until something sets it again.
 */
#include "tests/support/scratch.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& tag) {
    // mkdtemp replaces the X's in this string itself, so path_ is taken from it only afterwards.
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
    // A test may have left the folder read-only, which would keep its entries from being deleted.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void set_machine_environment(const fs::path& drive_c, const fs::path& drive_d, const std::string& start) {
    ::setenv("VOSK_BACKEND", "headless", 1);
    ::setenv("VOSK_DRIVE_C", drive_c.c_str(), 1);
    ::setenv("VOSK_DRIVE_D", drive_d.c_str(), 1);
    if (start.empty()) ::unsetenv("VOSK_START");
    else ::setenv("VOSK_START", start.c_str(), 1);
    for (const char* v : {"VOSK_KEYS", "VOSK_CAPTURE", "VOSK_CAPTURE_AT", "VOSK_WAV", "VOSK_CDROM", "VOSK_BIN",
                          "VOSK_MAX_VTIME", "VOSK_SOUNDCARD", "KTDIR", "BLASTER", "COMSPEC"})
        ::unsetenv(v);
}

void empty_folder(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // With ec, a folder that cannot be opened gives an empty loop rather than an exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(e.path(), ec);
    }
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    // had_ tells a variable that was set but empty from one that was not set, which the destructor
    // must remove.
    if (const char* v = ::getenv(name_.c_str())) {
        had_ = true;
        old_ = v;
    }
    if (value) ::setenv(name_.c_str(), value, 1);
    else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
}

}  // namespace testing_support
