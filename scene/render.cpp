/*
 * Draws the models held in the scene slots as flat-shaded, textured or wire-frame triangles. Each
 * renderer turns and projects all vertices into a list of screen points, then passes the list to
 * one shared face loop, which drops unusable faces and supplies the winding; a negative winding
 * counts as front-facing. The camera renderers first project the model's centre, report it and
 * stop when it is out of range, while the others take a screen position from the caller. Filled
 * faces go through the depth-tested fillers, but wire lines have no depth test, so their drawing
 * order decides what stays visible.
 */
#include "scene/render.h"

#include <cmath>
#include <vector>

#include "engine/base/raster.h"
#include "scene/draw.h"
#include "scene/raster.h"
#include "scene/store.h"
#include "scene/target.h"
#include "scene/trig.h"

namespace scene {

namespace {

struct ScreenPoint {
    int32_t x, y, d;
};

// These wrap on overflow by working unsigned, since signed overflow is undefined in C++ and
// extreme coordinates could reach it.
int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// v * k / d in 64 bits, truncated toward zero, kept in 32 bits.
int32_t scale_div(int32_t v, int32_t k, int32_t d) { return int32_t(int64_t(v) * k / d); }

// Null for a slot out of range or without vertices or faces. Texture coordinates and textures are
// not checked here, so the textured renderers test those themselves.
const SceneModelSlot* loaded(int slot) {
    if (slot < 0 || slot >= kSceneSlots) return nullptr;
    const SceneModelSlot& s = scene_models[slot];
    return (s.vertices && s.faces) ? &s : nullptr;
}

// The face tests every renderer shares; fn(face, P0, P1, P2, winding) for
// each face that is neither a single pixel nor wholly behind the viewer.
template <typename Fn>
void each_face(const SceneModelSlot& s, const std::vector<ScreenPoint>& p, Fn fn) {
    for (uint32_t i = 0; i < s.face_count; ++i) {
        const ModelFace& f = s.faces[i];
        // A face naming a vertex the model lacks is skipped, which keeps the lookups below inside
        // the point list; that list must hold vertex_count entries.
        if (f.i0 >= s.vertex_count || f.i1 >= s.vertex_count || f.i2 >= s.vertex_count) continue;
        const ScreenPoint &a = p[f.i0], &b = p[f.i1], &c = p[f.i2];
        if (a.x == b.x && b.x == c.x && a.y == b.y && b.y == c.y) continue;
        // One corner at depth 0 or more is enough to keep the face, so fn can still receive
        // corners with negative depth.
        if (a.d < 0 && b.d < 0 && c.d < 0) continue;
        fn(i, a, b, c, tri_winding(a.x, a.y, b.x, b.y, c.x, c.y));
    }
}

// The projected centre of the camera renderers, written to the outputs;
// false when the model is not to be drawn (depth below 1 or beyond
// draw_distance).
bool centre_for_camera(int32_t* ox, int32_t* oy, int32_t* od, int32_t px, int32_t py, int32_t pz, int32_t ca,
                       int32_t cb, int32_t cc, int32_t focal = 400) {
    int32_t x, y, d;
    project_point_hall(&x, &y, &d, px, py, pz, ca, cb, cc, focal);
    // The outputs are written before the range test, so the caller learns the position of a model
    // that is not drawn. Any of them may be null.
    if (ox) *ox = x;
    if (oy) *oy = y;
    if (od) *od = d;
    return d >= 1 && d <= draw_distance;
}

// Screen points of the vertices for the camera renderers.
void place_for_camera(const SceneModelSlot& s, std::vector<ScreenPoint>& pts, int32_t px, int32_t py, int32_t pz,
                      int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc,
                      const CameraView& view = CameraView{}) {
    const int32_t n = int32_t(s.vertex_count);
    pts.resize(size_t(n));
    const int32_t first = view.negate_first_angle ? -oa : oa;
    // The vertices a coordinate at a time.
    static std::vector<int32_t> lanes;
    // The scratch is static and only grows, which saves an allocation per model; calls therefore
    // must not overlap. It holds all x, then all y, then all z, each n long.
    if (lanes.size() < 3 * size_t(n)) lanes.resize(3 * size_t(n));
    int32_t *x = lanes.data(), *y = x + n, *z = y + n;
    for (int32_t i = 0; i < n; ++i) {
        x[i] = s.vertices[i].x;
        y[i] = s.vertices[i].y;
        z[i] = s.vertices[i].z;
    }
    // The three lanes are replaced in place: model coordinates go in, and screen offsets and depth
    // come out.
    place_points(turn_of_hall(first, ob, oc), turn_of_hall(ca, cb, cc), view.focal, px, py, pz, n, x, y, z);
    // Projected y grows upward while screen rows grow downward, hence the subtraction.
    for (int32_t i = 0; i < n; ++i) pts[size_t(i)] = {add32(view.centre_x, x[i]), sub32(view.centre_y, y[i]), z[i]};
}

// Callers must have checked that the texture and the slot's face_uvs exist. Pixels and raster
// target fall back to the screen's separately, so a view may supply either one alone.
void fill_textured(const SceneModelSlot& s, const uint8_t* texture, const std::vector<ScreenPoint>& pts,
                   const CameraView& view = CameraView{}) {
    uint8_t* buf = view.pixels ? view.pixels : viewport_pixels();
    if (!buf) return;
    const RasterTarget target = view.raster ? *view.raster : screen_raster_target();
    each_face(s, pts, [&](uint32_t i, const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, int32_t w) {
        if (w >= 0) return;
        const int32_t xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y}, zs[3] = {a.d, b.d, c.d};
        // Texture coordinates are stored per face, not per vertex, which is why the face loop
        // passes the index.
        const FaceUV& uv = s.face_uvs[i];
        poly_textured_z(target, buf, texture, xs, ys, zs, uv.u, uv.v, 3);
    });
}

// Each edge obeys draw_line_hall's limit of 700 steps, so a longer one is missing while the rest
// of the face is drawn. Neighbouring faces both draw their shared edge, and the later colour
// stays.
void wire_face(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, int32_t colour) {
    draw_line_hall(a.x, a.y, b.x, b.y, colour);
    draw_line_hall(a.x, a.y, c.x, c.y, colour);
    draw_line_hall(b.x, b.y, c.x, c.y, colour);
}

}  // namespace

