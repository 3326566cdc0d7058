// The encoder against the reader: films written by tools/fli read back
// frame for frame, the ring frame, cut-short and oversized frames, and the
// play loop's frame count and save file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "engine/base/rsc.h"
#include "film/display.h"
#include "film/fli.h"
#include "film/play.h"
#include "platform/pc.h"
#include "tests/support/headless_machine.h"
#include "tools/fli/fli_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fli_writer::Palette;

void write_host(const std::string& name, const Bytes& data) {
    std::ofstream f(drive_c() / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

Palette ramp_palette(int shift) {
    Palette p{};
    for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t((i / 3 + shift * (i % 3 + 1)) & 63);
    return p;
}

// Frames that make the writer use every chunk kind.
struct Film {
    std::vector<Bytes> pictures;
    std::vector<Palette> palettes;
};

Film varied_film(uint32_t seed) {
    std::mt19937 rng(seed);
    Film f;
    Bytes pic(fli_writer::kPictureBytes);
    Palette pal = ramp_palette(0);
    auto push = [&] {
        f.pictures.push_back(pic);
        f.palettes.push_back(pal);
    };
    // 1: noise with runs of every length (BRUN or COPY), full palette.
    for (size_t i = 0; i < pic.size();) {
        const size_t run = 1 + rng() % 200;
        const uint8_t v = uint8_t(rng());
        for (size_t k = 0; k < run && i < pic.size(); ++k, ++i) pic[i] = (rng() % 4) ? v : uint8_t(rng());
    }
    push();
    // 2: a few scattered changes, two far apart on one row (a skip past 255).
    pic[320 * 7 + 2] ^= 0xFF;
    pic[320 * 7 + 300] ^= 0x0F;
    for (int k = 0; k < 40; ++k) pic[rng() % pic.size()] = uint8_t(rng());
    push();
    // 3: the same picture, a partial palette change.
    pal[3 * 40] = 1;
    pal[3 * 200 + 2] = 2;
    push();
    // 4: nothing changes at all (a frame with no chunks).
    push();
    // 5: long runs at the run limits.
    std::memset(pic.data() + 320 * 50, 9, 320 * 3);
    for (int x = 0; x < 320; ++x) pic[size_t(320 * 60 + x)] = uint8_t(x);
    push();
    // 6: all black.
    std::fill(pic.begin(), pic.end(), 0);
    push();
    // 7: pure noise again (LC would be larger than COPY).
    for (uint8_t& v : pic) v = uint8_t(rng());
    pal = ramp_palette(5);
    push();
    // 8..12: a moving block.
    for (int k = 0; k < 5; ++k) {
        for (int y = 20; y < 60; ++y)
            for (int x = 10 + 30 * k; x < 40 + 30 * k; ++x) pic[size_t(320 * y + x)] = uint8_t(k + 1);
        push();
    }
    return f;
}

Bytes encode(const Film& f, fli_writer::Options o = {}) {
    fli_writer::FilmWriter w(o);
    for (size_t i = 0; i < f.pictures.size(); ++i) w.add(f.pictures[i].data(), f.palettes[i]);
    return w.finish();
}

class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        rsc_close();
        film::fli_alloc();
    }
    void TearDown() override { film::fli_free(); }
    static std::vector<uint8_t> dac() { return std::vector<uint8_t>(pc::dac(), pc::dac() + 768); }
};

