// Drives, DOS paths, files, attributes and the environment.
#include "fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

using PcDos = Machine;

// Whatever the spelling, the result must be the host's own name for the file, since the host's
// file system tells upper from lower case. The last spelling has no drive or leading backslash and
// resolves from the current folder, the root of C after start-up.
TEST_F(PcDos, PathsResolveCaseInsensitivelyInsideTheDrive) {
    write(drive_c / "VOSK" / "Mission.ktd", "m");
    fs::create_directories(drive_c / "VOSK" / "Sub");
    const std::string want = (drive_c / "VOSK" / "Mission.ktd").string();
    const char* same[] = {"c:\\vosk\\mission.ktd",          "C:/VOSK/MISSION.KTD",       "\\vosk\\.\\Mission.KTD",
                          "C:\\VOSK\\SUB\\..\\mission.ktd", "c:\\\\vosk\\\\mission.ktd", "vosk\\mission.ktd"};
    for (const char* p : same) {
        auto h = pc::host_path(p);
        ASSERT_TRUE(h) << p;
        EXPECT_EQ(*h, want) << p;
    }
    // A file not there yet keeps its last name as given.
    EXPECT_EQ(pc::host_path("c:\\vosk\\New.Dat").value_or(""), (drive_c / "VOSK" / "New.Dat").string());
    EXPECT_EQ(pc::host_path("D:\\").value_or(""), drive_d.string());
}

// Name and extension are matched apart, without regard to case, and the results are sorted the
// same way. So "*" finds just the names without an extension, "staff1.*" also finds plain
// "staff1", and a.exe.bak is no match for "*.exe" because its extension is bak. A '?' at the end
// of the name may stand for no character: "staff1?" finds staff1 as well as staff10.
TEST_F(PcDos, WildcardListing) {
    for (const char* n :
         {"KT2.EXE", "hall.exe", "mofl.Exe", "staff1.ktv", "staff1", "staff10.ktv", "readme.txt", "exe", "a.exe.bak"})
        write(drive_d / "KT" / n, "x");
    // The folder and the hidden file both fit "*.exe" and must stay out of the listings.
    fs::create_directories(drive_d / "KT" / "dir.exe");
    write(drive_d / "KT" / "hidden.exe", "x");
    ASSERT_TRUE(pc::set_attributes("D:\\KT\\hidden.exe", pc::kHidden));
    using V = std::vector<std::string>;
    struct Case {
        const char* pattern;
        // No value means that the folder cannot be reached: it is missing, its drive is not
        // mapped, or the path climbs above the root.
        std::optional<V> want;
    } cases[] = {
        {"D:\\KT\\*.exe", V{"hall.exe", "KT2.EXE", "mofl.Exe"}},
        {"d:/kt/staff1.*", V{"staff1", "staff1.ktv"}},
        {"D:\\KT\\staff?.ktv", V{"staff1.ktv"}},
        {"D:\\KT\\staff1?.ktv", V{"staff1.ktv", "staff10.ktv"}},
        {"D:\\KT\\*.*",
         V{"a.exe.bak", "exe", "hall.exe", "KT2.EXE", "mofl.Exe", "readme.txt", "staff1", "staff1.ktv", "staff10.ktv"}},
        {"D:\\KT\\*", V{"exe", "staff1"}},
        {"D:\\KT\\README.TXT", V{"readme.txt"}},
        {"D:\\nothere\\*.exe", std::nullopt},
        {"E:\\*.exe", std::nullopt},
        {"D:\\..\\*.exe", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto got = pc::list_files(c.pattern);
        // This has to stop the test on a mismatch, because the comparison below reads both values.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.want);
        }
    }
    ASSERT_TRUE(pc::chdir("D:\\KT"));
    // Drives count from 0 for A, so 3 is D. A pattern without a drive or folder is then looked up
    // in D's current folder, KT.
    ASSERT_TRUE(pc::set_current_drive(3));
    EXPECT_EQ(pc::list_files("m*.exe").value_or(V{}), V{"mofl.Exe"});
}

