// Model table, model files, transforms and the model renderers.
#include "engine/render/model.h"

#include "engine/base/draw2d.h"
#include "engine/base/trig.h"
#include "engine/render/internal.h"
#include "engine/render/model_file.h"
#include "engine/base/raster.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using render_detail::trunc_i32;

// Each slot owns the three calloc'd arrays of its record. Assigning one used record to another
// would have two slots free the same arrays; model_copy duplicates them instead.
ModelRecord model_table[kModelSlots];
// Null until texture_load runs. model_draw draws nothing for a slot without a texture, while the
// lit and wire renderers do not look at it.
uint8_t* model_textures[kModelSlots];
int32_t model_draw_distance = 100000;

namespace {

bool slot_ok(int32_t slot) { return slot >= 0 && slot < kModelSlots; }

// calloc's zeroes are what a texture shows when its file is missing. A count of 0 still asks for
// one element, so a model with no vertices or faces gets non-null arrays and its slot counts as
// used.
template <typename T>
T* alloc_array(size_t count) {
    T* p = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
    if (!p) pc::fatal_out_of_memory("models");
    return p;
}

// The pointers must be nulled: model_slot_used and the renderers judge a slot by them, and a
// second call then frees null, which does nothing. The counts are left to the caller.
void free_arrays(ModelRecord& m) {
    std::free(m.face_uv);
    std::free(m.faces);
    std::free(m.vertices);
    m.face_uv = nullptr;
    m.faces = nullptr;
    m.vertices = nullptr;
}

// Reads one whitespace-separated word of at most 79 characters.
bool read_word(FILE* f, char* word) { return std::fscanf(f, "%79s", word) == 1; }

// Projected corners of the working array.
struct Corner {
    int32_t x, y, d;
};
// One buffer serves all the renderers; it grows to the largest model and stays that size. The next
// model placed overwrites the corners, and growing may move them, so a caller must be done with
// its faces before another model is drawn, and two threads must not draw at once.
std::vector<Corner>& work_array(size_t n) {
    static std::vector<Corner> work;
    if (work.size() < n) work.resize(n);
    return work;
}

// Steps 2-4 shared by model_draw and model_draw_lit; false when nothing is drawn.
bool place_model(const ModelRecord& m, int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy,
                 int32_t dz, int32_t ch, int32_t cr, int32_t cp, int32_t mh, int32_t mr, int32_t mp,
                 std::vector<Corner>*& corners) {
    int32_t h, w, d;
    project_point(&h, &w, &d, dx, dy, dz, ch, cr, cp);
    *out_h = h;
    *out_w = w;
    *out_d = d;
    // The depth tested is that of the model's origin, not of its nearest vertex, so a model whose
    // origin is at or behind the camera vanishes whole, even if part of it reaches forward. With a
    // draw distance of 20000, depth 20000 is still drawn and 20001 is not.
    if (d < 1 || d > model_draw_distance || !m.vertices || !m.faces) return false;
    const int32_t n = m.vertex_count;
    corners = &work_array(size_t(n));
    Corner* c = corners->data();
    // The vertices a coordinate at a time: turned by the body, moved to the
    // model's place, projected by the view.
    static std::vector<int32_t> lanes;
    // One block holds three lanes of n values: for 4 vertices x starts at 0, y at 4 and z at 8.
    // Like the corners, it is kept between calls and only grows.
    if (lanes.size() < 3 * size_t(n)) lanes.resize(3 * size_t(n));
    int32_t *x = lanes.data(), *y = x + n, *z = y + n;
    for (int32_t i = 0; i < n; ++i) {
        x[i] = m.vertices[3 * i];
        y[i] = m.vertices[3 * i + 1];
        z[i] = m.vertices[3 * i + 2];
    }
    // The points are replaced in place: afterwards x and y are offsets from the view centre and z
    // is the depth. The body's heading is negated through unsigned arithmetic, since negating the
    // lowest int32 directly would overflow.
    place_points(turn_of(int32_t(0u - uint32_t(mh)), mr, mp), turn_of(ch, cr, cp), kViewFocal, dx, dy, dz, n, x, y, z);
    // The view centre is pixel (320, 160) and rows count downward, so an offset of 10 right and 20
    // up lands on (330, 140).
    for (int32_t i = 0; i < n; ++i) c[i] = {320 + x[i], 160 - y[i], z[i]};
    return true;
}

// The first two face tests: one pixel, or every corner behind the camera.
bool face_hidden(const Corner& a, const Corner& b, const Corner& c) {
    if (a.x == b.x && a.x == c.x && a.y == b.y && a.y == c.y) return true;
    // One corner at depth 0 or more is enough to keep the face: depths -5, -3 and 0 pass, -5, -3
    // and -1 do not.
    return a.d < 0 && b.d < 0 && c.d < 0;
}

}  // namespace

