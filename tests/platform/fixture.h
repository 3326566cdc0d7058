// Shared set-up: a fresh headless machine over temporary drives.
#pragma once

#include "platform/pc.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Every key waiting in the BIOS buffer, as getch gives them.
inline std::vector<int> drain_keys() {
    std::vector<int> out;
    while (pc::kbhit()) out.push_back(pc::getch());
    return out;
}

class Machine : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"platform"};  // this test's own
    // Members are initialised in the order they are declared, so folder must come before tmp, and
    // tmp before the two drives built from it.
    fs::path tmp = folder.path();
    fs::path drive_c = tmp / "c", drive_d = tmp / "d";

    void SetUp() override {
        fs::create_directories(drive_c);
        fs::create_directories(drive_d);
        // The environment is set before the reset; a test that changes VOSK_KEYS later has to call
        // pc::reset again for it to count.
        testing_support::set_machine_environment(drive_c, drive_d, "");
        pc::reset();
    }

    void TearDown() override {
        // Both hooks are emptied so that a callback set by one test cannot run in the next.
        pc::set_port_recorder({});
        pc::set_program_starter({});
    }

    static void write(const fs::path& p, const std::string& s) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << s;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // The empty braces are the end-of-stream iterator; a file that cannot be opened gives an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
