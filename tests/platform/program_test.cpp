// Starting sibling programs, key-script sections across runs, the
// virtual-time guard and the PNG capture.
#include "fixture.h"

#include <algorithm>
#include <png.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"

namespace {

using PcPrograms = Machine;

TEST_F(PcPrograms, RunsASiblingWithItsArgumentsVerbatim) {
    const fs::path out = tmp / "args.txt";
    const std::vector<std::string> args = {"args",   out.string(), "two words", "$(touch x); rm -rf /",
                                           "a\"b'c", "*",          "",          "vosk"};
    EXPECT_EQ(pc::run_program("platform_probe", args), 7);
    EXPECT_EQ(slurp(out), "two words\n$(touch x); rm -rf /\na\"b'c\n*\n\nvosk\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(PcPrograms, NamesAreMatchedLikeDosNames) {
    const fs::path out = tmp / "args.txt";
    for (const char* name : {"PLATFORM_PROBE.EXE", "c:\\bin\\Platform_Probe.com", "platform_probe.bat"}) {
        fs::remove(out);
        EXPECT_EQ(pc::run_program(name, {"args", out.string(), "x"}), 7) << name;
        EXPECT_EQ(slurp(out), "x\n") << name;
    }
    // Folders in the name are dropped: only siblings ever run.
    for (const char* name : {"no_such_program", "", "..", "/bin/sh", "..\\..\\bin\\sh"})
        EXPECT_EQ(pc::run_program(name, {}), -1) << name;
}

TEST(PcProgramBaseName, DropsFolderAndOneProgramExtension) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"C:\\VOSK\\HALL.EXE", "hall"},
        {"/opt/vosk/bin/kt2", "kt2"},
        {"D:Setup.Bat", "setup"},
        {"command.com", "command"},
        {"a.b.exe", "a.b"},
        {"x.exe.com", "x.exe"},
        {"notes.txt", "notes.txt"},
        {".exe", ".exe"},
        {"C:\\DOS\\", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::program_base_name(c.path), c.base) << c.path;
}

TEST_F(PcPrograms, ChildrenInheritEnvironmentAndCurrentFolder) {
    fs::create_directories(drive_d / "Films");
    const fs::path out = tmp / "env.txt";
    pc::setenv("KTDIR", "C:\\VOSK\\");
    ASSERT_TRUE(pc::chdir("D:\\films"));
    ASSERT_TRUE(pc::set_current_drive(3));
    EXPECT_EQ(pc::run_program("platform_probe", {"env", out.string(), "KTDIR"}), 0);
    EXPECT_EQ(slurp(out), "C:\\VOSK\\|D:\\Films");
}

TEST_F(PcPrograms, StarterCanBeReplaced) {
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    pc::set_program_starter([&](const std::string& n, const std::vector<std::string>& a) {
        calls.push_back({n, a});
        return 3;
    });
    EXPECT_EQ(pc::run_program("hall", {"vosk"}), 3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "hall");
    EXPECT_EQ(calls[0].second, std::vector<std::string>{"vosk"});
}

TEST_F(PcPrograms, KeyScriptSectionsFollowEachRun) {
    const fs::path keys = tmp / "keys.txt", out = tmp / "keys.out";
    write(keys,
          "# every program\n"
          "@10 tap a\n"
          "[platform_probe:1]\n"
          "@20 tap 1\n"
          "@30 tap esc\n"
          "[platform_probe:2]\n"
          "@20 tap 2\n"
          "@30 tap esc\n"
          "[other]\n"
          "@15 tap z\n");
    ::setenv("VOSK_KEYS", keys.c_str(), 1);
    pc::reset();
    EXPECT_EQ(pc::run_program("platform_probe", {"keys", out.string()}), 0);
    EXPECT_EQ(pc::run_program("platform_probe", {"keys", out.string()}), 0);
    EXPECT_EQ(slurp(out), "97 49 |97 50 |");
}

