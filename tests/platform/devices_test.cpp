// How devices join the machine: port claims and events at a machine time.
#include "fixture.h"
#include "platform/machine.h"

#include <string>
#include <vector>

namespace {

namespace d = pc::detail;

using PcDevices = Machine;

TEST_F(PcDevices, ClaimedPortsReachTheirDevice) {
    std::vector<std::string> log;
    auto device = [&](const char* name) {
        return std::pair{d::PortRead([&log, name](uint16_t p) {
                             log.push_back(std::string(name) + " r" + std::to_string(p));
                             return uint8_t(p & 0xFF);
                         }),
                         d::PortWrite([&log, name](uint16_t p, uint8_t v) {
                             log.push_back(std::string(name) + " w" + std::to_string(p) + "=" + std::to_string(v));
                         })};
    };
    auto [ra, wa] = device("a");
    auto [rb, wb] = device("b");
    d::claim_ports(0x220, 0x22F, ra, wa);
    d::claim_ports(0x224, 0x225, rb, wb);  // a later claim wins on its ports

    struct Case {
        const char* what;
        bool write;
        uint16_t port;
        uint8_t value;
        const char* logged;  // "" when nobody answers
        uint8_t read;
    } cases[] = {
        {"first port of a range", false, 0x220, 0, "a r544", 0x20},
        {"last port of a range", true, 0x22F, 7, "a w559=7", 0},
        {"port taken over", false, 0x224, 0, "b r548", 0x24},
        {"write to the port taken over", true, 0x225, 9, "b w549=9", 0},
        {"unclaimed port reads FFh", false, 0x230, 0, "", 0xFF},
        {"unclaimed port write is dropped", true, 0x21F, 1, "", 0},
    };
    for (const Case& c : cases) {
        log.clear();
        if (c.write) pc::outp(c.port, c.value);
        else EXPECT_EQ(pc::inp(c.port), c.read) << c.what;
        EXPECT_EQ(log, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.what;
    }
    d::release_ports(0x220, 0x22F);
    EXPECT_EQ(pc::inp(0x220), 0xFF);
    EXPECT_EQ(pc::inp(0x224), 0xFF);
    // The machine's own devices are claimed at power-on.
    pc::outp(0x21, 0x5A);
    EXPECT_EQ(pc::inp(0x21), 0x5A);
}

// Events come at defined points, in time order; events due at the same
// unit go by lane, then in the order they were made.
TEST_F(PcDevices, EventsArriveInTimeOrder) {
    std::vector<std::string> order;
    std::vector<uint64_t> at;
    auto ev = [&](const char* name) {
        return [&order, &at, name] {
            order.push_back(name);
            at.push_back(pc::machine_microseconds());
        };
    };
    const d::Units t0 = d::m().now;
    d::schedule_event(t0 + d::us(3000), ev("c"));
    d::schedule_event(t0 + d::us(1000), ev("a"));
    d::schedule_event(t0 + d::us(2000), ev("b2"));
    d::schedule_event(t0 + d::us(2000), ev("b1"), d::Lane::kTimer);
    const d::EventId gone = d::schedule_event(t0 + d::us(1500), ev("cancelled"));
    d::cancel_event(gone);
    d::cancel_event(gone);  // twice: nothing
    d::schedule_event(t0 + d::us(2500), [&] {
        order.push_back("chain");
        d::schedule_event(d::m().now, ev("chained now"));
        d::schedule_event(d::m().now + d::us(100), ev("chained later"));
    });
    pc::delay_ms(10);
    const std::vector<std::string> want = {"a", "b1", "b2", "chain", "chained now", "chained later", "c"};
    EXPECT_EQ(order, want);
    const double t0_us = double(t0) * 1e6 / double(d::kUnitsPerSecond);
    const double want_at[] = {1000, 2000, 2000, 2500, 2600, 3000};
    ASSERT_EQ(at.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(double(at[i]) - t0_us, want_at[i], 1.0) << i;
}

// Nothing is delivered between defined points, and an event that fell due
// while interrupts were off still runs (events are not interrupts).
TEST_F(PcDevices, EventsWaitForADefinedPoint) {
    int fired = 0;
    d::schedule_event(d::m().now + d::us(5), [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    pc::irq_disable();
    for (int i = 0; i < 10; ++i) pc::inp(0x80);
    EXPECT_EQ(fired, 1);
    pc::irq_enable();
}

}  // namespace
