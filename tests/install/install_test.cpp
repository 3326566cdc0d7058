// The installer's menu, folder rule, batch file, batch interpreter, copies
// and steps, and the starter, on a fresh headless machine per test.
#include "tests/platform/fixture.h"

#include "engine/base/install_config.h"
#include "engine/base/scan_codes.h"
#include "install/batch.h"
#include "install/menu.h"
#include "install/programs.h"
#include "install/steps.h"
#include "platform/ascii.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace {

using namespace install;
using V = std::vector<std::string>;

// Fixture for the installer tests. It replaces the platform's program starter with a recorder, so
// batch files and the starter can be run to the end without launching anything, and it lays out a
// small disc on drive D. Tests speak of files through host paths (drive_c, drive_d) and of the
// same files to the tested code as DOS paths.
class Install : public Machine {
protected:
    // Programs started through the starter: name and arguments.
    std::vector<std::pair<std::string, V>> runs;
    std::map<std::string, int> exit_codes;  // a missing name is not here (-1)
    // Filled at the moment a program is started, since the batch file may change folder
    // afterwards. Entry i belongs to runs[i] only as long as a test has not cleared runs, because
    // clearing that list leaves these two as they are.
    std::vector<std::string> seen_cwd, seen_ktdir;

    // Call this before anything that may start a program. The lambda looks into exit_codes at each
    // start, so a test can set the codes after this call. A KTDIR that is unset is kept as "-",
    // which tells it from one that is empty.
    void record_runs() {
        pc::set_program_starter([this](const std::string& name, const V& args) {
            runs.emplace_back(name, args);
            seen_cwd.push_back(pc::getcwd());
            seen_ktdir.push_back(pc::getenv("KTDIR").value_or("-"));
            auto it = exit_codes.find(name);
            // The interpreter takes -1 as a program that could not be started, says so and goes on
            // with the next line; other codes are the program's own exit status.
            return it == exit_codes.end() ? -1 : it->second;
        });
    }
    // The names cover what the copy step must tell apart: programs in either letter case, a staff1
    // file that goes along with them, and vwd.dat, which stays on the disc.
    void disc() {
        for (const char* n : {"kt2.exe", "hall.exe", "KTMAIN.EXE", "staff1.ktv", "vwd.dat"})
            write(drive_d / "KT" / n, std::string("data of ") + n);
        // A folder whose name ends like a program's. A copy step that went by the name alone would
        // try to copy it, so the install test expects no trace of it on C.
        fs::create_directories(drive_d / "KT" / "sub.exe");
    }
    // Folders are left out, so an empty folder does not show in the list. Sorting is needed
    // because directory iteration has no fixed order; it goes by byte value, which puts GQ58.bat
    // and KTMAIN.EXE ahead of hall.exe in the expected lists.
    std::vector<std::string> files_on_c() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(drive_c))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), drive_c).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// ---------------------------------------------------------------- settings
TEST_F(Install, BlasterGivesTheMenuStart) {
    // The port code is the address's digits read as a decimal number, so A220 gives 220. It is
    // later stored in one byte, which is why 250 is kept and 260 becomes 0. Each field is judged
    // by itself: A300 loses its port but keeps its IRQ, DMA and card, and the order of the letters
    // does not matter.
    struct Case {
        const char* blaster;  // "" unset
        int port_code, irq, dma, card;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"A220 I5 D1 H5 P330 T6", 220, 5, 1, 5},
        {"T6 P330 H5 D1 I5 A220", 220, 5, 1, 5},
        {"A220 I5 D1", 220, 5, 1, 0},   // no T: no card
        {"A300 I7 D3 T2", 0, 7, 3, 2},  // a port the menu does not offer
        {"A250 T3", 250, 0, 0, 3},
        {"A260 T1", 0, 0, 0, 1},  // would not fit the configuration byte
        {"A230 I10 D0 T4", 230, 10, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blaster);
        pc::setenv("BLASTER", c.blaster);
        Settings s = settings_from_blaster();
        EXPECT_EQ(s.port_code, c.port_code);
        EXPECT_EQ(s.irq, c.irq);
        EXPECT_EQ(s.dma, c.dma);
        EXPECT_EQ(s.card_type, c.card);
        // The folder does not depend on BLASTER; it is the default in every case, including the
        // one with nothing set.
        EXPECT_EQ(s.target_dir, "c:\\vosk\\kt\\");
    }
}

// ---------------------------------------------------------------- menu keys
// Keys: "up", "down", "left", "right", "bs", "enter", "esc", "alt]" (0, 27),
// or a single character.
MenuEnd press(Menu& m, const std::string& key) {
    // menu_key takes a character and a scan code. Extended keys arrive as character 0 with the
    // scan code beside it, plain keys as the character with scan code 0, so "esc" and "alt]" both
    // carry 27 but in different places.
    if (key == "up") return menu_key(m, 0, sc::kUp);
    if (key == "down") return menu_key(m, 0, sc::kDown);
    if (key == "left") return menu_key(m, 0, sc::kLeft);
    if (key == "right") return menu_key(m, 0, sc::kRight);
    if (key == "bs") return menu_key(m, 8, 0);
    if (key == "enter") return menu_key(m, 13, 0);
    if (key == "esc") return menu_key(m, 27, 0);
    if (key == "alt]") return menu_key(m, 0, 27);
    // The cast keeps characters above 127 from turning negative. The key must not be empty, and a
    // misspelt key name is not caught here: "entr" would simply type an e.
    return menu_key(m, static_cast<unsigned char>(key[0]), 0);
}