// ---------------------------------------------------------------- loading

int32_t model_set_draw_distance(int32_t distance) { return model_draw_distance = distance; }

// Any one of the arrays marks the slot as used. A texture alone does not, so models_load may still
// fill such a slot.
int32_t model_slot_used(int32_t slot) {
    if (!slot_ok(slot)) return 0;
    const ModelRecord& m = model_table[slot];
    return (m.face_uv || m.faces || m.vertices) ? 1 : 0;
}

// The slot goes back to its start state: a radius or counts left behind
// would describe a model that is no longer there.
void model_slot_release(int32_t slot) {
    if (!slot_ok(slot)) return;
    free_arrays(model_table[slot]);
    model_table[slot] = ModelRecord{};
    std::free(model_textures[slot]);
    model_textures[slot] = nullptr;
}

void models_free() {
    for (int32_t i = 0; i < kModelSlots; ++i) model_slot_release(i);
}

// The file is read and judged before the slot is touched, so a refusal leaves the old model
// standing. The renderers and the mapping functions index the vertices with the face words
// unchecked; they rely on the bad_corner refusal here. The slot's texture is not touched.
int32_t model_load(const char* name, int32_t slot) {
    if (!slot_ok(slot)) return 0;
    auto data = render_detail::read_data_file(name);
    if (!data) return 0;
    const ModelFile f = model_file_read(*data);
    if (f.fault == ModelFileFault::short_file) {
        render_detail::data_error(name, "short model file, ignored");
        return 0;
    }
    if (f.fault == ModelFileFault::bad_corner) {
        render_detail::data_error(name, "face corner beyond the vertex list, model ignored");
        return 0;
    }
    const int32_t nv = int32_t(f.vertex_count), nf = int32_t(f.face_count);
    ModelRecord& m = model_table[slot];
    free_arrays(m);
    m.vertex_count = nv;
    m.face_count = nf;
    m.vertices = alloc_array<int32_t>(3 * size_t(nv));
    for (int32_t i = 0; i < 3 * nv; ++i) {
        int32_t v = trunc_i32(f.coord(size_t(i)));
        m.vertices[i] = v;
        // The radius measures single coordinates, not distance from the origin: a vertex (3, -4,
        // 0) counts as 4, not 5.
        int32_t a = v < 0 ? int32_t(0u - uint32_t(v)) : v;
        if (a > m.radius) m.radius = a;
    }
    m.faces = alloc_array<uint16_t>(4 * size_t(nf));
    for (int32_t i = 0; i < 4 * nf; ++i) m.faces[i] = f.face_word(size_t(i));
    m.face_uv = alloc_array<int32_t>(6 * size_t(nf));
    for (int32_t i = 0; i < 6 * nf; ++i) m.face_uv[i] = f.uv(size_t(i));
    return 1;
}

// A missing or short file leaves the new texture all 0 (colour 0).
void texture_load(const char* name, int32_t slot) {
    if (!slot_ok(slot)) return;
    // The old picture is freed before the new file is tried, so a failed load does not keep it.
    // read_picture's result can be ignored because the new allocation is already zeroed.
    std::free(model_textures[slot]);
    model_textures[slot] = alloc_array<uint8_t>(kTextureBytes);
    render_detail::read_picture(name, model_textures[slot], "texture");
}

