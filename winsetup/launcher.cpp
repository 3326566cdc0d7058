/*
 * Turns an installed game into a program-menu entry: builds the start command, escapes it into
 * Desktop Entry text, converts the icon to XPM and writes both under the user's data folder. The
 * word list from start_command goes through desktop_entry_text, and launcher_write stores the
 * result. icon_to_xpm and desktop_entry_text return an empty string when they cannot do their
 * work; launcher_write takes an empty picture as "no icon" and an empty entry as a refusal.
 */
#include "winsetup/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/bytes.h"
#include "platform/pc.h"

namespace winsetup {

namespace fs = std::filesystem;

namespace {

// Only an absolute XDG_DATA_HOME counts. A relative or empty one falls through to HOME, and with
// HOME unset or empty the path starts at the current folder.
std::string data_home() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share";
}

// Whole, as the game writes its own files: a temporary beside it (stale
// ones of a killed run removed first), then the rename.
std::string write_whole(const fs::path& path, const std::string& text) {
    std::error_code ec;
    // The error code is dropped because a folder that could not be made shows up as a failed write
    // just below.
    fs::create_directories(path.parent_path(), ec);
    if (!pc::write_host_file_atomic(path.string(), text.data(), text.size())) return "cannot write " + path.string();
    return {};
}

}  // namespace

std::optional<std::string> desktop_exec_arg(const std::string& arg) {
    bool quote = arg.empty();
    std::string inner;
    for (char c : arg) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return std::nullopt;
        // The four characters escaped below are all in this set, so inner differs from arg only
        // when quote is set; otherwise arg can be used as it is.
        if (std::string(" \t\"'\\><~|&;$*?#()`").find(c) != std::string::npos) quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') inner += '\\';
        inner += c;
    }
    std::string out = quote ? "\"" + inner + "\"" : arg;
    // Field codes: a literal '%' is doubled.  Then the string-value escape:
    // each backslash written as two.
    std::string done;
    // The argument a$b arrives here as "a\$b" and leaves as "a\\$b"; a single backslash ends up as
    // four inside the quotes.
    for (char c : out) {
        if (c == '%') done += "%%";
        else if (c == '\\') done += "\\\\";
        else done += c;
    }
    return done;
}

std::string desktop_entry_text(const std::vector<std::string>& exec, const std::string& icon) {
    std::string line;
    for (const std::string& a : exec) {
        auto q = desktop_exec_arg(a);
        if (!q) return {};
        if (!line.empty()) line += ' ';
        line += *q;
    }
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += std::string("Name=") + kItemTitle + "\n";
    text += "Comment=Start the installed game\n";
    text += "Exec=" + line + "\n";
    if (!icon.empty()) {
        // A string value: backslashes and line ends escaped.
        std::string v;
        for (char c : icon) {
            if (static_cast<unsigned char>(c) < 32) return {};
            v += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        text += "Icon=" + v + "\n";
    }
    text += "Terminal=false\n";
    text += "Categories=Game;\n";
    return text;
}

std::vector<std::string> start_command() {
    std::error_code bin_ec;
    const std::string bin = fs::absolute(pc::program_folder(), bin_ec).lexically_normal().string();
    // env takes any word with '=' for a setting, so it starts "./start" in
    // the program folder rather than the folder's path.
    std::vector<std::string> cmd{"env", "-C", bin};
    for (char d = 'A'; d <= 'Z'; ++d) {
        auto root = pc::host_path(std::string(1, d) + ":\\");
        if (!root) continue;
        std::error_code ec;
        // Made absolute because env changes to the program folder before the game starts, and a
        // relative path would then name another place.
        const fs::path abs = fs::absolute(*root, ec);
        std::string r = (ec ? fs::path(*root) : abs).lexically_normal().string();
        // Normalizing keeps a trailing slash, so "/mnt/c/" is cut to "/mnt/c" while a bare "/"
        // stays.
        if (r.size() > 1 && r.back() == '/') r.pop_back();
        cmd.push_back(std::string("VOSK_DRIVE_") + d + "=" + r);
    }
    if (const char* cd = std::getenv("VOSK_CDROM"); cd && *cd) {
        std::error_code ec;
        cmd.push_back("VOSK_CDROM=" + fs::absolute(cd, ec).lexically_normal().string());
    }
    cmd.push_back("VOSK_BIN=" + bin);
    cmd.push_back("./start");
    return cmd;
}

std::string icon_to_xpm(const std::vector<uint8_t>& ico) {
    // Icon directory, one entry, a 40-byte bitmap header (height doubled
    // for the mask), 16 colours, 4-bit rows bottom up, then the 1-bit mask.
    if (ico.size() < 22 || ico[0] || ico[1] || ico[2] != 1 || ico[3] || pc::u16le(ico.data() + 4) < 1) return {};
    const uint32_t at = pc::u32le(ico.data() + 18);
    // With the image at offset 22 the file must hold at least 22 + 744 = 766 bytes. The offset is
    // also compared with the size by itself, since the sum could wrap where size_t has 32 bits.
    const size_t need = size_t(at) + 40 + 64 + 32 * 16 + 32 * 4;
    if (at > ico.size() || ico.size() < need) return {};
    const uint8_t* bmp = ico.data() + at;
    if (pc::u32le(bmp) != 40 || pc::u32le(bmp + 4) != 32 || pc::u32le(bmp + 8) != 64 || bmp[14] != 4) return {};
    const size_t pal = at + 40, xor_at = pal + 64, and_at = xor_at + 32 * 16;
    static const char keys[] = "0123456789abcdef";
    std::string x = "/* XPM */\nstatic char *icon[] = {\n\"32 32 17 1\",\n\"  c None\",\n";
    for (int i = 0; i < 16; ++i) {
        char buf[32];
        // Palette entries are stored blue, green, red, so the bytes are taken in reverse.
        std::snprintf(buf, sizeof buf, "\"%c c #%02X%02X%02X\",\n", keys[i], ico[pal + 4 * size_t(i) + 2],
                      ico[pal + 4 * size_t(i) + 1], ico[pal + 4 * size_t(i)]);
        x += buf;
    }
    for (int y = 0; y < 32; ++y) {
        const size_t row = size_t(31 - y);
        x += '"';
        for (int c = 0; c < 32; ++c) {
            const bool clear = ico[and_at + row * 4 + size_t(c / 8)] & (0x80 >> (c % 8));
            const uint8_t b = ico[xor_at + row * 16 + size_t(c / 2)];
            x += clear ? ' ' : keys[c % 2 ? b & 15 : b >> 4];
        }
        x += y == 31 ? "\"\n" : "\",\n";
    }
    x += "};\n";
    return x;
}

std::string applications_folder() { return data_home() + "/applications"; }
std::string icon_path() { return data_home() + "/icons/varnholt.xpm"; }

std::string launcher_write(const std::string& entry_text, const std::string& xpm, std::string* entry_path) {
    if (entry_text.empty()) return "the start command cannot be written into a menu entry";
    // The icon goes first: if it cannot be written, no entry pointing to it is made.
    if (!xpm.empty())
        if (std::string why = write_whole(icon_path(), xpm); !why.empty()) return why;
    const fs::path entry = fs::path(applications_folder()) / (std::string(kItemTitle) + ".desktop");
    if (entry_path) *entry_path = entry.string();
    return write_whole(entry, entry_text);
}

}  // namespace winsetup
