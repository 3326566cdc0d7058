// The VGA/VESA card: video memory, the 64 KB window, banks, the unchained
// (planar) 400-line page, the DAC, the registers and INT 10h.
//
// The window is where the card maps video memory now; a switch moves it:
//  - packed modes (13h and the VESA modes): the window is bank n of video
//    memory itself, so a bank switch costs nothing.
//  - the unchained page (13h with chain-4 off): four 64 KB planes.  With one
//    plane enabled by the map mask the window is that plane itself.  With
//    several planes enabled the window is a staging block: the bytes that
//    changed in it go to every enabled plane at the next change of the map
//    mask (or before the picture is taken); a byte where those planes differ
//    shows a marker value (never 0 or FFh) that none of them holds, so only a
//    store of exactly that marker goes unseen.  With none enabled the staging
//    block shows the read-map plane and stores go nowhere.
#include "platform/bytes.h"
#include "platform/machine.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pc {
namespace detail {

namespace {
constexpr size_t kVideoMemory = 2u << 20;  // 2 MB
constexpr size_t kBank = 0x10000;
constexpr size_t kPlaneStride = kBank + 4096 + 320;
}  // namespace

struct Video {
    int mode = 3;
    int width = 640, height = 400;
    bool vesa = false;
    bool planar = false;
    ZeroPages vram_store{kVideoMemory + 4096};
    // Planes lie 4 KB + 320 bytes apart (not a multiple of 4 KB from each
    // other): copies between them then avoid cache aliasing.
    ZeroPages planes{4 * kPlaneStride + 4096};
    std::vector<uint8_t> staging = std::vector<uint8_t>(kBank, 0);
    std::vector<uint8_t> shadow = std::vector<uint8_t>(kBank, 0);
    uint8_t* window = nullptr;   // what video_window() gives
    std::vector<uint8_t> frame;  // the picture of the last present (its memory is reused)
    int bank = 0;
    uint8_t dac[768] = {};
    int dac_w = 0, dac_wc = 0, dac_r = 0, dac_rc = 0;
    uint8_t dac_state = 0;
    uint8_t pel_mask = 0xFF;
    uint8_t misc = 0x67;
    uint8_t seq_index = 0, seq[8] = {0x03, 0x00, 0x03, 0x00, 0x02};
    uint8_t crtc_index = 0, crtc[0x20] = {};
    uint8_t gc_index = 0, gc[9] = {};
    uint8_t attr_index = 0, attr[0x15] = {};
    bool attr_flip = false;
    uint8_t border = 0;
    uint8_t cursor_row = 0, cursor_col = 0;
    uint16_t cursor_shape = 0x0607;
    Units last_show = 0;
    uint8_t window_kind = 0;
    int window_plane = 0;
    Units last_present = 0;
    // What the host's picture was made from (registers, DAC, the bytes on
    // screen): a picture made from the same is not handed over again.
    std::vector<uint8_t> shown_source;
    bool host_has_picture = false;
};

namespace {

uint8_t* vram(Video& v) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(v.vram_store.data());
    return v.vram_store.data() + (((at + 4095) & ~uintptr_t(4095)) - at);
}

Video& V() {
    Machine& M = m_raw();
    if (!M.video) {
        M.video = std::make_shared<Video>();
        M.video->window = vram(*M.video);  // bank 0
    }
    return *M.video;
}

uint8_t* plane(Video& v, int p) { return v.planes.data() + 1344 + size_t(p) * kPlaneStride; }

int shown_plane(const Video& v) {
    uint8_t mask = v.seq[2] & 0x0F;
    if (!mask) return v.gc[4] & 3;
    for (int p = 0; p < 4; ++p)
        if (mask & (1 << p)) return p;
    return 0;
}

// What the window is in the unchained page: one plane (the map mask enables
// just that one: the plane itself), several planes (the staging block,
// compared against `shadow`), or none (mask 0: the staging block, stores go
// nowhere, reads show the read-map plane).
enum WindowKind : uint8_t { kOnePlane, kManyPlanes, kNoPlane };

void planar_load(Video& v) {
    const uint8_t mask = v.seq[2] & 0x0F;
    if (mask == 0 || (mask & (mask - 1)) == 0) {
        v.window_plane = shown_plane(v);
        if (mask) {
            v.window_kind = kOnePlane;
            v.window = plane(v, v.window_plane);
            return;
        }
        v.window_kind = kNoPlane;
        v.window = v.staging.data();
        std::memcpy(v.window, plane(v, v.window_plane), kBank);
        return;
    }
    v.window_kind = kManyPlanes;
    uint8_t* const w = v.window = v.staging.data();
    // Where the enabled planes agree the window shows their byte; where they
    // differ, a marker none of them holds, so that any store but one of that
    // marker is seen.  Markers are never 0 or FFh.
    const uint8_t* p[4];
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (mask & (1 << i)) p[n++] = plane(v, i);
    for (size_t i = 0; i < kBank; ++i) {
        uint8_t b = p[0][i];
        bool same = true;
        for (int k = 1; k < n; ++k) same = same && p[k][i] == b;
        if (same) {
            w[i] = b;
            continue;
        }
        uint8_t mk = uint8_t(1 + (i * 7) % 254);
        for (;;) {
            bool clash = false;
            for (int k = 0; k < n; ++k) clash = clash || p[k][i] == mk;
            if (!clash) break;
            mk = mk == 254 ? 1 : uint8_t(mk + 1);
        }
        w[i] = mk;
    }
    std::memcpy(v.shadow.data(), w, kBank);
}

// Window bytes that changed go to every plane the map mask enables.
void planar_flush(Video& v) {
    if (v.window_kind != kManyPlanes) return;
    const uint8_t mask = v.seq[2] & 0x0F;
    const uint8_t* w = v.staging.data();
    const uint8_t* s = v.shadow.data();
    auto changed = [&](size_t j) { return w[j] != s[j]; };
    // A byte still showing its marker was stored too when a neighbour was
    // changed to that same value: a fill of the marker's colour.  Only a
    // lone store of exactly the marker goes unseen.
    auto marker_stored = [&](size_t j) {
        return (j > 0 && changed(j - 1) && w[j - 1] == w[j]) || (j + 1 < kBank && changed(j + 1) && w[j + 1] == w[j]);
    };
    auto differs = [&](size_t j) {
        int first = -1;
        for (int p = 0; p < 4; ++p) {
            if (!(mask & (1 << p))) continue;
            if (first < 0) first = plane(v, p)[j];
            else if (plane(v, p)[j] != first) return true;
        }
        return false;
    };
    for (size_t i = 0; i < kBank; i += 64) {
        if (std::memcmp(w + i, s + i, 64) == 0) continue;
        const size_t from = i ? i - 1 : 0, to = std::min(kBank, i + 65);
        for (size_t j = from; j < to; ++j) {
            if (!changed(j) && !(differs(j) && marker_stored(j))) continue;
            for (int p = 0; p < 4; ++p)
                if (mask & (1 << p)) plane(v, p)[j] = w[j];
        }
    }
}

void window_out(Video& v) {
    if (v.planar) planar_flush(v);
}

void window_in(Video& v) {
    if (v.planar) planar_load(v);
    else v.window = vram(v) + size_t(v.bank) * kBank;
}

void set_chain4(Video& v, bool chained) {
    if (v.mode != 0x13 || v.planar == !chained) return;
    window_out(v);
    uint8_t* const mem = vram(v);
    if (chained) {
        for (size_t a = 0; a < kBank; ++a) mem[a] = plane(v, int(a & 3))[a >> 2];
        v.planar = false;
    } else {
        for (size_t a = 0; a < kBank; ++a) plane(v, int(a & 3))[a >> 2] = mem[a];
        v.planar = true;
    }
    window_in(v);
}

bool set_mode(int mode, bool clear) {
    Video& v = V();
    int w, h;
    bool vesa = false;
    switch (mode) {
    case 0x03: w = 640, h = 400; break;
    case 0x13: w = 320, h = 200; break;
    case 0x101: w = 640, h = 480, vesa = true; break;
    case 0x103: w = 800, h = 600, vesa = true; break;
    case 0x105: w = 1024, h = 768, vesa = true; break;
    default: return false;
    }
    window_out(v);
    v.mode = mode;
    v.width = w;
    v.height = h;
    v.vesa = vesa;
    v.planar = false;
    v.bank = 0;
    std::memset(v.seq, 0, sizeof v.seq);
    std::memset(v.crtc, 0, sizeof v.crtc);
    std::memset(v.gc, 0, sizeof v.gc);
    v.seq[0] = 0x03;
    v.seq[1] = 0x01;
    v.seq[2] = 0x0F;
    v.seq[4] = mode == 3 ? 0x02 : 0x0E;
    v.crtc[0x09] = mode == 0x13 ? 0x41 : (mode == 3 ? 0x4F : 0x40);
    v.crtc[0x13] = mode == 0x13 ? 0x28 : uint8_t(w / 8);
    v.crtc[0x14] = mode == 0x13 ? 0x40 : 0x00;
    v.crtc[0x17] = 0xA3;
    v.gc[5] = mode == 0x13 ? 0x40 : 0x00;
    v.gc[6] = mode == 3 ? 0x0E : 0x05;
    v.misc = mode == 0x13 ? 0x63 : (mode == 3 ? 0x67 : 0xE3);
    if (clear) {
        v.vram_store.clear();
        v.planes.clear();
    }
    window_in(v);
    m_raw().low[0x449] = uint8_t(mode < 0x100 ? mode : 0x13);
    return true;
}

uint32_t linear(const Regs& r, uint32_t off32, uint16_t off16) { return r.es ? uint32_t(r.es) * 16 + off16 : off32; }

uint8_t* low_span(uint32_t addr, size_t n) {
    if (addr >= kLowMemorySize || n > kLowMemorySize - addr) return nullptr;
    return m_raw().low.data() + addr;
}

constexpr uint16_t kModes[] = {0x101, 0x103, 0x105, 0xFFFF};

bool vesa_mode_size(int mode, int& w, int& h) {
    switch (mode & 0x1FF) {
    case 0x101: w = 640, h = 480; return true;
    case 0x103: w = 800, h = 600; return true;
    case 0x105: w = 1024, h = 768; return true;
    default: return false;
    }
}

void vesa(Regs& r) {
    Video& v = V();
    auto ok = [&] { r.set_ax(0x004F); };
    auto fail = [&] { r.set_ax(0x014F); };
    switch (r.al()) {
    case 0x00: {  // controller information, 256 bytes
        uint32_t at = linear(r, r.edi, uint16_t(r.edi));
        uint8_t* p = low_span(at, 256);
        if (!p) return fail();
        std::memset(p, 0, 256);
        std::memcpy(p, "VESA", 4);
        put_u16le(p + 4, 0x0102);
        put_u16le(p + 0x0A, 0);  // capabilities: 6-bit DAC
        // Mode list inside the block (offset 0x40), as a real-mode pointer.
        uint32_t list = at + 0x40;
        put_u16le(p + 0x0E, uint16_t(list & 0x0F));
        put_u16le(p + 0x10, uint16_t(list >> 4));
        for (size_t i = 0; i < std::size(kModes); ++i) put_u16le(p + 0x40 + 2 * i, kModes[i]);
        put_u16le(p + 0x12, uint16_t(kVideoMemory / kBank));
        return ok();
    }
    case 0x01: {  // mode information, 256 bytes
        int w, h;
        if (!vesa_mode_size(r.cx(), w, h)) return fail();
        uint8_t* p = low_span(linear(r, r.edi, uint16_t(r.edi)), 256);
        if (!p) return fail();
        std::memset(p, 0, 256);
        put_u16le(p + 0x00, 0x001B);  // supported, colour, graphics, BIOS output
        p[0x02] = 0x07;               // window A: exists, readable, writable
        p[0x03] = 0x00;               // no window B
        put_u16le(p + 0x04, 64);      // granularity in KB
        put_u16le(p + 0x06, 64);      // window size in KB
        put_u16le(p + 0x08, 0xA000);
        put_u16le(p + 0x10, uint16_t(w));  // bytes per scan line
        put_u16le(p + 0x12, uint16_t(w));
        put_u16le(p + 0x14, uint16_t(h));
        p[0x16] = 8;
        p[0x17] = 16;
        p[0x18] = 1;  // planes
        p[0x19] = 8;  // bits per pixel
        p[0x1B] = 4;  // packed pixel
        p[0x1D] = uint8_t(kVideoMemory / (size_t(w) * h) - 1);
        p[0x1E] = 1;
        return ok();
    }
    case 0x02: {
        int mode = r.bx() & 0x1FF;
        if (r.bx() & 0x4000) return fail();  // no linear frame buffer
        if (!set_mode(mode, !(r.bx() & 0x8000))) return fail();
        return ok();
    }
    case 0x03: r.set_bx(uint16_t(v.mode)); return ok();
    case 0x05: {
        if (r.bl() != 0) return fail();  // window A only
        if (r.bh() == 1) {
            r.set_dx(uint16_t(v.bank));
            return ok();
        }
        if (r.bh() != 0) return fail();
        int bank = r.dx();
        if (size_t(bank) >= kVideoMemory / kBank) return fail();
        if (bank != v.bank) {
            window_out(v);
            v.bank = bank;
            window_in(v);
        }
        return ok();
    }
    default: return fail();
    }
}

uint8_t status_3da() {
    Units now = m_raw().now;
    Units in_frame = now % kUnitsPerFrame;
    bool vr = in_frame < kRetraceUnits;
    Units line = kUnitsPerFrame / 449;
    bool hb = (in_frame % line) < line / 5;
    return uint8_t((vr ? 0x08 : 0) | ((vr || hb) ? 0x01 : 0));
}

// Four pixels' table entries (0x00BBGGRR) as twelve bytes R, G, B, R, ...
inline void put4(uint8_t* dst, uint64_t a, uint64_t b, uint64_t c, uint32_t d) {
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t low = a | b << 24 | c << 48;
        const uint32_t high = uint32_t(c >> 16) | d << 8;
        std::memcpy(dst, &low, 8);
        std::memcpy(dst + 8, &high, 4);
    } else {
        const uint32_t e[4] = {uint32_t(a), uint32_t(b), uint32_t(c), d};
        for (int k = 0; k < 12; ++k) dst[k] = uint8_t(e[k / 3] >> (8 * (k % 3)));
    }
}

