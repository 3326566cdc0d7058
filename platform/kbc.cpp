// The keyboard controller (60h/64h): queues the bytes the keyboard sends and
// hands the next one over on IRQ 1 once port 60h was read and the line is free.
#include "platform/machine.h"

namespace pc::detail {

namespace {

uint8_t kbc_read(uint16_t port) {
    Machine& M = m_raw();
    if (port == 0x64) return uint8_t(0x14 | (M.kbc_full ? 1 : 0));
    M.kbc_full = false;
    return M.kbc_out;
}

// Keyboard commands (LEDs, rate): accepted, ignored.
void kbc_write(uint16_t, uint8_t) {}

}  // namespace

void kbc_reset() {
    claim_ports(0x60, 0x60, kbc_read, kbc_write);
    claim_ports(0x64, 0x64, kbc_read, kbc_write);
}

void kbc_push(const std::vector<uint8_t>& bytes) {
    Machine& M = m_raw();
    for (uint8_t b : bytes) M.kbc_queue.push_back(b);
}

void kbc_key(const std::vector<uint8_t>& bytes, Units quick) {
    Machine& M = m_raw();
    const bool grey = bytes.size() == 2 && bytes[0] == 0xE0;
    if (bytes.size() != 1 && !grey) {
        kbc_push(bytes);
        return;
    }
    const uint8_t b = bytes.back();
    const size_t k = (b & 0x7F) | (grey ? 0x80 : 0);
    if (!(b & 0x80)) {
        if (M.key_release[k]) {
            cancel_event(M.key_release[k]);
            M.key_release[k] = 0;
            const uint8_t up = uint8_t(b | 0x80);
            kbc_push(grey ? std::vector<uint8_t>{0xE0, up} : std::vector<uint8_t>{up});
        }
        M.key_down[k] = true;
        M.key_down_at[k] = M.now;
        kbc_push(bytes);
        return;
    }
    if (M.key_release[k]) return;  // its break is on the way already
    const bool held_back = M.key_down[k] && M.now - M.key_down_at[k] < quick;
    M.key_down[k] = false;
    if (!held_back) {
        kbc_push(bytes);
        return;
    }
    M.key_release[k] = schedule_event(
        M.key_down_at[k] + kMinKeyHold,
        [k, bytes] {
            m_raw().key_release[k] = 0;
            kbc_push(bytes);
        },
        Lane::kScriptRelease);
}

bool kbc_byte_waiting() {
    const Machine& M = m_raw();
    return !M.kbc_queue.empty() && !M.kbc_full;
}

void kbc_hand_over() {
    Machine& M = m_raw();
    if (!M.kbc_full && !M.kbc_queue.empty() && !(M.pic_irr & 2) && !(M.pic_isr & 2)) {
        M.kbc_out = M.kbc_queue.front();
        M.kbc_queue.pop_front();
        M.kbc_full = true;
        raise_irq(1);
    }
}

}  // namespace pc::detail

namespace pc {

void push_scancodes(const std::vector<uint8_t>& bytes) {
    detail::m();
    detail::kbc_push(bytes);
}

}  // namespace pc