int32_t flat_shade_hall(int32_t nx, int32_t ny, int32_t nz) {
    // The squared length in double: a 32-bit sum overflows for faces larger
    // than a few hundred pixels.
    const double n = std::sqrt(std::fabs(double(nx) * nx + double(ny) * ny + double(nz) * nz));
    // A face with no area has a zero normal; returning here avoids dividing by its length.
    if (n == 0) return 0;
    static const double light_length = std::sqrt(10.0 * 10.0 + 10.0 * 10.0 + 10.0 * 10.0);
    const double dot = double(nx) * 10.0 + double(ny) * 10.0 + double(nz) * 10.0;
    // Sixteen times the cosine between the normal and the light direction (10, 10, 10), so the
    // normal's length drops out. For (0, 0, 5) this is 50 * 16 / 5 / 17.32 = 9.24, giving 9; a
    // face turned away comes out negative and is held at 0.
    int32_t s = int32_t(dot * 16 / n / light_length);
    if (s < 0) s = 0;
    if (s > 15) s = 15;  // a face exactly toward the light stays in hue 1
    return s;
}

void model_draw_shaded(int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px, int32_t py, int32_t pz,
                       int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc, int slot) {
    // The centre is reported whatever the slot holds.
    if (!centre_for_camera(out_x, out_y, out_depth, px, py, pz, ca, cb, cc)) return;
    const SceneModelSlot* s = loaded(slot);
    uint8_t* buf = viewport_pixels();
    if (!s || !buf) return;
    std::vector<ScreenPoint> pts;
    place_for_camera(*s, pts, px, py, pz, ca, cb, cc, oa, ob, oc);
    each_face(*s, pts, [&](uint32_t, const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, int32_t w) {
        if (w >= 0) return;
        // The normal is the cross product of two edges of the projected triangle, with depth as
        // the third axis. The light is thus fixed relative to the screen, and a model's shading
        // changes as it turns.
        const int32_t e1x = sub32(b.x, a.x), e1y = sub32(b.y, a.y), e1d = sub32(b.d, a.d);
        const int32_t e2x = sub32(c.x, a.x), e2y = sub32(c.y, a.y), e2d = sub32(c.d, a.d);
        const int32_t nx = sub32(mul32(e1y, e2d), mul32(e1d, e2y));
        const int32_t ny = sub32(mul32(e1d, e2x), mul32(e1x, e2d));
        const int32_t nz = sub32(mul32(e1x, e2y), mul32(e1y, e2x));
        // Shades 0..15 land on colours 16..31.
        tri_flat_z_hall(buf, a.x, a.y, a.d, b.x, b.y, b.d, c.x, c.y, c.d, 16 + flat_shade_hall(nx, ny, nz));
    });
}

void model_draw_textured(int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px, int32_t py, int32_t pz,
                         int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc, int slot) {
    model_draw_textured(CameraView{}, out_x, out_y, out_depth, px, py, pz, ca, cb, cc, oa, ob, oc, slot);
}

