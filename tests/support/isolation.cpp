// Linked into every test program: before any test runs, temporary folders go
// under the build tree's test folder (so a test that is killed leaves nothing
// in the host's), and HOME and the XDG folders point into a home of the
// process's own, so no test or program it starts reads or writes the user's.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/scratch.h"

namespace {

const bool g_isolated = [] {
    std::error_code ec;
    std::filesystem::create_directories(VOSK_TEST_TMP_DIR, ec);
    ::setenv("TMPDIR", VOSK_TEST_TMP_DIR, 1);
    testing_support::test_home();
    return true;
}();

}  // namespace
