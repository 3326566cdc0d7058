// Headless runs of the real programs on a fresh drive C and a copy of the
// demo disc: install, start -> GQ58.bat -> a stub kt2, and kt2 running the
// installer when there is no configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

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
    void link(const std::string& name, const std::string& target) {
        fs::create_symlink(kBin / target, bin / name);
    }
    testing_support::ProgramRun run(const std::string& program, const std::string& start, const std::string& keys,
                                    std::vector<std::string> extra = {}) {
        std::ofstream(root / "keys.txt") << keys;
        std::vector<std::string> env = {"VOSK_BACKEND=headless",
                                        "VOSK_DRIVE_C=" + c.string(),
                                        "VOSK_DRIVE_D=" + d.string(),
                                        "VOSK_START=" + start,
                                        "VOSK_BIN=" + bin.string(),
                                        "VOSK_KEYS=" + (root / "keys.txt").string(),
                                        "VOSK_MAX_VTIME=60",
                                        "INSTALL_STUB_LOG=" + (root / "log.txt").string()};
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

TEST_F(InstallRun, Kt2RunsTheInstallerFirst) {
    link("install", "install");
    link("kt2", "kt2");
    fs::create_directories(c / "VOSK");
    auto r = run("kt2", "D:\\KT\\", std::string("[install]\n") + kInstallKeys, {"KTDIR=C:\\VOSK\\"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Install  ...OK"), std::string::npos) << r.out;
    // C:\VOSK was there already, so the folder keeps that spelling.
    std::vector<std::string> got = files_on_c();
    for (auto& n : got) std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    std::vector<std::string> want = expected_install();
    for (auto& n : want) std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The sequencer goes on where it stood: the programs it then names are
    // looked for (and reported missing here) from D:\KT.
    EXPECT_NE(r.out.find("the program title (\"title.exe\") is missing"), std::string::npos) << r.out;
}

}  // namespace