void model_draw_textured(const CameraView& view, int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px,
                         int32_t py, int32_t pz, int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc,
                         int slot) {
    // Without texture coordinates nothing, not even the outputs; without a
    // texture or a model the centre is still reported.
    if (slot < 0 || slot >= kSceneSlots || !scene_models[slot].face_uvs) return;
    // The view's focal length is used for the centre as well as for the vertices, so both are
    // projected to the same scale.
    if (!centre_for_camera(out_x, out_y, out_depth, px, py, pz, ca, cb, cc, view.focal)) return;
    const SceneModelSlot* s = loaded(slot);
    if (!s || !scene_textures[slot]) return;
    std::vector<ScreenPoint> pts;
    place_for_camera(*s, pts, px, py, pz, ca, cb, cc, oa, ob, oc, view);
    fill_textured(*s, scene_textures[slot], pts, view);
}

void model_draw_textured_at(int32_t sx, int32_t sy, int32_t depth, int32_t a, int32_t b, int32_t c, int slot) {
    const SceneModelSlot* s = loaded(slot);
    // A depth of at least 1 also protects the divisions by depth below.
    if (depth < 1 || !s || !s->face_uvs || !scene_textures[slot]) return;
    std::vector<ScreenPoint> pts(s->vertex_count);
    const Turn t = turn_of_hall(a, b, c);
    for (uint32_t i = 0; i < s->vertex_count; ++i) {
        const ModelVertex& v = s->vertices[i];
        int32_t X, Y, Z;
        turn_point(t, v.x, v.y, v.z, &X, &Y, &Z);
        // Every vertex is scaled by the model's one depth, not its own, so the model shows no
        // perspective within itself: at depth 800, X = 100 moves 100 * 400 / 800 = 50 pixels.
        // After the turn Z points up the screen and Y goes into it, and Y only affects the depth
        // handed to the filler.
        pts[i] = {add32(sx, scale_div(X, 400, depth)), sub32(sy, scale_div(Z, 400, depth)), add32(depth, Y)};
    }
    fill_textured(*s, scene_textures[slot], pts);
}

void model_draw_wire(int32_t sx, int32_t sy, int32_t a, int32_t b, int32_t c, int slot, int32_t front, int32_t back) {
    const SceneModelSlot* s = loaded(slot);
    if (!s) return;
    std::vector<ScreenPoint> pts(s->vertex_count);
    const Turn t = turn_of_hall(a, b, c);
    for (uint32_t i = 0; i < s->vertex_count; ++i) {
        const ModelVertex& v = s->vertices[i];
        int32_t x, y, d;
        turn_project(t, kViewFocal, v.x, v.y, v.z, &x, &y, &d);
        pts[i] = {add32(sx, x), sub32(sy, y), d};
    }
    each_face(*s, pts, [&](uint32_t, const ScreenPoint& p0, const ScreenPoint& p1, const ScreenPoint& p2, int32_t w) {
        // Faces are drawn in stored order, so an edge shared by a front and a back face takes the
        // colour of the later one. Edge-on faces, with winding 0, get the back colour.
        wire_face(p0, p1, p2, w < 0 ? front : back);
    });
}

void model_draw_at(int32_t sx, int32_t sy, int32_t depth, int32_t a, int32_t b, int32_t c, int slot, int32_t front,
                   int32_t back) {
    const SceneModelSlot* s = loaded(slot);
    if (!s) return;
    std::vector<ScreenPoint> pts(s->vertex_count);
    const Turn t = turn_of_hall(a, b, c);
    for (uint32_t i = 0; i < s->vertex_count; ++i) {
        const ModelVertex& v = s->vertices[i];
        int32_t X, Y, Z;
        turn_point(t, v.x, v.y, v.z, &X, &Y, &Z);
        int32_t d = add32(depth, Z);
        // Holding the depth at 1 or more prevents a division by zero, and means the face loop
        // never drops a face here as lying behind the viewer.
        if (d < 1) d = 1;
        // Here each vertex is divided by its own depth, so near parts appear larger: X = 50 gives
        // 25 pixels at depth 200 and 50 at depth 100. Unlike the other renderers, Z is the depth
        // and Y runs down the screen.
        pts[i] = {add32(sx, scale_div(X, 100, d)), add32(sy, scale_div(Y, 100, d)), d};
    }
    // Back faces go first so that the front pass overwrites them where lines cross or edges are
    // shared. Faces with winding 0 appear in neither pass.
    each_face(*s, pts, [&](uint32_t, const ScreenPoint& p0, const ScreenPoint& p1, const ScreenPoint& p2, int32_t w) {
        if (w > 0) wire_face(p0, p1, p2, back);
    });
    each_face(*s, pts, [&](uint32_t, const ScreenPoint& p0, const ScreenPoint& p1, const ScreenPoint& p2, int32_t w) {
        if (w < 0) wire_face(p0, p1, p2, front);
    });
}

}  // namespace scene