TEST_F(Reader, EncoderRoundTripIsByteIdentical) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Film f = varied_film(seed);
        write_host("round.fli", encode(f));
        ASSERT_EQ(film::fli_open("C:\\ROUND.FLI", 2), 0);
        ASSERT_EQ(film::fli.frames, int32_t(f.pictures.size()));
        for (size_t i = 0; i < f.pictures.size(); ++i) {
            film::fli_step();
            ASSERT_EQ(std::memcmp(film::fli.picture, f.pictures[i].data(), film::kPictureBytes), 0)
                << "frame " << i + 1;
            ASSERT_EQ(dac(), std::vector<uint8_t>(f.palettes[i].begin(), f.palettes[i].end())) << "frame " << i + 1;
        }
        // With two loops: the ring frame brings picture 1 back, and frame 2 follows the rewind.
        ASSERT_EQ(film::fli.playing, 1);
        film::fli_step();
        EXPECT_EQ(std::memcmp(film::fli.picture, f.pictures[0].data(), film::kPictureBytes), 0);
        EXPECT_EQ(dac(), std::vector<uint8_t>(f.palettes[0].begin(), f.palettes[0].end()));
        EXPECT_EQ(film::fli.playing, 0);
        film::fli_step();
        EXPECT_EQ(film::fli.index, 2);
        EXPECT_EQ(std::memcmp(film::fli.picture, f.pictures[1].data(), film::kPictureBytes), 0);
        film::fli_close();
    }
}

TEST_F(Reader, EveryChunkKindIsWritten) {
    const Film f = varied_film(1);
    fli_writer::FilmWriter w;
    std::vector<int> seen(17, 0);
    const uint8_t* before = nullptr;
    const Palette* before_pal = nullptr;
    for (size_t i = 0; i < f.pictures.size(); ++i) {
        auto chunks = w.delta_chunks(before, before_pal, f.pictures[i].data(), f.palettes[i]);
        if (i == 3) {
            EXPECT_TRUE(chunks.empty()) << "an unchanged frame has no chunks";
        }
        for (const Bytes& c : chunks) {
            ++seen[c[4]];
            EXPECT_EQ(c.size() % 2, 0u) << "chunks are padded to an even size";
        }
        before = f.pictures[i].data();
        before_pal = &f.palettes[i];
    }
    for (int type : {11, 12, 13, 15, 16}) EXPECT_GT(seen[size_t(type)], 0) << "chunk type " << type;
}

TEST_F(Reader, FrameOverTheChunkBufferFallsBackToCopy) {
    // Noise under a palette that changes completely: COLOR 778 + LC of noise > 65,000.
    Bytes a(fli_writer::kPictureBytes), b(fli_writer::kPictureBytes);
    std::mt19937 rng(7);
    for (auto& v : a) v = uint8_t(rng());
    for (auto& v : b) v = uint8_t(rng() | 1);
    fli_writer::FilmWriter w;
    auto chunks = w.delta_chunks(a.data(), nullptr, b.data(), ramp_palette(3));
    size_t total = 0;
    for (const Bytes& c : chunks) total += c.size();
    EXPECT_LE(total, fli_writer::kChunkBuffer);
    EXPECT_EQ(chunks.back()[4], fli_writer::kCopy);
}

TEST_F(Reader, CutShortFilmEndsAtTheFailedRead) {
    const Film f = varied_film(4);
    Bytes data = encode(f);
    data.resize(data.size() / 2);  // somewhere inside the frames
    write_host("cut.fli", data);
    ASSERT_EQ(film::fli_open("C:\\CUT.FLI", 1), 0);
    int decoded = 0;
    while (film::fli.playing && decoded < 100) {
        film::fli_step();
        ++decoded;
    }
    EXPECT_LT(film::fli.index, film::fli.frames);
    EXPECT_EQ(film::fli.playing, 0);
    film::fli_close();
}

TEST_F(Reader, BadFrameSizesAreSkipped) {
    using fli_writer::make_chunk;
    using fli_writer::make_frame;
    Bytes pic(fli_writer::kPictureBytes, 3);
    Palette pal = ramp_palette(1);
    // Frame 1: a normal frame.  Frame 2: size field 10 (below the header).
    // Frame 3: too big for the chunk buffer (skipped whole).  Frame 4: a normal one.
    Bytes f1 = make_frame({make_chunk(11, fli_writer::encode_color(nullptr, pal.data())),
                           make_chunk(15, fli_writer::encode_brun(pic.data()))});
    Bytes f2 = make_frame({});
    f2[0] = 10;
    Bytes big(70000, 0);
    Bytes f3 = make_frame({make_chunk(16, big)});
    Bytes pic4 = pic;
    pic4[5] = 77;
    Bytes f4 = make_frame({make_chunk(12, fli_writer::encode_lc(pic.data(), pic4.data()))});
    Bytes body;
    for (const Bytes* f : {&f1, &f2, &f3, &f4}) body.insert(body.end(), f->begin(), f->end());
    Bytes film_bytes = fli_writer::make_header(4, uint32_t(body.size()));
    film_bytes.insert(film_bytes.end(), body.begin(), body.end());
    write_host("bad.fli", film_bytes);
    ASSERT_EQ(film::fli_open("C:\\BAD.FLI", 0), 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(film::fli_decode_frame()) << i;
        if (i < 3) {
            EXPECT_EQ(film::fli.picture[5], 3) << i;
        }
    }
    EXPECT_EQ(film::fli.picture[5], 77);
    film::fli_close();
}