void models_load(const char* list_name, int32_t draw_distance) {
    FILE* f = list_name ? pc::fopen(list_name, "r") : nullptr;
    if (f) {
        char model_word[80], texture_word[80];
        // Pair i belongs to slot i, and a skipped slot still uses up its pair. If the second pair
        // starts with "!", the first and third pairs go to slots 0 and 2 and slot 1 stays as it
        // is.
        for (int32_t i = 0; i < kModelSlots; ++i) {
            if (!read_word(f, model_word)) break;
            // The texture word is read before the model word is judged, so a closing "~" may be
            // the last word of the list. A last model without a texture word gets an all-0
            // texture.
            if (!read_word(f, texture_word)) texture_word[0] = 0;
            if (model_word[0] == '~') break;
            if (model_word[0] == '!' || model_slot_used(i)) continue;
            // A model that fails to load does not stop the list. Its slot still receives the
            // texture but remains unused.
            model_load(model_word, i);
            texture_load(texture_word, i);
        }
        std::fclose(f);
    }
    model_set_draw_distance(draw_distance);
}

// The writer must be fed in file order: coordinates, face words, texture coordinates. Coordinates
// are whole numbers since loading, so 2.9 in a source file is saved as 2. The texture is not part
// of the file.
void model_save(const char* name, int32_t slot) {
    if (!slot_ok(slot) || !name) return;
    const ModelRecord& m = model_table[slot];
    ModelFileWriter out(uint32_t(m.vertex_count), uint32_t(m.face_count));
    if (m.vertices)
        for (int32_t i = 0; i < 3 * m.vertex_count; ++i) out.coord(m.vertices[i]);
    if (m.faces)
        for (int32_t i = 0; i < 4 * m.face_count; ++i) out.face_word(m.faces[i]);
    if (m.face_uv)
        for (int32_t i = 0; i < 6 * m.face_count; ++i) out.uv(m.face_uv[i]);
    pc::write_file_atomic(name, out.bytes().data(), out.bytes().size());
}

// ---------------------------------------------------------------- transforms

namespace {
// Hands fn each x, y, z triple to change in place. A bad slot or one without vertices does
// nothing, so the transforms below need no tests of their own. The radius is not recomputed.
template <typename Fn>
void each_vertex(int32_t slot, Fn fn) {
    if (!slot_ok(slot)) return;
    ModelRecord& m = model_table[slot];
    if (!m.vertices) return;
    for (int32_t i = 0; i < m.vertex_count; ++i) fn(m.vertices + 3 * i);
}
}  // namespace

void model_scale(int32_t slot, float fx, float fy, float fz) {
    each_vertex(slot, [&](int32_t* v) {
        v[0] = trunc_i32(float(v[0]) * fx);
        v[1] = trunc_i32(float(v[1]) * fy);
        v[2] = trunc_i32(float(v[2]) * fz);
    });
}
// Exchanging two axes mirrors the model while the corner order of its faces stays, so the sides
// the renderers take for front and back change places. The same call again undoes it.
void model_swap_yz(int32_t slot) {
    each_vertex(slot, [](int32_t* v) { std::swap(v[1], v[2]); });
}
void model_swap_xy(int32_t slot) {
    each_vertex(slot, [](int32_t* v) { std::swap(v[0], v[1]); });
}
void model_swap_xz(int32_t slot) {
    each_vertex(slot, [](int32_t* v) { std::swap(v[0], v[2]); });
}

// Turns y toward z: with cosine 0 and sine 1, (0, 100, 0) becomes (0, 0, 100). Both old values are
// copied first because the second line needs y from before the turn. Each call truncates, so many
// small turns gradually shrink the model; one turn of a fresh copy avoids that.
void model_rotate_x(int32_t slot, int32_t angle) {
    const float c = cos_f(angle), s = sin_f(angle);
    each_vertex(slot, [&](int32_t* v) {
        const float y = float(v[1]), z = float(v[2]);
        v[1] = trunc_i32(y * c - z * s);
        v[2] = trunc_i32(y * s + z * c);
    });
}
// Turns x toward y: with cosine 0 and sine 1, (100, 0, 0) becomes (0, 100, 0).
void model_rotate_z(int32_t slot, int32_t angle) {
    const float c = cos_f(angle), s = sin_f(angle);
    each_vertex(slot, [&](int32_t* v) {
        const float x = float(v[0]), y = float(v[1]);
        v[0] = trunc_i32(x * c - y * s);
        v[1] = trunc_i32(x * s + y * c);
    });
}
// Turns x toward z, so the same quarter turn takes (100, 0, 0) to (0, 0, 100).
void model_rotate_y(int32_t slot, int32_t angle) {
    const float c = cos_f(angle), s = sin_f(angle);
    each_vertex(slot, [&](int32_t* v) {
        const float x = float(v[0]), z = float(v[2]);
        v[0] = trunc_i32(x * c - z * s);
        v[2] = trunc_i32(x * s + z * c);
    });
}