// n colour indexes to n RGB triples.
void indices_to_rgb(const uint8_t* src, size_t n, uint8_t* dst, const uint32_t* lut) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4, dst += 12) put4(dst, lut[src[i]], lut[src[i + 1]], lut[src[i + 2]], lut[src[i + 3]]);
    for (; i < n; ++i, dst += 3) {
        const uint32_t c = lut[src[i]];
        dst[0] = uint8_t(c);
        dst[1] = uint8_t(c >> 8);
        dst[2] = uint8_t(c >> 16);
    }
}

}  // namespace

void video_reset() {
    Machine& M = m_raw();
    M.video = std::make_shared<Video>();
    Video& v = *M.video;
    // The sixteen standard colours, then a grey ramp.
    static const uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) std::memcpy(v.dac + i * 3, ega[i], 3);
    for (int i = 0; i < 16; ++i) std::memset(v.dac + (16 + i) * 3, i * 4 + (i > 7), 3);
    set_mode(3, true);
    claim_ports(
        0x3C0, 0x3DF,
        [](uint16_t port) {
            bool handled;
            return video_port_read(port, handled);
        },
        [](uint16_t port, uint8_t value) { video_port_write(port, value); });
}

uint8_t video_port_read(uint16_t port, bool& handled) {
    Video& v = V();
    handled = true;
    switch (port) {
    case 0x3C1: return v.attr[v.attr_index % std::size(v.attr)];
    case 0x3C4: return v.seq_index;
    case 0x3C5: return v.seq[v.seq_index & 7];
    case 0x3C6: return v.pel_mask;
    case 0x3C7: return v.dac_state;
    case 0x3C8: return uint8_t(v.dac_w);
    case 0x3C9: {
        uint8_t val = v.dac[v.dac_r * 3 + v.dac_rc];
        if (++v.dac_rc == 3) {
            v.dac_rc = 0;
            v.dac_r = (v.dac_r + 1) & 0xFF;
        }
        return val;
    }
    case 0x3CC: return v.misc;
    case 0x3CA: return 0;
    case 0x3CE: return v.gc_index;
    case 0x3CF: return v.gc[v.gc_index % 9];
    case 0x3D4: return v.crtc_index;
    case 0x3D5: return v.crtc[v.crtc_index & 0x1F];
    case 0x3DA: v.attr_flip = false; return status_3da();
    default: handled = false; return 0xFF;
    }
}

