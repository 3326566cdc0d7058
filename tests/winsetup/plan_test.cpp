// setupwiz's settings, plan (configuration, PIF edits, batch text, copies),
// refusals and the installation on a fresh headless machine; the menu
// entry's text and icon; the dialog controls' keys.
#include "tests/platform/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/install_config.h"
#include "tests/support/headless_run.h"
#include "engine/base/scan_codes.h"
#include "winsetup/forms.h"
#include "winsetup/launcher.h"
#include "winsetup/plan.h"
#include "winsetup/programs.h"

namespace {

using namespace winsetup;
using V = std::vector<std::string>;

// A template whose every byte is known: byte i is (i * 7 + 3) & 255.
std::vector<uint8_t> pattern_template(size_t n = kPifSize) {
    // The cast keeps the low byte. Since 7 is odd, 256 bytes in a row are all different, so a byte
    // moved within that span shows up. With n below kPifSize this gives a short template, and with
    // 0 an empty one.
    std::vector<uint8_t> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = uint8_t(i * 7 + 3);
    return t;
}

// Reads up to the first zero byte, so the field must hold a terminator before the buffer ends.
// Whatever follows that terminator goes unseen, which is why the PIF test looks at the rest of the
// program field byte by byte.
std::string field(const std::vector<uint8_t>& pif, size_t at) {
    return std::string(reinterpret_cast<const char*>(pif.data() + at));
}

class WinSetup : public Machine {
protected:
    // Sets the target and source and leaves every other setting at its default. The source carries
    // no closing backslash, since the plan appends "\KT" and similar tails to it.
    Inputs inputs(const std::string& target, const std::string& source = "D:") {
        Inputs in;
        in.settings.target = target;
        in.source = source;
        return in;
    }
};

TEST_F(WinSetup, BlasterGivesTheDialogStart) {
    // Missing letters give 0. A220 gives the number 220, not 544 (220h), and the configuration
    // test expects that same 220 to be stored in one byte.
    struct Case {
        const char* blaster;  // "" unset
        int port, irq, dma, card;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"A220 I5 D1 H5 P330 T6", 220, 5, 1, 5},  // the port's hex digits read as decimal; 6 shows as 5
        {"A240 I7", 240, 7, 0, 0},
        {"A220  I5", 220, 0, 0, 0},  // two blanks: the IRQ setting is lost
        {"T-1", 0, 0, 0, -1},        // selects no card
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blaster);
        // Each case overwrites the variable left by the one before, and the settings are read from
        // the environment anew on every call.
        pc::setenv("BLASTER", c.blaster);
        const Settings s = settings_from_blaster();
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.irq, c.irq);
        EXPECT_EQ(s.dma, c.dma);
        EXPECT_EQ(s.card_type, c.card);
        // The target is the same default in every case, whatever BLASTER says.
        EXPECT_EQ(s.target, "C:\\VOSK\\KT");
    }
}

