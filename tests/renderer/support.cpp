/*
 * Prepares the surroundings of the renderer tests and gives them ways to inspect a picture. Test
 * files go to a scratch folder that renderer_test_boot hands to the virtual PC as drive C, so the
 * boot must come before a returned DOS name is opened. Tests that draw also call
 * reset_raster_state, because the row window, the interlace setting and the z-buffer are globals
 * that an earlier test may have changed.
 */
#include "tests/renderer/support.h"

#include "engine/base/trig.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

const std::string& scratch_dir() {
    static const std::string dir = testing_support::per_test_folder("render").string();
    return dir;
}

void renderer_test_boot() {
    // The initialiser of the static runs once per process, so any number of fixtures can call
    // this.
    static bool done = [] {
        testing_support::set_machine_environment(scratch_dir(), std::string(VOSK_DEMO_DIR) + "/d", "D:\\KT\\");
        char arg0[] = "renderer_tests";
        char* argv[] = {arg0, nullptr};
        pc::boot(1, argv);
        trig_init();
        return true;
    }();
    (void)done;
}

std::string put_file(const std::string& name, const std::vector<uint8_t>& data) {
    // Replaces a file of the same name; the stream closes on return, so the data is then there for
    // a reader.
    std::ofstream f(scratch_dir() + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return "C:\\" + name;
}

std::string put_text(const std::string& name, const std::string& text) {
    return put_file(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> picture_file(const std::vector<uint8_t>& pixels) {
    // With 0x55 in the header, a reader that starts too early shows it in its pixels.
    std::vector<uint8_t> b(1080 + pixels.size(), 0x55);
    std::copy(pixels.begin(), pixels.end(), b.begin() + 1080);
    return b;
}

bool Picture::guards_intact() const {
    for (int i = 0; i < 640; ++i)
        if (mem[size_t(i)] != 0xEE || mem[mem.size() - 1 - size_t(i)] != 0xEE) return false;
    return true;
}

std::pair<int, int> Picture::span_of(int y, uint8_t v) {
    int a = -1, b = -1;
    for (int x = 0; x < 640; ++x)
        if (at(x, y) == v) {
            if (a < 0) a = x;
            b = x;
        }
    return {a, b};
}

int Picture::count(uint8_t v) {
    int n = 0;
    for (int i = 0; i < 640 * 400; ++i) n += px()[i] == v;
    return n;
}

void reset_raster_state() {
    first_drawn_row = 0;
    last_drawn_row = 399;
    interlace = 0;
    // Clearing needs the buffer, so the allocation comes first.
    zbuf_alloc();
    zbuf_clear();
}
