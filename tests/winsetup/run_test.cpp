// Headless runs of setupwiz and setup on a fresh drive C and a copy of the
// demo disc, with the menu entry written into a temporary data folder; the
// entry's command then starts the installed game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testing_support::clean_environment;
using testing_support::spawn_and_capture;
using V = std::vector<std::string>;

namespace {

const fs::path kBin = VOSK_BIN_DIR;
const fs::path kDemo = VOSK_DEMO_DIR;

std::string slurp(const fs::path& p) { return testing_support::file_text(p); }

// INSTALL, then No; then setup's INSTALL.
constexpr const char* kInstallKeys = "[setupwiz]\n@100 tap enter\n@200 tap n\n[setup]\n@100 tap enter\n";

// The Exec value split into arguments as a launcher reads it: the string
// value's escapes first, then the quoting rules ('"', '`', '$' and '\\'
// escaped inside double quotes, reserved characters only inside them), then
// "%%" as '%'.  Empty when the value breaks a rule.
V exec_arguments(const std::string& value) {
    std::string s;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            s += value[i];
            continue;
        }
        if (++i == value.size()) return {};
        const char c = value[i];
        const char* from = "s\\ntr";
        const char* to = " \\\n\t\r";
        const char* at = std::strchr(from, c);
        if (!c || !at) return {};
        s += to[at - from];
    }
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    V out;
    std::string cur;
    bool quoted = false, any = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted && c == '\\') {
            if (i + 1 == s.size() || std::string("\"`$\\").find(s[i + 1]) == std::string::npos) return {};
            cur += s[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !cur.empty()) out.push_back(cur);
            cur.clear();
            any = false;
        } else if (!quoted && reserved.find(c) != std::string::npos) {
            return {};
        } else {
            cur += c;
        }
    }
    if (quoted) return {};
    if (any || !cur.empty()) out.push_back(cur);
    for (std::string& a : out) {
        std::string plain;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == '%' && (i + 1 == a.size() || a[++i] != '%')) return {};  // no field codes are used
            plain += a[i];
        }
        a = plain;
    }
    return out;
}

