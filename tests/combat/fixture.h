// A small world for the combat object tests: records sounds, warnings and
// lock claims, and stands on a ground that the test chooses.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "mission/objects/world.h"

struct TestWorld : CombatWorld {
    std::vector<int32_t> sounds;
    std::vector<std::pair<int32_t, int32_t>> warnings;
    bool lock_taken = false;
    std::function<int32_t(int32_t, int32_t)> ground;  // unset: the terrain, or flat at 0

    int32_t ground_level(int32_t x, int32_t y) const override {
        return ground ? ground(x, y) : CombatWorld::ground_level(x, y);
    }
    void play_sample(int32_t cell) override { sounds.push_back(cell); }
    void raise_warning(int32_t code, int32_t timer) override { warnings.emplace_back(code, timer); }
    bool take_lock_marker() override {
        if (lock_taken) return false;
        lock_taken = true;
        return true;
    }
    ~TestWorld() override { destroy_combat_objects(*this); }
};

// The screen (back buffer, Viewport, look-up tables, z-buffer) on the
// headless machine, built once for every test.
inline void need_tables() {
    static bool done = [] {
        gfx_init();
        return true;
    }();
    (void)done;
}

#include <cstdio>
#include <vector>

#include "engine/base/image.h"
#include "platform/bytes.h"

// A .ktf file (in a temporary file, rewound) of solid images: one
// (width, height, colour) per image.
struct KtfFile {
    FILE* f = std::tmpfile();
    explicit KtfFile(const std::vector<std::array<int, 3>>& images) {
        for (const auto& im : images) {
            const int32_t size = 4 + im[0] * im[1];
            uint8_t head[8];
            pc::put_u32le(head, uint32_t(size));
            pc::put_u16le(head + 4, uint32_t(im[0]));
            pc::put_u16le(head + 6, uint32_t(im[1]));
            std::fwrite(head, 1, 8, f);
            std::vector<uint8_t> px(size_t(im[0] * im[1]), uint8_t(im[2]));
            std::fwrite(px.data(), 1, px.size(), f);
        }
        std::rewind(f);
    }
    ~KtfFile() { std::fclose(f); }
    ImageSlot* next() {
        ImageSlot* s = new ImageSlot();
        if (image_slot_read(f, s)) return s;
        image_slot_free(s);
        return nullptr;
    }
};

inline uint8_t view_pixel(int32_t x, int32_t y) { return viewport.buffer[y * 640 + x]; }