TEST_F(PcDos, EscapesAndBadNamesAreRefused) {
    fs::create_directories(drive_c / "vosk");
    // One link leads off the drive and the other to a folder on it. Links are judged by where they
    // end, so the first is refused and the second followed.
    fs::create_symlink(tmp, drive_c / "out");
    fs::create_symlink(drive_c / "vosk", drive_c / "inside");
    // Besides the links, these climb above the root, name a drive that is not mapped or not a
    // letter, or hold a character or dot name that DOS does not allow. "c:\vosk\..\..\x" goes down
    // one level and up two.
    const char* refused[] = {"c:\\..\\x",  "c:\\vosk\\..\\..\\x",
                             "..\\x",      "e:\\x",
                             "c:\\a:b",    "c:\\...\\x",
                             "c:\\a*b",    "c:\\out\\x",
                             "c:\\out",    "1:\\x",
                             "c:\\OUT\\x", "c:\\Out"};  // the link found by another spelling
    for (const char* p : refused) EXPECT_FALSE(pc::host_path(p)) << p;
    EXPECT_TRUE(pc::host_path("c:\\inside\\x")) << "a link that stays on the drive";
    // Opening has to apply the same check as host_path, or write mode would create x outside the
    // drive.
    EXPECT_EQ(pc::fopen("c:\\out\\x", "wb"), nullptr);
}

TEST_F(PcDos, CurrentDriveAndFolder) {
    fs::create_directories(drive_c / "VOSK");
    write(drive_d / "disc.dat", "d");
    EXPECT_EQ(pc::current_drive(), 2);
    EXPECT_EQ(pc::getcwd(), "C:\\");
    ASSERT_TRUE(pc::chdir("c:\\vosk"));
    EXPECT_EQ(pc::getcwd(), "C:\\VOSK");
    EXPECT_EQ(pc::host_path("x.dat").value_or(""), (drive_c / "VOSK" / "x.dat").string());
    EXPECT_EQ(pc::host_path("..\\y.dat").value_or(""), (drive_c / "y.dat").string());
    EXPECT_FALSE(pc::chdir("c:\\nothere"));
    // 25 would be drive Z, which is not mapped.
    EXPECT_FALSE(pc::set_current_drive(25));
    ASSERT_TRUE(pc::set_current_drive(3));
    EXPECT_TRUE(pc::exists("disc.dat"));
    EXPECT_EQ(pc::getcwd(), "D:\\");
    // Each drive keeps its own folder.
    EXPECT_EQ(pc::host_path("c:z.dat").value_or(""), (drive_c / "VOSK" / "z.dat").string());

    // As DOS "cd": a folder on another drive changes that drive's folder only.
    fs::create_directories(drive_d / "KT");
    ASSERT_TRUE(pc::set_current_drive(2));
    // The change shows up only after the switch to D below: until then the current drive and its
    // folder stay C:\VOSK.
    ASSERT_TRUE(pc::chdir("D:\\kt"));
    EXPECT_EQ(pc::current_drive(), 2);
    EXPECT_EQ(pc::getcwd(), "C:\\VOSK");
    ASSERT_TRUE(pc::set_current_drive(3));
    EXPECT_EQ(pc::getcwd(), "D:\\KT");
    EXPECT_FALSE(pc::chdir("D:\\nothere"));
    EXPECT_EQ(pc::getcwd(), "D:\\KT");  // a failed cd keeps the folder
    ASSERT_TRUE(pc::chdir("\\"));
    EXPECT_EQ(pc::getcwd(), "D:\\");

    ::setenv("VOSK_START", "d:\\", 1);
    // The start folder is taken from the environment at reset, so the variable has to be set
    // before this call.
    pc::reset();
    EXPECT_EQ(pc::current_drive(), 3);
    EXPECT_TRUE(pc::exists("DISC.DAT"));
}

