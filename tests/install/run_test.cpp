// Headless runs of the real programs on a fresh drive C and a copy of the
// demo disc: install, start -> GQ58.bat -> a stub kt2, and kt2 running the
// installer when there is no configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ascii.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testing_support::clean_environment;
using testing_support::spawn_and_capture;

namespace {

const fs::path kBin = VOSK_BIN_DIR;
const fs::path kDemo = VOSK_DEMO_DIR;

std::string slurp(const fs::path& p) { return testing_support::file_text(p); }

// Keys that install with the default folder: five times Down, then Enter.
constexpr const char* kInstallKeys =
    "@50 tap down\n@60 tap down\n@70 tap down\n@80 tap down\n@90 tap down\n@120 tap enter\n";

class InstallRun : public ::testing::Test {
protected:
    std::optional<testing_support::TempFolder> tmp;
    fs::path root, c, d, bin;

    void SetUp() override {
        tmp.emplace("install-run");
        root = tmp->path();
        c = root / "c";
        d = root / "d";
        bin = root / "bin";
        fs::create_directories(c);
        fs::create_directories(bin);
        fs::copy(kDemo / "d", d, fs::copy_options::recursive);
    }
    void TearDown() override {
        if (::getenv("VOSK_KEEP_REPLAYS")) tmp->keep();
    }
    void link(const std::string& name, const std::string& target) { fs::create_symlink(kBin / target, bin / name); }
    testing_support::ProgramRun run(const std::string& program, const std::string& start, const std::string& keys,
                                    std::vector<std::string> extra = {}) {
        std::ofstream(root / "keys.txt") << keys;
        std::vector<std::string> env = {
            "VOSK_BACKEND=headless",      "VOSK_DRIVE_C=" + c.string(),
            "VOSK_DRIVE_D=" + d.string(), "VOSK_START=" + start,
            "VOSK_BIN=" + bin.string(),   "VOSK_KEYS=" + (root / "keys.txt").string(),
            "VOSK_MAX_VTIME=60",          "INSTALL_STUB_LOG=" + (root / "log.txt").string()};
        // A setting in `extra` takes the place of the one above.
        for (const std::string& kv : extra) {
            const std::string name = kv.substr(0, kv.find('=') + 1);
            env.erase(
                std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                env.end());
        }
        env.insert(env.end(), extra.begin(), extra.end());
        return spawn_and_capture((bin / program).string(), {}, clean_environment(env));
    }
    std::vector<std::string> files_on_c() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(c))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), c).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> expected_install() const {
        std::vector<std::string> want = {"vosk.cfg", "vosk/kt/GQ58.bat"};
        for (auto& e : fs::directory_iterator(d / "KT")) {
            const std::string n = e.path().filename().string();
            if (n.size() > 4 && n.substr(n.size() - 4) == ".exe") want.push_back("vosk/kt/" + n);
            if (n.rfind("staff1.", 0) == 0) want.push_back("vosk/kt/" + n);
        }
        std::sort(want.begin(), want.end());
        return want;
    }
};