bool video_port_write(uint16_t port, uint8_t value) {
    Video& v = V();
    switch (port) {
    case 0x3C0:
        if (!v.attr_flip) v.attr_index = value & 0x1F;
        else if (v.attr_index < std::size(v.attr)) v.attr[v.attr_index] = value;
        v.attr_flip = !v.attr_flip;
        return true;
    case 0x3C2: v.misc = value; return true;
    case 0x3C4: v.seq_index = value; return true;
    case 0x3C5: {
        int i = v.seq_index & 7;
        if (i == 2 && v.planar && (value & 0x0F) != (v.seq[2] & 0x0F)) {
            planar_flush(v);
            v.seq[2] = value;
            planar_load(v);
            return true;
        }
        v.seq[i] = value;
        if (i == 4) set_chain4(v, (value & 0x08) != 0);
        return true;
    }
    case 0x3C6: v.pel_mask = value; return true;
    case 0x3C7:
        v.dac_r = value;
        v.dac_rc = 0;
        v.dac_state = 3;
        return true;
    case 0x3C8:
        v.dac_w = value;
        v.dac_wc = 0;
        v.dac_state = 0;
        return true;
    case 0x3C9:
        v.dac[v.dac_w * 3 + v.dac_wc] = value & 0x3F;
        if (++v.dac_wc == 3) {
            v.dac_wc = 0;
            v.dac_w = (v.dac_w + 1) & 0xFF;
        }
        return true;
    case 0x3CE: v.gc_index = value; return true;
    case 0x3CF:
        if (v.gc_index < 9) {
            if (v.gc_index == 4 && v.planar && !(v.seq[2] & 0x0F)) {
                planar_flush(v);
                v.gc[4] = value;
                planar_load(v);
            } else {
                v.gc[v.gc_index] = value;
            }
        }
        return true;
    case 0x3D4: v.crtc_index = value; return true;
    case 0x3D5: v.crtc[v.crtc_index & 0x1F] = value; return true;
    default: return false;
    }
}

