// Little-endian values in byte buffers, the byte order of every file and
// memory block of the machine.  The caller makes sure the bytes are there.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace pc {

inline uint16_t u16le(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t u32le(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t i32le(const uint8_t* p) { return int32_t(u32le(p)); }
inline float f32le(const uint8_t* p) {
    const uint32_t u = u32le(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline void put_u16le(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put_u32le(uint8_t* p, uint32_t v) {
    put_u16le(p, v);
    put_u16le(p + 2, v >> 16);
}

// The same at the end of a byte vector.
inline void append_u16le(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void append_u32le(std::vector<uint8_t>& b, uint32_t v) {
    append_u16le(b, v);
    append_u16le(b, v >> 16);
}
inline void append_f32le(std::vector<uint8_t>& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    append_u32le(b, u);
}

}  // namespace pc