TEST_F(Reader, MissingLooseFilmIsReported) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(film::fli_open("C:\\NONE.FLI", 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't Open 'C:\\NONE.FLI'\n");
}

// The play loop: with 001h and 100h nothing but the shown frames presents.
TEST_F(Reader, PlayLoopShowsAllButTheLastFrameAndSavesIt) {
    for (int n : {1, 2, 64}) {
        SCOPED_TRACE(n);
        Film f;
        Bytes pic(fli_writer::kPictureBytes, 0);
        for (int k = 0; k < n; ++k) {
            pic[size_t(k * 7)] = uint8_t(k + 1);
            f.pictures.push_back(pic);
            f.palettes.push_back(ramp_palette(0));
        }
        write_host("play.fli", encode(f));
        film::fli.save_name = "C:\\LAST.RAW";
        pc::remove("C:\\LAST.RAW");
        const uint64_t before = pc::present_count();
        EXPECT_TRUE(
            film::film_play("C:\\PLAY.FLI", 0, film::kFilmNoClosingFade | film::kFilmKeepScreen, film::player_form()));
        EXPECT_EQ(pc::present_count() - before, uint64_t(n - 1));
        auto saved = pc::read_file("C:\\LAST.RAW");
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, f.pictures.back());
        film::fli.save_name.clear();
        film::fli_alloc();
    }
}

TEST_F(Reader, PageShowsRowsOnEvenLines) {
    pc::Regs r;
    r.eax = 0x13;
    pc::int386(0x10, r);
    film::vga_set_scanline_mode();
    film::vga_fill_planes(7);
    Bytes pic(film::kPictureBytes);
    for (int i = 0; i < film::kPictureBytes; ++i) pic[size_t(i)] = uint8_t(i % 251 + 1);
    film::fli_show_scanlines(pic.data());
    int w = 0, h = 0;
    auto rgb = pc::screenshot_rgb(&w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 400);
    const uint8_t* d = pc::dac();
    auto shows = [&](int x, int line, int colour) {
        const uint8_t* px = &rgb[size_t(3 * (line * 320 + x))];
        const uint8_t want = uint8_t((d[3 * colour] << 2) | (d[3 * colour] >> 4));
        return px[0] == want;
    };
    for (int y : {0, 1, 99, 199})
        for (int x : {0, 1, 2, 3, 318, 319}) {
            EXPECT_TRUE(shows(x, 2 * y, pic[size_t(320 * y + x)])) << x << "," << y;
            EXPECT_TRUE(shows(x, 2 * y + 1, 7)) << x << "," << y;
        }
    // Every byte of every plane: pixel x of row y is byte 160y + x / 4 of
    // plane x % 4; the odd lines keep the fill, the rest of the plane is clear.
    for (const Bytes& picture : {pic, varied_film(7).pictures[0], varied_film(8).pictures[1]}) {
        film::fli_show_scanlines(picture.data());
        int wrong = 0;
        for (int p = 0; p < 4; ++p) {
            pc::outpw(0x3C4, uint16_t((0x100 << p) | 0x02));
            const uint8_t* plane = pc::video_window();
            for (int a = 0; a < 65536; ++a) {
                const int y = a / 160, i = a % 160;
                const int want = y >= film::kPictureHeight ? 0 : i < 80 ? picture[size_t(320 * y + 4 * i + p)] : 7;
                wrong += plane[a] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
