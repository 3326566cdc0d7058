// The spans are poly_textured's own (poly_textured_spans); rows whose v
// changes fast along the row go to span_textured itself, so every pixel
// comes out as poly_textured would draw it.
#include "engine/render/band.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BAND_SSSE3 1
#include <immintrin.h>
#endif

namespace {

inline int32_t fix16(int32_t v) { return int32_t(uint32_t(v) << 16); }
inline int32_t low16(int32_t v) { return int16_t(v); }
inline int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// p[i] = row[(u + i * du) >> 16] for i < n, every texel number 0..255.
void stretch_plain(uint8_t* p, const uint8_t* row, uint32_t u, uint32_t du, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i] = row[(u + uint32_t(i) * du) >> 16];
}

#if defined(BAND_SSSE3)
// Sixteen pixels from the 16.16 texel numbers r0 (four a lane group, the
// next groups step by four) off texels low..low + 15.
__attribute__((target("ssse3"))) inline void shuffle16(uint8_t* p, const uint8_t* row, __m128i r0, __m128i four,
                                                       uint32_t low) {
    const __m128i r1 = _mm_add_epi32(r0, four), r2 = _mm_add_epi32(r1, four), r3 = _mm_add_epi32(r2, four);
    const __m128i lo = _mm_packs_epi32(_mm_srli_epi32(r0, 16), _mm_srli_epi32(r1, 16));
    const __m128i hi = _mm_packs_epi32(_mm_srli_epi32(r2, 16), _mm_srli_epi32(r3, 16));
    const __m128i idx = _mm_sub_epi8(_mm_packus_epi16(lo, hi), _mm_set1_epi8(char(low)));
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(texels, idx));
}

// The same for n >= 16 and at most one texel a pixel: sixteen pixels a step
// come from sixteen neighbouring texels (loaded no further than the row's
// end), shuffled; the last step ends on the last pixel.
__attribute__((target("ssse3"))) void stretch_ssse3(uint8_t* p, const uint8_t* row, uint32_t u, uint32_t du,
                                                    int32_t n) {
    const __m128i ramp = _mm_setr_epi32(0, int32_t(du), int32_t(2 * du), int32_t(3 * du));
    const __m128i four = _mm_set1_epi32(int32_t(4 * du)), sixteen = _mm_set1_epi32(int32_t(16 * du));
    // A step's lowest texel is its first, or its last when u falls.
    const uint32_t lowest = int32_t(du) < 0 ? 15 * du : 0;
    __m128i r0 = _mm_add_epi32(_mm_set1_epi32(int32_t(u)), ramp);
    int32_t i = 0;
    for (; i <= n - 16; i += 16) {
        shuffle16(p + i, row, r0, four, std::min((u + uint32_t(i) * du + lowest) >> 16, 240u));
        r0 = _mm_add_epi32(r0, sixteen);
    }
    if (i < n) {
        const uint32_t ui = u + uint32_t(n - 16) * du;
        shuffle16(p + n - 16, row, _mm_add_epi32(_mm_set1_epi32(int32_t(ui)), ramp), four,
                  std::min((ui + lowest) >> 16, 240u));
    }
}
// Thirty-two pixels from u on: two shuffles of sixteen, one a lane.  The
// ramps hold pixels 0-3 and 16-19, 4-7 and 20-23, ... so that the packs
// leave every byte in its place.
__attribute__((target("avx2"))) inline void shuffle32(uint8_t* p, const uint8_t* row, uint32_t u, uint32_t du,
                                                      uint32_t lowest, __m256i ramp) {
    const uint32_t low0 = std::min((u + lowest) >> 16, 240u), low1 = std::min((u + 16 * du + lowest) >> 16, 240u);
    const __m256i four = _mm256_set1_epi32(int32_t(4 * du));
    const __m256i x0 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), ramp), y0 = _mm256_add_epi32(x0, four);
    const __m256i x1 = _mm256_add_epi32(y0, four), y1 = _mm256_add_epi32(x1, four);
    const __m256i a = _mm256_packs_epi32(_mm256_srli_epi32(x0, 16), _mm256_srli_epi32(y0, 16));
    const __m256i b = _mm256_packs_epi32(_mm256_srli_epi32(x1, 16), _mm256_srli_epi32(y1, 16));
    const __m256i lows =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi8(char(low0))), _mm_set1_epi8(char(low1)), 1);
    const __m256i idx = _mm256_sub_epi8(_mm256_packus_epi16(a, b), lows);
    const __m256i texels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + low0))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + low1)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_shuffle_epi8(texels, idx));
}

// stretch_ssse3 for n >= 32, thirty-two pixels a step.
__attribute__((target("avx2"))) void stretch_avx2(uint8_t* p, const uint8_t* row, uint32_t u, uint32_t du, int32_t n) {
    const int32_t d = int32_t(du);
    const __m256i ramp = _mm256_setr_epi32(0, d, 2 * d, 3 * d, 16 * d, 17 * d, 18 * d, 19 * d);
    const uint32_t lowest = d < 0 ? 15 * du : 0;
    int32_t i = 0;
    for (; i <= n - 32; i += 32) shuffle32(p + i, row, u + uint32_t(i) * du, du, lowest, ramp);
    if (i < n) shuffle32(p + n - 32, row, u + uint32_t(n - 32) * du, du, lowest, ramp);
}

