// DOS services: drive letters over host folders, DOS paths, files and their
// attributes, current drive and folder, the environment, the INT 21h calls
// that work on registers alone, and the DPMI DOS-memory and real-mode calls.
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/machine.h"
#include "platform/realmode_regs.h"
#include "platform/text_mode.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace pc {
namespace detail {

namespace {

// The whole DOS side of the program lives in this one object, so dos_reset can start over by
// assigning a fresh one. A drive exists only while its `roots` entry is not empty.
struct DosState {
    std::string roots[26];             // host folder of each drive, empty = none
    bool default_root[26] = {};        // made on first use
    // Filled by resolve() the first time the root can be resolved, then kept until dos_reset().
    std::string real_roots[26];        // what each root resolves to, once known
    // Held as separate components, so parse_dos can pop one for "..". An empty list is the drive's
    // root.
    std::vector<std::string> cwd[26];  // current folder of each drive
    int drive = 2;                     // C:
    std::map<std::string, std::string> env;
    // Keyed by host path, holding only the hidden, system and archive bits. Whatever removes,
    // renames or replaces a file through this code must keep it in step, or a later file of that
    // name would inherit the old bits.
    std::map<std::string, uint8_t> attr_fallback;  // when the host keeps no xattrs
    struct Block {
        uint16_t seg, paras;
        bool used;
    };
    // Ordered by segment without gaps, each block starting where the one before it ends. Two free
    // blocks never stand side by side, because freeing merges them; dpmi_int31 relies on this when
    // it looks only at direct neighbours.
    std::vector<Block> blocks;
};

DosState& D() {
    static auto* s = new DosState;  // outlives the exit handlers
    return *s;
}

bool valid_component(const std::string& c) {
    if (c.empty()) return false;
    // Control bytes are tested first, which also keeps a zero byte from matching strchr's
    // terminator.
    for (unsigned char ch : c)
        if (ch < 0x20 || std::strchr(":*?<>|\"", ch)) return false;
    // "..." and the like are no names.
    if (c.find_first_not_of('.') == std::string::npos) return false;
    return true;
}

// DOS path -> drive and clean components; false when it is malformed or
// climbs above the root.
bool parse_dos(const std::string& path, int& drive, std::vector<std::string>& out) {
    // A path without a leading backslash starts from the current folder of its own drive, not of
    // the current one. With D: in GAME, "D:SAVE\..\X" gives drive 3 and {GAME, X}, even while C:
    // is current. The files need not exist; this is text work only.
    DosState& d = D();
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    drive = d.drive;
    if (p.size() >= 2 && p[1] == ':') {
        char L = ascii_upper(p[0]);
        if (L < 'A' || L > 'Z') return false;
        drive = L - 'A';
        p = p.substr(2);
    }
    // "D:" alone means the current folder of D:. An empty path reaches the same result for the
    // current drive through the loop below.
    if (p.empty() && path.size() >= 2 && path[1] == ':') {
        out = d.cwd[drive];
        return true;
    }
    std::vector<std::string> comps;
    if (!p.empty() && p[0] == '\\') p = p.substr(1);
    else comps = d.cwd[drive];
    size_t i = 0;
    // The test is <= so that a trailing backslash gets one last pass. For "A\" the first pass
    // takes "A" and sets i to 2; the second finds an empty part at the end and stops.
    while (i <= p.size()) {
        size_t j = p.find('\\', i);
        if (j == std::string::npos) j = p.size();
        std::string c = p.substr(i, j - i);
        i = j + 1;
        if (c.empty()) {
            if (j == p.size()) break;
            continue;  // doubled backslash
        }
        if (c == ".") continue;
        if (c == "..") {
            // ".." at the root is an error rather than being ignored. resolve() depends on this to
            // keep plain paths below the drive root.
            if (comps.empty()) return false;
            comps.pop_back();
            continue;
        }
        if (!valid_component(c)) return false;
        comps.push_back(c);
    }
    // Written only on success, so a failed parse leaves the caller's list alone; `drive` may
    // already have changed by then.
    out = std::move(comps);
    return true;
}

// Gives an empty string when the path does not exist or cannot be resolved, which callers treat as
// a refusal.
std::string real(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return buf;
    return "";
}

bool is_dir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Drive root on the host, made when it is a default folder not there yet.
std::string root_of(int drive) {
    DosState& d = D();
    if (drive < 0 || drive >= 26 || d.roots[drive].empty()) return "";
    if (d.default_root[drive] && !is_dir(d.roots[drive])) {
        const std::string& r = d.roots[drive];
        // Makes each parent in turn: for "/home/u/x" it tries "/home", "/home/u" and then the
        // whole path. Errors are ignored, since parents mostly exist already; a folder that could
        // not be made shows up when resolve() finds no real root.
        for (size_t i = 1; i <= r.size(); ++i)
            if (i == r.size() || r[i] == '/') ::mkdir(r.substr(0, i).c_str(), 0777);
    }
    return d.roots[drive];
}

// Maps a DOS path to a host path, matching existing names in any case. Parts that do not exist yet
// keep the caller's spelling, so the result can be used to create a file. Nothing comes back for a
// malformed path, an unmapped drive or a link out of the drive.
std::optional<std::string> resolve(const std::string& dos_path) {
    int drive;
    std::vector<std::string> comps;
    if (!parse_dos(dos_path, drive, comps)) return std::nullopt;
    std::string root = root_of(drive);
    if (root.empty()) return std::nullopt;
    std::string path = root;
    std::string existing = root;  // deepest prefix known to exist
    bool exists_so_far = true;
    bool through_link = false;  // a component of `existing` is a symbolic link
    for (const std::string& c : comps) {
        std::string name = c;
        if (exists_so_far) {
            struct stat st;
            std::string exact = path + "/" + c;
            // An exact spelling wins over any other case. lstat also finds a link whose target is
            // gone, so such a link is not mistaken for a free name.
            if (::lstat(exact.c_str(), &st) != 0) {
                // Look for the name in any case; the first in sorted order wins.
                std::vector<std::string> hits;
                if (DIR* dir = ::opendir(path.c_str())) {
                    while (dirent* e = ::readdir(dir))
                        if (iequal(e->d_name, c)) hits.emplace_back(e->d_name);
                    ::closedir(dir);
                }
                if (!hits.empty()) {
                    std::sort(hits.begin(), hits.end());
                    name = hits.front();
                    through_link =
                        through_link || ::lstat((path + "/" + name).c_str(), &st) != 0 || S_ISLNK(st.st_mode);
                } else {
                    // Below a missing component nothing can exist, so the remaining names are
                    // appended without any lookup.
                    exists_so_far = false;
                }
            } else {
                through_link = through_link || S_ISLNK(st.st_mode);
            }
        }
        path += "/" + name;
        if (exists_so_far) existing = path;
    }
    // Symbolic links that lead out of the drive are refused.  Without one
    // below the root the path stays inside it: plain names, no "..".
    std::string& rroot = D().real_roots[drive];
    // Resolved late because a root may not exist at first; a failure is not remembered and is
    // tried again at the next call.
    if (rroot.empty()) rroot = real(root);
    if (rroot.empty()) return std::nullopt;
    if (!through_link) return path;
    // Only the existing part is checked, since realpath fails on names not there yet. A dangling
    // link also fails here and is refused.
    const std::string rexist = real(existing);
    if (rexist.empty()) return std::nullopt;
    // The added slash makes the match end at a folder boundary. With the root "/a/c", the path
    // "/a/cd/x" is refused, because its first five characters are "/a/cd" and not "/a/c/".
    if (rexist != rroot && rexist.compare(0, rroot.size() + 1, rroot + "/") != 0) return std::nullopt;
    return path;
}

// Holds one byte with the hidden, system and archive bits. Read-only is not in it, as it is kept
// in the host's permission bits.
constexpr const char* kAttrName = "user.dos.attrib";

// The DOS environment as one host value: "NAME=value" entries ended by LF,
// '%' and control bytes as "%XX".
std::string dos_env_encode(const std::map<std::string, std::string>& env) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& [k, v] : env) {
        for (unsigned char c : k + "=" + v) {
            // '%' is escaped too, so that decoding is exact: the value "5%" travels as "5%25".
            // With LF escaped, a raw LF can only be the end of an entry.
            if (c < 0x20 || c == 0x7F || c == '%') out += {'%', hex[c >> 4], hex[c & 15]};
            else out += char(c);
        }
        out += '\n';
    }
    return out;
}

