// The headless machine for in-process drawing tests: drive C in a host folder
// that is empty at the start of every test, the back buffer up.
#pragma once

#include <filesystem>
#include <string>

#include "engine/base/screen.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"

// Drive C (and D): empty at the start of every test.
inline const std::filesystem::path& drive_c() {
    static const std::filesystem::path p = testing_support::per_test_folder("mission");
    return p;
}

// The machine starts again on these drives even when a test before (one
// that only asked for a random number) has started it on the defaults.
inline void boot_headless() {
    static const bool booted = [] {
        testing_support::set_machine_environment(drive_c(), drive_c(), "C:\\");
        pc::reset();
        gfx_init();
        return true;
    }();
    (void)booted;
}
