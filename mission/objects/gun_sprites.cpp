/*
 * Runs the player's tracers: start_tracer claims an idle slot, each gun_sprites_draw shows its
 * frame and moves it on, and at_hit_frame reports a slot waiting to show its last frame. Frames
 * advance only by drawing, even when an image is absent. The drawing also clears fired, so
 * start_tracer starts at most one tracer between two drawings.
 */
#include "mission/objects/gun_sprites.h"

#include <cstdio>

#include "engine/base/image.h"
#include "mission/objects/glue.h"
#include "platform/pc.h"

GunSprites::GunSprites(const std::string& file_name) {
    FILE* file = pc::fopen(file_name, "rb");
    if (!file) return;
    load(file);
    std::fclose(file);
}

GunSprites::GunSprites(FILE* file) {
    if (file) load(file);
}

void GunSprites::load(FILE* file) {
    frame_count = cursor = image_list_read(file, frames, kMaxFrames);
    fired = 0;
}

GunSprites::~GunSprites() { image_list_free(frames, kMaxFrames); }

void GunSprites::start_tracer() {
    if (fired) return;
    fired = 1;
    for (cursor = 0; cursor < kSlots; ++cursor) {
        if (slots[cursor] == -1) {
            slots[cursor] = 0;
            break;
        }
    }
}

bool GunSprites::at_hit_frame() const {
    // The drawing of frame 2 stores 3 and the drawing of frame 3 replaces it with -1, so this
    // holds between those two drawings.
    for (int32_t s : slots)
        if (s == 3) return true;
    return false;
}

void GunSprites::tracer_point(int32_t slot, int32_t f, int32_t& x, int32_t& y) {
    // Frame 0 of an even slot is at (150, 230) and frame 3 at (300, 170); odd slots mirror this,
    // with x going from 490 to 340.
    const int32_t a = 3 - f;
    y = 170 + 20 * a;
    x = (slot % 2 == 0) ? 300 - 50 * a : 340 + 50 * a;
}

const ImageSlot* GunSprites::tracer_image(int32_t slot, int32_t f) const {
    const int32_t n = (slot % 2 == 0) ? f : 4 + f;
    if (n < 0 || n >= frame_count || n >= kMaxFrames) return nullptr;
    return frames[n];
}

void gun_sprites_draw(GunSprites& gun) {
    for (gun.cursor = 0; gun.cursor < GunSprites::kSlots; ++gun.cursor) {
        const int32_t k = gun.cursor;
        const int32_t f = gun.slots[k];
        if (f < 0) continue;
        int32_t x = 0, y = 0;
        GunSprites::tracer_point(k, f, x, y);
        if (const ImageSlot* image = gun.tracer_image(k, f)) combat::sprite_centred_transposed(image, x, y);
        gun.slots[k] = f + 1 >= 4 ? -1 : f + 1;
    }
    gun.fired = 0;
}

std::string gun_file_name(int32_t gun_level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "gun%02d.ktf", int(gun_level));
    return buf;
}
