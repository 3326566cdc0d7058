// A demo-mission view drawn the way the mission's frame loop draws it:
// shared by the scene test and the renderer benchmark.
#pragma once

#include <cstdint>
#include <vector>

struct Sky;
struct Terrain;

struct DemoWorld {
    int mission = 0;
    Sky* sky = nullptr;
    Terrain* terrain = nullptr;
};

struct DemoCamera {
    int32_t x, y, z, heading, roll, pitch;
};

// Models (with the mission program's slot changes), sky and terrain of a
// demo mission read from drive D; the virtual PC must be booted.
bool demo_world_load(int mission, DemoWorld& world);
void demo_world_free(DemoWorld& world);
// Clear, sky, z-buffer clear, terrain, ground objects, z-buffer clear, air
// objects, smoke, into a 640 x 400 picture.
void demo_frame(const DemoWorld& world, const DemoCamera& cam, uint8_t* picture);
// The test view of a demo mission (or the given camera's) as RGB
// (640 x 400 x 3) through the DAC colours.
bool render_demo_scene(uint8_t* picture, std::vector<uint8_t>& rgb, int mission = 2,
                       const DemoCamera* camera = nullptr);
