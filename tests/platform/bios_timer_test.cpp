// The BIOS timer handler: time of day, midnight, INT 1Ch and INT 1Ah.
#include "fixture.h"
#include "platform/bytes.h"

#include <cstring>

namespace {

int g_user_ticks = 0;
void user_tick() { ++g_user_ticks; }

uint32_t time_of_day() { return pc::u32le(pc::low_memory() + 0x46C); }

using PcBiosTimer = Machine;

TEST_F(PcBiosTimer, TicksCountTheTimeOfDay) {
    struct Case {
        const char* what;
        uint32_t start;
        int ticks;
        uint32_t want;
        uint8_t midnight;
        bool user_hook;
    } cases[] = {
        {"from zero", 0, 5, 5, 0, false},
        {"INT 1Ch is called on every tick", 100, 3, 103, 0, true},
        {"one before midnight", 0x1800AF, 1, 0, 1, false},
        {"past midnight", 0x1800AE, 4, 2, 1, false},
    };
    for (const Case& c : cases) {
        pc::reset();
        g_user_ticks = 0;
        if (c.user_hook) pc::dos_set_vector(0x1C, user_tick);
        pc::put_u32le(pc::low_memory() + 0x46C, c.start);
        // The power-on divisor: one tick every 65536 input cycles (54.93 ms).
        pc::delay_ms(uint32_t(c.ticks * 54.9254) + 1);
        EXPECT_EQ(time_of_day(), c.want) << c.what;
        EXPECT_EQ(pc::low_memory()[0x470], c.midnight) << c.what;
        EXPECT_EQ(g_user_ticks, c.user_hook ? c.ticks : 0) << c.what;
        // INT 1Ah 00h: CX:DX the count, AL the midnight flag, which it clears.
        pc::Regs r;
        r.eax = 0x0000;
        pc::int386(0x1A, r);
        EXPECT_EQ((uint32_t(r.cx()) << 16) | r.dx(), c.want) << c.what;
        EXPECT_EQ(r.al(), c.midnight) << c.what;
        EXPECT_FALSE(r.carry);
        EXPECT_EQ(pc::low_memory()[0x470], 0) << c.what;
    }
}

TEST_F(PcBiosTimer, OtherInt1AFunctionsFail) {
    pc::Regs r;
    r.eax = 0x0200;
    pc::int386(0x1A, r);
    EXPECT_TRUE(r.carry);
}

}  // namespace
