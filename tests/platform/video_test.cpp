// The VESA card: modes, banks through the window, the unchained page, the
// picture through the DAC.
#include "fixture.h"
#include "platform/bytes.h"
#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using PcVideo = Machine;

pc::Regs vesa(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint32_t edi = 0) {
    pc::Regs r;
    r.eax = ax;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    r.edi = edi;
    pc::int386(0x10, r);
    return r;
}

void set_colour(int i, uint8_t r, uint8_t g, uint8_t b) {
    pc::outp(0x3C8, uint8_t(i));
    pc::outp(0x3C9, r);
    pc::outp(0x3C9, g);
    pc::outp(0x3C9, b);
}

const uint8_t* px(const std::vector<uint8_t>& rgb, int w, int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; }

TEST_F(PcVideo, ModesSetThroughInt10) {
    struct Case {
        uint16_t ax, bx;
        int mode, w, h;
    } cases[] = {{0x4F02, 0x101, 0x101, 640, 480},
                 {0x4F02, 0x103, 0x103, 800, 600},
                 {0x4F02, 0x105, 0x105, 1024, 768},
                 {0x0013, 0, 0x13, 320, 200},
                 {0x0003, 0, 3, 640, 400}};
    for (const Case& c : cases) {
        pc::Regs r = vesa(c.ax, c.bx);
        if (c.ax == 0x4F02) {
            EXPECT_EQ(r.ax(), 0x004F) << std::hex << c.bx;
        }
        EXPECT_EQ(pc::video_mode(), c.mode);
        EXPECT_EQ(pc::video_width(), c.w);
        EXPECT_EQ(pc::video_height(), c.h);
        int w, h;
        auto rgb = pc::screenshot_rgb(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(rgb.size(), size_t(w) * h * 3);
    }
    EXPECT_EQ(vesa(0x4F02, 0x107).ax(), 0x014F) << "a mode the card lacks";
    EXPECT_EQ(pc::video_mode(), 3);
}

TEST_F(PcVideo, ModeInformationReportsTheWindow) {
    const uint32_t at = 0x2000;
    EXPECT_EQ(vesa(0x4F01, 0, 0x101, 0, at).ax(), 0x004F);
    const uint8_t* p = pc::low_memory() + at;
    EXPECT_EQ(p[2] & 0x07, 0x07);
    EXPECT_EQ(pc::u16le(p + 4), 64) << "granularity in KB";
    EXPECT_EQ(pc::u16le(p + 6), 64) << "window size in KB";
    EXPECT_EQ(pc::u16le(p + 8), 0xA000);
    EXPECT_EQ(pc::u16le(p + 0x12), 640);
    EXPECT_EQ(pc::u16le(p + 0x14), 480);
    EXPECT_EQ(p[0x19], 8);
    EXPECT_EQ(vesa(0x4F00, 0, 0, 0, at).ax(), 0x004F);
    EXPECT_EQ(std::memcmp(pc::low_memory() + at, "VESA", 4), 0);
    EXPECT_GE(pc::u16le(p + 0x12), 16) << "at least 1 MB";
}

TEST_F(PcVideo, BanksStayCoherentThroughTheWindow) {
    vesa(0x4F02, 0x101);
    auto win = [] { return pc::video_window(); };  // taken again after each switch
    set_colour(9, 63, 0, 0);
    set_colour(10, 0, 63, 0);
    // Row 102 straddles banks 0 and 1 (offsets 65,280 .. 65,919).
    const uint32_t a = 102 * 640 + 100, b = 102 * 640 + 400;
    ASSERT_EQ(vesa(0x4F05, 0, 0, 0).ax(), 0x004F);
    win()[a] = 9;
    win()[65535] = 7;
    ASSERT_EQ(vesa(0x4F05, 0, 0, 1).ax(), 0x004F);
    EXPECT_EQ(win()[a % 65536], 0) << "bank 1 holds its own bytes";
    EXPECT_EQ(win()[0], 0) << "bank 1 starts after the last byte of bank 0";
    win()[b % 65536] = 10;
    EXPECT_EQ(vesa(0x4F05, 0x0100).dx(), 1) << "current bank";
    vesa(0x4F05, 0, 0, 0);
    EXPECT_EQ(win()[a], 9) << "bank 0 kept its byte";
    EXPECT_EQ(win()[65535], 7);
    vesa(0x4F05, 0, 0, 1);
    EXPECT_EQ(win()[b % 65536], 10);
    // A mode set clears every bank, and one that keeps memory (8000h) keeps them.
    vesa(0x4F02, 0x8101);
    EXPECT_EQ(vesa(0x4F05, 0x0100).dx(), 0) << "a mode set maps bank 0";
    EXPECT_EQ(win()[a], 9);
    vesa(0x4F02, 0x101);
    for (int bank : {0, 1}) {
        vesa(0x4F05, 0, 0, uint16_t(bank));
        EXPECT_TRUE(std::all_of(win(), win() + 65536, [](uint8_t x) { return x == 0; })) << "bank " << bank;
    }
    vesa(0x4F05, 0, 0, 0);
    win()[a] = 9;
    vesa(0x4F05, 0, 0, 1);
    win()[b % 65536] = 10;
    int w, h;
    auto rgb = pc::screenshot_rgb(&w, &h);
    EXPECT_EQ(px(rgb, w, 100, 102)[0], 255);
    EXPECT_EQ(px(rgb, w, 400, 102)[1], 255);
    EXPECT_EQ(px(rgb, w, 401, 102)[1], 0);
    EXPECT_EQ(vesa(0x4F05, 0, 0, 32).ax(), 0x014F) << "beyond video memory";
    EXPECT_EQ(vesa(0x4F05, 1, 0, 0).ax(), 0x014F) << "no window B";
}

TEST_F(PcVideo, DacValuesScaleToEightBits) {
    vesa(0x0013);
    const uint8_t v6[] = {0, 1, 31, 32, 62, 63};
    const uint8_t v8[] = {0, 4, 125, 130, 251, 255};
    for (int i = 0; i < 6; ++i) set_colour(i + 1, v6[i], 0, 0);
    for (int i = 0; i < 6; ++i) pc::video_window()[i] = uint8_t(i + 1);
    int w, h;
    auto rgb = pc::screenshot_rgb(&w, &h);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(px(rgb, w, i, 0)[0], v8[i]) << int(v6[i]);
}

// Every pixel of every mode through the DAC and the pel mask: random video
// memory and colours against the picture worked out byte by byte.
TEST_F(PcVideo, PictureIsEveryPixelThroughTheDacAndPelMask) {
    uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    const struct Case {
        uint16_t ax, bx;
        bool unchained;
        uint8_t pel_mask;
    } cases[] = {{0x0013, 0, false, 0xFF},     {0x4F02, 0x101, false, 0xFF}, {0x4F02, 0x103, false, 0x0F},
                 {0x4F02, 0x105, false, 0xA5}, {0x0013, 0, true, 0xFF},      {0x0013, 0, true, 0x3C},
                 {0x4F02, 0x101, false, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.ax << " " << c.bx << " mask " << int(c.pel_mask));
        vesa(c.ax, c.bx);
        uint8_t dac[768];
        for (uint8_t& d : dac) d = rnd() & 0x3F;
        pc::outp(0x3C8, 0);
        for (uint8_t d : dac) pc::outp(0x3C9, d);
        pc::outp(0x3C6, c.pel_mask);
        std::vector<uint8_t> index;  // colour index of each pixel, row by row
        int w = 320, h = 200;
        if (c.unchained) {
            pc::outpw(0x3D4, 0x0009);
            pc::outpw(0x3C4, 0x0604);
            h = 400;
            std::vector<uint8_t> planes(4 * 65536);
            for (int p = 0; p < 4; ++p) {
                pc::outpw(0x3C4, uint16_t((1 << p) << 8 | 0x02));
                uint8_t* win = pc::video_window();
                for (int i = 0; i < 65536; ++i) win[i] = planes[size_t(p) * 65536 + i] = rnd();
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    index.push_back(planes[size_t(x & 3) * 65536 + size_t(y) * 80 + size_t(x >> 2)]);
        } else {
            w = pc::video_width();
            h = pc::video_height();
            index.resize(size_t(w) * h);
            for (size_t bank = 0; bank * 65536 < index.size(); ++bank) {
                vesa(0x4F05, 0, 0, uint16_t(bank));
                uint8_t* win = pc::video_window();
                for (size_t i = 0; i < 65536 && bank * 65536 + i < index.size(); ++i)
                    win[i] = index[bank * 65536 + i] = rnd();
            }
        }
        int gw = 0, gh = 0;
        const auto rgb = pc::screenshot_rgb(&gw, &gh);
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        ASSERT_EQ(rgb.size(), index.size() * 3);
        size_t wrong = 0;
        for (size_t i = 0; i < index.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const uint8_t v = dac[(index[i] & c.pel_mask) * 3 + k];
                wrong += rgb[i * 3 + k] != uint8_t((v << 2) | (v >> 4));
            }
        EXPECT_EQ(wrong, 0u);
        pc::outp(0x3C6, 0xFF);
    }
}

TEST_F(PcVideo, UnchainedPageShowsPlanesOnFourHundredLines) {
    vesa(0x0013);
    pc::outpw(0x3D4, 0x0009);
    pc::outpw(0x3C4, 0x0604);
    pc::outpw(0x3C4, 0x0F02);
    auto win = [] { return pc::video_window(); };  // it moves with the map mask
    std::memset(win(), 0, 32768);
    pc::outpw(0x3D4, 0x0014);
    pc::outpw(0x3D4, 0xE317);
    EXPECT_EQ(pc::video_width(), 320);
    EXPECT_EQ(pc::video_height(), 400);
    for (int c = 1; c <= 4; ++c) set_colour(c, uint8_t(c * 10), 0, 0);
    // Picture row y goes to scan line 2y: pixel x in plane x % 4, byte x / 4.
    for (int p = 0; p < 4; ++p) {
        pc::outpw(0x3C4, uint16_t((1 << p) << 8 | 0x02));
        for (int i = 0; i < 80; ++i) win()[160 * 3 + i] = uint8_t(p + 1);
    }
    int w, h;
    auto rgb = pc::screenshot_rgb(&w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 400);
    for (int x = 0; x < 8; ++x) {
        const int v = (x % 4 + 1) * 10;
        EXPECT_EQ(px(rgb, w, x, 6)[0], (v << 2) | (v >> 4)) << x;
    }
    EXPECT_EQ(px(rgb, w, 0, 7)[0], 0) << "odd line untouched";
    // Writing the same value a plane already held changes nothing there, and
    // a fill through all planes reaches every plane even where they differ.
    pc::outpw(0x3C4, 0x0F02);
    std::memset(win(), 0, 32000);
    rgb = pc::screenshot_rgb(&w, &h);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(rgb, w, x, 6)[0], 0) << x;
    std::memset(win(), 3, 32000);
    rgb = pc::screenshot_rgb(&w, &h);
    EXPECT_EQ(px(rgb, w, 5, 399)[0], px(rgb, w, 2, 0)[0]);
    EXPECT_NE(px(rgb, w, 5, 399)[0], 0);
    // Back to chain-4: the linear view again.
    pc::outpw(0x3C4, 0x0E04);
    pc::outpw(0x3D4, 0x4109);
    EXPECT_EQ(pc::video_height(), 200);
}

// Where the planes differ the window shows a marker byte; a fill of any
// colour, that of the markers included, must still reach every plane.
TEST_F(PcVideo, FillThroughAllPlanesReachesEveryByteWhateverTheColour) {
    vesa(0x0013);
    pc::outpw(0x3C4, 0x0604);
    auto win = [] { return pc::video_window(); };  // it moves with the map mask
    auto scatter = [&] {                           // each plane its own pattern: the planes differ everywhere
        for (int p = 0; p < 4; ++p) {
            pc::outpw(0x3C4, uint16_t((1 << p) << 8 | 0x02));
            uint8_t* w = win();
            for (int i = 0; i < 32000; ++i) w[i] = uint8_t(i * (p + 3) + p * 61);
            for (int i = 0; i < 32000; i += 4) w[i] = uint8_t(p);  // ... and some bytes differ only slightly
        }
    };
    for (int colour = 0; colour < 256; ++colour) {
        scatter();
        pc::outpw(0x3C4, 0x0F02);
        std::memset(win(), colour, 32000);
        int wrong = 0;
        for (int p = 0; p < 4; ++p) {
            pc::outpw(0x3C4, uint16_t((1 << p) << 8 | 0x02));
            const uint8_t* w = win();
            for (int i = 0; i < 32000; ++i) wrong += w[i] != colour;
        }
        EXPECT_EQ(wrong, 0) << "fill colour " << colour;
    }
}

// Each plane keeps its own bytes through map-mask switches; with no plane
// enabled the window shows the read-map plane and stores go nowhere; chain-4
// brings the planes back as the linear view (byte a from plane a % 4).
TEST_F(PcVideo, PlaneSwitchesKeepEachPlane) {
    vesa(0x0013);
    pc::outpw(0x3C4, 0x0604);
    auto byte = [](int p, int i) { return uint8_t(p * 64 + i % 61 + 1); };
    for (int p = 0; p < 4; ++p) {
        pc::outpw(0x3C4, uint16_t((1 << p) << 8 | 0x02));
        uint8_t* w = pc::video_window();
        for (int i = 0; i < 65536; ++i) w[i] = byte(p, i);
    }
    const struct Case {
        uint16_t mask_word;  // 3C4h: map mask
        int read_map;        // 3CEh index 4
        int shows;           // the plane the window shows
    } cases[] = {{0x0402, 0, 2}, {0x0102, 3, 0}, {0x0802, 1, 3}, {0x0002, 1, 1}, {0x0002, 3, 3}, {0x0002, 0, 0}};
    for (const Case& c : cases) {
        pc::outpw(0x3CE, uint16_t(c.read_map << 8 | 0x04));
        pc::outpw(0x3C4, c.mask_word);
        const uint8_t* w = pc::video_window();
        int wrong = 0;
        for (int i = 0; i < 65536; ++i) wrong += w[i] != byte(c.shows, i);
        EXPECT_EQ(wrong, 0) << std::hex << c.mask_word << " read map " << c.read_map;
    }
    // Mask 0: a store is dropped.
    pc::video_window()[100] = 0;
    pc::outpw(0x3CE, 0x0204);
    pc::outpw(0x3CE, 0x0004);
    EXPECT_EQ(pc::video_window()[100], byte(0, 100));
    pc::outpw(0x3C4, 0x0102);
    EXPECT_EQ(pc::video_window()[100], byte(0, 100));
    pc::outpw(0x3C4, 0x0E04);
    const uint8_t* linear = pc::video_window();
    int wrong = 0;
    for (int i = 0; i < 16384; ++i)
        for (int p = 0; p < 4; ++p) wrong += linear[4 * i + p] != byte(p, i);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PcVideo, BorderAndCursorCalls) {
    pc::Regs r;
    r.eax = 0x1001;
    r.ebx = 0x0500;
    pc::int386(0x10, r);
    r = {};
    r.eax = 0x1008;
    pc::int386(0x10, r);
    EXPECT_EQ(r.bh(), 5);
    r = {};
    r.eax = 0x0200;
    r.edx = 0x0102;
    pc::int386(0x10, r);
    r = {};
    r.eax = 0x0300;
    pc::int386(0x10, r);
    EXPECT_EQ(r.dx(), 0x0102);
}

// The window is handed a picture again only when something it is made of
// changed: a store to the memory on screen, the DAC, the pel mask, the
// registers that place and scan it, the mode.  The same bytes stored again
// are the same picture.
TEST_F(PcVideo, APictureIsNewOnlyWhenWhatMakesItChanged) {
    using pc::detail::video_picture_changed;
    vesa(0x0013);
    EXPECT_TRUE(video_picture_changed()) << "the first";
    EXPECT_FALSE(video_picture_changed());
    struct Case {
        const char* what;
        std::function<void()> act;
        bool changed;
    } cases[] = {
        {"a pixel", [] { pc::video_window()[100] = 7; }, true},
        {"the same pixel again", [] { pc::video_window()[100] = 7; }, false},
        {"a colour no pixel shows", [] { set_colour(200, 1, 2, 3); }, true},
        {"the same colour again", [] { set_colour(200, 1, 2, 3); }, false},
        {"the pel mask", [] { pc::outp(0x3C6, 0x7F); }, true},
        {"the unchained page", [] { pc::outpw(0x3C4, 0x0604); }, true},
        {"a byte of one plane",
         [] {
             pc::outpw(0x3C4, 0x0402);
             pc::video_window()[5] = 9;
         },
         true},
        {"a byte through all planes",
         [] {
             pc::outpw(0x3C4, 0x0F02);
             pc::video_window()[64000 / 4 + 1] = 3;
         },
         true},
        {"the start address", [] { pc::outpw(0x3D4, 0x100C); }, true},
        {"the scan lines", [] { pc::outpw(0x3D4, 0x0009); }, true},
        {"a VESA mode", [] { vesa(0x4F02, 0x101); }, true},
        {"a pixel in bank 4",
         [] {
             vesa(0x4F05, 0, 0, 4);
             pc::video_window()[0] = 1;
         },
         true},
        {"text mode", [] { vesa(0x0003); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(video_picture_changed(), c.changed);
        EXPECT_FALSE(video_picture_changed()) << "asked again";
    }
}

}  // namespace
