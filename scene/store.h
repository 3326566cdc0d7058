// The scene library's 16-slot model store.
//
// Each slot holds one model read from a .3dk file and, beside it in
// scene_textures, an optional 256 x 256 texture.  Slot numbers out of 0..15
// are ignored by every operation.
#pragma once

#include <cstdint>
#include <string>

namespace scene {

constexpr int kSceneSlots = 16;
constexpr int kTextureBytes = 256 * 256;

struct ModelVertex {
    int32_t x, y, z;
};
struct ModelFace {
    uint16_t i0, i1, i2;
    uint16_t extra;  // stored and written back, read by nothing
};
struct FaceUV {
    int32_t u[3];  // texture columns of the three corners
    int32_t v[3];  // texture rows of the three corners
};
static_assert(sizeof(ModelVertex) == 12 && sizeof(ModelFace) == 8 && sizeof(FaceUV) == 24);

struct SceneModelSlot {
    uint32_t face_count = 0;
    uint32_t vertex_count = 0;
    FaceUV* face_uvs = nullptr;
    ModelFace* faces = nullptr;
    ModelVertex* vertices = nullptr;
};

extern SceneModelSlot scene_models[kSceneSlots];
extern uint8_t* scene_textures[kSceneSlots];
// Largest centre depth the camera renderers draw: 100000 at start, 20000
// after scene_list_load.
extern int32_t draw_distance;
// model_set_draw_distance and texture_load have namesakes in the renderer
// that work on its 32-slot table; these two work on the store.  Stores the
// distance and returns it.
int32_t model_set_draw_distance(int32_t distance);

// Reads a .3dk (or .3dl) model into the slot.  A file that is missing,
// short, or has a face index not below its vertex count leaves the slot as
// it was (the last two with a one-line message naming the file).  Returns 0.
int model_load_3dk(const std::string& file, int slot);
// Writes the slot in the .3dk layout (null arrays left out).  Returns 0.
int model_save_3dk(const std::string& file, int slot);
void model_slot_free(int slot);
int model_slot_used_16(int slot);
// Frees slots 0..15 in order with the program's slot-freeing routine.
void models_free_16(void (*slot_free)(int) = model_slot_free);
// Gives the slot a 65536-byte texture (zeroed when new, reused when it has
// one) and fills it from the file's pixels after its 1080-byte header.
void texture_load(const std::string& file, int slot);
// Scene list: pairs of model and texture names into slots 0..15; "!" skips a
// slot, "~" ends the list.  Sets the draw distance to 20000.  With keep_used
// a slot that already holds a model keeps it (the shooting stages' list).
void scene_list_load(const std::string& file, bool keep_used = false);

void model_slot_copy(int dest, int src);
void model_morph(int from, int to, int dest, int32_t steps, int32_t step);
void model_texcoords_planar(int slot);
void model_texcoords_planar2(int slot);
void model_texcoords_spherical(int slot);

// The .3dk float-to-integer rule: truncation toward zero, clamped to int32
// (NaN reads as 0).
int32_t vertex_from_float(float f);

}  // namespace scene
