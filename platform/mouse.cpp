// The mouse driver (INT 33h): reset, position and buttons, ranges, motion
// counters.  Scripted motion arrives through mouse_motion, the hidden host
// pointer's through mouse_pointer_moved; a pointer the host shows places the
// mouse with mouse_place.
#include "platform/machine.h"

#include <algorithm>

namespace pc::detail {

void mouse_motion(int dx, int dy) {
    Machine& M = m_raw();
    M.mickey_x += dx;
    M.mickey_y += dy;
    M.mouse_x = std::clamp(M.mouse_x + dx, M.mouse_min_x, M.mouse_max_x);
    M.mouse_y = std::clamp(M.mouse_y + dy, M.mouse_min_y, M.mouse_max_y);
}

void mouse_place(int x, int y) {
    Machine& M = m_raw();
    const int nx = std::clamp(x, M.mouse_min_x, M.mouse_max_x), ny = std::clamp(y, M.mouse_min_y, M.mouse_max_y);
    M.mickey_x += nx - M.mouse_x;
    M.mickey_y += ny - M.mouse_y;
    M.mouse_x = nx;
    M.mouse_y = ny;
}

void mouse_pointer_moved(int from_x, int from_y, int to_x, int to_y) {
    int w = 0, h = 0;
    video_mode_size(w, h);
    // Each end on the mode's pixels, so a pointer back where it was gives
    // back the motion it gave.
    auto px = [&](int x) { return x * w / 640; };
    auto py = [&](int y) { return y * h / 480; };
    mouse_motion(px(to_x) - px(from_x), py(to_y) - py(from_y));
}

void mouse_button(int button, bool down) {
    Machine& M = m_raw();
    if (button < 0 || button > 2) return;
    const bool was = M.mouse_buttons & (1 << button);
    if (down) M.mouse_buttons = uint8_t(M.mouse_buttons | (1 << button));
    else M.mouse_buttons = uint8_t(M.mouse_buttons & ~(1 << button));
    if (down && !was) {
        ++M.mouse_presses[button];
        M.mouse_press_x[button] = M.mouse_x;
        M.mouse_press_y[button] = M.mouse_y;
    } else if (!down && was) {
        ++M.mouse_releases[button];
        M.mouse_release_x[button] = M.mouse_x;
        M.mouse_release_y[button] = M.mouse_y;
    }
}

void mouse_int33(Regs& r) {
    Machine& M = m();
    auto clamp_pos = [&] {
        M.mouse_x = std::clamp(M.mouse_x, M.mouse_min_x, M.mouse_max_x);
        M.mouse_y = std::clamp(M.mouse_y, M.mouse_min_y, M.mouse_max_y);
    };
    switch (r.ax()) {
    case 0x0000:
        M.mouse_min_x = 0, M.mouse_max_x = 639, M.mouse_min_y = 0, M.mouse_max_y = 199;
        M.mouse_x = 320, M.mouse_y = 100;
        M.mickey_x = M.mickey_y = 0;
        for (int b = 0; b < 3; ++b) M.mouse_presses[b] = M.mouse_releases[b] = 0;
        r.set_ax(0xFFFF);
        r.set_bx(3);
        if (!M.headless) host::mouse_capture(true);
        return;
    case 0x0001:
    case 0x0002: return;  // pointer shown or hidden: there is none to draw
    case 0x0003:
        r.set_bx(M.mouse_buttons);
        r.set_cx(uint16_t(M.mouse_x));
        r.set_dx(uint16_t(M.mouse_y));
        return;
    case 0x0004:
        M.mouse_x = int16_t(r.cx());
        M.mouse_y = int16_t(r.dx());
        clamp_pos();
        return;
    case 0x0005:    // presses of button BX since last asked, and where the last was
    case 0x0006: {  // the same for releases
        const bool press = r.ax() == 0x0005;
        const uint16_t b = r.bx();
        r.set_ax(M.mouse_buttons);
        if (b > 2) {
            r.set_bx(0);
            return;
        }
        uint16_t& count = press ? M.mouse_presses[b] : M.mouse_releases[b];
        r.set_bx(count);
        r.set_cx(uint16_t(press ? M.mouse_press_x[b] : M.mouse_release_x[b]));
        r.set_dx(uint16_t(press ? M.mouse_press_y[b] : M.mouse_release_y[b]));
        count = 0;
        return;
    }
    case 0x0007:
        M.mouse_min_x = std::min<int>(int16_t(r.cx()), int16_t(r.dx()));
        M.mouse_max_x = std::max<int>(int16_t(r.cx()), int16_t(r.dx()));
        clamp_pos();
        return;
    case 0x0008:
        M.mouse_min_y = std::min<int>(int16_t(r.cx()), int16_t(r.dx()));
        M.mouse_max_y = std::max<int>(int16_t(r.cx()), int16_t(r.dx()));
        clamp_pos();
        return;
    case 0x000B:
        r.set_cx(uint16_t(int16_t(std::clamp<int32_t>(M.mickey_x, -32768, 32767))));
        r.set_dx(uint16_t(int16_t(std::clamp<int32_t>(M.mickey_y, -32768, 32767))));
        M.mickey_x = M.mickey_y = 0;
        return;
    default: return;  // other functions: accepted, nothing to report
    }
}

}  // namespace pc::detail