// Each case starts a fresh menu on one item, presses keys and compares all the settings, so a key
// that changes a neighbouring item fails too. Items count from 0: card, port, IRQ, DMA, folder,
// install, exit.
TEST_F(Install, MenuKeys) {
    struct Case {
        const char* what;
        int item;
        Settings start;
        V keys;
        Settings want;
        MenuEnd end;
    };
    auto S = [](int port, int irq, int dma, int card, std::string dir = "c:\\vosk\\kt\\") {
        Settings s;
        s.port_code = port, s.irq = irq, s.dma = dma, s.card_type = card, s.target_dir = dir;
        return s;
    };
    const Case cases[] = {
        {"card steps and stops",
         0,
         S(0, 0, 0, 0),
         {"left", "right", "right", "right", "right", "right", "right", "right"},
         S(0, 0, 0, 5),
         MenuEnd::none},
        {"card down", 0, S(0, 0, 0, 2), {"left", "left", "left"}, S(0, 0, 0, 0), MenuEnd::none},
        {"port from none, right", 1, S(0, 0, 0, 1), {"right"}, S(220, 0, 0, 1), MenuEnd::none},
        {"port from none, left", 1, S(0, 0, 0, 1), {"left"}, S(220, 0, 0, 1), MenuEnd::none},
        {"port up to 250", 1, S(220, 0, 0, 1), {"right", "right", "right"}, S(250, 0, 0, 1), MenuEnd::none},
        {"port down to 220", 1, S(250, 0, 0, 1), {"left", "left", "left"}, S(220, 0, 0, 1), MenuEnd::none},
        {"irq from 0", 2, S(0, 0, 0, 0), {"left"}, S(0, 2, 0, 0), MenuEnd::none},
        {"irq from 1", 2, S(0, 1, 0, 0), {"left"}, S(0, 2, 0, 0), MenuEnd::none},
        {"irq top", 2, S(0, 10, 0, 0), {"right"}, S(0, 10, 0, 0), MenuEnd::none},
        {"irq up", 2, S(0, 5, 0, 0), {"right", "right"}, S(0, 7, 0, 0), MenuEnd::none},
        {"dma 0, 1, 3", 3, S(0, 0, 0, 0), {"left", "right", "right", "right"}, S(0, 0, 3, 0), MenuEnd::none},
        {"dma down", 3, S(0, 0, 3, 0), {"left"}, S(0, 0, 1, 0), MenuEnd::none},
        {"dma 2 from BLASTER", 3, S(0, 0, 2, 0), {"right"}, S(0, 0, 3, 0), MenuEnd::none},
        {"arrows on the folder change nothing", 4, S(220, 5, 1, 1), {"left", "right"}, S(220, 5, 1, 1), MenuEnd::none},
        {"arrows on install change nothing", 5, S(220, 5, 1, 1), {"left", "right"}, S(220, 5, 1, 1), MenuEnd::none},
        {"typing off the folder item", 0, S(0, 0, 0, 0), {"x", "bs"}, S(0, 0, 0, 0), MenuEnd::none},
        {"folder edit",
         4,
         S(0, 0, 0, 0),
         {"bs", "bs", "bs", "g", "a", "m", "e", "_", "1", "-", "2", ".", "x"},
         S(0, 0, 0, 0, "c:\\vosk\\game_1-2.x"),
         MenuEnd::none},
        {"signs refused in the folder",
         4,
         S(0, 0, 0, 0),
         {"<", ">", "&", "%", "|", "\"", " ", "!", "~", "{", "*", "?", "/", "$", "^"},
         S(0, 0, 0, 0),
         MenuEnd::none},
        {"backspace on empty", 4, S(0, 0, 0, 0, "c:"), {"bs", "bs", "bs"}, S(0, 0, 0, 0, ""), MenuEnd::none},
        {"esc leaves", 2, S(220, 5, 1, 1), {"esc"}, S(220, 5, 1, 1), MenuEnd::leave},
        {"exit leaves", 6, S(220, 5, 1, 1), {"enter"}, S(220, 5, 1, 1), MenuEnd::leave},
        {"an extended key whose code is 27 leaves", 0, S(0, 0, 0, 0), {"alt]"}, S(0, 0, 0, 0), MenuEnd::leave},
        {"enter elsewhere does nothing", 1, S(220, 5, 1, 1), {"enter"}, S(220, 5, 1, 1), MenuEnd::none},
        {"install closes the folder",
         5,
         S(0, 0, 0, 0, "c:\\games\\kt"),
         {"enter"},
         S(0, 0, 0, 0, "c:\\games\\kt\\"),
         MenuEnd::install},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m;
        m.s = c.start;
        m.selected = c.item;
        MenuEnd end = MenuEnd::none;
        for (const auto& k : c.keys) {
            end = press(m, k);
            // Once a key ends the menu no further key may reach it, and the end must not be
            // overwritten by the none of a later key.
            if (end != MenuEnd::none) break;
        }
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(m.s.port_code, c.want.port_code);
        EXPECT_EQ(m.s.irq, c.want.irq);
        EXPECT_EQ(m.s.dma, c.want.dma);
        EXPECT_EQ(m.s.card_type, c.want.card_type);
        EXPECT_EQ(m.s.target_dir, c.want.target_dir);
    }
}

