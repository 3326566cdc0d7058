// mkdemo OUTDIR : writes the demo data set into OUTDIR/{c,d,cdaudio}.
#include "tools/mkdemo/demo.h"
#include "tools/rscpack/rsc_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace demo {

// Generators add themselves to this map by name through Registrar, and main runs each one in name
// order with a shared Output. Loose files are written as soon as a generator hands them over,
// while archive members gather in memory until main packs them at the end. Keeping the map as a
// function-local static means it exists on first use, even for a Registrar built during static
// initialization.
static std::map<std::string, GeneratorFn>& registry() {
    static std::map<std::string, GeneratorFn> r;
    return r;
}

Registrar::Registrar(const char* name, GeneratorFn fn) { registry()[name] = std::move(fn); }

[[noreturn]] static void cannot_write(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "mkdemo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    std::exit(1);
}

// Writes to a sibling .tmp file and renames it into place, so a failed write never leaves a
// truncated file under the final name. Any failure ends the program.
static void write_whole(const std::string& path, const Bytes& data) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) cannot_write(path, ec.message());
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) cannot_write(path, std::strerror(errno));
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Saved now because fclose may overwrite errno before the message is built.
    const int write_errno = errno;
    if (std::fclose(f) != 0 || !written) {
        const int why = written ? errno : write_errno;
        std::remove(tmp.c_str());
        cannot_write(path, std::strerror(why));
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        cannot_write(path, ec.message());
    }
}

Output::Output(std::string root) : root_(std::move(root)) {}
void Output::disc_file(const std::string& name, const Bytes& data) { write_whole(game_dir() + "/" + name, data); }
void Output::disc_root_file(const std::string& name, const Bytes& data) { write_whole(drive_d() + "/" + name, data); }
void Output::c_file(const std::string& name, const Bytes& data) { write_whole(drive_c() + "/" + name, data); }
void Output::cdaudio_file(const std::string& name, const Bytes& data) { write_whole(cdaudio() + "/" + name, data); }
// Only records the member. A repeated name replaces the earlier data but keeps its original
// position in the archive.
void Output::archive_member(const std::string& name, const Bytes& data) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](auto& m) { return m.first == name; });
    if (it != members_.end()) it->second = data;
    else members_.emplace_back(name, data);
}

void put8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
void put_str(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The length field counts the two 16-bit sizes plus the pixels, but not itself. Pixels go out
// column by column: cols=3, rows=2 stores w=2, h=3, length 10, then f(0,0), f(0,1), f(1,0) and so
// on.
void put_ktf_image(Bytes& out, int cols, int rows, const Pattern& f) {
    const int w = rows, h = cols;  // transposed
    pc::append_u32le(out, uint32_t(4 + w * h));
    pc::append_u16le(out, uint32_t(w));
    pc::append_u16le(out, uint32_t(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) put8(out, f(i, j));
}

Bytes picture_file(const Pattern& f, const Bytes& palette) {
    constexpr int kW = 640, kH = 400;
    std::vector<std::array<uint8_t, 3>> rgb(256);
    for (size_t i = 0; i < 256; ++i)
        for (size_t c = 0; c < 3; ++c) {
            // A palette of any size other than 768 bytes, including empty, falls back to a grey
            // ramp in which four neighbouring indexes share a shade.
            const uint32_t v = palette.size() == 768 ? palette[i * 3 + c] : uint32_t(i >> 2);
            // Widens 6-bit levels to 8 bits by repeating the top bits, so 63 becomes 255 and 32
            // becomes 130.
            rgb[i][c] = uint8_t((v << 2) | (v >> 4));
        }
    std::vector<uint8_t> px(size_t(kW) * kH);
    // Rows are evaluated bottom-up but stored top-down, so the order matters only to a pattern
    // that keeps state between calls.
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) px[size_t(y * kW + x)] = f(x, y);
    return bmp8(kW, kH, px, rgb);
}

Bytes wav8(const std::vector<double>& s, uint32_t rate) {
    Bytes b;
    put_str(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    pc::append_u32le(b, uint32_t(36 + s.size()));
    put_str(b, "WAVEfmt ");
    pc::append_u32le(b, 16);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 1);
    pc::append_u32le(b, rate);
    pc::append_u32le(b, rate);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 8);
    put_str(b, "data");
    pc::append_u32le(b, uint32_t(s.size()));
    // Samples are unsigned with silence at 128; -1 maps to 1 and 1 to 255, and louder input is
    // clamped.
    for (double v : s) put8(b, uint32_t(std::lround(128 + 127 * std::clamp(v, -1.0, 1.0))));
    return b;
}

// The font is parsed once, on the first call. The returned reference stays valid until program
// exit, and characters without a glyph get a blank one.
const std::array<uint8_t, 16>& ascii_glyph(char c) {
    static const std::map<char, std::array<uint8_t, 16>> glyphs = [] {
        std::map<char, std::array<uint8_t, 16>> out;
        std::ifstream f("/usr/share/unifont/unifont.hex");
        if (!f) {
            std::fprintf(stderr, "mkdemo: cannot read /usr/share/unifont/unifont.hex (Debian package unifont)\n");
            std::exit(1);
        }
        std::string line;
        while (std::getline(f, line)) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const unsigned long cp = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
            // 32 hex digits are an 8x16 glyph, two digits per row; double-width glyphs have 64 and
            // are skipped.
            if (cp < 0x20 || cp > 0x7E || line.size() - colon - 1 != 32) continue;
            std::array<uint8_t, 16> g{};
            for (int r = 0; r < 16; ++r)
                g[size_t(r)] = uint8_t(std::strtoul(line.substr(colon + 1 + 2 * size_t(r), 2).c_str(), nullptr, 16));
            out[char(cp)] = g;
        }
        return out;
    }();
    static const std::array<uint8_t, 16> blank{};
    const auto it = glyphs.find(c);
    return it == glyphs.end() ? blank : it->second;
}

}  // namespace demo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo OUTDIR\n");
        return 2;
    }
    demo::Output out(argv[1]);
    for (const std::string& dir : {out.drive_c(), out.game_dir(), out.cdaudio()}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) demo::cannot_write(dir, ec.message());
    }
    for (auto& [name, fn] : demo::registry()) fn(out);
    // Must follow the loop, since any generator may still add or replace members.
    demo::write_whole(out.game_dir() + "/vwd.dat", rsc_build_archive(out.archive_members()));
    return 0;
}