// The record is 86 bytes: the target padded with blanks to 80, then card, port, IRQ and DMA in one
// byte each, then "# ". Port 220 is stored as DC, 240 as F0, and card -1 as 0.
TEST_F(WinSetup, ConfigurationBytes) {
    struct Case {
        const char* what;
        int card, port, irq, dma;
        const char* tail;  // bytes 80..85
    } cases[] = {
        {"Pro on 220h", 2, 220, 5, 1, "\x02\xDC\x05\x01# "},
        {"no card keeps the numbers typed", 0, 240, 7, 3, "\x00\xF0\x07\x03# "},
        {"no list entry selected writes no card", -1, 220, 5, 1, "\x00\xDC\x05\x01# "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in = inputs("C:\\VOSK\\KT");
        in.settings.card_type = c.card;
        in.settings.port = c.port;
        in.settings.irq = c.irq;
        in.settings.dma = c.dma;
        Plan p;
        ASSERT_EQ(plan_make(in, pattern_template(), p), "");
        const auto bytes = install_config_bytes(p.config);
        const std::string got(bytes.begin(), bytes.end());
        // The target is 10 characters long, so 70 blanks fill it up to 80.
        EXPECT_EQ(got.substr(0, 80), "C:\\VOSK\\KT" + std::string(70, ' '));
        // The length is given because two of the tails begin with a zero byte; built from the bare
        // pointer, the expected string would be empty.
        EXPECT_EQ(got.substr(80), std::string(c.tail, 6));
    }
    // A number that does not fit its byte is refused, not cut.
    Inputs in = inputs("C:\\VOSK\\KT");
    // 260 is above 255, and cutting it to a byte would store 4.
    in.settings.port = 260;
    Plan p;
    EXPECT_NE(plan_make(in, pattern_template(), p), "");
}

// The target is given in lower case to show where its case is kept: GQ58.pif's program path and
// both files' folder and icon paths keep it, while start.pif's program path is put in capitals.
TEST_F(WinSetup, PifFieldsAreEditedAndNothingElse) {
    const std::vector<uint8_t> tmpl = pattern_template();
    Plan p;
    ASSERT_EQ(plan_make(inputs("c:\\games\\kt"), tmpl, p), "");
    struct Case {
        const char* what;
        // A reference into p, so the plan has to outlive the table.
        const std::vector<uint8_t>& pif;
        const char* program;
    } cases[] = {{"GQ58.pif", p.gq58_pif, "c:\\games\\kt\\GQ58.BAT"},
                 {"start.pif", p.start_pif, "C:\\GAMES\\KT\\START.EXE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.pif.size(), kPifSize);
        EXPECT_EQ(field(c.pif, kPifProgram), c.program);
        EXPECT_EQ(field(c.pif, kPifFolder), "c:\\games\\kt");
        EXPECT_EQ(field(c.pif, kPifIcon), "c:\\games\\kt\\setup.ico");
        // Each byte falls in one of three groups: outside the fields it must equal the template,
        // in the program field past the name it must be zero, and the remaining field bytes are
        // left to the string checks above.
        for (size_t i = 0; i < kPifSize; ++i) {
            const bool in_field = (i >= kPifProgram && i < kPifProgram + kPifProgramWidth) ||
                                  (i >= kPifFolder && i < kPifFolder + kPifFolderWidth) ||
                                  (i >= kPifIcon && i < kPifIcon + kPifIconWidth);
            if (!in_field) {
                ASSERT_EQ(c.pif[i], tmpl[i]) << "byte " << i;
            } else if (i >= kPifProgram + std::strlen(c.program) && i < kPifProgram + kPifProgramWidth) {
                ASSERT_EQ(c.pif[i], 0) << "byte " << i;  // cleared over the field's whole width
            }
        }
    }
    // A missing or short template: refused, nothing planned.
    for (size_t n : {size_t(0), kPifSize - 1}) {
        // A new Plan for each size, so the empty PIF checked below is the result of this refused
        // call and not of an earlier one.
        Plan q;
        EXPECT_NE(plan_make(inputs("C:\\VOSK\\KT"), pattern_template(n), q), "") << n;
        EXPECT_TRUE(q.gq58_pif.empty());
    }
}

// The batch makes the source's KT folder current and then runs "C:kt2.exe". With a drive but no
// path, DOS looks in that drive's own current folder, so the program comes from the target drive
// while the source's KT folder stays current. The last two lines go back to the target. The blanks
// before some line ends are part of the expected text.
TEST_F(WinSetup, BatchText) {
    const std::string head =
        "@echo off \nrem " + std::string(47, '-') + "\nrem        VARNHOLT ....\nrem " + std::string(47, '-') + "\n";
    struct Case {
        const char* what;
        std::string source, target;
        bool korean;
        std::string want;
    } cases[] = {
        {"No, from a drive's root", "D:", "C:\\VOSK\\KT", false,
         head + "SET KTDIR=C:\\VOSK\\KT\\\nD: \nCD D:\\KT\nC:kt2.exe \nC: \nCD C:\\VOSK\\KT\n"},
        {"Yes: hcode fifth", "D:", "C:\\VOSK\\KT", true,
         head + "hcode /e\nSET KTDIR=C:\\VOSK\\KT\\\nD: \nCD D:\\KT\nC:kt2.exe \nC: \nCD C:\\VOSK\\KT\n"},
        {"source folder as it stands", "E:\\cd\\vosk", "D:\\GAMES\\KT", false,
         head + "SET KTDIR=D:\\GAMES\\KT\\\nE: \nCD E:\\cd\\vosk\\KT\nD:kt2.exe \nD: \nCD D:\\GAMES\\KT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // batch_text puts the target in as given; the capitals checked further down come from
        // plan_make.
        EXPECT_EQ(batch_text(c.source, c.target, c.korean), c.want);
    }
    Plan p;
    ASSERT_EQ(plan_make(inputs("c:\\games\\kt"), pattern_template(), p), "");
    EXPECT_NE(p.batch.find("SET KTDIR=C:\\GAMES\\KT\\\n"), std::string::npos);
    // The expected last line is 15 characters with its newline: 3 for "CD ", 11 for the path and 1
    // for the line end.
    EXPECT_EQ(p.batch.substr(p.batch.size() - 15), "CD C:\\GAMES\\KT\n");
}

TEST_F(WinSetup, TargetFolderRule) {
    // Three characters of drive and root plus kTargetMax - 3 letters make exactly kTargetMax, the
    // greatest length accepted; one more letter is refused.
    const std::string longest = "C:\\" + std::string(kTargetMax - 3, 'A');
    struct Case {
        // The target goes unquoted into the SET and CD lines of the batch, where a pipe, a
        // redirection or a percent sign would be acted on by the command interpreter and not taken
        // as part of the name.
        std::string target;
        bool ok;
    } cases[] = {
        {"C:\\VOSK\\KT", true},
        {"c:\\games\\kt\\", true},  // the closing backslash is dropped
        {"D:\\A_B-C.D\\KT", true},
        {longest, true},
        {longest + "A", false},  // would overflow the program field
        {"", false},
        {"VOSK\\KT", false},
        {"C:", false},
        {"C:\\", false},
        {"C:\\VOSK KT", false},
        {"C:\\VOSK|DEL", false},
        {"C:\\VOSK>NUL", false},
        {"C:\\%KTDIR%", false},
        {"C:\\VOSK&X", false},
        {"C:\\..\\KT", false},
        {"C:\\VOSK\\\\KT", false},
        {"Q:\\VOSK", false},  // no such drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // An empty string means the target is accepted; otherwise the text is the reason, printed
        // here when the outcome is not the expected one.
        EXPECT_EQ(target_refusal(c.target).empty(), c.ok) << target_refusal(c.target);
    }
}

// A source folder is put in capitals for the KT and WINSETUP paths but kept as typed for
// setup.dat, so "D:\cd" gives both "D:\CD\KT\KT2.EXE" and "D:\cd\setup.dat". The order of the
// copies is checked too.
TEST_F(WinSetup, CopyListAndSetupPath) {
    struct Case {
        std::string source;
        V from;
        std::string run_path;
    } cases[] = {
        {"D:",
         {"D:\\KT\\KT2.EXE", "D:\\KT\\Dos4gw.exe", "D:\\KT\\mofl.exe", "D:\\KT\\staff1.ktv", "D:\\WINSETUP\\Start.exe",
          "D:\\setup.dat", "D:\\setup.dat"},
         "D:\\WINSETUP\\setup.exe"},
        {"D:\\cd",
         {"D:\\CD\\KT\\KT2.EXE", "D:\\CD\\KT\\Dos4gw.exe", "D:\\CD\\KT\\mofl.exe", "D:\\CD\\KT\\staff1.ktv",
          "D:\\CD\\WINSETUP\\Start.exe", "D:\\cd\\setup.dat", "D:\\cd\\setup.dat"},
         "D:\\CD\\WINSETUP\\setup.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Plan p;
        ASSERT_EQ(plan_make(inputs("C:\\VOSK\\KT", c.source), pattern_template(), p), "");
        V from, to;
        for (const Copy& k : p.copies) {
            // `from` lists candidates in order of preference. The front one is compared with the
            // table, and the last one of setup.ico's copy is checked below as the fallback.
            from.push_back(k.from.front());
            to.push_back(k.to);
        }
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, (V{"KT2.EXE", "Dos4gw.exe", "mofl.exe", "staff1.ktv", "Start.exe", "setup.ico", "start.ico"}));
        EXPECT_EQ(p.copies[5].from.back(), c.source + "\\setup.ico");
        EXPECT_EQ(p.run_path, c.run_path);
    }
    // A drive's root loses its backslash, so that adding "\KT" gives "D:\KT" and not "D:\\KT".
    // Other folders come back unchanged.
    EXPECT_EQ(source_from_cwd("D:\\"), "D:");
    EXPECT_EQ(source_from_cwd("D:\\CD"), "D:\\CD");
}

// ---------------------------------------------------------------- on the machine
class WinSetupDisc : public WinSetup {
protected:
    void disc(bool with_dat = true) {
        for (const char* n : {"kt2.exe", "dos4gw.exe", "mofl.exe", "staff1.ktv"})
            write(drive_d / "KT" / n, std::string("data of ") + n);
        write(drive_d / "WINSETUP" / "start.exe", "starter");
        write(drive_d / "WINSETUP" / "setup.exe", "setup");
        if (with_dat) write(drive_d / "setup.dat", "icon");
        write(drive_d / "setup.ico", "old icon");
        ASSERT_TRUE(pc::chdir("D:\\"));
    }
    Plan plan(const std::string& target = "C:\\VOSK\\KT") {
        Plan p;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(plan_make(inputs(target), pattern_template(), p), "");
        return p;
    }
    V files_on_c() const {
        V out;
        for (auto& e : fs::recursive_directory_iterator(drive_c))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), drive_c).string());
        // Directory iteration has no fixed order. Sorting is by byte value, so capitals come
        // before small letters: "Start.exe" is listed ahead of "mofl.exe".
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WinSetupDisc, InstallWritesEverythingAndEntersTheSetupFolder) {
    disc();
    const Plan p = plan();
    // install_execute returns its failure messages, so an empty list means success.
    EXPECT_EQ(install_execute(p), V{});
    EXPECT_EQ(files_on_c(), (V{"VOSK/KT/Dos4gw.exe", "VOSK/KT/GQ58.BAT", "VOSK/KT/GQ58.pif", "VOSK/KT/KT2.EXE",
                               "VOSK/KT/Start.exe", "VOSK/KT/mofl.exe", "VOSK/KT/setup.ico", "VOSK/KT/staff1.ktv",
                               "VOSK/KT/start.ico", "VOSK/KT/start.pif", "vosk.cfg"}));
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "KT2.EXE"), "data of kt2.exe");
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "start.ico"), "icon");
    // The plan's text has bare newlines, and the installed file has CR LF. Ten characters and the
    // two of the line end make 12.
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "GQ58.BAT").substr(0, 12), "@echo off \r\n");
    // If the file is missing, value_or(0) yields no attributes and the check fails.
    EXPECT_EQ(pc::get_attributes("C:\\vosk.cfg").value_or(0) & 0x02, 0x02);  // hidden
    EXPECT_EQ(pc::getcwd(), "D:\\WINSETUP");
    // Again over the same folder: entered, every file replaced.
    ASSERT_TRUE(pc::chdir("D:\\"));
    write(drive_d / "KT" / "kt2.exe", "newer kt2");
    EXPECT_EQ(install_execute(p), V{});
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "KT2.EXE"), "newer kt2");
}

