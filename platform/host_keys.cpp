/*
 * Filters host key events into those the game gets, taking out Alt+Enter. Each key moves through
 * one of three places: the held-back Alt, the keys the game knows are down, or the keys kept from
 * it, and its release is answered by where it stands. key() must see events in time order, and
 * tick() lets a waiting Alt through when no further key comes.
 */
#include "platform/host_keys.h"

#include <algorithm>

namespace pc::detail {

namespace {
bool contains(const std::vector<uint16_t>& v, uint16_t c) { return std::find(v.begin(), v.end(), c) != v.end(); }
void erase(std::vector<uint16_t>& v, uint16_t c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

void HostKeys::flush_pending(std::vector<Out>& out) {
    if (!pending_alt_) return;
    held_.push_back(pending_alt_);
    out.push_back({pending_alt_, false});
    pending_alt_ = 0;
}

std::vector<HostKeys::Out> HostKeys::key(uint16_t code, bool down, uint64_t now_ms, bool* fullscreen) {
    std::vector<Out> out;
    if (fullscreen) *fullscreen = false;
    // With Alt at 1000 and Enter at 1200 the wait of 150 is over, so the game gets the Alt press,
    // yet Enter still toggles and is swallowed.
    if (pending_alt_ && now_ms - pending_since_ >= kAltHoldMs) flush_pending(out);
    if (down) {
        // Repeats of a key that is already down end here.
        if (contains(held_, code) || code == pending_alt_ || contains(swallowed_, code)) return out;
        const bool alt_down = pending_alt_ || std::any_of(held_.begin(), held_.end(), is_alt);
        if (is_enter(code) && alt_down) {
            if (fullscreen) *fullscreen = true;
            swallowed_.push_back(code);
            if (pending_alt_) {
                swallowed_.push_back(pending_alt_);
                pending_alt_ = 0;
            }
            return out;
        }
        if (is_alt(code) && !alt_down) {
            pending_alt_ = code;
            pending_since_ = now_ms;
            return out;
        }
        flush_pending(out);
        held_.push_back(code);
        out.push_back({code, false});
        return out;
    }
    if (contains(swallowed_, code)) {
        erase(swallowed_, code);
        return out;
    }
    if (code == pending_alt_) {
        // A quick tap: the game still sees the press and the release.
        flush_pending(out);
    }
    if (!contains(held_, code)) return out;
    erase(held_, code);
    out.push_back({code, true});
    return out;
}

std::vector<HostKeys::Out> HostKeys::tick(uint64_t now_ms) {
    std::vector<Out> out;
    if (pending_alt_ && now_ms - pending_since_ >= kAltHoldMs) flush_pending(out);
    return out;
}

std::vector<HostKeys::Out> HostKeys::release_all() {
    std::vector<Out> out;
    for (uint16_t c : held_) out.push_back({c, true});
    held_.clear();
    swallowed_.clear();
    pending_alt_ = 0;
    return out;
}

}  // namespace pc::detail
