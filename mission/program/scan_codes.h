// Keyboard scan codes (set 1) the mission reads.
#pragma once

namespace sc {
constexpr int kEsc = 1, k1 = 2, k9 = 10, k0 = 11, kTab = 15, kP = 25, kY = 21, kN = 49;
constexpr int kCtrl = 29, kLShift = 42, kZ = 44, kAlt = 56, kSpace = 57, kCapsLock = 58;
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF10 = 68;
constexpr int kUp = 72, kLeft = 75, kRight = 77, kDown = 80;
}  // namespace sc