// The arrays are duplicated, so later transforms of one slot leave the other alone. Copying a slot
// onto itself must be refused, as free_arrays would destroy the source first. The destination
// keeps its own texture.
void model_copy(int32_t dest, int32_t src) {
    if (!slot_ok(dest) || !slot_ok(src) || dest == src) return;
    const ModelRecord& s = model_table[src];
    ModelRecord& d = model_table[dest];
    free_arrays(d);
    d.vertex_count = s.vertex_count;
    d.face_count = s.face_count;
    if (s.vertices) {
        d.vertices = alloc_array<int32_t>(3 * size_t(s.vertex_count));
        // The byte sizes here and below are per element group: 12 for three int32 coordinates, 8
        // for four uint16 face words, 24 for six int32 texture coordinates.
        std::memcpy(d.vertices, s.vertices, 12 * size_t(s.vertex_count));
    }
    if (s.faces) {
        d.faces = alloc_array<uint16_t>(4 * size_t(s.face_count));
        std::memcpy(d.faces, s.faces, 8 * size_t(s.face_count));
    }
    if (s.face_uv) {
        d.face_uv = alloc_array<int32_t>(6 * size_t(s.face_count));
        std::memcpy(d.face_uv, s.face_uv, 24 * size_t(s.face_count));
    }
}

// Only the vertices that both sources have are blended.
void model_morph(int32_t a, int32_t b, int32_t dest, int32_t total, int32_t step) {
    if (!slot_ok(a) || !slot_ok(b) || !slot_ok(dest) || total == 0) return;
    const ModelRecord &ma = model_table[a], &mb = model_table[b];
    ModelRecord& md = model_table[dest];
    // The destination must already have vertices, for instance from model_copy. Its faces are left
    // alone, and its vertices beyond the shortest list keep their place.
    if (!ma.vertices || !mb.vertices || !md.vertices) return;
    int32_t n = std::min({ma.vertex_count, mb.vertex_count, md.vertex_count});
    for (int32_t i = 0; i < 3 * n; ++i) {
        double va = ma.vertices[i], vb = mb.vertices[i];
        // Step 0 gives a and step == total gives b; steps outside that range carry on along the
        // same line. From 10 to 20 at step 1 of 4 the value is 12.5, stored as 12. Doubles keep
        // the product from overflowing.
        md.vertices[i] = trunc_i32(va + (vb - va) * step / total);
    }
}

void model_map_planar(int32_t slot) {
    if (!slot_ok(slot)) return;
    ModelRecord& m = model_table[slot];
    if (!m.vertices || !m.faces || !m.face_uv || m.vertex_count == 0) return;
    // The box is taken over all vertices, including those no face uses, and z plays no part: the
    // texture is laid on along the z axis.
    int32_t x0 = m.vertices[0], x1 = x0, y0 = m.vertices[1], y1 = y0;
    for (int32_t i = 1; i < m.vertex_count; ++i) {
        x0 = std::min(x0, m.vertices[3 * i]);
        x1 = std::max(x1, m.vertices[3 * i]);
        y0 = std::min(y0, m.vertices[3 * i + 1]);
        y1 = std::max(y1, m.vertices[3 * i + 1]);
    }
    // The span of two int32 values may not fit an int32, hence the wide type. It is stretched over
    // 0..255: with x from -50 to 50, a vertex at x = 0 gets 50 * 255 / 100 = 127. A flat span of 0
    // would divide by zero, so that coordinate becomes 0.
    const int64_t wx = int64_t(x1) - x0, wy = int64_t(y1) - y0;
    for (int32_t f = 0; f < m.face_count; ++f)
        for (int k = 0; k < 3; ++k) {
            const int32_t* v = m.vertices + 3 * m.faces[4 * f + k];
            m.face_uv[6 * f + k] = wx ? int32_t((v[0] - int64_t(x0)) * 255 / wx) : 0;
            m.face_uv[6 * f + 3 + k] = wy ? int32_t((v[1] - int64_t(y0)) * 255 / wy) : 0;
        }
}