// A process id that belongs to no process: a child that has ended.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class WinSetupRun : public ::testing::Test {
protected:
    std::optional<testing_support::TempFolder> tmp;
    fs::path root, c, d, bin, xdg;

    void SetUp() override {
        // Blanks, quotes, '$' and '=' in the host folders, as a player's home
        // may have.
        tmp.emplace("winsetup-run");
        root = tmp->path() / "my \"games\" $HOME 'a=b'";
        c = root / "c";
        d = root / "d";
        bin = root / "bin";
        xdg = root / "data";
        fs::create_directories(c);
        fs::create_directories(bin);
        fs::copy(kDemo / "d", d, fs::copy_options::recursive);
        for (const char* p : {"setupwiz", "setup", "start"}) fs::create_symlink(kBin / p, bin / p);
        fs::create_symlink(kBin / "install_stub_kt2", bin / "kt2");
    }
    void TearDown() override {
        if (::getenv("VOSK_KEEP_REPLAYS")) tmp->keep();
    }
    V env(const std::string& keys, V extra = {}, const std::string& start = "D:\\") {
        std::ofstream(root / "keys.txt") << keys;
        V e = {"VOSK_BACKEND=headless",
               "VOSK_DRIVE_C=" + c.string(),
               "VOSK_DRIVE_D=" + d.string(),
               "VOSK_START=" + start,
               "VOSK_BIN=" + bin.string(),
               "VOSK_KEYS=" + (root / "keys.txt").string(),
               "VOSK_MAX_VTIME=60",
               "XDG_DATA_HOME=" + xdg.string(),
               "INSTALL_STUB_LOG=" + (root / "log.txt").string()};
        e.insert(e.end(), extra.begin(), extra.end());
        return clean_environment(e);
    }
    testing_support::ProgramRun run(const std::string& program, const std::string& keys, V extra = {}) {
        return spawn_and_capture((bin / program).string(), {}, env(keys, std::move(extra)));
    }
    V files(const fs::path& top) const {
        V out;
        if (!fs::exists(top)) return out;
        for (auto& e : fs::recursive_directory_iterator(top))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), top).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WinSetupRun, InstallsStartsSetupAndTheEntryStartsTheGame) {
    // An earlier setup killed in its first writes left empty temporaries;
    // this run clears them.
    const std::string stale = ".~" + std::to_string(ended_process());
    for (const char* f : {"applications/VARNHOLT.desktop", "icons/varnholt.xpm"}) {
        fs::create_directories((xdg / f).parent_path());
        std::ofstream(xdg / (f + stale));
    }
    auto r = run("setupwiz", kInstallKeys, {"BLASTER=A220 I5 D1 T4"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(files(c),
              (V{"VOSK/KT/Dos4gw.exe", "VOSK/KT/GQ58.BAT", "VOSK/KT/GQ58.pif", "VOSK/KT/KT2.EXE", "VOSK/KT/Start.exe",
                 "VOSK/KT/mofl.exe", "VOSK/KT/setup.ico", "VOSK/KT/start.ico", "VOSK/KT/start.pif", "vosk.cfg"}));
    const std::string cfg = slurp(c / "vosk.cfg");
    ASSERT_EQ(cfg.size(), 86u);
    EXPECT_EQ(cfg.substr(0, 11), "C:\\VOSK\\KT ");
    EXPECT_EQ(cfg.substr(80), std::string("\x04\xDC\x05\x01# ", 6));
    EXPECT_EQ(slurp(c / "VOSK" / "KT" / "GQ58.BAT").find("hcode"), std::string::npos);
    EXPECT_EQ(slurp(c / "VOSK" / "KT" / "GQ58.pif").size(), 967u);

    // setup ran and made the entry and its icon.
    EXPECT_EQ(files(xdg), (V{"applications/VARNHOLT.desktop", "icons/varnholt.xpm"}));
    const std::string entry = slurp(xdg / "applications" / "VARNHOLT.desktop");
    const size_t at = entry.find("\nExec=");
    ASSERT_NE(at, std::string::npos) << entry;
    const std::string exec = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    const V argv = exec_arguments(exec);
    ASSERT_GE(argv.size(), 3u) << exec;
    EXPECT_EQ(argv.front(), "env");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "VOSK_DRIVE_C=" + c.string()), argv.end()) << exec;
    // The desktop's own checker takes the entry.
    const auto valid =
        spawn_and_capture("/usr/bin/desktop-file-validate", {(xdg / "applications" / "VARNHOLT.desktop").string()},
                          {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(valid.exit_code, 0) << valid.out << valid.err;

    // The entry's command, run as a launcher would (no shell): start ->
    // GQ58.BAT -> kt2 in the disc's game folder with KTDIR set.
    const V args(argv.begin() + 1, argv.end());
    auto g = spawn_and_capture("/usr/bin/env", args,
                               clean_environment({"VOSK_BACKEND=headless", "VOSK_MAX_VTIME=60",
                                                  "INSTALL_STUB_LOG=" + (root / "log.txt").string()}));
    EXPECT_EQ(g.exit_code, 0) << g.out << g.err;
    EXPECT_EQ(slurp(root / "log.txt"), "D:\\KT|C:\\VOSK\\KT\\\n");
}

TEST_F(WinSetupRun, TypedFolderAndTheYesAnswer) {
    // Tab to the folder, take "KT" off, type "GQ"; INSTALL; Yes.
    const std::string keys =
        "[setupwiz]\n@100 tap tab\n@110 tap end\n@120 tap backspace\n@130 tap backspace\n@140 tap g\n@150 tap q\n"
        "@200 tap enter\n@300 tap y\n[setup]\n@100 tap enter\n";
    auto r = run("setupwiz", keys);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string bat = slurp(c / "VOSK" / "GQ" / "GQ58.BAT");
    EXPECT_NE(bat.find("\r\nhcode /e\r\nSET KTDIR=C:\\VOSK\\GQ\\\r\n"), std::string::npos) << bat;
    EXPECT_EQ(slurp(c / "vosk.cfg").substr(0, 11), "C:\\VOSK\\gq ");  // as typed
}

TEST_F(WinSetupRun, DontInstallWritesNothing) {
    struct Case {
        const char* what;
        const char* keys;
    } cases[] = {
        {"Esc", "[setupwiz]\n@100 tap esc\n"},
        // The pointer starts at (320, 100); DON'T INSTALL lies around (448, 367).
        {"a click on DON'T INSTALL", "[setupwiz]\n@100 move 128,267\n@120 tap mouse1\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto r = run("setupwiz", k.keys);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(files(c), V{});
        EXPECT_EQ(files(xdg), V{});
    }
}

TEST_F(WinSetupRun, RefusedFolderInstallsNothing) {
    // A blank typed into the folder: INSTALL is refused with a message (OK),
    // then DON'T INSTALL.
    const std::string keys = "[setupwiz]\n@100 tap tab\n@110 tap space\n@200 tap enter\n@300 tap enter\n@400 tap esc\n";
    auto r = run("setupwiz", keys);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(files(c), V{});
    EXPECT_EQ(files(xdg), V{});
}

TEST_F(WinSetupRun, SetupWithoutConfigurationMakesNoEntry) {
    auto r = spawn_and_capture((bin / "setup").string(), {},
                               env("[setup]\n@100 tap enter\n@200 tap enter\n", {}, "D:\\WINSETUP\\"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("setup: c:\\vosk.cfg cannot be read"), std::string::npos) << r.out;
    EXPECT_EQ(files(xdg), V{});
}

}  // namespace
