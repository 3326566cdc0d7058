// The mouse driver: INT 33h calls against motion and buttons.
#include "fixture.h"
#include "platform/machine.h"

#include <vector>

namespace {

struct Call {
    uint16_t ax, cx = 0, dx = 0;
};

pc::Regs int33(const Call& c) {
    pc::Regs r;
    r.eax = c.ax;
    r.ecx = c.cx;
    r.edx = c.dx;
    pc::int386(0x33, r);
    return r;
}

using PcMouse = Machine;

TEST_F(PcMouse, DriverCallsFollowMotionAndButtons) {
    struct Case {
        const char* what;
        std::vector<Call> setup;
        int dx, dy;         // motion after the set-up
        int button = -1;    // pressed after the motion
        uint16_t function;  // then this call: 03h position, 0Bh counters
        uint16_t bx, cx, dx_out;
    } cases[] = {
        {"reset centres", {{0x0000}}, 0, 0, -1, 0x0003, 0, 320, 100},
        {"motion moves", {{0x0000}}, 10, -5, -1, 0x0003, 0, 330, 95},
        {"clamped to the range", {{0x0000}}, 1000, 1000, -1, 0x0003, 0, 639, 199},
        {"set position", {{0x0000}, {0x0004, 100, 50}}, 0, 0, -1, 0x0003, 0, 100, 50},
        {"set position is clamped", {{0x0000}, {0x0004, 0xFFF0, 500}}, 0, 0, -1, 0x0003, 0, 0, 199},
        {"ranges taken either way round",
         {{0x0000}, {0x0007, 300, 100}, {0x0008, 80, 20}},
         -500,
         500,
         -1,
         0x0003,
         0,
         100,
         80},
        {"a narrower range moves the pointer in", {{0x0000}, {0x0007, 0, 200}}, 0, 0, -1, 0x0003, 0, 200, 100},
        {"left button", {{0x0000}}, 0, 0, 0, 0x0003, 1, 320, 100},
        {"right button", {{0x0000}}, 0, 0, 1, 0x0003, 2, 320, 100},
        {"counters count motion past the edge", {{0x0000}}, 1000, -7, -1, 0x000B, 0, 1000, 0xFFF9},
        {"counters clear on read", {{0x0000}, {0x000B}}, 0, 0, -1, 0x000B, 0, 0, 0},
    };
    for (const Case& c : cases) {
        pc::reset();
        for (const Call& s : c.setup) int33(s);
        pc::detail::mouse_motion(c.dx, c.dy);
        if (c.button >= 0) pc::detail::mouse_button(c.button, true);
        pc::Regs r = int33({c.function});
        if (c.function == 0x0003) {
            EXPECT_EQ(r.bx(), c.bx) << c.what;
        }
        EXPECT_EQ(r.cx(), c.cx) << c.what;
        EXPECT_EQ(r.dx(), c.dx_out) << c.what;
    }
}

// A click between two polls is kept by the press and release counts
// (functions 5 and 6), with where each happened; a shown pointer places the
// mouse where the host's pointer is.
TEST_F(PcMouse, PressAndReleaseCountsKeepQuickClicks) {
    int33({0x0000});
    int33({0x0008, 0, 479});
    pc::detail::mouse_place(100, 300);
    pc::detail::mouse_button(0, true);
    pc::detail::mouse_place(700, 310);  // clamped to 639
    pc::detail::mouse_button(0, false);
    EXPECT_EQ(int33({0x0003}).bx(), 0);  // the state alone misses the click
    struct Case {
        const char* what;
        uint16_t function, button;
        uint16_t count, x, y;
    } cases[] = {
        {"press of the left button", 0x0005, 0, 1, 100, 300},
        {"release of the left button", 0x0006, 0, 1, 639, 310},
        {"press counts clear on read", 0x0005, 0, 0, 100, 300},
        {"the right button saw nothing", 0x0005, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        pc::Regs r;
        r.eax = c.function;
        r.ebx = c.button;
        pc::int386(0x33, r);
        EXPECT_EQ(r.bx(), c.count) << c.what;
        EXPECT_EQ(r.cx(), c.x) << c.what;
        EXPECT_EQ(r.dx(), c.y) << c.what;
    }
    // Motion by placing counts as mickeys too.
    EXPECT_EQ(int16_t(int33({0x000B}).cx()), 639 - 320);
}

// The window's hidden pointer moves the mouse by its change of place on the
// display mode's pixels; the unchained 400-line page counts the 200 rows of
// its BIOS mode, which its programs show on two lines each.
TEST_F(PcMouse, PointerMotionIsCountedInTheModesPixels) {
    struct Case {
        const char* what;
        uint16_t ax, bx;
        bool unchained;
        int dx, dy;            // for the pointer from (320, 240) to (400, 300) of the window's 640 x 480
        int back_dx, back_dy;  // and from there to (321, 241)
    } cases[] = {
        {"320 x 200", 0x0013, 0, false, 40, 25, -40, -25},
        {"unchained page", 0x0013, 0, true, 40, 25, -40, -25},
        {"640 x 480", 0x4F02, 0x101, false, 80, 60, -79, -59},
        {"800 x 600", 0x4F02, 0x103, false, 100, 75, -99, -74},
    };
    for (const Case& c : cases) {
        pc::reset();
        pc::Regs mode;
        mode.eax = c.ax;
        mode.ebx = c.bx;
        pc::int386(0x10, mode);
        if (c.unchained) {
            pc::outpw(0x3D4, 0x0009);  // one scan line a row: 400 lines
            pc::outpw(0x3C4, 0x0604);  // chain-4 off
        }
        int33({0x0000});
        pc::detail::mouse_pointer_moved(320, 240, 400, 300);
        pc::Regs r = int33({0x000B});
        EXPECT_EQ(int16_t(r.cx()), c.dx) << c.what;
        EXPECT_EQ(int16_t(r.dx()), c.dy) << c.what;
        pc::detail::mouse_pointer_moved(400, 300, 321, 241);
        r = int33({0x000B});
        EXPECT_EQ(int16_t(r.cx()), c.back_dx) << c.what;
        EXPECT_EQ(int16_t(r.dx()), c.back_dy) << c.what;
    }
}

TEST_F(PcMouse, ResetReportsTheDriverAndItsButtons) {
    pc::detail::mouse_button(0, true);
    pc::detail::mouse_button(0, false);
    pc::detail::mouse_button(5, true);  // no such button: ignored
    pc::Regs r = int33({0x0000});
    EXPECT_EQ(r.ax(), 0xFFFF);
    EXPECT_EQ(r.bx(), 3);
    EXPECT_EQ(int33({0x0003}).bx(), 0);
}

}  // namespace
