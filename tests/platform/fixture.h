// Shared set-up: a fresh headless machine over temporary drives.
#pragma once

#include "platform/pc.h"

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
    fs::path tmp;
    fs::path drive_c, drive_d;

    void SetUp() override {
        tmp = fs::temp_directory_path() /
              ("vosk_platform_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(tmp);
        drive_c = tmp / "c";
        drive_d = tmp / "d";
        fs::create_directories(drive_c);
        fs::create_directories(drive_d);
        ::setenv("VOSK_BACKEND", "headless", 1);
        ::setenv("VOSK_DRIVE_C", drive_c.c_str(), 1);
        ::setenv("VOSK_DRIVE_D", drive_d.c_str(), 1);
        for (const char* v : {"VOSK_START", "VOSK_KEYS", "VOSK_CAPTURE", "VOSK_CAPTURE_AT", "VOSK_WAV",
                              "VOSK_MAX_VTIME", "KTDIR", "BLASTER", "COMSPEC", "VOSK_BIN"})
            ::unsetenv(v);
        pc::reset();
    }

    void TearDown() override {
        pc::set_port_recorder({});
        pc::set_program_starter({});
        std::error_code ec;
        fs::permissions(tmp, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(tmp, ec);
    }

    static void write(const fs::path& p, const std::string& s) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << s;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
