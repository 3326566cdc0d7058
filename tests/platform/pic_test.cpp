// The interrupt controllers: end-of-interrupt, masks, priorities and reads.
#include "fixture.h"
#include "platform/machine.h"

#include <vector>

namespace {

std::vector<int> g_served;  // lines whose handler ran, in order
bool g_full_eoi = false;    // handlers end with the EOIs
bool g_slave_acks_master = false;

template <int Irq>
void serve() {
    g_served.push_back(Irq);
    if (g_full_eoi && Irq >= 8) pc::outp(0xA0, 0x20);
    if (g_full_eoi || (g_slave_acks_master && Irq >= 8)) pc::outp(0x20, 0x20);
}

template <int... Irq>
void install(std::integer_sequence<int, Irq...>) {
    ((pc::dos_set_vector(Irq < 8 ? 0x08 + Irq : 0x70 + Irq - 8, serve<Irq>)), ...);
}

void install_all(bool full_eoi, bool slave_acks_master) {
    g_served.clear();
    g_full_eoi = full_eoi;
    g_slave_acks_master = slave_acks_master;
    install(std::make_integer_sequence<int, 16>{});
}

uint16_t in_service() {
    pc::outp(0x20, 0x0B);
    pc::outp(0xA0, 0x0B);
    uint16_t isr = uint16_t(pc::inp(0x20) | (pc::inp(0xA0) << 8));
    pc::outp(0x20, 0x0A);
    pc::outp(0xA0, 0x0A);
    return isr;
}

using PcPic = Machine;

// Lines are raised one after another and their handlers send no EOI (slave
// lines' handlers at most the master's), so each stays in service; then the
// commands are written and the in-service register read back.
TEST_F(PcPic, EndOfInterruptClearsTheRightLine) {
    struct Case {
        const char* what;
        std::vector<int> raise;
        std::vector<std::pair<uint16_t, uint8_t>> commands;
        uint16_t isr;
        bool slave_acks_master = false;
        std::vector<int> served = {};  // empty: every line raised
    } cases[] = {
        {"nothing sent", {3, 0}, {}, 0x0009},
        {"non-specific: the highest priority of two", {3, 0}, {{0x20, 0x20}}, 0x0008},
        {"non-specific: 3 before 5", {5, 3}, {{0x20, 0x20}}, 0x0020},
        {"non-specific: 1 before 6", {6, 1}, {{0x20, 0x20}}, 0x0040},
        {"non-specific twice", {5, 3}, {{0x20, 0x20}, {0x20, 0x20}}, 0x0000},
        {"non-specific: cascade line 2 before 3", {3, 8}, {{0x20, 0x20}}, 0x0108},
        {"slave non-specific: 8 before 12", {12, 8}, {{0xA0, 0x20}}, 0x1000, true},
        {"slave non-specific: 9 before 15", {15, 9}, {{0xA0, 0x20}}, 0x8000, true},
        {"slave specific EOI", {12, 8}, {{0xA0, 0x64}}, 0x0100, true},
        {"specific EOI of the lower line", {3, 0}, {{0x20, 0x63}}, 0x0001},
        {"specific EOI of a line not in service", {3}, {{0x20, 0x65}}, 0x0008},
        {"a slave line waits while the cascade is in service", {12, 8}, {}, 0x1004, false, {12}},
    };
    for (const Case& c : cases) {
        pc::reset();
        install_all(false, c.slave_acks_master);
        for (int irq : c.raise) {
            pc::detail::raise_irq(irq);
            pc::inp(0x21);  // a defined point: the request is delivered
        }
        EXPECT_EQ(g_served, c.served.empty() ? c.raise : c.served) << c.what;
        for (auto [port, value] : c.commands) pc::outp(port, value);
        EXPECT_EQ(in_service(), c.isr) << c.what;
    }
}

// Several requests wait together (interrupts disabled); at the next defined
// point they are served in priority order, each after the previous EOI.
TEST_F(PcPic, WaitingRequestsGoByPriority) {
    struct Case {
        const char* what;
        std::vector<int> raise;
        uint8_t master_mask, slave_mask;
        std::vector<int> order;
    } cases[] = {
        {"timer before keyboard", {1, 0}, 0, 0, {0, 1}},
        {"slave lines between 2 and 3", {3, 9, 8, 7}, 0, 0, {8, 9, 3, 7}},
        {"masked master line", {3, 4}, 0x08, 0, {4}},
        {"masked slave line", {8, 9}, 0, 0x01, {9}},
        {"masked cascade holds all slave lines", {8, 5}, 0x04, 0, {5}},
    };
    for (const Case& c : cases) {
        pc::reset();
        install_all(true, false);
        pc::outp(0x21, c.master_mask);
        pc::outp(0xA1, c.slave_mask);
        pc::irq_disable();
        for (int irq : c.raise) pc::detail::raise_irq(irq);
        pc::inp(0x21);
        EXPECT_TRUE(g_served.empty()) << c.what;
        pc::irq_enable();
        pc::inp(0x21);
        EXPECT_EQ(g_served, c.order) << c.what;
    }
}

// Reads of 20h/A0h give the request register until OCW3 selects in-service;
// 21h/A1h give the masks; an initialisation sequence clears the mask and its
// data bytes are not taken for one.
TEST_F(PcPic, RegistersReadBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        uint16_t port;
        uint8_t want;
    } cases[] = {
        {"master mask", {{0x21, 0xB8}}, 0x21, 0xB8},
        {"slave mask", {{0xA1, 0x7F}}, 0xA1, 0x7F},
        {"ICW1 clears the mask", {{0x21, 0xFF}, {0x20, 0x11}}, 0x21, 0x00},
        {"ICW2..4 are not a mask", {{0x20, 0x11}, {0x21, 0x08}, {0x21, 0x04}, {0x21, 0x01}}, 0x21, 0x00},
        {"then the next data byte is",
         {{0x20, 0x11}, {0x21, 0x08}, {0x21, 0x04}, {0x21, 0x01}, {0x21, 0xFD}},
         0x21,
         0xFD},
        {"single controller, no ICW4: one byte", {{0x20, 0x12}, {0x21, 0x08}, {0x21, 0xFE}}, 0x21, 0xFE},
        {"request register by default", {{0x21, 0x08}}, 0x20, 0x08},
        {"in-service register after OCW3", {{0x21, 0x08}, {0x20, 0x0B}}, 0x20, 0x00},
    };
    for (const Case& c : cases) {
        pc::reset();
        for (auto [port, value] : c.writes) pc::outp(port, value);
        if (c.port == 0x20) pc::detail::raise_irq(3);  // masked: stays requested
        EXPECT_EQ(pc::inp(c.port), c.want) << c.what;
    }
}

}  // namespace