std::map<std::string, std::string> dos_env_decode(const std::string& text) {
    // Only capital hex digits count, as dos_env_encode writes them; other characters give -1 and
    // the '%' stays plain text.
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::map<std::string, std::string> env;
    std::string entry;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && nibble(text[i + 1]) >= 0 && nibble(text[i + 2]) >= 0) {
            entry += char(nibble(text[i + 1]) * 16 + nibble(text[i + 2]));
            i += 2;
        } else if (text[i] != '\n') {
            entry += text[i];
        }
        // Checked after the jump over an escape, so an escape at the very end still closes its
        // entry. The last entry therefore needs no LF.
        if (text[i] == '\n' || i + 1 == text.size()) {
            const size_t eq = entry.find('=');
            // Splits at the first '=', so a value may contain more of them. Names are stored in
            // capitals because getenv() looks them up that way, and a repeated name keeps its last
            // value. Entries with no '=' or no name are dropped.
            if (eq != std::string::npos && eq > 0) env[upper(entry.substr(0, eq))] = entry.substr(eq + 1);
            entry.clear();
        }
    }
    return env;
}

}  // namespace

// Order matters here: the drives come first, because the chdir calls further down resolve against
// them, and the start folder comes after the inherited folders so that it wins on its own drive.
void dos_reset() {
    DosState& d = D();
    d = DosState();
    std::string base;
    if (const char* x = ::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = ::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = "/tmp";
    for (int i = 0; i < 26; ++i) {
        std::string var = std::string("VOSK_DRIVE_") + char('A' + i);
        const char* v = ::getenv(var.c_str());
        if (v && *v) {
            d.roots[i] = v;
            while (d.roots[i].size() > 1 && d.roots[i].back() == '/') d.roots[i].pop_back();
            // A drive is a folder: anything else ends the program before it starts.
            struct stat st;
            // A path that does not exist passes this test; the drive is then mapped, but its paths
            // do not resolve until the folder is there.
            if (::stat(d.roots[i].c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                std::fprintf(stderr, "%s: %s '%s' is no folder\n", program_label(), var.c_str(), v);
                std::exit(kFatalExitStatus);
            }
        } else if (i == 2 || i == 3) {
            // Only C: and D: have defaults, ending in "/vosk/c" and "/vosk/d". They are marked so
            // that root_of may create them, which it does not do for folders named in the
            // environment.
            d.roots[i] = base + "/vosk/" + char('c' + (i - 2));
            d.default_root[i] = true;
        }
    }
    if (const char* e = ::getenv("VOSK_DOS_ENV")) {
        // From a parent: its whole DOS environment, nothing else.
        d.env = dos_env_decode(e);
        ::unsetenv("VOSK_DOS_ENV");
    } else {
        // Without a parent's environment, only these host variables become visible to the DOS
        // side.
        for (const char* name : {"KTDIR", "BLASTER", "COMSPEC"})
            if (const char* v = ::getenv(name)) d.env[name] = v;
    }
    if (const char* f = ::getenv("VOSK_FOLDERS")) {
        // From a parent: the current folder of each drive ("C:\VOSK|D:\").
        std::string all = f;
        // A folder that chdir refuses is skipped, leaving that drive at its root.
        for (size_t i = 0; i <= all.size();) {
            size_t j = all.find('|', i);
            if (j == std::string::npos) j = all.size();
            if (j > i) chdir(all.substr(i, j - i));
            i = j + 1;
        }
        d.drive = 2;
        ::unsetenv("VOSK_FOLDERS");
    }
    if (const char* s = ::getenv("VOSK_START"); s && *s) {
        // chdir sets only the folder of the drive it names, so the current drive has to be
        // switched separately when the path carries a letter.
        if (!chdir(s)) std::fprintf(stderr, "%s: VOSK_START '%s' is no folder on a mapped drive\n", program_label(), s);
        else if (s[1] == ':') d.drive = ascii_upper(s[0]) - 'A';
    }
    // In paragraphs of 16 bytes: 0x1000 * 16 is 64 KB, and 0x1000 + 0x9000 = 0xA000 paragraphs is
    // 640 KB.
    d.blocks = {{0x1000, 0x9000, false}};  // conventional memory 64 KB .. 640 KB
}

void dos_make_default_drives() {
    // root_of creates the folder as a side effect, so its result is not needed.
    for (int i = 0; i < 26; ++i)
        if (D().default_root[i]) root_of(i);
}

// Builds the variables that dos_reset() reads in a started program; the two must change together.
std::vector<std::string> child_environment() {
    std::vector<std::string> out;
    DosState& d = D();
    out.push_back("VOSK_DOS_ENV=" + dos_env_encode(d.env));
    std::string start = std::string(1, char('A' + d.drive)) + ":\\";
    for (size_t i = 0; i < d.cwd[d.drive].size(); ++i) start += (i ? "\\" : "") + d.cwd[d.drive][i];
    out.push_back("VOSK_START=" + start);
    std::string folders;
    for (int i = 0; i < 26; ++i) {
        // A drive at its root is left out, since that is where dos_reset() puts it anyway.
        if (d.roots[i].empty() || d.cwd[i].empty()) continue;
        folders += (folders.empty() ? "" : "|") + std::string(1, char('A' + i)) + ":";
        for (const std::string& c : d.cwd[i]) folders += "\\" + c;
    }
    if (!folders.empty()) out.push_back("VOSK_FOLDERS=" + folders);
    // Default roots are passed on as well. The child sees them as folders named in the
    // environment, so it does not create them itself.
    for (int i = 0; i < 26; ++i)
        if (!d.roots[i].empty()) out.push_back(std::string("VOSK_DRIVE_") + char('A' + i) + "=" + d.roots[i]);
    return out;
}

// Writes one "cwd C:\DIR" line per mapped drive and a closing "drive C" line, the form
// dos_adopt_folders() reads back.
std::string dos_folders_report() {
    DosState& d = D();
    std::string out;
    for (int i = 0; i < 26; ++i) {
        if (d.roots[i].empty()) continue;
        std::string line = std::string("cwd ") + char('A' + i) + ":\\";
        for (size_t k = 0; k < d.cwd[i].size(); ++k) line += (k ? "\\" : "") + d.cwd[i][k];
        // With at most 26 such lines of up to 512 bytes, LF included, the folder part cannot pass
        // 13312 bytes. A drive left out keeps its old folder on the reading side.
        if (line.size() < 512) out += line + "\n";  // the report stays far below a pipe's buffer
    }
    out += std::string("drive ") + char('A' + d.drive) + "\n";
    return out;
}

void dos_adopt_folders(const std::string& report) {
    DosState& d = D();
    const int keep_drive = d.drive;
    int drive = -1;
    size_t i = 0;
    while (i < report.size()) {
        size_t j = report.find('\n', i);
        if (j == std::string::npos) j = report.size();
        const std::string line = report.substr(i, j - i);
        i = j + 1;
        // Seven characters is the shortest full line, "cwd C:\"; the path starts at index 4.
        if (line.rfind("cwd ", 0) == 0 && line.size() >= 7) {
            // Through chdir, so a folder that is gone or outside the drives is refused.
            if (!chdir(line.substr(4))) continue;
        } else if (line.rfind("drive ", 0) == 0 && line.size() == 7) {
            drive = ascii_upper(line[6]) - 'A';
        }
    }
    d.drive = keep_drive;
    // The drive is switched last and through set_current_drive, which refuses a letter that is
    // unmapped or out of range, so the old drive then stays current.
    if (drive >= 0) set_current_drive(drive);
}

static void put_time_regs(Regs& r, bool date) {
    std::time_t t = std::time_t(calendar_time());
    std::tm tm{};
    // Headless runs use UTC, so the result does not depend on the host's time zone.
    if (m().headless) ::gmtime_r(&t, &tm);
    else ::localtime_r(&t, &tm);
    if (date) {
        // The date goes out as year in CX, month and day in DH and DL, weekday in AL with Sunday
        // as 0. Tuesday 5 March 1996 gives CX = 1996, DX = 0x0305, AL = 2.
        r.set_cx(uint16_t(tm.tm_year + 1900));
        r.set_dx(uint16_t(((tm.tm_mon + 1) << 8) | tm.tm_mday));
        r.eax = (r.eax & 0xFFFFFF00u) | uint32_t(tm.tm_wday);
    } else {
        // `t` counts whole seconds, so the hundredths have to come from another clock.
        uint32_t hund = clock_hundredths() % 100;
        r.set_cx(uint16_t((tm.tm_hour << 8) | tm.tm_min));
        r.set_dx(uint16_t((tm.tm_sec << 8) | hund));
    }
}

// The function number is in AH and results go back into the same registers. A number not handled
// here sets carry.
void dos_int21(Regs& r) {
    switch (r.ah()) {
    case 0x0C:  // empty the key buffer, then one of the input functions
        bios_keys_flush();
        if (r.al() != 0x01 && r.al() != 0x07 && r.al() != 0x08) return;
        // Moves the wanted function from AL to AH, because the shared code below looks at AH to
        // decide on the echo. AX = 0x0C01 becomes 0x0101 and then echoes like a direct call of 01.
        r.eax = (r.eax & 0xFFFF00FFu) | uint32_t(r.al()) << 8;
        [[fallthrough]];
    case 0x01:  // key input with echo
    case 0x07:  // key input, no echo
    case 0x08: {
        const int c = getch();  // an extended key: 0 now, its scan code at the next call
        if (r.ah() == 0x01 && c) text_print(std::string(1, char(c)));
        r.eax = (r.eax & 0xFFFFFF00u) | uint32_t(c & 0xFF);
        return;
    }
    case 0x0B: r.eax = (r.eax & 0xFFFFFF00u) | (kbhit() ? 0xFFu : 0u); return;
    case 0x02: text_print(std::string(1, char(r.dx() & 0xFF))); return;
    case 0x06:
        if ((r.dx() & 0xFF) != 0xFF) text_print(std::string(1, char(r.dx() & 0xFF)));
        return;
    case 0x0E:
        set_current_drive(r.dx() & 0xFF);
        // AL reports 26 drive letters whether or not the switch was accepted; a caller learns the
        // outcome by asking for the current drive.
        r.eax = (r.eax & 0xFFFFFF00u) | 26;
        return;
    case 0x19: r.eax = (r.eax & 0xFFFFFF00u) | uint32_t(current_drive()); return;
    case 0x2A: put_time_regs(r, true); return;
    case 0x2C: put_time_regs(r, false); return;
    // AL holds the major number 6 and AH the minor number, 0x16 = 22.
    case 0x30: r.set_ax(0x1606); return;  // 6.22
    // There is no break, so this relies on exit_program not returning; otherwise control would run
    // on into the default case.
    case 0x4C: exit_program(r.al());
    default: r.carry = true;
    }
}

void dpmi_int31(Regs& r) {
    DosState& d = D();
    auto& blocks = d.blocks;
    switch (r.ax()) {
    case 0x0100: {
        // Takes the first free block that is large enough. From the initial block, a request for
        // 0x100 paragraphs yields segment 0x1000 and leaves a free block at 0x1100 with 0x8F00
        // paragraphs.
        uint32_t want = r.bx();
        uint16_t largest = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            auto& b = blocks[i];
            if (b.used) continue;
            largest = std::max(largest, b.paras);
            // A request for zero paragraphs never succeeds; it walks the whole list and fails with
            // the largest free size in BX, as an oversized request does.
            if (want == 0 || b.paras < want) continue;
            if (b.paras > want)
                blocks.insert(blocks.begin() + long(i) + 1, {uint16_t(b.seg + want), uint16_t(b.paras - want), false});
            // Indexed again instead of using `b`, because the insert may have moved the vector's
            // storage and left that reference dangling.
            blocks[i].paras = uint16_t(want);
            blocks[i].used = true;
            std::memset(low_memory() + size_t(blocks[i].seg) * 16, 0, size_t(want) * 16);
            r.set_ax(blocks[i].seg);
            r.set_dx(blocks[i].seg);  // the selector is the segment here
            return;
        }
        r.carry = true;
        r.set_ax(0x0008);
        r.set_bx(largest);
        return;
    }
    case 0x0101: {
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Only the exact segment handed out by 0x0100 matches, and only while in use, so
            // freeing a block twice ends in the error below.
            if (blocks[i].seg != r.dx() || !blocks[i].used) continue;
            blocks[i].used = false;
            // The following block is absorbed first, which leaves index i valid for the merge with
            // the block before it.
            if (i + 1 < blocks.size() && !blocks[i + 1].used) {
                blocks[i].paras = uint16_t(blocks[i].paras + blocks[i + 1].paras);
                blocks.erase(blocks.begin() + long(i) + 1);
            }
            if (i > 0 && !blocks[i - 1].used) {
                blocks[i - 1].paras = uint16_t(blocks[i - 1].paras + blocks[i].paras);
                blocks.erase(blocks.begin() + long(i));
            }
            return;
        }
        r.carry = true;
        r.set_ax(0x0009);
        return;
    }
    case 0x0300: {  // simulate a real-mode interrupt; EDI = structure (flat)
        // With ES set, the address is segment * 16 plus the low 16 bits of EDI: ES = 0x2000 and
        // EDI = 0x10 give 0x20010. With ES zero, all of EDI is the address.
        uint32_t at = r.es ? uint32_t(r.es) * 16 + uint16_t(r.edi) : r.edi;
        // `at` is checked against the end first, so the subtraction cannot wrap; the structure
        // must then fit completely into low memory.
        if (at >= kLowMemorySize || kLowMemorySize - at < RealModeRegs::kSize) {
            r.carry = true;
            return;
        }
        uint8_t* s = low_memory() + at;
        RealModeRegs block = RealModeRegs::read(s);
        // The interrupt runs on its own register set. Its results go back only into the caller's
        // structure, not into `r`.
        Regs rm;
        block.get_general(rm);
        rm.es = block.es;
        rm.ds = block.ds;
        int386(r.bl(), rm);
        block.set_general(rm);
        // Bit 0 is the carry flag; the other flag bits stay as the caller gave them.
        block.flags = uint16_t((block.flags & ~1u) | (rm.carry ? 1 : 0));
        block.es = rm.es;
        block.ds = rm.ds;
        block.write(s);
        return;
    }
    case 0x0400:
        r.set_ax(0x005A);
        r.set_bx(0x0005);
        r.set_cx(0x0003);
        return;
    default: r.carry = true; r.set_ax(0x8001);
    }
}

}  // namespace detail

