// The mission landscape: height map, object map, texture list and the
// terrain renderer.
//
// Map point (r, c) lies at world x = 1000 r, y = 1000 c and its height byte h
// at z = -20 h; the world repeats every 256 points.  The object map holds a
// tile code per cell (bits 4-7 texture number, bits 0-1 tile column, bits 2-3
// tile row of a 4 x 4 grid of 64 x 64 tiles) and the placement records.
#pragma once

#include "engine/base/trig.h"

#include <cstdint>

constexpr int kMapSize = 256;
constexpr int kPlacementMax = 256;
constexpr int kTerrainSlots = 50;
constexpr int kTerrainGrid = 32;  // map points projected per frame along each axis
constexpr int kTerrainCells = 961;

// A 256 x 256 grid of bytes, one row per allocation.
class HeightMap {
public:
    HeightMap();           // every byte 0
    virtual ~HeightMap();  // releases the rows
    HeightMap(const HeightMap&) = delete;
    HeightMap& operator=(const HeightMap&) = delete;
    // From a height file (1080-byte header, 65536 bytes): 1 when read, 0 when
    // the file is missing or too short (the map is then unchanged).
    virtual int32_t load(const char* name);

    uint8_t* rows[kMapSize];
};

// One placement record of the object file: 8 int32 in this order.
struct PlacementRecord {
    int32_t code = 0;   // kind = code mod 100; code / 100 = target level
    int32_t model = 0;  // model table slot
    Vec3 position;
    Vec3 angles;  // heading, roll, pitch
};

class ObjectMap : public HeightMap {
public:
    ObjectMap();
    ~ObjectMap() override;  // releases the records, then the rows
    // Tile codes, then up to 256 records until the end of the file.
    int32_t load(const char* name) override;

    int32_t state[5];                         // -1, -1, -1, 0, 0
    PlacementRecord* records[kPlacementMax];  // filled from 0 without gaps
};

int32_t heightmap_load(HeightMap* map, const char* name);  // the height-file reader itself
int32_t objmap_load(ObjectMap* map, const char* name);     // the object-file reader itself
// Byte at (row, column), each index wrapped into 0..255.
inline int32_t heightmap_get(const HeightMap* map, int32_t row, int32_t col) {
    return map->rows[row & 0xFF][col & 0xFF];
}

struct Terrain {
    int32_t cell_size = 1000;
    int32_t* cell_offsets = nullptr;        // 32 entries: cell_size x (k - 15)
    uint8_t* textures[kTerrainSlots] = {};  // slot = texture + 10 x level; null when empty
    Vec3* grid[kTerrainGrid] = {};          // per frame: screen x, y and depth of each map point
    HeightMap* heights = nullptr;           // "d%03d.ktd"
    ObjectMap* objects = nullptr;           // "d%03d.lnd"
    int32_t far_colours[10] = {53, 52, 51, 50, 49, 48, 48, 48, 48, 48};  // ring distances 10..19
};

// Texture list and palette merge, textures, both maps.  Sets the working
// palette and programs the DAC.
Terrain* terrain_create(int32_t mission);
// Releases everything the record holds, then the record (null is fine).
void terrain_free(Terrain* terrain);
// Reads a texture list ("tm%03d.ktd" layout) into the slots; returns 1 when
// the list opened.  palette_name receives the first word (80 bytes).
int32_t terrain_read_texture_list(Terrain* terrain, const char* list_name, char* palette_name);
// The landscape around the camera into the Viewport back buffer through the z-buffer.
void terrain_draw(Terrain* terrain, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch);

// The order in which terrain_draw visits the cells: 961 (row, column)
// offsets from the camera's cell, outermost ring first.
struct TerrainCell {
    int8_t r, c;
};
const TerrainCell* terrain_cell_order();
// The texture slot a textured cell of ring distance d (0..10) with this tile
// code uses, after the fall-back rules; -1 when it is to be drawn flat.
int32_t terrain_texture_slot(const Terrain* terrain, int32_t code, int32_t d);
