// mkdemo OUTDIR : writes the demo data set into OUTDIR/{c,d,cdaudio}.
#include "tools/mkdemo/demo.h"
#include "tools/rscpack/rsc_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace demo {

static std::map<std::string, GeneratorFn>& registry() {
    static std::map<std::string, GeneratorFn> r;
    return r;
}

Registrar::Registrar(const char* name, GeneratorFn fn) { registry()[name] = std::move(fn); }

static void write_whole(const std::string& path, const Bytes& data) {
    fs::create_directories(fs::path(path).parent_path());
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!f) {
            std::fprintf(stderr, "mkdemo: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    fs::rename(tmp, path);
}

Output::Output(std::string root) : root_(std::move(root)) {}
void Output::disc_file(const std::string& name, const Bytes& data) { write_whole(game_dir() + "/" + name, data); }
void Output::disc_root_file(const std::string& name, const Bytes& data) { write_whole(drive_d() + "/" + name, data); }
void Output::c_file(const std::string& name, const Bytes& data) { write_whole(drive_c() + "/" + name, data); }
void Output::cdaudio_file(const std::string& name, const Bytes& data) { write_whole(cdaudio() + "/" + name, data); }
void Output::archive_member(const std::string& name, const Bytes& data) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](auto& m) { return m.first == name; });
    if (it != members_.end())
        it->second = data;
    else
        members_.emplace_back(name, data);
}

void put8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
void put16(Bytes& b, uint32_t v) { put8(b, v); put8(b, v >> 8); }
void put32(Bytes& b, uint32_t v) { put16(b, v); put16(b, v >> 16); }
void putf(Bytes& b, float v) { uint32_t u; std::memcpy(&u, &v, 4); put32(b, u); }
void put_str(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

void put_ktf_image(Bytes& out, int cols, int rows, const Pattern& f) {
    const int w = rows, h = cols;  // transposed
    put32(out, uint32_t(4 + w * h));
    put16(out, uint32_t(w));
    put16(out, uint32_t(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) put8(out, f(i, j));
}

}  // namespace demo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo OUTDIR\n");
        return 2;
    }
    demo::Output out(argv[1]);
    fs::create_directories(out.drive_c());
    fs::create_directories(out.game_dir());
    fs::create_directories(out.cdaudio());
    for (auto& [name, fn] : demo::registry()) fn(out);
    demo::write_whole(out.game_dir() + "/vwd.dat", rsc_build_archive(out.archive_members()));
    return 0;
}