using namespace detail;

std::optional<std::string> host_path(const std::string& dos_path) {
    m();
    return resolve(dos_path);
}

// Inside this namespace the plain names fopen, mkdir, chdir, getenv and the like take DOS paths or
// names; a leading :: is needed to reach the host's functions.
FILE* fopen(const std::string& dos_path, const char* mode) {
    auto p = host_path(dos_path);
    if (!p || !mode) return nullptr;
    struct stat st;
    // Only something that exists and is no regular file is turned away. A failed stat goes
    // through, so that a write mode can create the file.
    if (::stat(p->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    if (text_mode_requested(mode)) return text_mode_open(p->c_str(), mode);
    return ::fopen(p->c_str(), mode);
}

bool exists(const std::string& dos_path) {
    auto p = host_path(dos_path);
    struct stat st;
    return p && ::stat(p->c_str(), &st) == 0;
}

bool remove(const std::string& dos_path) {
    auto p = host_path(dos_path);
    if (!p || is_dir(*p)) return false;
    if (::unlink(p->c_str()) != 0) return false;
    // A new file of the same name must not start with the old one's attributes.
    D().attr_fallback.erase(*p);
    return true;
}

bool rename(const std::string& from, const std::string& to) {
    auto a = host_path(from), b = host_path(to);
    if (!a || !b) return false;
    int da, db;
    std::vector<std::string> ca, cb;
    // Parsed a second time only to compare the drives, which the host paths do not show. A move
    // between drives is refused.
    if (!parse_dos(from, da, ca) || !parse_dos(to, db, cb) || da != db) return false;
    struct stat st;
    // lstat makes a dangling link count as taken too. Since `b` was matched in any case, a rename
    // that changes only the case of a name finds the file itself and is refused.
    if (::lstat(b->c_str(), &st) == 0) return false;  // DOS never renames over a file
    if (::rename(a->c_str(), b->c_str()) != 0) return false;
    auto& fb = D().attr_fallback;
    if (auto it = fb.find(*a); it != fb.end()) {
        fb[*b] = it->second;
        fb.erase(*a);
    }
    return true;
}

bool mkdir(const std::string& dos_path) {
    auto p = host_path(dos_path);
    return p && ::mkdir(p->c_str(), 0777) == 0;
}

namespace {

// "<name>.~<pid>" files beside `host` whose writer is gone.
void remove_stale_temporaries(const std::string& host) {
    const size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash);
    // For "SAVE.DAT" the prefix is "SAVE.DAT.~", and only digits may follow it.
    const std::string prefix = host.substr(slash == std::string::npos ? 0 : slash + 1) + ".~";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = n.substr(prefix.size());
        // Nine digits at most keep the number within the range of a pid_t.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const pid_t pid = pid_t(std::atol(digits.c_str()));
        // A file with this process's own number is a leftover, because the cleanup runs before the
        // new temporary is opened. For others only ESRCH proves the writer gone; a permission
        // error means the process is still alive.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) ::unlink((dir + "/" + n).c_str());
    }
    ::closedir(d);
}

}  // namespace