void model_map_spherical(int32_t slot) {
    if (!slot_ok(slot)) return;
    ModelRecord& m = model_table[slot];
    if (!m.vertices || !m.faces || !m.face_uv) return;
    for (int32_t f = 0; f < m.face_count; ++f)
        for (int k = 0; k < 3; ++k) {
            const int32_t* v = m.vertices + 3 * m.faces[4 * f + k];
            const double x = v[0], y = v[1], z = v[2];
            double r = std::sqrt(x * x + y * y + z * z);
            // A vertex at the origin has no direction; a small radius in place of 0 keeps z / r
            // from being 0 / 0.
            if (r < 0.00001) r = 0.001;
            double s = z / r;
            // Rounding could carry the ratio just past 1, where asin returns NaN.
            s = s > 1 ? 1 : (s < -1 ? -1 : s);
            // atan2 spans -pi..pi and asin half of that, so the factors 40 and 80 both reach about
            // 125.7 either side of 128. u and v therefore stay within 2..253, inside the 256 x 256
            // texture.
            m.face_uv[6 * f + k] = trunc_i32(std::atan2(y, x) * 40 + 128);
            m.face_uv[6 * f + 3 + k] = trunc_i32(std::asin(s) * 80 + 128);
        }
}

float largest_abs(float a, float b, float c) {
    float m = std::fabs(a);
    if (std::fabs(b) > m) m = std::fabs(b);
    if (std::fabs(c) > m) m = std::fabs(c);
    return m;
}

// ---------------------------------------------------------------- drawing

void cross_product(int32_t* ox, int32_t* oy, int32_t* oz, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                   int32_t f) {
    // Unsigned products wrap where signed ones would be undefined on overflow. A component that
    // fits an int32 comes out exact even if its two products do not. Order matters: (1, 0, 0) with
    // (0, 1, 0) gives (0, 0, 1), and swapping them negates it.
    auto mul = [](int32_t p, int32_t q) { return uint32_t(p) * uint32_t(q); };
    *ox = int32_t(mul(b, f) - mul(c, e));
    *oy = int32_t(mul(c, d) - mul(a, f));
    *oz = int32_t(mul(a, e) - mul(b, d));
}

void model_draw(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz, int32_t cam_heading,
                int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll, int32_t pitch, int32_t slot) {
    // A bad slot, or one without texture coordinates, returns before the outputs are written, so a
    // caller that reads them must set them beforehand.
    if (!slot_ok(slot)) return;
    const ModelRecord& m = model_table[slot];
    if (!m.face_uv) return;
    std::vector<Corner>* corners = nullptr;
    if (!place_model(m, out_h, out_w, out_d, dx, dy, dz, cam_heading, cam_roll, cam_pitch, heading, roll, pitch,
                     corners))
        return;
    uint8_t* buf = render_detail::viewport_pixels();
    const uint8_t* tex = model_textures[slot];
    if (!buf || !tex) return;
    const Corner* c = corners->data();
    // A model wholly behind what is drawn is left at once.
    if (m.vertex_count > 0) {
        // lo and hi span a box around all corners in columns, rows and depth. No face reaches
        // outside the box of its corners, so a hidden box means no face can show. The test looks
        // at what has been drawn so far, so drawing near models first lets more be skipped.
        Corner lo = c[0], hi = c[0];
        for (int32_t i = 1; i < m.vertex_count; ++i) {
            lo = {std::min(lo.x, c[i].x), std::min(lo.y, c[i].y), std::min(lo.d, c[i].d)};
            hi = {std::max(hi.x, c[i].x), std::max(hi.y, c[i].y), std::max(hi.d, c[i].d)};
        }
        if (depth_box_hidden(lo.x, hi.x, lo.y, hi.y, lo.d, hi.d)) return;
    }
    for (int32_t f = 0; f < m.face_count; ++f) {
        const uint16_t* fi = m.faces + 4 * f;
        const Corner &p0 = c[fi[0]], &p1 = c[fi[1]], &p2 = c[fi[2]];
        if (face_hidden(p0, p1, p2)) continue;
        // Faces are one-sided: a negative winding is the front. A winding of 0, a face seen
        // edge-on, is dropped too.
        if (tri_winding(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y) >= 0) continue;
        const int32_t* uv = m.face_uv + 6 * f;
        const int32_t xs[3] = {p0.x, p1.x, p2.x}, ys[3] = {p0.y, p1.y, p2.y}, zs[3] = {p0.d, p1.d, p2.d};
        poly_textured_z(buf, tex, xs, ys, zs, uv, uv + 3, 3);
    }
}