void video_int10(Regs& r) {
    Video& v = V();
    switch (r.ah()) {
    case 0x00: set_mode(r.al() & 0x7F, !(r.al() & 0x80)); break;
    case 0x01: v.cursor_shape = r.cx(); break;
    case 0x02:
        v.cursor_row = uint8_t(r.dx() >> 8);
        v.cursor_col = uint8_t(r.dx());
        break;
    case 0x03:
        r.set_dx(uint16_t((v.cursor_row << 8) | v.cursor_col));
        r.set_cx(v.cursor_shape);
        break;
    case 0x0E: text_print(std::string(1, char(r.al()))); break;
    case 0x0F:
        r.set_ax(uint16_t((80 << 8) | (v.mode < 0x100 ? v.mode : 0x13)));
        r.ebx &= 0xFFFF00FFu;
        break;
    case 0x10:
        switch (r.al()) {
        case 0x01: v.border = r.bh(); break;
        case 0x08: r.ebx = (r.ebx & 0xFFFF00FFu) | uint32_t(v.border) << 8; break;
        case 0x10: {
            uint8_t* c = v.dac + (r.bx() & 0xFF) * 3;
            c[0] = uint8_t(r.dx() >> 8) & 0x3F;
            c[1] = uint8_t(r.cx() >> 8) & 0x3F;
            c[2] = uint8_t(r.cx()) & 0x3F;
            break;
        }
        case 0x12:
        case 0x17: {
            int first = r.bx() & 0xFF, count = std::min<int>(r.cx(), 256 - first);
            uint8_t* p = low_span(linear(r, r.edx, r.dx()), size_t(count) * 3);
            if (!p) {
                r.carry = true;
                break;
            }
            for (int i = 0; i < count * 3; ++i) {
                if (r.al() == 0x12) v.dac[first * 3 + i] = p[i] & 0x3F;
                else p[i] = v.dac[first * 3 + i];
            }
            break;
        }
        case 0x15: {
            const uint8_t* c = v.dac + (r.bx() & 0xFF) * 3;
            r.set_dx(uint16_t((c[0] << 8) | (r.dx() & 0xFF)));
            r.set_cx(uint16_t((c[1] << 8) | c[2]));
            break;
        }
        default: break;  // palette registers: accepted
        }
        break;
    case 0x1A:
        if (r.al() == 0) {
            r.set_ax(0x001A);
            r.set_bx(0x0008);
        }
        break;
    case 0x4F: vesa(r); break;
    default: break;  // scrolling and character output in text mode: accepted
    }
}