bool write_file_atomic(const std::string& dos_path, const void* data, size_t size) {
    auto p = host_path(dos_path);
    if (!p) {
        // save_file() prints the text for errno, so this refusal must set one itself.
        errno = ENOENT;
        return false;
    }
    if (!detail::write_host_file_whole(*p, data, size)) return false;
    // The file was replaced by a new one, so the old attribute bits no longer apply;
    // get_attributes() then finds no stored value and reports archive.
    D().attr_fallback.erase(*p);
    return true;
}

namespace detail {

// Writes a temporary file in the same folder and renames it over the target, so others see either
// the old content or the complete new one. The same folder matters, because rename does not work
// across file systems.
bool write_host_file_whole(const std::string& host, const void* data, size_t size) {
    const std::string* p = &host;
    struct stat st;
    if (::stat(p->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        // Has to be asked explicitly: rename needs write permission on the folder only and would
        // replace a read-only file.
        if (!(st.st_mode & S_IWUSR)) {  // read-only
            errno = EACCES;
            return false;
        }
    }
    remove_stale_temporaries(*p);
    std::string tmp = *p + ".~" + std::to_string(::getpid());
    // O_NOFOLLOW makes the open fail if a symbolic link already has the temporary name, instead of
    // writing through it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ::write(fd, b + done, size - done);
        // write may be interrupted or take only part of the data, so the loop goes on from `done`
        // until everything is out.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // The data must be on disk before the name changes over, or a crash could leave the new name
    // with incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), p->c_str()) != 0) ok = false;
    if (!ok) {
        // unlink can overwrite errno, and callers report the cause of the first failure.
        const int why = errno;
        ::unlink(tmp.c_str());
        errno = why;
    }
    return ok;
}

}  // namespace detail

bool write_host_file_atomic(const std::string& host_path, const void* data, size_t size) {
    return detail::write_host_file_whole(host_path, data, size);
}

bool save_file(const std::string& dos_path, const void* data, size_t size) {
    if (write_file_atomic(dos_path, data, size)) return true;
    // Taken before anything else, since the calls that follow may change errno.
    const std::string why = std::strerror(errno);
    auto host = host_path(dos_path);
    text_print("Can't write '" + dos_path + "' (" + (host ? *host : std::string("outside the game's drives")) +
               "): " + why + "\n");
    return false;
}

std::optional<std::vector<uint8_t>> read_file(const std::string& dos_path) {
    FILE* f = fopen(dos_path, "rb");
    if (!f) return std::nullopt;
    // One read at the size the file has; what it grew by meanwhile follows.
    std::vector<uint8_t> out;
    struct stat st;
    // The size is only a first guess for the buffer; a failed fstat or a size of 0 leaves all the
    // reading to the loop below.
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) out.resize(size_t(st.st_size));
    // Cut to what was really read, so a file that shrank leaves no zero bytes at the end.
    out.resize(std::fread(out.data(), 1, out.size(), f));
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool err = std::ferror(f);
    std::fclose(f);
    // A read error discards everything instead of returning part of the file. An empty file is a
    // success with an empty vector.
    if (err) return std::nullopt;
    return out;
}