TEST_F(PcDos, FilesThroughTheMapping) {
    ASSERT_TRUE(pc::mkdir("c:\\Save"));
    // The folder was made as "Save" and is opened as "save". Reading the file back through the
    // host path shows that it landed in the same folder and not in a second one.
    FILE* f = pc::fopen("c:\\save\\a.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_EQ(slurp(drive_c / "Save" / "a.txt"), "hello");
    EXPECT_TRUE(pc::exists("C:\\SAVE\\A.TXT"));
    auto data = pc::read_file("c:\\save\\A.txt");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), "hello");
    EXPECT_FALSE(pc::read_file("c:\\save\\none.txt"));
    EXPECT_EQ(pc::fopen("c:\\save", "rb"), nullptr);

    write(drive_c / "b.txt", "b");
    // The host's own rename would silently replace b.txt, so the refusal has to come from the DOS
    // layer.
    EXPECT_FALSE(pc::rename("c:\\save\\a.txt", "c:\\b.txt")) << "never over a file";
    EXPECT_FALSE(pc::rename("c:\\save\\a.txt", "d:\\a.txt")) << "not across drives";
    EXPECT_TRUE(pc::rename("c:\\save\\a.txt", "c:\\c.txt"));
    EXPECT_TRUE(pc::remove("c:\\C.TXT"));
    EXPECT_FALSE(pc::remove("c:\\C.TXT"));
    EXPECT_FALSE(pc::remove("c:\\save"));
}

TEST_F(PcDos, AtomicWriteReplacesWholeOrNothing) {
    const std::string big(100000, 'x');
    ASSERT_TRUE(pc::write_file_atomic("c:\\mission.ktd", big.data(), big.size()));
    EXPECT_EQ(slurp(drive_c / "mission.ktd"), big);
    // The new text is far shorter than the old 100000 bytes; written in place without cutting the
    // file, it would leave a tail of x's behind it.
    ASSERT_TRUE(pc::write_file_atomic("C:\\MISSION.KTD", "new", 3));
    EXPECT_EQ(slurp(drive_c / "mission.ktd"), "new");
    // A count of one shows two things: no temporary is left, and the upper-case spelling replaced
    // the first file instead of adding another.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(drive_c)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file left behind";

    EXPECT_FALSE(pc::write_file_atomic("c:\\nodir\\x.ktd", "a", 1));
    EXPECT_FALSE(pc::write_file_atomic("c:\\..\\x.ktd", "a", 1));
    // Replacing a file by renaming over it needs no write permission on the file itself on the
    // host, so the read-only attribute must be checked before the write.
    ASSERT_TRUE(pc::set_attributes("c:\\mission.ktd", pc::kReadOnly));
    EXPECT_FALSE(pc::write_file_atomic("c:\\mission.ktd", "zz", 2));
    EXPECT_EQ(slurp(drive_c / "mission.ktd"), "new");
}

TEST_F(PcDos, AttributesRoundTrip) {
    write(drive_c / "f.ktd", "f");
    // 0 is a real setting and must read back as 0, unlike a file whose attributes were never set,
    // which reads as kArchive. The 0xFF fallback below equals none of these values, so a failed
    // read cannot pass.
    const uint8_t cases[] = {
        pc::kHidden, uint8_t(pc::kHidden | pc::kArchive), pc::kArchive, uint8_t(pc::kReadOnly | pc::kHidden), 0,
        pc::kSystem};
    for (uint8_t a : cases) {
        ASSERT_TRUE(pc::set_attributes("C:\\F.KTD", a)) << int(a);
        EXPECT_EQ(pc::get_attributes("c:\\f.ktd").value_or(0xFF), a) << int(a);
    }
    EXPECT_EQ(pc::get_attributes("c:\\f.ktd").value_or(0xFF), pc::kSystem);
    EXPECT_FALSE(pc::set_attributes("c:\\none.ktd", pc::kHidden));
    EXPECT_FALSE(pc::get_attributes("c:\\none.ktd"));
    // 10h is the folder bit. It can be read, as the root shows on the next line, but not set on a
    // file.
    EXPECT_FALSE(pc::set_attributes("c:\\f.ktd", 0x10));
    EXPECT_EQ(pc::get_attributes("c:\\").value_or(0) & 0x10, 0x10);
    write(drive_c / "plain.ktd", "p");
    EXPECT_EQ(pc::get_attributes("c:\\plain.ktd").value_or(0), pc::kArchive) << "a new file";
}