TEST_F(PcPrograms, ChildTimeCountsForTheParent) {
    uint64_t before = pc::machine_microseconds();
    EXPECT_EQ(pc::run_program("platform_probe", {"sleep", "2500"}), 0);
    EXPECT_NEAR(double(pc::machine_microseconds() - before), 2.5e6, 1e4);
}

int run_shell_free(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* err) {
    // Runs the probe directly (not through run_program) to see its exit status.
    int pipefd[2];
    if (::pipe(pipefd) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 2);
        ::close(pipefd[0]);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execv(a[0], a.data());
        ::_exit(99);
    }
    ::close(pipefd[1]);
    char buf[256];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) err->append(buf, size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PcPrograms, VirtualTimeGuardEndsAStuckProgram) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    struct Case {
        std::vector<std::string> args;
        std::string limit;
    } cases[] = {{{probe, "spin"}, "VOSK_MAX_VTIME=5"},
                 // A stuck grandchild ends within the parent's budget too.
                 {{probe, "run", "platform_probe", "spin"}, "VOSK_MAX_VTIME=3"}};
    for (const Case& c : cases) {
        std::string err;
        int code = run_shell_free(c.args, {"VOSK_BACKEND=headless", c.limit}, &err);
        EXPECT_EQ(code, 124) << c.args.back();
        EXPECT_NE(err.find("platform_probe: virtual time limit reached"), std::string::npos) << err;
    }
}

std::vector<uint8_t> read_png(const fs::path& p, int& w, int& h) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return {};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = int(png_get_image_width(png, info));
    h = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return {};
    }
    out.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) png_read_row(png, &out[size_t(y) * w * 3], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

TEST_F(PcPrograms, CapturesChosenPresentsAsPng) {
    const fs::path cap = tmp / "cap";
    fs::create_directories(cap);
    ::setenv("VOSK_CAPTURE", cap.c_str(), 1);
    ::setenv("VOSK_CAPTURE_AT", "2,3", 1);
    pc::reset();
    pc::Regs r;
    r.eax = 0x0013;
    pc::int386(0x10, r);
    pc::outp(0x3C8, 1);
    for (uint8_t v : {63, 0, 0, 0, 63, 0}) pc::outp(0x3C9, v);
    uint8_t* win = pc::video_window();
    win[0] = 1;
    pc::present();
    win[319] = 2;
    pc::present();
    win[320 * 199] = 2;
    pc::present();
    pc::present();
    EXPECT_FALSE(fs::exists(cap / "000001.png"));
    int w = 0, h = 0;
    auto a = read_png(cap / "000002.png", w, h);
    ASSERT_EQ(a.size(), 320u * 200 * 3);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[319 * 3 + 1], 255);
    EXPECT_EQ(a[(320 * 199) * 3 + 1], 0);
    auto b = read_png(cap / "000003.png", w, h);
    ASSERT_EQ(b.size(), 320u * 200 * 3);
    EXPECT_EQ(b[(320 * 199) * 3 + 1], 255);
    EXPECT_FALSE(fs::exists(cap / "000004.png"));
    ::unsetenv("VOSK_CAPTURE");
    ::unsetenv("VOSK_CAPTURE_AT");
}