bool set_attributes(const std::string& dos_path, uint8_t attrs) {
    auto p = host_path(dos_path);
    if (!p) return false;
    struct stat st;
    if (::stat(p->c_str(), &st) != 0) return false;
    if (attrs & 0x18) return false;  // volume label and folder bits cannot be set
    if (!S_ISDIR(st.st_mode)) {
        mode_t mode = st.st_mode & 07777;
        // Setting read-only clears the write bits of owner, group and others; clearing it gives
        // write permission back to the owner alone. So 0664 becomes 0444 and then 0644.
        mode = (attrs & kReadOnly) ? mode_t(mode & ~0222) : mode_t(mode | S_IWUSR);
        if (mode != (st.st_mode & 07777) && ::chmod(p->c_str(), mode) != 0) return false;
    }
    uint8_t rest = attrs & (kHidden | kSystem | kArchive);
    if (::setxattr(p->c_str(), kAttrName, &rest, 1, 0) == 0) {
        D().attr_fallback.erase(*p);
    } else {
        // The host may refuse the xattr for a file just made read-only, and an older stored value
        // can then remain on it. That is why get_attributes() has to look in this map first.
        D().attr_fallback[*p] = rest;
    }
    return true;
}

std::optional<uint8_t> get_attributes(const std::string& dos_path) {
    auto p = host_path(dos_path);
    if (!p) return std::nullopt;
    struct stat st;
    if (::stat(p->c_str(), &st) != 0) return std::nullopt;
    uint8_t a = 0;
    auto& fb = D().attr_fallback;
    uint8_t stored;
    if (auto it = fb.find(*p); it != fb.end()) a = it->second;
    else if (::getxattr(p->c_str(), kAttrName, &stored, 1) == 1) a = stored & (kHidden | kSystem | kArchive);
    else if (!S_ISDIR(st.st_mode)) a = kArchive;
    // Folders get the directory bit and never read-only, matching set_attributes(), which leaves
    // their permissions alone.
    if (S_ISDIR(st.st_mode)) a |= 0x10;
    else if (!(st.st_mode & S_IWUSR)) a |= kReadOnly;
    return a;
}