TEST_F(Install, MenuSelectionAndFolderLimit) {
    Menu m;
    // The selection does not wrap: Up on the first item stays there, and ten times Down, more than
    // there are items, rests on Exit.
    press(m, "up");
    EXPECT_EQ(m.selected, 0);
    for (int i = 0; i < 10; ++i) press(m, "down");
    EXPECT_EQ(m.selected, kItemExit);
    // 78 characters while editing; Backspace then takes the 78th.
    m.selected = kItemFolder;
    // 3 + 74 + 1 makes exactly 78 characters. The closing b marks the last one, so the Backspace
    // below shows that z was dropped and did not replace it.
    m.s.target_dir = "c:\\" + std::string(74, 'a') + "b";
    ASSERT_EQ(m.s.target_dir.size(), 78u);
    press(m, "z");
    EXPECT_EQ(m.s.target_dir.size(), 78u);
    press(m, "bs");
    EXPECT_EQ(m.s.target_dir, "c:\\" + std::string(74, 'a'));
    // An unusable folder keeps the menu up, on the folder line.
    m.s.target_dir = "vosk\\kt";
    m.selected = kItemInstall;
    // The refused text is left as typed, without the closing backslash that a successful install
    // adds, so the player can correct it. Moving to another item clears the refusal mark.
    EXPECT_EQ(press(m, "enter"), MenuEnd::none);
    EXPECT_EQ(m.selected, kItemFolder);
    EXPECT_TRUE(m.folder_refused);
    EXPECT_EQ(m.s.target_dir, "vosk\\kt");
    press(m, "down");
    EXPECT_FALSE(m.folder_refused);
}

TEST_F(Install, FolderRule) {
    // The longest good folder has 3 + 75 = 78 characters. With the closing backslash that makes
    // 79, which still fits the 80 bytes the configuration file keeps for the path.
    const std::string good[] = {"c:\\vosk\\kt\\",
                                "c:\\vosk\\kt",
                                "C:\\",
                                "d:\\games\\kt",
                                "c:\\a.b\\x_y-1",
                                "c:\\" + std::string(75, 'k'),
                                "c:"};  // closed to the drive's root
    for (const auto& f : good) EXPECT_TRUE(folder_valid(f)) << f;
    // 3 + 76 = 79 characters, one past the limit. It needs a variable of its own because the array
    // below keeps only its c_str() pointer, which would dangle if it came from a temporary.
    const std::string too_long = "c:\\" + std::string(76, 'k');
    // A dot is fine inside a name, as in a.b above, but a name made of dots alone is refused. The
    // signs that mean something to a command line are refused as well, since the folder is written
    // into a batch file.
    const char* bad[] = {"",         "c",        "c:vosk",          "vosk\\kt",    "\\vosk\\kt",
                         "e:\\vosk", "1:\\vosk", "c:\\vosk\\..\\x", "c:\\.\\x",    "c:\\vosk\\\\kt",
                         "c:\\a b",  "c:\\a&b",  "c:\\a>b",         "c:\\a%PATH%", "c:\\a|b",
                         "c:\\a<b",  "c:\\...",  "c:\\a:b",         "c:\\a/b",     too_long.c_str()};
    for (const char* f : bad) EXPECT_FALSE(folder_valid(f)) << f;
}

// Digits map to 0 to 9 and letters follow without regard to case, so Z is 10 + 25 = 35. A result
// of -1 means the sign has no glyph; that is no verdict on the folder, as dot, underscore and
// hyphen are valid in one.
TEST_F(Install, TextMapsCardAndFolderSigns) {
    const struct {
        char c;
        int32_t glyph;
    } cases[] = {{'0', 0},  {'9', 9},   {'a', 10}, {'Z', 35}, {'.', -1},
                 {':', 48}, {'\\', 58}, {' ', -1}, {'_', -1}, {'-', -1}};
    for (const auto& c : cases) EXPECT_EQ(install_glyph(c.c), c.glyph) << c.c;
}

