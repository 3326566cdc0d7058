/*
 * Renders one still view of a mission into an 8-bit picture and converts it to RGB.
 * render_demo_scene loads a world, empties and refills the global smoke effects, draws one frame
 * and frees the world again. The models, z-buffer, viewport and drawn-row window are globals
 * shared with the engine, so loading has to come before drawing, and loading a second world
 * replaces the models of the first.
 */
#include "tests/renderer/scene.h"

#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/sky.h"
#include "engine/render/smoke.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"

#include <cstring>

bool demo_world_load(int mission, DemoWorld& w) {
    w.mission = mission;
    zbuf_alloc();
    models_free();
    models_load("D:\\KT\\3dk.ktd");
    if (!model_slot_used(0)) return false;
    model_swap_xy(4);
    model_scale(3, 2, 2, 2);
    model_swap_yz(7);
    model_swap_xy(7);
    model_scale(7, 0.2f, 0.2f, 0.2f);
    for (int s : {8, 9}) {
        model_swap_yz(s);
        model_scale(s, 0.2f, -0.2f, 0.2f);
    }
    // Seeded before sky_create, which draws its stars from pc::rand, so that each load gives the
    // same stars and the picture can be compared with a stored one.
    pc::srand(1);
    w.sky = sky_create(mission);
    w.terrain = terrain_create(mission);
    return w.sky && w.terrain;
}

void demo_world_free(DemoWorld& w) {
    sky_free(w.sky);
    terrain_free(w.terrain);
    models_free();
    w.sky = nullptr;
    w.terrain = nullptr;
}

namespace {

int32_t ground_under(const Terrain* t, int32_t x, int32_t y) {
    return -20 * heightmap_get(t->heights, x / 1000, y / 1000);
}

void draw_objects(const DemoWorld& w, const DemoCamera& c, bool air) {
    for (const PlacementRecord* r : w.terrain->objects->records) {
        if (!r) break;
        // The kind is the code's last two digits: 203 gives 3, an air object, while 200 and 212
        // are skipped in both passes.
        const int kind = r->code % 100;
        const bool is_air = kind == 1 || kind == 3 || kind == 8;
        if (is_air != air || kind < 1 || kind > 11) continue;
        int32_t z = r->position.z;
        // Larger height values mean lower ground: 15 gives -300, so an object there is drawn at
        // -280 whatever z its record holds.
        if (kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 9)
            z = ground_under(w.terrain, r->position.x, r->position.y) + 20;
        int32_t h, v, d;
        model_draw(&h, &v, &d, r->position.x - c.x, r->position.y - c.y, z - c.z, c.heading, c.roll, c.pitch,
                   r->angles.x, r->angles.y, r->angles.z, r->model);
    }
}

}  // namespace

void demo_frame(const DemoWorld& w, const DemoCamera& c, uint8_t* picture) {
    static const uint8_t clear_colours[4] = {70, 0, 73, 0};
    uint8_t* saved = viewport.buffer;
    viewport.buffer = picture;
    std::memset(picture, clear_colours[(w.mission - 2) & 3], 640 * 400);
    sky_draw(w.sky, c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    zbuf_clear();
    terrain_draw(w.terrain, c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    draw_objects(w, c, false);
    // Forgetting the depths drawn so far lets air objects cover terrain and ground objects even
    // where those are nearer.
    zbuf_clear();
    draw_objects(w, c, true);
    effects_draw(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    viewport.buffer = saved;
}

bool render_demo_scene(uint8_t* picture, std::vector<uint8_t>& rgb, int mission, const DemoCamera* camera) {
    DemoWorld w;
    first_drawn_row = 0;
    last_drawn_row = 399;
    interlace = 0;
    if (!demo_world_load(mission, w)) return false;
    // Above the hills south of the enemy base, looking at it with the sun
    // ahead to the left (no ground rises above -200).
    // (The demo base of mission m lies at cell (22 + 3 m, 18 + 2 m).)
    const int32_t cx = (22 + 3 * mission) * 1000 - 1400, cy = (18 + 2 * mission) * 1000 - 3800;
    const DemoCamera cam = camera ? *camera : DemoCamera{cx, cy, -200, 20, 0, 4};
    // A missile's smoke trail drifting across the view.
    for (auto& e : effects) e = Effect{};
    for (int i = 0; i < 6; ++i) effect_spawn(cam.x + 150 + 90 * i, cam.y + 600 + 40 * i, cam.z - 30 + 8 * i, 0x0C);
    demo_frame(w, cam, picture);
    const uint8_t* dac = pc::dac();
    rgb.resize(640 * 400 * 3);
    // DAC entries use six bits a channel: 63 becomes 255 and 32 becomes 129.
    for (int i = 0; i < 640 * 400; ++i)
        for (int k = 0; k < 3; ++k) rgb[size_t(i * 3 + k)] = uint8_t((dac[picture[i] * 3 + k] & 63) * 255 / 63);
    demo_world_free(w);
    return true;
}