TEST_F(PcDos, EnvironmentStartsFromTheHostsGameVariables) {
    ::setenv("KTDIR", "C:\\VOSK\\", 1);
    ::setenv("BLASTER", "A220 I5 D1 T4", 1);
    ::setenv("VOSK_SOMETHING_ELSE", "no", 1);
    // Host variables are picked up at reset, and by name: KTDIR and BLASTER come through, HOME and
    // the unknown VOSK_ one do not. Names are looked up without regard to case.
    pc::reset();
    EXPECT_EQ(pc::getenv("KTDIR").value_or(""), "C:\\VOSK\\");
    EXPECT_EQ(pc::getenv("blaster").value_or(""), "A220 I5 D1 T4");
    EXPECT_FALSE(pc::getenv("COMSPEC"));
    EXPECT_FALSE(pc::getenv("VOSK_SOMETHING_ELSE"));
    EXPECT_FALSE(pc::getenv("HOME"));
    pc::setenv("comspec", "C:\\COMMAND.COM");
    EXPECT_EQ(pc::getenv("COMSPEC").value_or(""), "C:\\COMMAND.COM");
    pc::setenv("COMSPEC", "");
    EXPECT_FALSE(pc::getenv("COMSPEC"));
    ::unsetenv("VOSK_SOMETHING_ELSE");
}

// DPMI function 0100h takes a size in BX in paragraphs of 16 bytes and returns a real-mode segment
// in AX, so 32 asks for 512 bytes. FFFFh paragraphs is close to 1 MB, more than DOS memory can
// give, and must fail with carry.
TEST_F(PcDos, DosMemoryBlocksAndRealModeCalls) {
    pc::Regs r;
    r.eax = 0x0100;
    r.ebx = 32;
    pc::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    const uint16_t seg = r.ax();
    r = {};
    r.eax = 0x0100;
    r.ebx = 32;
    pc::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    EXPECT_GE(r.ax(), seg + 32) << "blocks do not overlap";
    r = {};
    r.eax = 0x0100;
    r.ebx = 0xFFFF;
    pc::int386(0x31, r);
    EXPECT_TRUE(r.carry);

    // A real-mode INT 10h through DPMI 0300h: read the video mode (AH=0Fh).
    uint8_t* s = pc::low_memory() + uint32_t(seg) * 16;
    // The real-mode registers travel in a 32h-byte block in DOS memory, with EAX at offset 1Ch. It
    // is cleared first so that the registers not set here go in as 0.
    std::memset(s, 0, 0x32);
    s[0x1D] = 0x0F;  // AH of EAX
    r = {};
    r.eax = 0x0300;
    r.ebx = 0x10;
    // EDI takes the block's linear address, segment times 16. The answer comes back in that block
    // and not in r, which is why AL is read from s[0x1C].
    r.edi = uint32_t(seg) * 16;
    pc::int386(0x31, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(s[0x1C], 3) << "AL = text mode";
}

}  // namespace

namespace {

// Reads to the end of f and leaves closing it to the caller. The character is held in an int so
// that a byte FFh is not taken for EOF.
std::string read_all(FILE* f) {
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF) s += char(c);
    return s;
}

