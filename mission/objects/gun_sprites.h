// The player's gun: up to five tracer animations flying from the lower
// corners of the view toward the sight at (320, 160).  Even slots are
// left-hand tracers (frames 0..3), odd slots right-hand ones (frames 4..7).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ImageSlot;

class GunSprites {
public:
    static constexpr int kSlots = 5;
    static constexpr int kMaxFrames = 10;

    int32_t fired = 0;                             // a tracer started since the last drawing
    int32_t slots[kSlots] = {-1, -1, -1, -1, -1};  // -1 idle, else next frame 0..3
    int32_t cursor = 0;
    ImageSlot* frames[kMaxFrames] = {};
    int32_t frame_count = 0;

    // No frames.
    GunSprites() = default;
    // Up to 10 images from a .ktf file (a DOS path); a missing file gives none.
    explicit GunSprites(const std::string& file_name);
    // Up to 10 images from an open file (left open).
    explicit GunSprites(FILE* file);
    virtual ~GunSprites();
    GunSprites(const GunSprites&) = delete;
    GunSprites& operator=(const GunSprites&) = delete;

    // The gun fired this step: while fired is 0, set it and start the first
    // idle slot (none idle: nothing starts).
    void start_tracer();
    // A tracer is at its last frame: the gun hit test runs in this step.
    bool at_hit_frame() const;
    // Screen point of a slot's frame f.
    static void tracer_point(int32_t slot, int32_t f, int32_t& x, int32_t& y);
    // Image of a slot's frame f, null when the file did not have it.
    const ImageSlot* tracer_image(int32_t slot, int32_t f) const;

private:
    void load(FILE* file);
};

// Draws every running tracer and moves it on; clears fired.
void gun_sprites_draw(GunSprites& gun);
// Name of the gun file for a gun level ("gun%02d.ktf").
std::string gun_file_name(int32_t gun_level);