const bool has_ssse3 = [] {
    __builtin_cpu_init();  // this may run before the library's own start-up
    return __builtin_cpu_supports("ssse3") != 0;
}();
const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void stretch(uint8_t* p, const uint8_t* row, uint32_t u, uint32_t du, int32_t n) {
#if defined(BAND_SSSE3)
    if (int32_t(du) >= -0x10000 && int32_t(du) <= 0x10000) {
        if (has_avx2 && n >= 32) return stretch_avx2(p, row, u, du, n);
        if (has_ssse3 && n >= 16) return stretch_ssse3(p, row, u, du, n);
    }
#endif
    stretch_plain(p, row, u, du, n);
}

// True when a + k * d stays in 0..2^24 - 1 for every k < n: its integer part
// is then a texel number 0..255 on every pixel, without wrapping.
inline bool within_row(int32_t a, int32_t d, int32_t n) {
    const int64_t last = int64_t(a) + int64_t(n - 1) * d;
    return a >= 0 && a < (1 << 24) && last >= 0 && last < (1 << 24);
}

// Pixels along which v may step before the row goes back to span_textured:
// up to one texture row every sixteen pixels.
constexpr int32_t kSlowV = 0x1000;

// Columns lo..hi-1 of a span, each pixel as span_textured draws it.
__attribute__((always_inline)) inline void draw_span(const RasterTarget& t, uint8_t* buf, const uint8_t* texture,
                                                     int32_t x, int32_t n, int32_t y, int32_t u0, int32_t v0,
                                                     int32_t u1, int32_t v1, int32_t lo, int32_t hi) {
    const int32_t cx = std::max(x, lo), cn = std::min(x + n, hi) - cx;
    if (cn <= 0) return;
    const int32_t skip = cx - x;
    const int32_t du = span_value_step(u0, u1, n), dv = span_value_step(v0, v1, n);
    const int32_t u = add32(fix16(low16(u0)), mul32(du, skip)), v = add32(fix16(low16(v0)), mul32(dv, skip));
    if (dv < -kSlowV || dv > kSlowV || !within_row(u, du, cn) || !within_row(v, dv, cn)) {
        // The span as it stands, on a target cut to the columns.
        RasterTarget cut = t;
        cut.width = hi - lo;
        return span_textured(cut, buf + lo, texture, x - lo, n, y, u0, v0, u1, v1);
    }
    uint8_t* p = buf + y * t.pitch + cx;
    // One stretch for each texture row v passes.
    for (int32_t k = 0; k < cn;) {
        const int32_t vk = v + k * dv, r = vk >> 16;
        // The first pixel past this texture row.
        int32_t end = cn;
        if (dv > 0) end = k + (((r + 1) << 16) - vk + dv - 1) / dv;
        else if (dv < 0) end = k + (vk - (r << 16)) / -dv + 1;
        end = std::min(end, cn);
        stretch(p + k, texture + (r << 8), uint32_t(u + k * du), uint32_t(du), end - k);
        k = end;
    }
}

}  // namespace

void poly_textured_rows(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                        const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count,
                        const ColumnRun* under) {
    if (!texture) return;
    struct Context {
        const RasterTarget& t;
        uint8_t* buf;
        const uint8_t* texture;
        const ColumnRun* under;
    } context{t, buf, texture, under};
    poly_textured_spans(
        t, xs, ys, us, vs, count,
        [](void* p, int32_t y, const TexturedSpan& s) {
            const Context& c = *static_cast<const Context*>(p);
            const RasterTarget& t = c.t;
            const ColumnRun left = c.under && y < kCoverRows ? c.under[y] : ColumnRun{};
            if (left.first <= std::max(s.x, 0) && left.last >= std::min(s.x + s.n, t.width)) return;  // all drawn over
            if (left.first >= left.last)
                return draw_span(t, c.buf, c.texture, s.x, s.n, y, s.u0, s.v0, s.u1, s.v1, 0, t.width);
            draw_span(t, c.buf, c.texture, s.x, s.n, y, s.u0, s.v0, s.u1, s.v1, 0, std::min(left.first, t.width));
            draw_span(t, c.buf, c.texture, s.x, s.n, y, s.u0, s.v0, s.u1, s.v1, std::max(left.last, 0), t.width);
        },
        &context);
}

void poly_textured_columns(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count,
                           ColumnRun* rows) {
    std::fill(rows, rows + kCoverRows, ColumnRun{});
    struct Context {
        const RasterTarget& t;
        ColumnRun* rows;
    } context{t, rows};
    poly_textured_spans(
        t, xs, ys, nullptr, nullptr, count,
        [](void* p, int32_t y, const TexturedSpan& s) {
            const Context& c = *static_cast<const Context*>(p);
            if (y < kCoverRows) c.rows[y] = {std::max(s.x, 0), std::min(s.x + s.n, c.t.width)};
        },
        &context);
}