// ---------------------------------------------------------------- GQ58.bat
TEST_F(Install, BatchFileBytes) {
    // The whole file is compared byte for byte: the blank after "off", CR-LF between lines and no
    // line end after the last. The source gives the drive line and the cd, the target gives KTDIR
    // and the last two drive letters. The dot after the source's backslash lets cd take a path
    // that ends in one. "c:kt2" names no folder, so it counts on the target being drive C's
    // current folder.
    struct Case {
        const char* source;
        const char* target;
        const char* bytes;
    } cases[] = {
        {"D:\\kt\\", "c:\\vosk\\kt\\", "@echo off \r\nset KTDIR=c:\\vosk\\kt\\\r\nD:\r\ncd D:\\kt\\.\r\nc:kt2\r\nc:"},
        {"E:\\GAMES\\CD\\kt\\", "d:\\games\\kt\\",
         "@echo off \r\nset KTDIR=d:\\games\\kt\\\r\nE:\r\ncd E:\\GAMES\\CD\\kt\\.\r\nd:kt2\r\nd:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(batch_file_write("C:\\GQ58.bat", batch_text_dos(c.source, c.target)));
        EXPECT_EQ(slurp(drive_c / "GQ58.bat"), c.bytes);
    }
    EXPECT_FALSE(batch_file_write("E:\\GQ58.bat", "x"));
}

// Written whole: a write that fails or is killed part way leaves the old
// file, never a short or empty one, and no temporary stays behind.
TEST_F(Install, BatchFileIsWrittenWhole) {
    std::string old_text, new_text;
    // The texts come to 560000 and 880000 bytes once line ends are CR-LF. They are this large so
    // that a kill has a good chance of landing inside a write, and they differ in every line and
    // in length so that a mixture cannot pass for either.
    for (int i = 0; i < 40000; ++i) old_text += "rem old line\n", new_text += "rem new line, longer\n";
    // Builds the expected bytes apart from the writer under test: each LF becomes CR-LF and the
    // rest stays.
    const auto dos_bytes = [](const std::string& t) {
        std::string b;
        for (char ch : t) b += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return b;
    };
    const fs::path file = drive_c / "GQ58.bat";
    ASSERT_TRUE(batch_file_write("C:\\GQ58.bat", old_text));
    ASSERT_EQ(slurp(file), dos_bytes(old_text));
    {
        SCOPED_TRACE("the file size limit cuts the write short");
        const pid_t pid = ::fork();
        // The limit is set in a child because it holds for the whole process and would hamper the
        // rest of the test run. SIGXFSZ is ignored there, as its default action would kill the
        // child; ignored, it lets the write return an error. _exit leaves without running the test
        // program's own cleanup a second time.
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            ::_exit(batch_file_write("C:\\GQ58.bat", new_text) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child's status is turned round: 0 means the write reported failure, 1 that it
        // claimed success. WIFEXITED rules out a child that died of a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail";
        EXPECT_EQ(slurp(file), dos_bytes(old_text));
    }
    {
        SCOPED_TRACE("killed while writing again and again");
        // The waits run from 2000 to 35000 microseconds in steps of 3000, so that the kills strike
        // at different points of the write.
        for (int trial = 0; trial < 12; ++trial) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // This loop never ends by itself; only the SIGKILL below stops the child. It
                // alternates the two texts, so there is always a different whole file waiting to
                // replace the present one.
                for (;;) batch_file_write("C:\\GQ58.bat", new_text), batch_file_write("C:\\GQ58.bat", old_text);
            }
            ::usleep(useconds_t(2000 + trial * 3000));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            // The child has been reaped by now, so nothing writes while the file is read. Either
            // text is right, since the kill may come after any number of completed writes; a
            // length that fits neither would be a torn file.
            const std::string got = slurp(file);
            EXPECT_TRUE(got == dos_bytes(old_text) || got == dos_bytes(new_text))
                << trial << ": " << got.size() << " bytes";
        }
    }
    // The next whole write clears what the killed writers left.
    ASSERT_TRUE(batch_file_write("C:\\GQ58.bat", "kt2\n"));
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(drive_c)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, V{"GQ58.bat"});
    EXPECT_EQ(slurp(file), "kt2\r\n");
}

// ---------------------------------------------------------------- interpreter
TEST_F(Install, BatchRunsTheDosForm) {
    fs::create_directories(drive_d / "KT");
    fs::create_directories(drive_c / "VOSK" / "KT");
    // The batch text never does a cd on C, so this sets what its last line comes back to. Each
    // drive keeps its own current folder, and the cd on D must leave this one alone.
    ASSERT_TRUE(pc::chdir("C:\\VOSK\\KT"));
    record_runs();
    exit_codes["kt2"] = 7;
    // The result is kt2's exit status, although another line follows it: a plain drive change does
    // not overwrite the code.
    EXPECT_EQ(batch_run_text(batch_text_dos("D:\\kt\\", "c:\\vosk\\kt\\"), "start"), 7);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "kt2");
    EXPECT_EQ(runs[0].second, V{});
    EXPECT_EQ(seen_cwd[0], "D:\\KT");  // kt2 runs where the game's data is
    EXPECT_EQ(seen_ktdir[0], "c:\\vosk\\kt\\");
    EXPECT_EQ(pc::current_drive(), 2);  // the last line returns to the target drive
    EXPECT_EQ(pc::getcwd(), "C:\\VOSK\\KT");
}