TEST_F(InstallRun, InstallsOnAFreshDriveC) {
    link("install", "install");
    auto r = run("install", "D:\\", kInstallKeys, {"BLASTER=A220 I5 D1 T3"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Install  ...OK\nplay GQ58.BAT  ...\n");
    EXPECT_EQ(files_on_c(), expected_install());
    EXPECT_EQ(slurp(c / "vosk" / "kt" / "GQ58.bat"),
              "@echo off \r\nset KTDIR=c:\\vosk\\kt\\\r\nD:\r\ncd D:\\kt\\.\r\nc:kt2\r\nc:");
    const std::string cfg = slurp(c / "vosk.cfg");
    ASSERT_EQ(cfg.size(), 86u);
    EXPECT_EQ(cfg.substr(0, 12), "c:\\vosk\\kt\\ ");
    EXPECT_EQ(cfg.substr(80), std::string("\x03\xDC\x05\x01# ", 6));
    EXPECT_EQ(slurp(c / "vosk" / "kt" / "kt2.exe"), slurp(d / "KT" / "kt2.exe"));
}

TEST_F(InstallRun, EscWritesNothing) {
    link("install", "install");
    auto r = run("install", "D:\\", "@50 tap down\n@60 tap esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(files_on_c().empty());
}

TEST_F(InstallRun, StartRunsTheBatchFileAndKt2) {
    link("install", "install");
    link("start", "start");
    link("kt2", "install_stub_kt2");
    ASSERT_EQ(run("install", "D:\\", kInstallKeys).exit_code, 0);
    // From anywhere: the starter finds the folder in c:\vosk.cfg.
    auto r = run("start", "D:\\", "", {"INSTALL_STUB_EXIT=4"});
    EXPECT_EQ(r.exit_code, 4) << r.out << r.err;
    EXPECT_EQ(slurp(root / "log.txt"), "D:\\KT|c:\\vosk\\kt\\\n");
    // Without a configuration: one line and status 1.
    fs::remove(c / "vosk.cfg");
    r = run("start", "D:\\", "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("start: c:\\vosk.cfg not found"), std::string::npos) << r.out;
}

// What a batch file sets stays in the DOS environment: the programs it
// starts see it there, and none of it becomes a host setting.  Each case
// first gives its setting as a host variable, to show the run would see it.
TEST_F(InstallRun, BatchVariablesNeverBecomeHostSettings) {
    link("start", "start");
    link("kt2", "install_stub_kt2");
    fs::create_directories(c / "vosk" / "kt");
    std::ofstream(c / "vosk.cfg", std::ios::binary) << "c:\\vosk\\kt\\" + std::string(69, ' ') + "\x03\xDC\x05\x01# ";
    // A program folder of the player's own, with a "title" that leaves a mark.
    const fs::path other = root / "other";
    fs::create_directories(other);
    fs::create_symlink(kBin / "start", other / "start");
    fs::create_symlink(kBin / "install_stub_kt2", other / "kt2");
    std::ofstream(other / "title") << "#!/bin/sh\n: > '" + (root / "title.ran").string() + "'\n";
    fs::permissions(other / "title", fs::perms::owner_all);
    fs::create_directories(root / "e");
    const std::vector<std::string> home = {"HOME=" + root.string(), "XDG_DATA_HOME=" + (root / "data").string(),
                                           "XDG_CONFIG_HOME=" + (root / "config").string(),
                                           "INSTALL_PRELOAD_MARK=" + (root / "preload.mark").string()};
    struct Case {
        const char* what;
        std::vector<std::string> host;  // the setting as a host variable
        std::string sets;               // the same from the batch file
        std::vector<std::string> stub;  // what the stub kt2 does
        fs::path mark;                  // left when the setting took effect
    } cases[] = {
        {"LD_PRELOAD",
         {std::string("LD_PRELOAD=") + INSTALL_PRELOAD_MARK_LIB},
         std::string("set LD_PRELOAD=") + INSTALL_PRELOAD_MARK_LIB + "\r\n",
         {},
         root / "preload.mark"},
        {"VOSK_BIN",
         {"VOSK_BIN=" + other.string()},
         "set VOSK_BIN=" + other.string() + "\r\n",
         {"INSTALL_STUB_RUN=title"},
         root / "title.ran"},
        {"VOSK_DRIVE_E with KTDIR",
         {"VOSK_DRIVE_E=" + (root / "e").string(), "KTDIR=E:\\"},
         "set VOSK_DRIVE_E=" + (root / "e").string() + "\r\nset KTDIR=E:\\\r\n",
         {"INSTALL_STUB_SAVE=1"},
         root / "e" / "kt.dat"},
        {"VOSK_WAV",
         {"VOSK_WAV=" + (root / "out.wav").string()},
         "set VOSK_WAV=" + (root / "out.wav").string() + "\r\n",
         {},
         root / "out.wav"},
        {"VOSK_CAPTURE",
         {"VOSK_CAPTURE=" + (root / "cap").string()},
         "set VOSK_CAPTURE=" + (root / "cap").string() + "\r\n",
         {},
         root / "cap"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (bool from_batch : {false, true}) {
            SCOPED_TRACE(from_batch ? "from the batch file" : "from the host");
            fs::remove_all(k.mark);
            fs::remove(root / "log.txt");
            std::ofstream(c / "vosk" / "kt" / "GQ58.bat", std::ios::binary)
                << "@echo off\r\n" + (from_batch ? k.sets : std::string()) + "c:kt2\r\n";
            std::vector<std::string> env = home;
            env.insert(env.end(), k.stub.begin(), k.stub.end());
            if (!from_batch) env.insert(env.end(), k.host.begin(), k.host.end());
            auto r = run("start", "C:\\", "", env);
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_NE(slurp(root / "log.txt"), "") << "kt2 did not run";
            EXPECT_EQ(fs::exists(k.mark), !from_batch) << r.out << r.err;
        }
    }
    EXPECT_TRUE(fs::is_empty(root / "e"));
}

// The programs the batch file starts, and theirs, see the DOS variables:
// those the player's host gives, and what the batch file sets or changes.
TEST_F(InstallRun, ProgramsSeeTheDosVariables) {
    link("start", "start");
    link("kt2", "install_stub_kt2");
    fs::create_directories(c / "vosk" / "kt");
    std::ofstream(c / "vosk.cfg", std::ios::binary) << "c:\\vosk\\kt\\" + std::string(69, ' ') + "\x03\xDC\x05\x01# ";
    std::ofstream(c / "vosk" / "kt" / "GQ58.bat", std::ios::binary)
        << "@echo off\r\nset KTDIR=c:\\vosk\\kt\\\r\nset BLASTER=A240 I7 D3 T6\r\nset MyVar=50%\t& more\r\n"
           "c:kt2\r\n";
    auto r = run("start", "C:\\", "",
                 {"HOME=" + root.string(), "XDG_DATA_HOME=" + (root / "data").string(),
                  "XDG_CONFIG_HOME=" + (root / "config").string(), "BLASTER=A220 I5 D1 T3", "COMSPEC=C:\\COMMAND.COM",
                  "KTDIR=C:\\ELSEWHERE\\", "INSTALL_STUB_DOS=BLASTER,COMSPEC,MYVAR,PATH", "INSTALL_STUB_RUN=kt2"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string seen =
        "|c:\\vosk\\kt\\\nBLASTER=A240 I7 D3 T6\nCOMSPEC=C:\\COMMAND.COM\nMYVAR=50%\t& more\nPATH=-\n";
    EXPECT_EQ(slurp(root / "log.txt"), "C:\\vosk\\kt" + seen + "C:\\vosk\\kt" + seen);
}

TEST_F(InstallRun, Kt2RunsTheInstallerFirst) {
    link("install", "install");
    link("kt2", "kt2");
    fs::create_directories(c / "VOSK");
    auto r = run("kt2", "D:\\KT\\", std::string("[install]\n") + kInstallKeys, {"KTDIR=C:\\VOSK\\"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Install  ...OK"), std::string::npos) << r.out;
    // C:\VOSK was there already, so the folder keeps that spelling.
    std::vector<std::string> got = files_on_c();
    for (auto& n : got) n = pc::lower(n);
    std::vector<std::string> want = expected_install();
    for (auto& n : want) n = pc::lower(n);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The sequencer goes on where it stood: the programs it then names are
    // looked for (and reported missing here) from D:\KT.
    EXPECT_NE(r.out.find("the program title (\"title.exe\") is missing"), std::string::npos) << r.out;
}

}  // namespace
