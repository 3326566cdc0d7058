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
        int dx, dy;          // motion after the set-up
        int button = -1;     // pressed after the motion
        uint16_t function;   // then this call: 03h position, 0Bh counters
        uint16_t bx, cx, dx_out;
    } cases[] = {
        {"reset centres", {{0x0000}}, 0, 0, -1, 0x0003, 0, 320, 100},
        {"motion moves", {{0x0000}}, 10, -5, -1, 0x0003, 0, 330, 95},
        {"clamped to the range", {{0x0000}}, 1000, 1000, -1, 0x0003, 0, 639, 199},
        {"set position", {{0x0000}, {0x0004, 100, 50}}, 0, 0, -1, 0x0003, 0, 100, 50},
        {"set position is clamped", {{0x0000}, {0x0004, 0xFFF0, 500}}, 0, 0, -1, 0x0003, 0, 0, 199},
        {"ranges taken either way round",
         {{0x0000}, {0x0007, 300, 100}, {0x0008, 80, 20}}, -500, 500, -1, 0x0003, 0, 100, 80},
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
