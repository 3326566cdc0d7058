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
