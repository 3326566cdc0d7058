// Screen set-up, back buffer routines, banked video memory, VGA registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core_fixture.h"
#include "engine/base/screen.h"
#include "engine/base/trig.h"

namespace {

// Each test starts from a freshly set-up 640 x 480 buffer and ends with it released. The helpers
// read backbuf directly, so they must not be called between svga_close and the next mode set.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        gfx_init();
    }
    void TearDown() override { gfx_shutdown(); }
    // Scans whole banks, not just the visible rows: five banks hold 327680 bytes while 640 x 480
    // needs 307200. A stray write below row 479 therefore changes the count as well.
    static size_t count_of(uint8_t colour) {
        return size_t(std::count(backbuf, backbuf + size_t(backbuf_banks) * kBankSize, colour));
    }
    // The stride is fixed at 640 and nothing is range-checked, so use this only in the 640-wide
    // mode and with points inside the buffer.
    static uint8_t at(int x, int y) { return backbuf[size_t(y) * 640 + size_t(x)]; }
};

TEST_F(Screen, InitSetsUpMode101hAndTheViewport) {
    EXPECT_EQ(pc::video_mode(), 0x101);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(backbuf_banks, 5);
    EXPECT_EQ(row_offsets[479], 479 * 640);
    EXPECT_EQ(count_of(0), size_t(5) * kBankSize);
    // The viewport starts 40 rows down, at byte 25600. With its 400 rows that leaves 40 rows free
    // above and 40 below.
    EXPECT_EQ(viewport.buffer, backbuf + 40 * 640);
    EXPECT_EQ(viewport.width, 640);
    EXPECT_EQ(viewport.height, 400);
    EXPECT_EQ(viewport.centre_x, 320);
    EXPECT_EQ(viewport.centre_y, 200);
    EXPECT_EQ(viewport.reserved, 256);
    EXPECT_EQ(cos_i(0), 256);  // the sine tables come with it
    EXPECT_EQ(vram_current_bank(), 0);
}

TEST_F(Screen, FillAndClearCoverTheirAreasExactly) {
    screen_fill(9);
    EXPECT_EQ(count_of(9), 327680u);
    backbuf_clear(4);
    EXPECT_EQ(count_of(4), 256000u);
    // The bytes just before and just after the viewport must still hold the 9 from the fill; an
    // overrun at either end would turn them into 4.
    EXPECT_EQ(backbuf[25599], 9);
    EXPECT_EQ(backbuf[25600], 4);
    EXPECT_EQ(backbuf[25600 + 255999], 4);
    EXPECT_EQ(backbuf[25600 + 256000], 9);
}

TEST_F(Screen, CopyInFillsTheViewport) {
    std::vector<uint8_t> picture(640 * 400);
    // 251 divides neither the 640-byte row nor the 65536-byte bank, so a copy shifted by one row
    // or one bank would not match the pattern.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i % 251);
    backbuf_copy_in(picture.data());
    EXPECT_EQ(std::memcmp(backbuf + 25600, picture.data(), picture.size()), 0);
    EXPECT_EQ(backbuf[25599], 0);
    EXPECT_EQ(backbuf[25600 + 256000], 0);
}

TEST_F(Screen, UnknownModeKeepsTheSize) {
    svga_set_mode(3);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(backbuf_banks, 5);
    EXPECT_EQ(pc::video_mode(), 0x101);
    // The Viewport follows the new buffer instead of pointing at the freed one.
    EXPECT_EQ(viewport.buffer, backbuf + 25600);
    // Clearing through the viewport and then counting in backbuf shows that both refer to the same
    // live memory.
    backbuf_clear(6);
    EXPECT_EQ(count_of(6), 256000u);
    svga_set_mode(1);
    EXPECT_EQ(screen_width, 800);
    EXPECT_EQ(backbuf_banks, 8);  // 480000 / 65536 + 1
    EXPECT_EQ(pc::video_mode(), 0x103);
}

TEST_F(Screen, ViewportOnAnotherPictureStaysAndIsFilledInside) {
    std::vector<uint8_t> picture(640 * 400, 1);
    // The viewport may point at memory the screen code does not own. Setting a mode and closing
    // must both leave such a pointer alone.
    viewport.buffer = picture.data();
    svga_set_mode(0);
    EXPECT_EQ(viewport.buffer, picture.data());
    svga_close();
    EXPECT_EQ(viewport.buffer, picture.data());
    backbuf_clear(7);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 7), 640 * 400);
    // Rows 398..401: 100 bytes from column 600 of rows 398 and 399 (row 398's
    // run goes on at the start of row 399), nothing past the picture's end.
    backbuf_fill_rows(600, 398, 700, 401, 5);
    // Row 398 gives 40 bytes at its end and 60 at the start of row 399. Row 399 gives 40 more
    // before the picture ends, and rows 400 and 401 lie outside.
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 5), 100 + 40);
    EXPECT_EQ(picture[398 * 640 + 600], 5);
    EXPECT_EQ(picture[399 * 640 + 599], 7);
    // The buffer has to exist again before the viewport can point into it. The picture is
    // destroyed when the test body ends, so the viewport must not still refer to it in TearDown.
    svga_set_mode(0);
    viewport.buffer = backbuf + 25600;  // for the shut-down
}

struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> points;
};

// The start is drawn and the end is not. In the first case y is x * 3 / 10 rounded down: x = 3
// gives 0.9 and stays on row 0, x = 4 gives 1.2 and moves to row 1.
TEST_F(Screen, LinesStopShortOfTheirEnd) {
    const LineCase cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}}},
        {5, 5, 5, 5, {}},
        {20, 10, 20, 7, {{20, 10}, {20, 9}, {20, 8}}},
        {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
    };
    for (const auto& c : cases) {
        screen_fill(0);
        screen_draw_line(c.x1, c.y1, c.x2, c.y2, 7);
        // The listed points are distinct, so a matching count together with the check of each
        // point proves that nothing else was drawn.
        EXPECT_EQ(count_of(7), c.points.size()) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        for (auto [x, y] : c.points) EXPECT_EQ(at(x, y), 7) << x << "," << y;
    }
    screen_fill(0);
    screen_draw_rect(10, 10, 20, 15, 3);
    EXPECT_EQ(count_of(3), 29u);  // 10 + 10 + 5 + 5 less the shared (10, 10); (20, 15) never drawn
    EXPECT_EQ(at(20, 15), 0);
    EXPECT_EQ(at(10, 10), 3);
}

TEST_F(Screen, PixelsOffTheBufferAreDropped) {
    screen_fill(0);
    // The offsets fall just before the buffer, far past it, beyond 32 bits when multiplied out,
    // and exactly one byte past the end: 640 * 512 = 327680.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {0, 100000}, {INT32_MAX, INT32_MAX}, {640 * 512, 0}})
        screen_put_pixel(x, y, 5);
    screen_draw_line(-50000, -50000, 50000, 50000, 6);
    EXPECT_EQ(count_of(5), 0u);
    // The limit is the buffer and not the screen height: row 511 is below the visible 480 rows,
    // yet 511 * 640 + 639 = 327679 is still inside.
    screen_put_pixel(639, 511, 5);  // the last byte of bank 4
    EXPECT_EQ(backbuf[5 * kBankSize - 1], 5);
}

// Rows include both ends, while the column x2 is left out. A last_row below first_row marks a case
// that fills nothing.
struct FillCase {
    int x1, y1, x2, y2;
    int first_row, last_row;  // Viewport rows filled
    int first_x;
    size_t width;
};

TEST_F(Screen, FillRowsClipsRowsToTheViewport) {
    const FillCase cases[] = {
        {10, 5, 30, 8, 5, 8, 10, 20},
        {30, 5, 10, 8, 5, 8, 30, 20},    // |x2 - x1| from x1 on
        {0, -20, 640, 2, 0, 2, 0, 640},  // rows above skipped
        {100, 390, 110, 1000, 390, 399, 100, 10},
        {0, 50, 0, 60, 0, -1, 0, 0},  // zero width
        {0, 9, 5, 3, 0, -1, 0, 0},    // y1 > y2
    };
    for (const auto& c : cases) {
        screen_fill(0);
        backbuf_fill_rows(c.x1, c.y1, c.x2, c.y2, 8);
        const size_t rows = c.last_row >= c.first_row ? size_t(c.last_row - c.first_row + 1) : 0;
        EXPECT_EQ(count_of(8), rows * c.width) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        if (rows) {
            EXPECT_EQ(viewport.buffer[c.first_row * 640 + c.first_x], 8);
            EXPECT_EQ(viewport.buffer[c.last_row * 640 + c.first_x + int(c.width) - 1], 8);
        }
    }
    screen_fill(0);
    backbuf_fill_rows(-10000000, 0, 10000000, 399, 1);  // never leaves the buffer
    // Only rows are clipped to the viewport. A run this wide spills over the row edges in both
    // directions, so it also reaches the bytes above and below the viewport, and the buffer's ends
    // stop it.
    EXPECT_EQ(count_of(1), size_t(5) * kBankSize);
}

struct BankRow {
    int row;
    int boundary_x;  // first column in the next bank
    uint16_t bank;   // bank of that column
};