TEST_F(PcDos, OneProgramTreePerFolder) {
    ::unsetenv("VOSK_FOLDER_LOCKS");
    fs::create_directories(drive_c / "VOSK");
    fs::create_directories(drive_c / "OTHER");
    // Another game holds OTHER.
    const int other = ::open((drive_c / "OTHER").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file and not to the process, so this separate open can play the
    // other game from within the same test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(pc::lock_folder("C:\\VOSK\\"), pc::FolderLock::kHeld);
    EXPECT_EQ(pc::lock_folder("c:\\vosk"), pc::FolderLock::kHeld);  // held already: still ours
    EXPECT_EQ(pc::lock_folder("C:\\OTHER\\"), pc::FolderLock::kBusy);
    EXPECT_EQ(pc::lock_folder("C:\\MISSING\\"), pc::FolderLock::kNoFolder);
    EXPECT_EQ(pc::lock_folder("Q:\\"), pc::FolderLock::kNoFolder);

    // The hold is real for everyone else, and a started program shares it.
    const int probe = ::open((drive_c / "VOSK").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
    // The child inherits the parent's open files and with them the lock, so it must get kHeld
    // where a stranger gets kBusy. It reports through its exit code, since a failed check in the
    // child would not reach the parent's result.
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(pc::lock_folder("C:\\VOSK") == pc::FolderLock::kHeld ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(other);
}

}  // namespace

TEST_F(PcDos, TextModeTranslatesLineEnds) {
    struct Case {
        const char* stored;
        const char* read_as;
    };
    // A lone CR stays, CR CR LF keeps the first CR, Ctrl-Z ends the text.
    const Case reads[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\n", "a\rb\n"},  {"x\r\r\ny", "x\r\ny"},
        {"end\r", "end\r"},       {"12\x1a junk", "12"}, {"", ""},
    };
    for (const Case& c : reads) {
        write(drive_c / "t.txt", c.stored);
        FILE* f = pc::fopen("c:\\t.txt", "rt");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), c.read_as) << c.stored;
        std::fclose(f);
        // Without the 't' nothing is translated.
        f = pc::fopen("c:\\t.txt", "rb");
        EXPECT_EQ(read_all(f), c.stored);
        std::fclose(f);
    }

    // Writing turns every LF into CR-LF; formatted output goes through it.
    FILE* f = pc::fopen("c:\\out.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%d\n%s\n", -1, "two\nlines");
    std::fclose(f);
    EXPECT_EQ(slurp(drive_c / "out.txt"), "-1\r\ntwo\r\nlines\r\n");

    // A CR-LF at every buffer boundary and formatted input over it.
    std::string big;
    // The lines grow from "0:0,0," to "2999:5998,8997,", so their CR-LF pairs fall at many
    // different offsets and some are split between two buffer fills.
    for (int i = 0; i < 3000; ++i)
        big += std::to_string(i) + ":" + std::to_string(i * 2) + "," + std::to_string(i * 3) + ",\r\n";
    write(drive_c / "pos.xy", big);
    f = pc::fopen("c:\\pos.xy", "rt");
    ASSERT_NE(f, nullptr);
    int n = 0, a, b, c;
    // The final comma is matched by the format, and the line end is skipped as white space before
    // the next number. A misread ends the loop early, which the count of 3000 after it catches.
    while (std::fscanf(f, "%d:%d,%d,", &a, &b, &c) == 3) {
        ASSERT_EQ(a, n);
        ASSERT_EQ(b, 2 * n);
        ASSERT_EQ(c, 3 * n);
        ++n;
    }
    std::fclose(f);
    EXPECT_EQ(n, 3000);

    // Appending and reading back in text mode meet the same rules.
    f = pc::fopen("c:\\out.txt", "at");
    std::fputs("more\n", f);
    std::fclose(f);
    EXPECT_EQ(slurp(drive_c / "out.txt"), "-1\r\ntwo\r\nlines\r\nmore\r\n");
    f = pc::fopen("c:\\out.txt", "rt");
    // "-1" and its CR-LF take 4 bytes on disk, so offset 4 lands on the 't' of "two". Counted in
    // translated characters, it would land one further on.
    std::fseek(f, 4, SEEK_SET);  // byte positions, as ftell gives them
    EXPECT_EQ(read_all(f), "two\nlines\nmore\n");
    std::fclose(f);

    EXPECT_EQ(pc::fopen("c:\\missing.txt", "rt"), nullptr);
    EXPECT_EQ(pc::fopen("c:\\..\\x.txt", "wt"), nullptr);
}

