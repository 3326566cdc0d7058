// The 32-slot model table, the .3dk model files and the model renderers.
//
// A .3dk file: uint16 vertex count N, uint16 face count F, N x three float
// coordinates, F x four uint16 (three vertex indices and an unused word),
// F x six int32 texture coordinates (u of corners 0..2, then v of 0..2).
// Each slot also owns one 256 x 256 texture.
#pragma once

#include <cstdint>

constexpr int kModelSlots = 32;
constexpr int kTextureBytes = 65536;
constexpr int kPictureHeader = 1080;  // skipped in front of every 256 x 256 picture file

struct ModelRecord {
    int32_t radius = 0;  // largest absolute vertex coordinate seen by the loader
    int32_t face_count = 0;
    int32_t vertex_count = 0;
    int32_t* face_uv = nullptr;   // face_count x {u0, u1, u2, v0, v1, v2}
    uint16_t* faces = nullptr;    // face_count x {i0, i1, i2, unused}
    int32_t* vertices = nullptr;  // vertex_count x {x, y, z}
};

extern ModelRecord model_table[kModelSlots];
extern uint8_t* model_textures[kModelSlots];
extern int32_t model_draw_distance;  // 100000 at start, 20000 after models_load

// ---------------------------------------------------------------- loading
// Fills the table from a list of "model texture" word pairs: "~" ends the
// list, "!" leaves the slot alone; slots already in use are kept.  Then the
// draw distance is set (also when the list is missing).
void models_load(const char* list_name, int32_t draw_distance = 20000);
// 1 when the slot was loaded; 0 when the file is missing or refused (short
// file, face index beyond the vertices), the slot then unchanged.
int32_t model_load(const char* name, int32_t slot);
// Gives the slot a fresh texture (all 0 when the file is missing or short).
void texture_load(const char* name, int32_t slot);
int32_t model_set_draw_distance(int32_t distance);
int32_t model_slot_used(int32_t slot);
void model_slot_release(int32_t slot);
void models_free();
void model_save(const char* name, int32_t slot);

// ---------------------------------------------------------------- transforms
void model_scale(int32_t slot, float fx, float fy, float fz);
void model_swap_yz(int32_t slot);
void model_swap_xy(int32_t slot);
void model_swap_xz(int32_t slot);
// The names the boss stage and the hall know these two by.
inline void model_rotate(int32_t slot) { model_swap_xy(slot); }
inline void model_mirror(int32_t slot) { model_swap_yz(slot); }
void model_rotate_x(int32_t slot, int32_t angle);
void model_rotate_y(int32_t slot, int32_t angle);
void model_rotate_z(int32_t slot, int32_t angle);
void model_copy(int32_t dest, int32_t src);
void model_morph(int32_t a, int32_t b, int32_t dest, int32_t total, int32_t step);
void model_map_planar(int32_t slot);
void model_map_spherical(int32_t slot);
float largest_abs(float a, float b, float c);

// ---------------------------------------------------------------- drawing
// Draws the slot at (dx, dy, dz) from the camera (y ahead, z up) into the
// Viewport back buffer through the z-buffer.  Writes the projected centre
// (offsets from the view centre, y up, and depth) before deciding to draw.
void model_draw(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz, int32_t cam_heading,
                int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll, int32_t pitch, int32_t slot);
// Same placement, each front face flat in hue 1 shaded by a fixed light.
void model_draw_lit(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz,
                    int32_t cam_heading, int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll,
                    int32_t pitch, int32_t slot);
// Same placement, each front face flat in one of two colours: the lit one
// unless the face's shade (16 x its cosine against the light, truncated)
// is below 0.  The origin's projection is reported on every call.
void model_draw_two_colour(int32_t* out_h, int32_t* out_w, int32_t* out_d, int32_t dx, int32_t dy, int32_t dz,
                           int32_t cam_heading, int32_t cam_roll, int32_t cam_pitch, int32_t heading, int32_t roll,
                           int32_t pitch, int32_t slot, int32_t lit_colour, int32_t shadow_colour);
// Wire frames of the model at the origin, centred on (cx, cy).
void model_draw_wire(int32_t cx, int32_t cy, int32_t heading, int32_t roll, int32_t pitch, int32_t slot, int32_t front,
                     int32_t back);
void model_draw_wire_ortho(int32_t cx, int32_t cy, int32_t k, int32_t heading, int32_t roll, int32_t pitch,
                           int32_t slot, int32_t front, int32_t back);
void cross_product(int32_t* ox, int32_t* oy, int32_t* oz, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                   int32_t f);