int current_drive() {
    m();
    return D().drive;
}

bool set_current_drive(int drive) {
    m();
    // Needs a mapped root only; whether the folder exists on the host is not checked here.
    if (drive < 0 || drive >= 26 || D().roots[drive].empty()) return false;
    D().drive = drive;
    return true;
}

bool chdir(const std::string& dos_path) {
    m();
    int drive;
    std::vector<std::string> comps;
    if (!parse_dos(dos_path, drive, comps)) return false;
    auto p = resolve(dos_path);
    if (!p || !is_dir(*p)) return false;
    // Keep the names as the host spells them.
    std::string root = root_of(drive);
    std::vector<std::string> host_comps;
    // resolve() returns the root followed by "/name" for each component, so the rest is exactly
    // the folder below the root. For the root "/h/c" and "/h/c/Vosk/Save" that is "/Vosk/Save",
    // which the loop splits into {Vosk, Save}.
    std::string rest = p->substr(root.size());
    size_t i = 0;
    while (i < rest.size()) {
        size_t j = rest.find('/', i + 1);
        if (j == std::string::npos) j = rest.size();
        std::string c = rest.substr(i + 1, j - i - 1);
        if (!c.empty()) host_comps.push_back(c);
        i = j;
    }
    D().cwd[drive] = host_comps;  // as DOS: the current drive stays
    return true;
}