namespace {

// Video memory as the picture is taken from it: the window's stores are in
// the planes.
void settle_window(Video& v) {
    window_out(v);
    if (v.planar) planar_load(v);
}

// The picture: video memory through the DAC.  A 6-bit DAC value v becomes
// the 8-bit (v << 2) | (v >> 4), so 0 -> 0 and 63 -> 255.
void compose(Video& v, std::vector<uint8_t>& rgb, int& w, int& h) {
    if (v.mode == 3) {
        w = 640;
        h = 400;
        rgb.assign(size_t(w) * h * 3, 0);
        return;
    }
    // Each colour index (through the pel mask) to its three bytes.
    uint32_t lut[256];
    for (int c = 0; c < 256; ++c) {
        const uint8_t* d = v.dac + (c & v.pel_mask) * 3;
        auto eight = [](uint8_t x) { return uint32_t((x << 2) | (x >> 4)) & 0xFF; };
        lut[c] = eight(d[0]) | eight(d[1]) << 8 | eight(d[2]) << 16;
    }
    if (v.planar) {
        int scan = (v.crtc[9] & 0x1F) + 1;
        if (v.crtc[9] & 0x80) scan *= 2;
        w = 320;
        h = std::max(1, 400 / scan);
        size_t pitch = v.crtc[0x13] ? size_t(v.crtc[0x13]) * 2 : 80;
        size_t start = (size_t(v.crtc[0x0C]) << 8) | v.crtc[0x0D];
        rgb.resize(size_t(w) * h * 3);
        const uint8_t *const p0 = plane(v, 0), *const p1 = plane(v, 1), *const p2 = plane(v, 2),
                             *const p3 = plane(v, 3);
        uint8_t* dst = rgb.data();
        for (int y = 0; y < h; ++y) {
            const size_t base = start + size_t(y) * pitch;
            for (int i = 0; i < w / 4; ++i, dst += 12) {  // pixel 4i + k is byte i of plane k
                const size_t off = (base + size_t(i)) & (kBank - 1);
                put4(dst, lut[p0[off]], lut[p1[off]], lut[p2[off]], lut[p3[off]]);
            }
        }
        return;
    }
    w = v.width;
    h = v.height;
    rgb.resize(size_t(w) * h * 3);
    indices_to_rgb(vram(v), size_t(w) * h, rgb.data(), lut);
}

// Whether the picture differs from the one the host has; the new one's
// source is kept when it does.  Everything compose() reads is compared: the
// mode and the registers it uses, the DAC and the pel mask, and the memory
// on screen (the whole of each plane on the unchained page).
bool picture_changed(Video& v) {
    uint8_t head[16 + 768] = {uint8_t(v.mode),   uint8_t(v.mode >> 8),   uint8_t(v.width),  uint8_t(v.width >> 8),
                              uint8_t(v.height), uint8_t(v.height >> 8), uint8_t(v.planar), v.pel_mask,
                              v.crtc[0x09],      v.crtc[0x13],           v.crtc[0x0C],      v.crtc[0x0D]};
    std::memcpy(head + 16, v.dac, 768);
    const uint8_t* parts[4] = {};
    size_t part = 0, count = 0;
    if (v.planar) {
        for (int p = 0; p < 4; ++p) parts[count++] = plane(v, p);
        part = kBank;
    } else if (v.mode != 3) {
        parts[count++] = vram(v);
        part = size_t(v.width) * v.height;
    }
    std::vector<uint8_t>& kept = v.shown_source;
    const size_t size = sizeof head + count * part;
    bool same = v.host_has_picture && kept.size() == size && std::memcmp(kept.data(), head, sizeof head) == 0;
    for (size_t i = 0; same && i < count; ++i)
        same = std::memcmp(kept.data() + sizeof head + i * part, parts[i], part) == 0;
    if (same) return false;
    kept.resize(size);
    std::memcpy(kept.data(), head, sizeof head);
    for (size_t i = 0; i < count; ++i) std::memcpy(kept.data() + sizeof head + i * part, parts[i], part);
    v.host_has_picture = true;
    return true;
}

}  // namespace