TEST_F(Screen, VideoPixelsSwitchBanksInsideStraddlingRows) {
    // These are the four rows of a 640-wide screen that cross a 65536-byte boundary. For row 204,
    // 204 * 640 + 512 = 131072, the first byte of bank 2.
    const BankRow rows[] = {{102, 256, 1}, {204, 512, 2}, {307, 128, 3}, {409, 384, 4}};
    for (const auto& r : rows) {
        vram_put_pixel(r.boundary_x - 1, r.row, 11);
        EXPECT_EQ(vram_current_bank(), r.bank - 1) << r.row;
        vram_put_pixel(r.boundary_x, r.row, 12);
        EXPECT_EQ(vram_current_bank(), r.bank) << r.row;
        EXPECT_EQ(vram_get_pixel(r.boundary_x - 1, r.row), 11) << r.row;
        // Reading selects a bank just as writing does, so the current bank follows the last pixel
        // touched.
        EXPECT_EQ(vram_current_bank(), r.bank - 1);
        EXPECT_EQ(vram_get_pixel(r.boundary_x, r.row), 12) << r.row;
        vram_select_bank_at(0, r.row + 1);
        EXPECT_EQ(vram_current_bank(), r.bank);
    }
    // Row 102 holds offsets 65280 to 65919.
    EXPECT_EQ(row_offsets[102], 65280);
}

TEST_F(Screen, PresentCopiesEveryBankToVideoMemory) {
    // The values run from 1 to 200, so they fit a byte, are never 0 and differ between
    // neighbouring rows.
    for (int y = 0; y < 480; ++y) std::memset(backbuf + y * 640, y % 200 + 1, 640);
    backbuf_present();
    // The columns lie on both sides of each crossing in rows 102, 204, 307 and 409. Rows 39 and 40
    // show that the area above the viewport is copied too.
    for (int y : {0, 39, 40, 101, 102, 103, 204, 307, 409, 479})
        for (int x : {0, 127, 128, 255, 256, 383, 384, 511, 512, 639})
            ASSERT_EQ(vram_get_pixel(x, y), y % 200 + 1) << x << "," << y;
}

TEST_F(Screen, VideoImageRowsAreSplitAtBankBoundaries) {
    // 4 x 2 image whose first row crosses from bank 0 into bank 1 on row 102.
    const uint8_t image[] = {4, 0, 2, 0, 21, 22, 23, 24, 31, 32, 33, 34};
    // The image begins with width and height as 16-bit values, low byte first, and its pixels
    // follow row by row.
    vram_put_image(254, 102, image);
    EXPECT_EQ(vram_get_pixel(254, 102), 21);
    EXPECT_EQ(vram_get_pixel(255, 102), 22);
    EXPECT_EQ(vram_get_pixel(256, 102), 23);
    EXPECT_EQ(vram_get_pixel(257, 102), 24);
    EXPECT_EQ(vram_get_pixel(257, 103), 34);
    vram_put_pixel(4, 4, 9);
    vram_draw_rect(0, 0, 4, 4, 2);
    EXPECT_EQ(vram_get_pixel(0, 0), 2);
    EXPECT_EQ(vram_get_pixel(4, 3), 2);
    EXPECT_EQ(vram_get_pixel(4, 4), 9);  // the far corner is no line's point
}

TEST_F(Screen, LineModeRewritesSyncPolarityUnderReset) {
    core_test::PortLog log;
    // Read before the call, because the call changes the top two bits of this register. It is read
    // at 3CCh but written at 3C2h, and the low six bits must be carried over.
    const uint8_t misc = pc::inp(0x3CC);
    vga_set_line_mode(3);
    const auto vga = log.only({0x3C2, 0x3C4, 0x3C5});
    ASSERT_EQ(vga.size(), 5u);
    const std::pair<uint16_t, uint8_t> want[] = {
        {0x3C4, 0}, {0x3C5, 1}, {0x3C2, uint8_t((misc & 0x3F) | 0xC0)}, {0x3C4, 0}, {0x3C5, 3}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(vga[i].port, want[i].first) << i;
        EXPECT_EQ(vga[i].value, want[i].second) << i;
    }
    EXPECT_EQ(pc::inp(0x3CC) & 0xC0, 0xC0);
    vga_write_reg(0x3D4, 0x13, 80);
    EXPECT_EQ(vga_read_reg(0x3D4, 0x13), 80);
}

// Does not use the fixture, since its TearDown would shut down a second time after the checks.
TEST(ScreenShutdown, ReturnsToTextModeAndReleases) {
    core_test::boot();
    gfx_init();
    gfx_shutdown();
    EXPECT_EQ(pc::video_mode(), 3);
    EXPECT_EQ(backbuf, nullptr);
    EXPECT_EQ(sin_tables.sin_i, nullptr);
    backbuf_clear(3);  // outside start-up and shut-down: does nothing
    backbuf_present();
}

}  // namespace