namespace {

// One part (name or extension) against its DOS wildcard part: '*' takes the
// rest of the part, '?' one character or none at the part's end.
bool wild_part(const std::string& pat, const std::string& s) {
    size_t i = 0;
    for (size_t k = 0; k < pat.size(); ++k) {
        const char c = pat[k];
        // Anything after the '*' in the same part is ignored, so "A*B" also takes "AXC".
        if (c == '*') return true;
        if (c == '?') {
            if (i < s.size()) ++i;
            continue;
        }
        if (i >= s.size() || ascii_lower(c) != ascii_lower(s[i])) return false;
        ++i;
    }
    return i == s.size();
}

void split_ext(const std::string& s, std::string& name, std::string& ext) {
    // Splits at the last dot; a name without one has an empty extension.
    const size_t dot = s.rfind('.');
    name = dot == std::string::npos ? s : s.substr(0, dot);
    ext = dot == std::string::npos ? "" : s.substr(dot + 1);
}

}  // namespace

// Name and extension are matched separately. "*.*" therefore takes "README" too, as '*' accepts an
// empty extension, while "*" alone takes only names without an extension.
bool dos_wildcard_match(const std::string& pattern, const std::string& name) {
    std::string pn, pe, nn, ne;
    split_ext(pattern, pn, pe);
    split_ext(name, nn, ne);
    return wild_part(pn, nn) && wild_part(pe, ne);
}