TEST_F(PcDos, StaleTemporariesOfAKilledWriterAreCleared) {
    // A writer that died mid-write: a process that has ended.
    pid_t dead = ::fork();
    // The child is waited for as well as ended: until then its process id would still exist and
    // the writer would count as alive.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // A temporary is named after its target, then ".~" and the writer's process id. That tells the
    // next save of the same file whose it is and whether the writer still runs.
    const std::string stale = "mission.ktd.~" + std::to_string(dead);
    write(drive_c / stale, "half");
    write(drive_c / "other.ktd.~1", "not ours");  // another file's, pid 1 is alive
    // The parent process runs throughout the test, so its id stands for a save still in progress,
    // whose temporary must not be removed.
    write(drive_c / ("mission.ktd.~" + std::to_string(::getppid())), "live writer");
    ASSERT_TRUE(pc::write_file_atomic("c:\\mission.ktd", "new", 3));
    EXPECT_FALSE(fs::exists(drive_c / stale));
    EXPECT_TRUE(fs::exists(drive_c / "other.ktd.~1"));
    EXPECT_TRUE(fs::exists(drive_c / ("mission.ktd.~" + std::to_string(::getppid()))));
    EXPECT_EQ(slurp(drive_c / "mission.ktd"), "new");
}

TEST_F(PcDos, OnlyRegularFilesOpen) {
    ASSERT_EQ(::mkfifo((drive_d / "film.fli").c_str(), 0644), 0);
    fs::create_directories(drive_d / "dir.dat");
    for (const char* mode : {"rb", "r", "rt", "wb", "r+b"}) {
        EXPECT_EQ(pc::fopen("d:\\film.fli", mode), nullptr) << mode;  // would block in open
        EXPECT_EQ(pc::fopen("d:\\dir.dat", mode), nullptr) << mode;
    }
    EXPECT_FALSE(pc::read_file("d:\\film.fli"));
    // Renaming a finished temporary over the pipe would succeed on the host and turn it into a
    // plain file, so the target's type has to be checked first.
    EXPECT_FALSE(pc::write_file_atomic("d:\\film.fli", "x", 1));
    EXPECT_TRUE(fs::is_fifo(drive_d / "film.fli"));
}

TEST_F(PcDos, FailedSaveSaysSoOnOneLine) {
    write(drive_c / "VOSK" / "mission.ktd", "old");
    ASSERT_TRUE(pc::set_attributes("C:\\VOSK\\mission.ktd", pc::kReadOnly));
    testing::internal::CaptureStdout();
    // Both results are kept until the capture ends, because a failed check prints to stdout and
    // would mix with the text under test.
    const bool ok = pc::save_file("C:\\VOSK\\mission.ktd", "x", 1);
    const bool off_drive = pc::save_file("Q:\\kt.dat", "1", 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(drive_c / "VOSK" / "mission.ktd"), "old");
    // The message gives the DOS path and then the host path; the reason after the colon comes from
    // the host and is left open. The path on Q has no host path, so its brackets hold the reason
    // instead.
    EXPECT_NE(out.find("Can't write 'C:\\VOSK\\mission.ktd' (" + (drive_c / "VOSK" / "mission.ktd").string() + "): "),
              std::string::npos)
        << out;
    EXPECT_FALSE(off_drive);
    EXPECT_NE(out.find("Can't write 'Q:\\kt.dat' (outside the game's drives)"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}