namespace {

// The lit renderers' face loop: every front face filled flat through the
// z-buffer in the colour `colour_of` gives its shade (16 x the cosine
// between the face normal and the fixed light, truncated; 0 for a face
// whose normal has no length).  The normal's length is taken wide, so large
// faces cannot overflow it.
template <class ColourOf>
void lit_faces(const ModelRecord& m, const Corner* c, uint8_t* buf, ColourOf colour_of) {
    // The corners are already projected, so the normal below is measured in pixels and depth, and
    // the light is fixed to the screen. Turning the camera changes a model's shades just as
    // turning the model does.
    const float lx = 10.0f, ly = -10.0f, lz = 10.0f;
    const float llen = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int32_t f = 0; f < m.face_count; ++f) {
        const uint16_t* fi = m.faces + 4 * f;
        const Corner &p0 = c[fi[0]], &p1 = c[fi[1]], &p2 = c[fi[2]];
        if (face_hidden(p0, p1, p2)) continue;
        if (tri_winding(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y) >= 0) continue;
        int32_t nx, ny, nz;
        cross_product(&nx, &ny, &nz, p1.x - p0.x, p1.y - p0.y, p1.d - p0.d, p2.x - p0.x, p2.y - p0.y, p2.d - p0.d);
        const float n = float(std::sqrt(double(nx) * nx + double(ny) * ny + double(nz) * nz));
        int32_t shade = 0;
        if (n > 0.0000001f) {
            const float dot = float(nx) * lx + float(ny) * ly + float(nz) * lz;
            // Truncation pulls the shade toward 0: a normal 70 degrees from the light gives 5.47,
            // so 5, and one at 92 degrees gives -0.56, so 0. Faces turned only slightly away are
            // thus not negative and still count as lit in model_draw_two_colour.
            shade = trunc_i32(16.0f * dot / n / llen);
        }
        tri_flat_z(buf, p0.x, p0.y, p0.d, p1.x, p1.y, p1.d, p2.x, p2.y, p2.d, colour_of(shade));
    }
}

// Placement and buffer of a lit drawing; null when nothing is drawn.
uint8_t* lit_setup(int32_t slot, int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz,
                   int32_t ch, int32_t cr, int32_t cp, int32_t mh, int32_t mr, int32_t mp,
                   std::vector<Corner>*& corners) {
    if (!slot_ok(slot)) return nullptr;
    const ModelRecord& m = model_table[slot];
    // An empty slot leaves here before place_model writes the outputs, which is why
    // model_draw_two_colour projects the origin itself first. Texture and texture coordinates are
    // not required.
    if (!m.vertices || !m.faces) return nullptr;
    if (!place_model(m, out_h, out_w, out_d, dx, dy, dz, ch, cr, cp, mh, mr, mp, corners)) return nullptr;
    return render_detail::viewport_pixels();
}

}  // namespace

void model_draw_lit(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz,
                    int32_t cam_heading, int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll,
                    int32_t pitch, int32_t slot) {
    std::vector<Corner>* corners = nullptr;
    uint8_t* buf = lit_setup(slot, out_h, out_w, out_d, dx, dy, dz, cam_heading, cam_roll, cam_pitch, heading, roll,
                             pitch, corners);
    // corners is set whenever a buffer comes back, so this test must come before it is used.
    if (!buf) return;
    // Shade 5 gives colour 21; every face turned away from the light shares colour 16.
    lit_faces(model_table[slot], corners->data(), buf, [](int32_t shade) { return 16 + (shade < 0 ? 0 : shade); });
}