TEST_F(PcPrograms, LastPresentIsCapturedOnExitInBothBackEnds) {
    // The window back end runs on SDL's dummy drivers here.
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    const std::vector<std::string> backends[] = {{"VOSK_BACKEND=sdl", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                                                 {"VOSK_BACKEND=headless"}};
    for (const auto& env_in : backends) {
        const fs::path cap = tmp / ("cap_" + env_in[0].substr(13));
        auto env = env_in;
        env.push_back("VOSK_CAPTURE=" + cap.string());
        std::string err;
        EXPECT_EQ(run_shell_free({probe, "video", "5"}, env, &err), 0) << err;
        int w = 0, h = 0;
        auto last = read_png(cap / "last.png", w, h);
        ASSERT_EQ(last.size(), 320u * 200 * 3) << env[0];
        // Present 5 has its bar at x = 8 * (40 - 4) = 288.
        EXPECT_EQ(last[288 * 3], 255) << env[0];
        EXPECT_EQ(last[0], 0) << env[0];
    }
}

TEST_F(PcPrograms, WavHeaderIsValidAndNoPictureWithoutPresents) {
    const fs::path cap = tmp / "cap", wav = tmp / "out.wav";
    fs::create_directories(cap);
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    std::string err;
    // The probe presents nothing: no last.png; but the WAV has a valid header.
    int code =
        run_shell_free({probe, "sleep", "1000"},
                       {"VOSK_BACKEND=headless", "VOSK_CAPTURE=" + cap.string(), "VOSK_WAV=" + wav.string()}, &err);
    EXPECT_EQ(code, 0) << err;
    EXPECT_FALSE(fs::exists(cap / "last.png"));
    std::string w = slurp(wav);
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    const uint32_t data = pc::u32le(reinterpret_cast<const uint8_t*>(w.data()) + 40);
    EXPECT_EQ(data, w.size() - 44);
    EXPECT_EQ(data, 22050u * 4) << "one second of stereo frames";
}

}  // namespace

namespace {

// The sound still owed when a program ends is written out, and never by
// asking a source whose program state is already gone.
TEST_F(PcPrograms, EndOfRunSoundNeverOutlivesTheProgram) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    struct Case {
        std::string how, limit;
        int code;
        uint32_t min_frames;
    } cases[] = {{"300", "VOSK_MAX_VTIME=60", 0, 22050 * 3 / 10 - 256},  // returns from main
                 {"spin", "VOSK_MAX_VTIME=1", 124, 22050}};              // ended by the time limit
    for (const Case& c : cases) {
        const fs::path wav = tmp / ("tone_" + c.how + ".wav");
        std::string err;
        int code = run_shell_free({probe, "tone", c.how},
                                  {"VOSK_BACKEND=headless", c.limit, "VOSK_WAV=" + wav.string()}, &err);
        EXPECT_EQ(code, c.code) << c.how << ": " << err;
        std::string w = slurp(wav);
        ASSERT_GE(w.size(), 48u) << c.how;
        const uint8_t* b = reinterpret_cast<const uint8_t*>(w.data());
        const uint32_t data = pc::u32le(b + 40);
        EXPECT_EQ(data, w.size() - 44) << c.how;
        EXPECT_GE(data / 4, c.min_frames) << c.how;
        EXPECT_LE(data / 4, c.min_frames + 512) << c.how;
        EXPECT_EQ(int16_t(pc::u16le(b + 44)), 1000) << "the source was mixed: " << c.how;
    }
}

