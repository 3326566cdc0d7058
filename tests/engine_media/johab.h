// UTF-8 Hangul and ASCII to the game's byte strings (Johab syllables).
#pragma once

#include <cstdint>
#include <string>

namespace media_test {

// Input must be ASCII and three-byte characters, since a byte of 0x80 or more is taken to open a
// three-byte sequence. Those that are not Hangul syllables are dropped.
inline std::string johab(const std::string& utf8) {
    static const int medial[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = uint8_t(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        uint32_t cp =
            uint32_t(c & 0x0F) << 12 | uint32_t(uint8_t(utf8[i + 1]) & 0x3F) << 6 | (uint8_t(utf8[i + 2]) & 0x3F);
        i += 3;
        if (cp < 0xAC00 || cp > 0xD7A3) continue;
        uint32_t s = cp - 0xAC00, l = s / 588, v = s % 588 / 28, t = s % 28;
        // Final code 18 is skipped: t = 16 gives 17, t = 17 gives 19.
        uint32_t f = t == 0 ? 1 : t <= 16 ? t + 1 : t + 2;
        // For U+AC00 all three indexes are 0, giving 0x8000 | 0x800 | 0x60 | 1 = 0x8861, stored
        // high byte first.
        uint32_t code = 0x8000 | (l + 2) << 10 | uint32_t(medial[v]) << 5 | f;
        out += char(code >> 8);
        out += char(code & 0xFF);
    }
    return out;
}

}  // namespace media_test