void video_compose(std::vector<uint8_t>& rgb, int& w, int& h) {
    Video& v = V();
    settle_window(v);
    compose(v, rgb, w, h);
}

bool video_picture_changed() {
    Video& v = V();
    settle_window(v);
    return picture_changed(v);
}

void video_on_present() {
    Machine& M = m_raw();
    Video& v = V();
    const bool want_capture = !M.capture_dir.empty();
    if (M.headless && !want_capture) return;
    std::vector<uint8_t>& rgb = v.frame;
    int w = 0, h = 0;
    settle_window(v);
    // The window keeps showing an unchanged picture by itself.
    const bool to_host = !M.headless && picture_changed(v);
    if (to_host || want_capture) compose(v, rgb, w, h);
    if (!M.headless) {
        if (to_host) host::show(rgb.data(), w, h);
        v.last_show = M.now;
        v.last_present = M.now;
    }
    if (want_capture) {
        M.last_frame_rgb = rgb;
        M.last_frame_w = w;
        M.last_frame_h = h;
        M.have_last_frame = true;
        capture_on_present();
    }
}

// The window back end refreshes the display by itself too (70 Hz), so
// programs that write video memory and never call present() are seen.
void video_auto_refresh() {
    Machine& M = m_raw();
    Video& v = V();
    // Only for programs that do not present: a refresh in the middle of a
    // bank-by-bank copy would show half a frame.
    if (M.headless || M.now < v.last_show + kUnitsPerFrame || M.now < v.last_present + 6 * kUnitsPerFrame) return;
    if (v.mode == 3) return;
    v.last_show = M.now;
    if (!video_picture_changed()) return;
    std::vector<uint8_t>& rgb = v.frame;
    int w, h;
    compose(v, rgb, w, h);
    host::show(rgb.data(), w, h);
}