TEST_F(WinSetupDisc, IconFallsBackToTheIcoFile) {
    // Without setup.dat both icons come from the second candidate. disc() gives the two sources
    // different contents, "icon" and "old icon", so the result shows which was used.
    disc(false);
    EXPECT_EQ(install_execute(plan()), V{});
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "setup.ico"), "old icon");
    EXPECT_EQ(slurp(drive_c / "VOSK" / "KT" / "start.ico"), "old icon");
}

TEST_F(WinSetupDisc, FailuresAreCollectedAndLeaveNoConfiguration) {
    struct Case {
        const char* what;
        const char* missing;  // under drive D
        const char* says;
    } cases[] = {
        {"no sequencer", "KT/kt2.exe", "cannot find D:\\KT\\KT2.EXE"},
        {"no second setup program", "WINSETUP/setup.exe", "D:\\WINSETUP\\setup.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drive C starts empty in each case, so a vosk.cfg found afterwards could only come from
        // this run.
        fs::remove_all(drive_c);
        fs::create_directories(drive_c);
        disc();
        fs::remove(drive_d / c.missing);
        const V failed = install_execute(plan());
        // Fatal, because failed[0] is read next and must exist.
        ASSERT_FALSE(failed.empty());
        EXPECT_NE(failed[0].find(c.says), std::string::npos) << failed[0];
        EXPECT_FALSE(fs::exists(drive_c / "vosk.cfg"));
        fs::remove_all(drive_d);
        fs::create_directories(drive_d);
    }
    // The staff film may be absent, as the DOS installer's staff1.* may match nothing.
    disc();
    fs::remove(drive_d / "KT" / "staff1.ktv");
    EXPECT_EQ(install_execute(plan()), V{});
    // The loop last saw C without a vosk.cfg, so the file found here was written by this run.
    EXPECT_TRUE(fs::exists(drive_c / "vosk.cfg"));
}

TEST_F(WinSetupDisc, NoCopyOntoItself) {
    // Installing into the disc's own KT folder would copy each file onto itself.
    disc();
    // plan_make accepts this target; the clash is found only when the installation runs.
    Plan p = plan("D:\\KT");
    const V failed = install_execute(p);
    ASSERT_FALSE(failed.empty());
    EXPECT_NE(failed[0].find("onto itself"), std::string::npos) << failed[0];
    // The source must still have its content: opening the same file for writing would have emptied
    // it before it was read.
    EXPECT_EQ(slurp(drive_d / "KT" / "kt2.exe"), "data of kt2.exe");
    EXPECT_FALSE(fs::exists(drive_c / "vosk.cfg"));
}

// ---------------------------------------------------------------- menu entry
TEST_F(WinSetup, DesktopExecArguments) {
    struct Case {
        std::string arg;
        const char* want;  // as it stands in the file; nullptr: refused
    } cases[] = {
        {"/usr/bin/start", "/usr/bin/start"},
        {"VOSK_DRIVE_C=/home/a/c", "VOSK_DRIVE_C=/home/a/c"},
        {"/home/my games/c", "\"/home/my games/c\""},
        {"/home/a\"b", "\"/home/a\\\\\"b\""},
        {"/home/$USER", "\"/home/\\\\$USER\""},
        {"/home/a`b`", "\"/home/a\\\\`b\\\\`\""},
        {"/home/100%", "/home/100%%"},
        {"/home/a\\b", "\"/home/a\\\\\\\\b\""},
        {"/home/it's", "\"/home/it's\""},
        {"/home/a\nb", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const auto got = desktop_exec_arg(c.arg);
        if (!c.want) EXPECT_FALSE(got.has_value());
        else EXPECT_EQ(got.value_or("(refused)"), c.want);
    }
}

TEST_F(WinSetup, DesktopEntryText) {
    const std::string text =
        desktop_entry_text({"env", "VOSK_DRIVE_C=/tmp/my c", "/opt/vosk/bin/start"}, "/tmp/icons/varnholt.xpm");
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=VARNHOLT\nComment=Start the installed game\n"
              "Exec=env \"VOSK_DRIVE_C=/tmp/my c\" /opt/vosk/bin/start\nIcon=/tmp/icons/varnholt.xpm\n"
              "Terminal=false\nCategories=Game;\n");
    // One argument that cannot be written empties the whole text, so no entry with a broken Exec
    // line is produced.
    EXPECT_EQ(desktop_entry_text({"env", "/a\nb"}, ""), "");
    // Awkward host paths pass the desktop's own checker where it is installed.
    const fs::path validator = "/usr/bin/desktop-file-validate";
    // On a host without the validator this part does nothing and the test still passes.
    if (fs::exists(validator)) {
        const fs::path f = tmp / "VARNHOLT.desktop";
        write(f, desktop_entry_text({"env", "VOSK_DRIVE_C=/tmp/a b/\"q\"/$x/100%/c\\d", "/opt/my bin/start"}, ""));
        const auto r = testing_support::spawn_and_capture(validator.string(), {f.string()}, {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    }
}

TEST_F(WinSetup, EntryWrittenWholeAndOnce) {
    const fs::path data = tmp / "xdg";
    // Sends the entry and icon to the test's own folder, keeping the menu of whoever runs the
    // tests untouched.
    const testing_support::ScopedEnv data_home("XDG_DATA_HOME", data.string());
    // The second run finds both files in place and must succeed with the same path. The full
    // listing below would also show a duplicate or a leftover temporary file.
    for (int run = 0; run < 2; ++run) {
        std::string path;
        EXPECT_EQ(launcher_write(desktop_entry_text({"/bin/start"}, ""), "/* XPM */", &path), "");
        EXPECT_EQ(path, (data / "applications" / "VARNHOLT.desktop").string());
    }
    V names;
    for (auto& e : fs::recursive_directory_iterator(data))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), data).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (V{"applications/VARNHOLT.desktop", "icons/varnholt.xpm"}));
}

