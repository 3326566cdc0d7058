// The window's own key combination (Alt+Enter: fullscreen) kept away from
// the game.  Alt is also a game key, so its press is held back for a moment
// (long enough for a hand that presses Alt, then Enter): when Enter follows,
// neither key reaches the game; otherwise the press goes on when the moment
// is over, or with the next key, or with its release.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::detail {

class HostKeys {
public:
    // How long an Alt press waits for an Enter, in host milliseconds.
    static constexpr uint64_t kAltHoldMs = 150;

    struct Out {
        uint16_t code;  // set 1 make code, E0xx for grey keys
        bool up;
    };

    // One host key event (set 1 code, E0xx for grey keys) at the time it was
    // typed (not when it was read: the event queue may lag).  Returns the
    // events the game gets; `fullscreen` is set when the window should
    // toggle fullscreen.
    std::vector<Out> key(uint16_t code, bool down, uint64_t now_ms, bool* fullscreen);
    // Called at every event pump: lets a held-back Alt press through once
    // its moment is over.
    std::vector<Out> tick(uint64_t now_ms);
    // Every key the game holds, released (focus lost, window hidden).
    std::vector<Out> release_all();

private:
    static bool is_alt(uint16_t c) { return c == 0x38 || c == 0xE038; }
    static bool is_enter(uint16_t c) { return c == 0x1C || c == 0xE01C; }
    void flush_pending(std::vector<Out>& out);

    std::vector<uint16_t> held_;       // keys the game saw go down
    std::vector<uint16_t> swallowed_;  // keys whose release the game must not see
    uint16_t pending_alt_ = 0;         // an Alt press not yet passed on
    uint64_t pending_since_ = 0;
};

}  // namespace pc::detail