bool video_text_mode() { return V().mode == 3; }

void video_mode_size(int& w, int& h) {
    const Video& v = V();
    w = v.width;
    h = v.height;
}

}  // namespace detail

using namespace detail;

uint8_t* video_window() {
    m();
    return V().window;
}
int video_mode() { return V().mode; }
int video_width() {
    m();
    Video& v = V();
    return v.planar ? 320 : v.width;
}
int video_height() {
    m();
    Video& v = V();
    if (!v.planar) return v.height;
    int scan = (v.crtc[9] & 0x1F) + 1;
    if (v.crtc[9] & 0x80) scan *= 2;
    return std::max(1, 400 / scan);
}

void present() {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    advance_to((M.now / kUnitsPerFrame + 1) * kUnitsPerFrame);
    ++M.presents;
    video_on_present();
    script_on_present();
}

void wait_retrace() {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    advance_to((M.now / kUnitsPerFrame + 1) * kUnitsPerFrame);
}

std::vector<uint8_t> screenshot_rgb(int* width, int* height) {
    m();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    video_compose(rgb, w, h);
    if (width) *width = w;
    if (height) *height = h;
    return rgb;
}

const uint8_t* dac() {
    m();
    return V().dac;
}

void text_print(const std::string& s) {
    m();
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

}  // namespace pc