TEST_F(Install, BatchRunsTheWindowsForm) {
    fs::create_directories(drive_d / "KT");
    fs::create_directories(drive_c / "GAMES" / "KT");
    record_runs();
    exit_codes["kt2"] = 0;
    // Differs from the DOS form in commands written in capitals, blanks at line ends, a program
    // named with its .exe, and a closing cd. hcode has no entry in exit_codes and so counts as
    // missing, yet the lines after it must still run.
    const std::string text =
        "@echo off \nrem -----------------------------------------------\nrem        VARNHOLT ....\n"
        "rem -----------------------------------------------\nhcode /e\nSET KTDIR=C:\\GAMES\\KT\\\nD: \n"
        "CD D:\\KT\nc:kt2.exe \nc: \nCD C:\\GAMES\\KT\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(batch_run_text(text, "start"), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, "hcode");
    EXPECT_EQ(runs[0].second, V{"/e"});
    EXPECT_NE(out.find("the program hcode (\"hcode\") is missing"), std::string::npos) << out;
    EXPECT_EQ(runs[1].first, "kt2");
    // Index 1, because the attempt to start hcode was recorded first.
    EXPECT_EQ(seen_cwd[1], "D:\\KT");
    EXPECT_EQ(seen_ktdir[1], "C:\\GAMES\\KT\\");
    EXPECT_EQ(pc::getcwd(), "C:\\GAMES\\KT");
}

TEST_F(Install, BatchInterpretsNothingElse) {
    record_runs();
    exit_codes["kt2"] = 3;
    // Redirection, pipes, & and %NAME% have no meaning here. "set" takes everything after the
    // equals sign as it stands, and a program line is only split at blanks, so the third line
    // hands kt2 five plain arguments and creates no out.txt.
    const std::string text =
        "set KTDIR=c:\\x\\ & del *.* > nul | %COMSPEC% <in\n"
        "set A=%KTDIR%\n"
        "kt2 > out.txt & echo hi\n";
    EXPECT_EQ(batch_run_text(text, "start"), 3);
    EXPECT_EQ(pc::getenv("KTDIR").value_or(""), "c:\\x\\ & del *.* > nul | %COMSPEC% <in");
    EXPECT_EQ(pc::getenv("A").value_or(""), "%KTDIR%");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "kt2");
    EXPECT_EQ(runs[0].second, (V{">", "out.txt", "&", "echo", "hi"}));
    EXPECT_FALSE(fs::exists(drive_c / "out.txt"));
    // A line naming a path or the shell runs nothing.
    runs.clear();
    testing::internal::CaptureStdout();
    // None of the three gets as far as the program starter: two name a path, and the last is the
    // command interpreter without a command to run.
    batch_run_text("..\\..\\bin\\sh -c x\n/bin/sh\ncommand.com\n", "start");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(runs.empty());
}