// Claims a folder for this program and the ones it starts, without waiting. Asking again for a
// folder already held succeeds.
FolderLock lock_folder(const std::string& dos_folder) {
    auto host = resolve(dos_folder);
    struct stat want;
    if (!host || ::stat(host->c_str(), &want) != 0 || !S_ISDIR(want.st_mode)) return FolderLock::kNoFolder;
    // Descriptors of held folders go to the programs this one starts, listed
    // in VOSK_FOLDER_LOCKS: a folder held by this program or its starter.
    std::string held = ::getenv("VOSK_FOLDER_LOCKS") ? ::getenv("VOSK_FOLDER_LOCKS") : "";
    for (size_t i = 0; i < held.size();) {
        size_t j = held.find(',', i);
        if (j == std::string::npos) j = held.size();
        // Text that is no number gives 0, which the test below rejects along with the other
        // standard streams.
        const int fd = std::atoi(held.substr(i, j - i).c_str());
        struct stat st;
        // Device and inode identify the folder itself, so another path or drive letter leading to
        // it is recognised as well.
        if (fd > 2 && ::fstat(fd, &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
            return FolderLock::kHeld;
        i = j + 1;
    }
    // The descriptor is deliberately left open after success, because the lock lasts only while a
    // descriptor of this open remains.
    const int fd = ::open(host->c_str(), O_RDONLY | O_DIRECTORY);  // kept open across exec
    if (fd < 0) return FolderLock::kNoFolder;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? FolderLock::kBusy : FolderLock::kNoFolder;
    }
    // Without this entry a second call would open the folder anew and collide with the program's
    // own lock, since flock treats separate opens as rivals.
    held += (held.empty() ? "" : ",") + std::to_string(fd);
    ::setenv("VOSK_FOLDER_LOCKS", held.c_str(), 1);
    return FolderLock::kHeld;
}

// Returns nothing for a bad pattern or folder, and an empty list when the folder is fine but no
// file matches.
std::optional<std::vector<std::string>> list_files(const std::string& dos_pattern) {
    m();
    std::string p = dos_pattern;
    std::replace(p.begin(), p.end(), '/', '\\');
    // The separator stays with the folder: "C:*.SAV" becomes "C:" and "*.SAV", so C:'s current
    // folder is searched.
    const size_t cut = p.find_last_of("\\:");
    std::string folder = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? p : p.substr(cut + 1);
    if (pattern.empty() || pattern.find_first_of("\\:") != std::string::npos) return std::nullopt;
    if (folder.empty()) folder = ".";
    auto dir = resolve(folder);
    if (!dir || !is_dir(*dir)) return std::nullopt;
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir->c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            // Also drops "." and ".." and host names that no DOS path could express.
            if (!valid_component(n) || !dos_wildcard_match(pattern, n)) continue;
            const std::string host = *dir + "/" + n;
            struct stat st;
            // lstat does not follow links, so symbolic links are left out along with folders.
            if (::lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // As DOS lists them: hidden and system files are left out.
            const std::string dos = (folder.back() == '\\' || folder.back() == ':' ? folder : folder + "\\") + n;
            if (auto a = get_attributes(dos); !a || (*a & (kHidden | kSystem))) continue;
            names.push_back(n);
        }
        ::closedir(d);
    }
    // The host returns names in no fixed order. Comparing in capitals, with the exact spelling as
    // tie-break, gives the same list every time.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return upper(a) < upper(b) || (upper(a) == upper(b) && a < b);
    });
    return names;
}

std::string getcwd() {
    m();
    DosState& d = D();
    std::string s = std::string(1, char('A' + d.drive)) + ":\\";
    for (size_t i = 0; i < d.cwd[d.drive].size(); ++i) s += (i ? "\\" : "") + d.cwd[d.drive][i];
    return s;
}

// Reads the DOS environment kept here, not the host's; a name matches in any case.
std::optional<std::string> getenv(const std::string& name) {
    m();
    auto& env = D().env;
    auto it = env.find(upper(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
}

bool setenv(const std::string& name, const std::string& value) {
    m();
    if (name.empty() || name.find('=') != std::string::npos) return false;
    auto& env = D().env;
    const std::string key = upper(name);
    // An empty value deletes the variable, and deleting one that does not exist also counts as
    // success.
    if (value.empty()) {
        env.erase(key);
        return true;
    }
    // DOS's largest environment: "NAME=value" and a terminator per entry.
    size_t size = key.size() + value.size() + 2;
    for (const auto& [k, v] : env)
        if (k != key) size += k.size() + v.size() + 2;
    // Checked before storing, so a value that does not fit leaves the old one in place.
    if (size > kDosEnvironmentMax) return false;
    env[key] = value;
    return true;
}

}  // namespace pc