// Without a sound device the game plays on silently and says so once, with
// none of the sound libraries' own lines.
TEST_F(PcPrograms, NoSoundDeviceIsOneLine) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    std::string err;
    const int code = run_shell_free(
        {probe, "tone", "200"},
        {"VOSK_BACKEND=sdl", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=nosuchdevice", "VOSK_MAX_VTIME=10"}, &err);
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("platform_probe: no sound device"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Programs started by another name their captures after themselves and
// their run, so children sharing one capture folder keep every picture;
// the top program's own names stay as they are.
TEST_F(PcPrograms, ChildCapturesCarryTheProgramAndRun) {
    const fs::path cap = tmp / "cap";
    fs::create_directories(cap);
    ::setenv("VOSK_CAPTURE", cap.c_str(), 1);
    ::setenv("VOSK_CAPTURE_AT", "2", 1);
    pc::reset();
    EXPECT_EQ(pc::run_program("platform_probe", {"video", "3"}), 0);
    EXPECT_EQ(pc::run_program("platform_probe", {"video", "4"}), 0);
    EXPECT_EQ(pc::run_program("platform_probe", {"run", "platform_probe", "video", "2"}), 0);
    pc::present();
    pc::present();
    ::unsetenv("VOSK_CAPTURE");
    ::unsetenv("VOSK_CAPTURE_AT");
    struct Case {
        const char* name;
        int bar_x;  // where the last picture's bar stands (-1: not looked at)
    } cases[] = {{"platform_probe-1-000002.png", -1},
                 {"platform_probe-1-last.png", 8 * (40 - 2)},
                 {"platform_probe-2-000002.png", -1},
                 {"platform_probe-2-last.png", 8 * (40 - 3)},
                 {"platform_probe-3-platform_probe-1-000002.png", -1},
                 {"platform_probe-3-platform_probe-1-last.png", 8 * (40 - 1)},
                 {"000002.png", -1}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        auto rgb = read_png(cap / c.name, w, h);
        ASSERT_EQ(rgb.size(), size_t(w) * h * 3) << c.name;
        ASSERT_FALSE(rgb.empty()) << c.name;
        if (c.bar_x >= 0) {
            EXPECT_EQ(rgb[size_t(c.bar_x) * 3], 255) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(cap / "platform_probe-3-000002.png")) << "the middle program presented nothing";
}

}  // namespace

namespace {

// DOS keeps the current drive and each drive's folder for the whole
// machine: what a program changes holds for the one that started it, and a
// program starts where its parent stands on every drive.
TEST_F(PcPrograms, CurrentFoldersAreTheMachinesNotTheProgramsOwn) {
    fs::create_directories(drive_c / "VOSK");
    fs::create_directories(drive_d / "films" / "end");
    ASSERT_TRUE(pc::chdir("C:\\"));
    struct Case {
        std::string arg;
        int code;
        std::string cwd;   // the parent's current folder afterwards
        std::string on_d;  // drive D's folder afterwards
    } cases[] = {
        {"D:\\FILMS", 0, "D:\\films", "D:\\films"},
        {"END", 0, "D:\\films\\end", "D:\\films\\end"},   // relative to where the parent stands
        {"C:\\VOSK", 0, "C:\\VOSK", "D:\\films\\end"},    // D keeps its folder
        {"C:\\..\\..", 3, "C:\\VOSK", "D:\\films\\end"},  // refused: nothing changes
        {"D:", 0, "D:\\films\\end", "D:\\films\\end"},    // only the drive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::run_program("platform_probe", {"cd", c.arg}), c.code) << c.arg;
        EXPECT_EQ(pc::getcwd(), c.cwd) << c.arg;
        const int drive = pc::current_drive();
        ASSERT_TRUE(pc::set_current_drive(3));
        EXPECT_EQ(pc::getcwd(), c.on_d) << c.arg;
        pc::set_current_drive(drive);
    }
}

}  // namespace

namespace {

std::string run_capturing_stdout(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* code) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return "";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::close(pipefd[0]);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execv(a[0], a.data());
        ::_exit(99);
    }
    ::close(pipefd[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// In the window a program spinning on the clock is put to sleep between
// hundredths: it sees every value in turn, and reads the clock a few dozen
// times a hundredth instead of thousands.  Headless nothing changes: each
// read costs its fixed 10 us of machine time.
TEST_F(PcPrograms, ClockSpinsSleepInTheWindowOnly) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    // The window's clock is the host's: a loaded host may wake a read late
    // and step past a hundredth, so only the virtual clock is held to every
    // hundredth.
    struct Case {
        std::vector<std::string> env;
        unsigned min_reads, max_reads, max_skipped;
    } cases[] = {{{"VOSK_BACKEND=sdl", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 1, 20 * 100, 19},
                 {{"VOSK_BACKEND=headless"}, 20 * 1000 - 10, 20 * 1000 + 10, 0}};
    for (const Case& c : cases) {
        int code = -1;
        std::string out = run_capturing_stdout({probe, "clockwait", "20"}, c.env, &code);
        EXPECT_EQ(code, 0) << c.env[0];
        unsigned reads = 0, skipped = 99;
        ASSERT_EQ(std::sscanf(out.c_str(), "reads %u skipped %u", &reads, &skipped), 2) << out;
        EXPECT_LE(skipped, c.max_skipped) << c.env[0];
        EXPECT_GE(reads, c.min_reads) << c.env[0];
        EXPECT_LE(reads, c.max_reads) << c.env[0];
    }
}

}  // namespace

namespace {

// Asked for a window where no display answers: one clear line and code 1,
// never a run nobody can see.  A program that started the one that said so
// ends with it, silently, before it starts another.
TEST_F(PcPrograms, WindowWithoutADisplaySaysSoAndEnds) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    const std::vector<std::string> cases[] = {
        {probe, "video", "3"},
        {probe, "run", "platform_probe", "video", "3"},
        {probe, "run2", "platform_probe", "run2", "platform_probe", "video", "3"}};
    for (const auto& argv : cases) {
        SCOPED_TRACE(argv.size());
        std::string err;
        int code = run_shell_free(
            argv,
            {"VOSK_BACKEND=sdl", "DISPLAY=:9999", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"},
            &err);
        EXPECT_EQ(code, 1) << err;
        EXPECT_EQ(
            err,
            "platform_probe: cannot open a window (display :9999 cannot be opened); VOSK_BACKEND=headless runs without "
            "one\n");
    }
}

}  // namespace

namespace {

// A first start from an empty home: drives C and D default to folders under
// the data home, and a program that starts another has made them first, so
// the child starts on C:\ without a word.
TEST_F(PcPrograms, DefaultDrivesAreThereForTheFirstProgramStarted) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    struct Case {
        const char* what;
        fs::path home, data;  // data: the folder the drives go under
        std::string data_env;
    } cases[] = {{"home only", tmp / "home1", tmp / "home1" / ".local" / "share", ""},
                 {"data home not there yet", tmp / "home2", tmp / "data" / "deep", (tmp / "data" / "deep").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.home);
        const fs::path out = tmp / (std::string(c.what) + ".txt");
        const auto r = testing_support::spawn_and_capture(
            probe, {"run", "platform_probe", "env", out.string(), "KTDIR"},
            testing_support::clean_environment(
                {"VOSK_BACKEND=headless", "HOME=" + c.home.string(), "XDG_DATA_HOME=" + c.data_env}));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(slurp(out), "-|C:\\");
        for (const char* drive : {"c", "d"}) EXPECT_TRUE(fs::is_directory(c.data / "vosk" / drive)) << drive;
    }
}

// A drive mapped to something that is no folder ends the first program at its
// start with one line naming the setting, before it starts any other.
TEST_F(PcPrograms, DriveThatIsNoFolderIsRefusedOnceAtStart) {
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    const fs::path fifo = tmp / "fifo", file = tmp / "file";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write(file, "not a drive");
    struct Case {
        std::string var;
        fs::path target;
        std::vector<std::string> args;
    } cases[] = {{"VOSK_DRIVE_D", fifo, {"run", "platform_probe", "sleep", "10"}},
                 {"VOSK_DRIVE_C", file, {"sleep", "10"}},
                 {"VOSK_DRIVE_E", fifo.string() + "/", {"run", "platform_probe", "sleep", "10"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var);
        const auto r = testing_support::spawn_and_capture(
            probe, c.args,
            // The case's own setting first: it is the one a program reads.
            testing_support::clean_environment({c.var + "=" + c.target.string(), "VOSK_BACKEND=headless",
                                                "VOSK_DRIVE_C=" + drive_c.string(), "VOSK_DRIVE_D=" + drive_d.string(),
                                                "VOSK_START=D:\\"}));
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "platform_probe: " + c.var + " '" + c.target.string() + "' is no folder\n");
    }
}

}  // namespace