TEST_F(Install, BatchLineEndsAndFailedLines) {
    fs::create_directories(drive_c / "KT");
    record_runs();
    exit_codes["kt2"] = 0;
    exit_codes["hall"] = 0;
    // The last line needs no line end, as the LF case shows with hall. Ctrl-Z is the DOS
    // end-of-file mark, so what stands behind it is not read as commands.
    struct Case {
        const char* what;
        std::string bytes;
        V programs;
    } cases[] = {
        {"CR-LF", "cd \\kt\r\nkt2\r\nhall\r\n", V{"kt2", "hall"}},
        {"LF", "cd \\kt\nkt2\nhall", V{"kt2", "hall"}},
        {"Ctrl-Z ends it",
         std::string("cd \\kt\r\nkt2\r\n\x1a"
                     "hall\r\n"),
         V{"kt2"}},
        {"failed cd goes on", "cd \\nothere\r\nkt2\r\n", V{"kt2"}},
        {"bad drive goes on", "q:\r\nkt2\r\n", V{"kt2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        ASSERT_TRUE(pc::set_current_drive(2));
        ASSERT_TRUE(pc::chdir("C:\\"));
        write(drive_c / "GQ58.bat", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(batch_run("C:\\GQ58.bat", "start"), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        V programs;
        for (auto& r : runs) programs.push_back(r.first);
        EXPECT_EQ(programs, c.programs);
        if (std::string(c.what) == "failed cd goes on") {
            EXPECT_NE(out.find("start: no folder \\nothere"), std::string::npos) << out;
            EXPECT_EQ(pc::getcwd(), "C:\\");
        }
    }
    // A batch file that cannot be opened gives -1, which sets it apart from one that ran and ended
    // with 0.
    EXPECT_EQ(batch_run("C:\\none.bat", "start"), -1);
}

// Lines the interpreter refuses say so in one line and are passed over.
TEST_F(Install, BatchRefusalsAreSaid) {
    record_runs();
    exit_codes["kt2"] = 0;
    const std::string longest = "set A=" + std::string(121, 'x');  // 127 characters
    // Two kinds of refusal differ in how far they get. "touch" is a plain name, so it reaches the
    // starter and appears in programs before it is reported as not belonging to the game; a path
    // is turned down earlier and never appears. hcode is a name the game knows, so it is called
    // missing, not refused.
    struct Case {
        const char* what;
        std::string text;
        V programs;
        std::string said;  // "" nothing
    } cases[] = {
        {"a line at the limit", longest + "\nkt2\n", V{"kt2"}, ""},
        {"a line past the limit", longest + "x\nkt2\n", V{"kt2"},
         "start: line 1 is longer than 127 characters, passed over\n"},
        {"a program line past the limit", "kt2 " + std::string(124, 'a') + "\n", V{},
         "start: line 1 is longer than 127 characters, passed over\n"},
        {"a command the game does not have", "command /c touch x\nkt2\n", V{"touch", "kt2"},
         "start: \"command /c touch\" is refused: only the game's programs run, and touch is not among them in " +
             pc::program_folder() + "\n"},
        {"a path through the interpreter", "COMMAND.COM /C ..\\..\\bin\\sh\n", V{},
         "start: cannot run \"..\\..\\bin\\sh\": not a game program\n"},
        {"a game program that is missing", "hcode /e\n", V{"hcode"},
         "start: the program hcode (\"hcode\") is missing from " + pc::program_folder() + ", going on without it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        testing::internal::CaptureStdout();
        batch_run_text(c.text, "start");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        V programs;
        for (auto& r : runs) programs.push_back(r.first);
        EXPECT_EQ(programs, c.programs);
    }
    // "set A=" and 121 characters make the 127 that are allowed. The second case tried to set 122
    // characters after that, so the old value shows that a line passed over has no effect at all,
    // not even a shortened one.
    EXPECT_EQ(pc::getenv("A").value_or(""), std::string(121, 'x'));
    // DOS's environment holds 32 KB: a set past it is said and changes nothing.
    std::string fill;
    // Each setting takes at least 2 + 1 + 110 = 113 characters, and 300 of them come to 33900 or
    // more, past the 32768 available. The early ones fit and the last ones do not.
    for (int i = 0; i < 300; ++i) fill += "set V" + std::to_string(i) + "=" + std::string(110, 'v') + "\n";
    testing::internal::CaptureStdout();
    // An empty "set V0=" removes the variable. That frees enough for LAST, which needs 4 + 1 + 100
    // = 105 characters, so running out of space must not block later settings that fit.
    batch_run_text(fill + "set V0=\nset LAST=" + std::string(100, 'l') + "\n", "start");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("start: out of environment space for V"), 0u) << out;
    EXPECT_NE(out.find("start: out of environment space for V299\n"), std::string::npos) << out;
    EXPECT_FALSE(pc::getenv("V299"));
    EXPECT_FALSE(pc::getenv("V0"));
    EXPECT_EQ(pc::getenv("LAST").value_or(""), std::string(100, 'l'));  // in the room V0 left
}

// Past 64 KB only whole lines of the first 64 KB run, and that is said.
TEST_F(Install, BatchFilePastItsSize) {
    record_runs();
    exit_codes["kt2"] = 0;
    exit_codes["hall"] = 0;
    std::string text = "kt2\r\n";
    while (text.size() < 70000) text += "rem " + std::string(60, '-') + "\r\n";
    // hall stands behind 70000 bytes of remarks and has an exit code of its own, so it would show
    // up in runs if reading went past the limit.
    write(drive_c / "GQ58.bat", text + "hall\r\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(batch_run("C:\\GQ58.bat", "start"), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("start: C:\\GQ58.bat is longer than 65536 bytes: only its first 655"), std::string::npos) << out;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "kt2");
}

// ---------------------------------------------------------------- steps
TEST_F(Install, OriginOfTheCopies) {
    fs::create_directories(drive_d / "KT");
    // Makes C:\CD\KT a folder that is named KT and also holds one, the case where the name alone
    // would mislead.
    fs::create_directories(drive_c / "CD" / "KT" / "KT");
    struct Case {
        const char* cwd;
        const char* source;
        const char* medium;
    } cases[] = {
        {"D:\\", "D:\\kt\\", "D:\\"},
        {"D:\\KT", "D:\\KT\\", "D:\\"},  // kt2 starts it inside the game folder
        {"D:\\GAMES", "D:\\GAMES\\kt\\", "D:\\GAMES\\"},
        {"C:\\CD\\KT", "C:\\CD\\KT\\kt\\", "C:\\CD\\KT\\"},  // a KT folder that holds a KT folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cwd);
        Origin o = origin_from(c.cwd);
        EXPECT_EQ(o.source_dir, c.source);
        EXPECT_EQ(o.medium_dir, c.medium);
    }
}

TEST_F(Install, FolderStepsMakeOrOnlyEnter) {
    fs::create_directories(drive_c / "GAMES" / "VOSK");
    // The order matters: entering NEW must fail before the next case makes it, and that folder
    // then stays for the cases that follow.
    struct Case {
        const char* folder;
        bool make, ok;
        const char* cwd;  // where it ends up when it went well
    } cases[] = {
        {"C:\\GAMES\\VOSK", false, true, "C:\\GAMES\\VOSK"},
        {"C:\\GAMES\\NEW", false, false, ""},  // entering makes nothing
        {"C:\\GAMES\\NEW", true, true, "C:\\GAMES\\NEW"},
        {"Q:\\VOSK", true, false, ""},
        {"VOSK", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.make ? " make" : " enter"));
        // Compared with the state before the step, not with false, because NEW exists by the time
        // the last case runs.
        const bool existed = fs::exists(drive_c / "GAMES" / "NEW");
        // Both steps return an empty string when they succeed and the reason when they do not. The
        // keeper remembers where the step started, and restore() below brings the next case back
        // there.
        FolderKeeper keeper;
        const std::string why = c.make ? target_dir_make(c.folder, keeper) : drive_dir_enter(c.folder, keeper);
        EXPECT_EQ(why.empty(), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(pc::upper(pc::getcwd()), c.cwd);
        }
        if (!c.make) {
            EXPECT_EQ(fs::exists(drive_c / "GAMES" / "NEW"), existed);
        }
        keeper.restore();
    }
}

TEST_F(Install, InstallWritesEverythingAndTheConfigLast) {
    disc();
    // Starting on D gives the keeper a drive to come back to that is not the one the install works
    // on.
    ASSERT_TRUE(pc::set_current_drive(3));
    FolderKeeper keeper;
    Settings s;
    s.card_type = 0, s.port_code = 220, s.irq = 5, s.dma = 1;  // no card: settings written as 0
    std::string file;
    EXPECT_EQ(install_run(s, "D:\\KT\\", keeper, file), "");
    EXPECT_EQ(files_on_c(), (V{"vosk.cfg", "vosk/kt/GQ58.bat", "vosk/kt/KTMAIN.EXE", "vosk/kt/hall.exe",
                               "vosk/kt/kt2.exe", "vosk/kt/staff1.ktv"}));
    EXPECT_EQ(slurp(drive_c / "vosk" / "kt" / "kt2.exe"), "data of kt2.exe");
    auto cfg = slurp(drive_c / "vosk.cfg");
    // 80 bytes of path filled up with blanks, one byte each for card, port, IRQ and DMA, then "#
    // ": 80 + 4 + 2 = 86. The default folder has 11 characters, which leaves 69 blanks.
    ASSERT_EQ(cfg.size(), 86u);
    EXPECT_EQ(cfg.substr(0, 11), "c:\\vosk\\kt\\");
    EXPECT_EQ(cfg.substr(11, 69), std::string(69, ' '));
    // The length of 6 is given because the string holds zero bytes, and a plain literal would end
    // at the first of them.
    EXPECT_EQ(cfg.substr(80), std::string("\0\0\0\0# ", 6));
    EXPECT_EQ(pc::get_attributes(kInstallConfigPath), uint8_t(pc::kHidden | pc::kArchive));
    // The starter's drive and folder come back.
    keeper.restore();
    EXPECT_EQ(pc::getcwd(), "D:\\");
    // Drive C's own current folder must be back as well, not only the current drive, since the
    // install entered the target folder there.
    EXPECT_TRUE(pc::set_current_drive(2));
    EXPECT_EQ(pc::getcwd(), "C:\\");

    // A card's settings go in as chosen; an existing folder is entered.
    s.card_type = 3, s.port_code = 240, s.irq = 7, s.dma = 1;
    // This run finds the files and the hidden configuration of the first one in place and must
    // replace them. Port 240 is stored as F0, after the card and before IRQ and DMA.
    EXPECT_EQ(install_run(s, "D:\\KT\\", keeper, file), "");
    cfg = slurp(drive_c / "vosk.cfg");
    EXPECT_EQ(cfg.substr(80), std::string("\x03\xF0\x07\x01# ", 6));
}

TEST_F(Install, FailedInstallLeavesNoConfig) {
    disc();
    struct Case {
        const char* what;
        const char* source;
        const char* target;
        const char* error_start;
    } cases[] = {
        {"no game folder", "D:\\NOTHERE\\", "c:\\vosk\\kt\\", "no folder D:\\NOTHERE\\"},
        {"no programs", "D:\\EMPTY\\", "c:\\vosk\\kt\\", "no programs"},
        {"copy onto itself", "D:\\KT\\", "d:\\kt\\", "will not copy"},
    };
    fs::create_directories(drive_d / "EMPTY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderKeeper keeper;
        Settings s;
        s.target_dir = c.target;
        std::string file;
        const std::string why = install_run(s, c.source, keeper, file);
        keeper.restore();
        // rfind with position 0 looks only at the start of the string, so the message has to begin
        // with the expected words; the rest of it is free.
        EXPECT_EQ(why.rfind(c.error_start, 0), 0u) << why;
        // The starter trusts this file to find the game, so it may exist only after every other
        // step has worked.
        EXPECT_FALSE(fs::exists(drive_c / "vosk.cfg"));
    }
    EXPECT_EQ(slurp(drive_d / "KT" / "kt2.exe"), "data of kt2.exe");  // not truncated
    // A folder that cannot be made.
    fs::remove_all(drive_c / "vosk");
    // A plain file named vosk makes it impossible to create the folder of that name on the way to
    // c:\vosk\kt.
    write(drive_c / "vosk", "a file in the way");
    FolderKeeper keeper;
    Settings s;
    std::string file;
    EXPECT_NE(install_run(s, "D:\\KT\\", keeper, file), "");
    EXPECT_FALSE(fs::exists(drive_c / "vosk.cfg"));
}

// ---------------------------------------------------------------- starter
TEST_F(Install, StarterEntersTheFolderAndRunsTheBatchFile) {
    fs::create_directories(drive_c / "VOSK" / "KT");
    fs::create_directories(drive_d / "KT");
    write(drive_c / "VOSK" / "KT" / "GQ58.bat",
          "@echo off \r\nset KTDIR=c:\\vosk\\kt\\\r\nD:\r\ncd D:\\kt\\.\r\nc:kt2\r\nc:");
    record_runs();
    exit_codes["kt2"] = 5;
    // Code 5 can only come from kt2, so it shows that the status is passed through; 1 is the
    // starter's own for whatever stops it before a program runs.
    struct Case {
        const char* what;
        std::string folder;  // nullptr-like "-": no config
        int code;
        size_t runs;
    } cases[] = {
        {"DOS installer's folder", "c:\\vosk\\kt\\", 5, 1},
        {"Windows installer's folder", "C:\\VOSK\\KT", 5, 1},
        {"no config", "-", 1, 0},
        {"blank folder", "", 1, 0},
        {"no drive", "VOSK\\KT", 1, 0},
        {"a folder not there", "c:\\nothere\\", 1, 0},
        {"no batch file", "D:\\KT\\", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        // Without this a case with no configuration would use the one written by the case before.
        // Removing a file that is not there is no error.
        fs::remove(drive_c / "vosk.cfg");
        if (c.folder != "-") {
            ASSERT_TRUE(install_config_write({c.folder, 1, 220, 5, 1}));
        }
        // Beginning on D shows that the starter goes to the configured folder by itself and does
        // not rely on where it was called.
        ASSERT_TRUE(pc::set_current_drive(3));
        testing::internal::CaptureStdout();
        EXPECT_EQ(start_main(), c.code);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(runs.size(), c.runs);
        if (c.code == 1) {
            EXPECT_NE(out.find("start: "), std::string::npos);
        }
    }
}

// A batch file the starter cannot read as lines: one line saying what is
// wrong with it, nothing run, status 1.
TEST_F(Install, StarterSaysWhatIsWrongWithTheBatchFile) {
    fs::create_directories(drive_c / "VOSK" / "KT");
    fs::create_directories(drive_d / "KT");
    ASSERT_TRUE(install_config_write({"c:\\vosk\\kt\\", 1, 220, 5, 1}));
    record_runs();
    exit_codes["kt2"] = 5;
    exit_codes["hall"] = 0;
    // The messages give the path in capitals, as the folders are named on the drive, although the
    // configuration has it in small letters.
    const std::string bat = "C:\\VOSK\\KT\\GQ58.bat";
    // One bare CR is enough to turn down the whole file, even when the lines before it are well
    // formed. In the last case hall lies within the first 64 KB, but its line does not end there,
    // so it must not be run from a part of a line.
    struct Case {
        const char* what;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"CR line ends", "@echo off \rset KTDIR=c:\\vosk\\kt\\\rD:\rcd D:\\kt\\.\rc:kt2\rc:",
         "start: " + bat + ": its lines end in CR alone, not in CR-LF: nothing of it is run\n"},
        {"CR line ends after a CR-LF one", "@echo off\r\nc:kt2\rc:\r\n",
         "start: " + bat + ": its lines end in CR alone, not in CR-LF: nothing of it is run\n"},
        {"a first line past 64 KB", "hall" + std::string(70000, ' ') + "x\r\nc:kt2\r\n",
         "start: " + bat + ": its first line is longer than 65536 bytes: nothing of it is run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        write(drive_c / "VOSK" / "KT" / "GQ58.bat", c.bytes);
        ASSERT_TRUE(pc::set_current_drive(3));
        testing::internal::CaptureStdout();
        EXPECT_EQ(start_main(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_TRUE(runs.empty());
    }
}

// A batch file cut short anywhere before its program line starts nothing,
// and the starter says so naming the file.
TEST_F(Install, StarterSaysWhenTheBatchFileStartsNothing) {
    fs::create_directories(drive_c / "VOSK" / "KT");
    fs::create_directories(drive_d / "KT");
    ASSERT_TRUE(install_config_write({"c:\\vosk\\kt\\", 1, 220, 5, 1}));
    const std::string whole = "@echo off \r\nset KTDIR=c:\\vosk\\kt\\\r\nD:\r\ncd D:\\kt\\.\r\nc:kt2\r\nc:";
    // kt2 ends at offset 56 of 60, so the cuts from 56 to 60 still start it and those from 0 to 55
    // do not.
    const size_t program_end = whole.find("kt2") + 3;
    record_runs();
    exit_codes["kt2"] = 5;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        runs.clear();
        write(drive_c / "VOSK" / "KT" / "GQ58.bat", whole.substr(0, cut));
        ASSERT_TRUE(pc::set_current_drive(3));
        testing::internal::CaptureStdout();
        const int code = start_main();
        const std::string out = testing::internal::GetCapturedStdout();
        const bool kt2_runs = cut >= program_end;
        EXPECT_EQ(code, kt2_runs ? 5 : 1);
        // When kt2 does not run, this message must be the last one beginning with "start: ", since
        // a word cut in half may have drawn a complaint of its own before it. When kt2 runs, the
        // message must not appear.
        EXPECT_EQ(out.find("start: C:\\VOSK\\KT\\GQ58.bat started no program"),
                  kt2_runs ? std::string::npos : out.rfind("start: "))
            << out;
        // Counts kt2 alone instead of asking for an empty list, because a cut inside the name can
        // leave another one to be tried: at 55 the line reads "c:kt".
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r.first == "kt2"; }),
                  kt2_runs ? 1 : 0);
    }
}

}  // namespace
