// Keys as the rooms read them from the run-time library: a code, and for
// a code of 0 the extended key's scan code read next.
#pragma once

namespace rooms {

// A key as the run-time library gives it: code, and for code 0 the
// extended key's scan code.
struct RoomKey {
    int code = 0;
    int scan = 0;
    int last() const { return code == 0 ? scan : code; }
    bool extended(int s) const { return code == 0 && scan == s; }
};

// One key when one is waiting (without echo); false when none is.
bool room_key_poll(RoomKey& k);

}  // namespace rooms