TEST_F(WinSetup, IconBecomesXpm) {
    std::vector<uint8_t> demo;
    {
        std::ifstream in(fs::path(VOSK_DEMO_DIR) / "d" / "setup.dat", std::ios::binary);
        demo.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(demo.empty());
    const std::string xpm = icon_to_xpm(demo);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(xpm.rfind("/* XPM */\n", 0), 0u);
    // The XPM header gives width, height, colours and characters per pixel; 17 is the 16 icon
    // colours plus one entry for transparent pixels.
    EXPECT_NE(xpm.find("\"32 32 17 1\""), std::string::npos);
    size_t rows = 0;
    // Counts the strings that begin a line after the first "#". The first colour's own opening
    // quote lies before that point, so it is not counted, and neither is the transparent entry
    // ahead of it: 15 + 32 = 47.
    for (size_t at = xpm.find("\n\"", xpm.find("#")); at != std::string::npos; at = xpm.find("\n\"", at + 1)) ++rows;
    EXPECT_EQ(rows, 16u - 1 + 32u);  // the other 15 colours and 32 rows
    // Icon data a single byte short gives an empty string and not a partial picture.
    EXPECT_EQ(icon_to_xpm(std::vector<uint8_t>(demo.begin(), demo.end() - 1)), "");
    EXPECT_EQ(icon_to_xpm({}), "");
}

// ---------------------------------------------------------------- controls
class Controls : public Machine {
protected:
    forms::Form form;
    void SetUp() override {
        Machine::SetUp();
        build();
    }
    // Starts from a new Form, so a test can call it again to drop typed text, selection and focus.
    // The other tests rely on this layout: OK is the default button, Cancel has no tab stop, edit
    // 5 takes digits only, and the list starts on its second row.
    void build() {
        form = forms::Form();
        form.add(forms::button(1, {0, 0, 50, 20}, "OK", true, true));
        form.add(forms::button(2, {60, 0, 50, 20}, "Cancel", false, false));
        form.add(forms::edit(3, {0, 30, 100, 20}, "C:\\VOSK", false));
        form.add(forms::list(4, {0, 60, 100, 60}, {"a", "b", "c"}, 1));
        form.add(forms::edit(5, {0, 130, 40, 20}, "220", true));
        form.focus_first();
    }
    // form.focus is an index into controls and not an id; it is negative when nothing has the
    // focus.
    int focused_id() const { return form.focus < 0 ? -1 : form.controls[size_t(form.focus)].id; }
    // Each pair is a character code and a scan code. Keys that type pass the code with scan 0, and
    // arrows, Home and Delete pass code 0 with their scan code. Only the last key's event is
    // returned.
    forms::Event keys(const std::vector<std::pair<int, int>>& ks) {
        forms::Event last;
        for (auto [code, scan] : ks) last = form.key(code, scan);
        return last;
    }
};

TEST_F(Controls, TabOrderSkipsWhatHasNoTabStop) {
    V seen;
    for (int i = 0; i < 5; ++i) {
        // The id is noted before each Tab, so five readings show the start, the three moves and
        // the wrap back to the first control.
        seen.push_back(std::to_string(focused_id()));
        form.key(9, 0);
    }
    EXPECT_EQ(seen, (V{"1", "3", "4", "5", "1"}));
}

TEST_F(Controls, EnterEscAndSpace) {
    struct Case {
        const char* what;
        int focus_id;
        int code;
        forms::Event::Type type;
        int id;
    } cases[] = {
        {"Enter in an edit presses the default", 3, 13, forms::Event::pressed, 1},
        {"Enter on a focused button presses it", 2, 13, forms::Event::pressed, 2},
        {"Space on a button", 2, ' ', forms::Event::pressed, 2},
        {"Space in an edit types", 3, ' ', forms::Event::none, 0},
        {"Esc closes", 4, 27, forms::Event::closed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the focus directly, since Tab would never reach Cancel. The form is not rebuilt
        // between cases, so the blank typed into edit 3 stays there; the later case does not look
        // at it.
        for (size_t i = 0; i < form.controls.size(); ++i)
            if (form.controls[i].id == c.focus_id) form.focus = int(i);
        const forms::Event e = form.key(c.code, 0);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.id, c.id);
    }
}

TEST_F(Controls, EditsAndList) {
    struct Case {
        const char* what;
        int id;
        std::vector<std::pair<int, int>> keys;
        std::string text;
        // The list starts at 1, so the cases that type into an edit also show that their keys
        // leave the list alone.
        int selected;
    } cases[] = {
        {"typing at the end", 3, {{'\\', 0}, {'K', 0}, {'T', 0}}, "C:\\VOSK\\KT", 1},
        {"backspace", 3, {{8, 0}, {8, 0}}, "C:\\VO", 1},
        {"home and delete", 3, {{0, sc::kHome}, {0, sc::kDelete}}, ":\\VOSK", 1},
        {"insert in the middle", 3, {{0, sc::kLeft}, {0, sc::kLeft}, {'x', 0}}, "C:\\VOxSK", 1},
        {"number edit refuses letters", 5, {{'a', 0}, {'0', 0}}, "2200", 1},
        {"list down to the end and no further", 4, {{0, sc::kDown}, {0, sc::kDown}, {0, sc::kDown}}, "", 2},
        {"list up to the start", 4, {{0, sc::kUp}, {0, sc::kUp}}, "", 0},
    };
    // The caret starts at the end of the text: two Lefts in "C:\VOSK" put it between O and S,
    // where the x goes in. In the number edit the "a" is dropped and the "0" is appended to "220".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        for (size_t i = 0; i < form.controls.size(); ++i)
            if (form.controls[i].id == c.id) form.focus = int(i);
        keys(c.keys);
        forms::Control* ctl = form.find(c.id);
        // The list cases leave their text column empty, so text is compared for edits only.
        if (ctl->kind == forms::Kind::edit) {
            EXPECT_EQ(ctl->text, c.text);
        }
        EXPECT_EQ(form.find(4)->selected, c.selected);
    }
}

TEST_F(Controls, MouseFocusesSelectsAndPressesOnRelease) {
    // The list's top is at 60, its rows begin 2 below that and are 14 high. The click at y = 93 is
    // 31 into the rows, and 31 / 14 gives index 2.
    form.mouse(10, 60 + 2 + 14 * 2 + 3, true);  // third list row
    EXPECT_EQ(focused_id(), 4);
    EXPECT_EQ(form.find(4)->selected, 2);
    // Pressing the mouse on Cancel reports nothing yet. The event comes when it is let go over the
    // same button, though not necessarily at the same point: down at (70, 5) and up at (72, 6)
    // counts.
    EXPECT_EQ(form.mouse(70, 5, true).type, forms::Event::none);
    EXPECT_EQ(form.mouse(200, 200, false).type, forms::Event::none);  // let go elsewhere: nothing
    form.mouse(70, 5, true);
    const forms::Event e = form.mouse(72, 6, false);
    EXPECT_EQ(e.type, forms::Event::pressed);
    EXPECT_EQ(e.id, 2);
}

}  // namespace