void model_draw_two_colour(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz,
                           int32_t cam_heading, int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll,
                           int32_t pitch, int32_t slot, int32_t lit_colour, int32_t shadow_colour) {
    // The origin's projection is reported even when nothing is drawn.
    project_point(out_h, out_w, out_d, dx, dy, dz, cam_heading, cam_roll, cam_pitch);
    std::vector<Corner>* corners = nullptr;
    uint8_t* buf = lit_setup(slot, out_h, out_w, out_d, dx, dy, dz, cam_heading, cam_roll, cam_pitch, heading, roll,
                             pitch, corners);
    if (!buf) return;
    lit_faces(model_table[slot], corners->data(), buf,
              [=](int32_t shade) { return shade < 0 ? shadow_colour : lit_colour; });
}

namespace {
// Nothing is culled by winding and no depth is tested: back faces are drawn too, in their own
// colour, and later lines cover earlier ones. An edge shared by a front and a back face takes the
// colour of whichever comes later in the list.
void draw_wire_faces(const ModelRecord& m, const Corner* c, int32_t front, int32_t back) {
    for (int32_t f = 0; f < m.face_count; ++f) {
        const uint16_t* fi = m.faces + 4 * f;
        const Corner &p0 = c[fi[0]], &p1 = c[fi[1]], &p2 = c[fi[2]];
        if (face_hidden(p0, p1, p2)) continue;
        const int32_t colour = tri_winding(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y) < 0 ? front : back;
        draw_line(p0.x, p0.y, p1.x, p1.y, colour);
        draw_line(p0.x, p0.y, p2.x, p2.y, colour);
        draw_line(p1.x, p1.y, p2.x, p2.y, colour);
    }
}
}  // namespace

void model_draw_wire(int32_t cx, int32_t cy, int32_t heading, int32_t roll, int32_t pitch, int32_t slot, int32_t front,
                     int32_t back) {
    if (!slot_ok(slot)) return;
    const ModelRecord& m = model_table[slot];
    if (!m.vertices || !m.faces) return;
    std::vector<Corner>& c = work_array(size_t(m.vertex_count));
    // The turn is worked out once for all vertices. The angles are the view's, so the heading goes
    // in as given, unlike the body's heading in place_model.
    const Turn view = turn_of(heading, roll, pitch);
    for (int32_t i = 0; i < m.vertex_count; ++i) {
        const int32_t* v = m.vertices + 3 * i;
        int32_t px, py, pd;
        turn_project(view, kViewFocal, v[0], v[1], v[2], &px, &py, &pd);
        c[i] = {cx + px, cy - py, pd};
    }
    draw_wire_faces(m, c.data(), front, back);
}

void model_draw_wire_ortho(int32_t cx, int32_t cy, int32_t k, int32_t heading, int32_t roll, int32_t pitch,
                           int32_t slot, int32_t front, int32_t back) {
    // k + 1 is the divisor below, so -1 would divide by zero.
    if (!slot_ok(slot) || k == -1) return;
    const ModelRecord& m = model_table[slot];
    if (!m.vertices || !m.faces) return;
    std::vector<Corner>& c = work_array(size_t(m.vertex_count));
    const Turn view = turn_of(heading, roll, pitch);
    for (int32_t i = 0; i < m.vertex_count; ++i) {
        const int32_t* v = m.vertices + 3 * i;
        int32_t rx, ry, rz;
        turn_point(view, v[0], v[1], v[2], &rx, &ry, &rz);
        // There is no perspective: near and far parts shrink alike, by k + 1. With k = 3 a turned
        // x of 100 lands 25 columns right of cx. y points ahead and z up, so the row comes from
        // rz, while ry serves as the depth that face_hidden tests.
        c[i] = {cx + int32_t(int64_t(rx) / (k + 1)), cy - int32_t(int64_t(rz) / (k + 1)), ry};
    }
    draw_wire_faces(m, c.data(), front, back);
}
