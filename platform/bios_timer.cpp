// The BIOS timer: INT 8 counts the time of day at 0040:006Ch (midnight flag
// at 0040:0070h) and calls INT 1Ch; INT 1Ah function 00h reads it.
#include "platform/machine.h"

#include "platform/bytes.h"

namespace pc::detail {

namespace {

constexpr uint32_t kTicksPerDay = 0x1800B0;

void bios_int8() {
    uint8_t* low = m().low.data();
    uint32_t t = u32le(low + 0x46C) + 1;
    if (t >= kTicksPerDay) {  // midnight
        t = 0;
        low[0x470] = 1;
    }
    put_u32le(low + 0x46C, t);
    Handler user = m().vectors[0x1C];
    if (user) user();
    outp(0x20, 0x20);
}

}  // namespace

void bios_timer_reset() { m_raw().vectors[0x08] = bios_int8; }

void bios_int1a(Regs& r) {
    Machine& M = m();
    if (r.ah() != 0) {
        r.carry = true;
        return;
    }
    const uint32_t t = u32le(M.low.data() + 0x46C);
    r.set_cx(uint16_t(t >> 16));
    r.set_dx(uint16_t(t));
    r.eax = (r.eax & 0xFFFFFF00u) | M.low[0x470];
    M.low[0x470] = 0;
}

}  // namespace pc::detail
