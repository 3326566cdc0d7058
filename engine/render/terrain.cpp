// Height map, object map, texture list and the terrain renderer.
#include "engine/render/terrain.h"

#include "engine/base/palette.h"
#include "engine/render/internal.h"
#include "engine/render/model.h"
#include "engine/base/raster.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kGridBytes = size_t(kMapSize) * kMapSize;

void* must_alloc(size_t n) {
    void* p = std::calloc(1, n);
    if (!p) pc::fatal_out_of_memory("terrain");
    return p;
}

// The grid part of a height or object file; false when missing or short.
bool read_grid(const char* name, const char* what, HeightMap* map, std::vector<uint8_t>* whole) {
    auto data = render_detail::read_data_file(name);
    if (!data) return false;
    if (data->size() < kPictureHeader + kGridBytes) {
        std::string msg = std::string("short ") + what + " file, ignored";
        render_detail::data_error(name, msg.c_str());
        return false;
    }
    for (int r = 0; r < kMapSize; ++r)
        std::memcpy(map->rows[r], data->data() + kPictureHeader + size_t(r) * kMapSize, kMapSize);
    if (whole) *whole = std::move(*data);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- maps

HeightMap::HeightMap() {
    for (auto& r : rows) r = static_cast<uint8_t*>(must_alloc(kMapSize));
}

HeightMap::~HeightMap() {
    for (auto& r : rows) {
        std::free(r);
        r = nullptr;
    }
}

int32_t HeightMap::load(const char* name) { return heightmap_load(this, name); }

int32_t heightmap_load(HeightMap* map, const char* name) { return read_grid(name, "height map", map, nullptr) ? 1 : 0; }

// The empty braces null every record pointer, which the destructor and a first load rely on when
// they delete them.
ObjectMap::ObjectMap() : state{-1, -1, -1, 0, 0}, records{} {}

ObjectMap::~ObjectMap() {
    for (auto& r : records) {
        delete r;
        r = nullptr;
    }
}

int32_t ObjectMap::load(const char* name) { return objmap_load(this, name); }

int32_t objmap_load(ObjectMap* map, const char* name) {
    std::vector<uint8_t> data;
    if (!read_grid(name, "object map", map, &data)) return 0;
    // Records of an earlier load go only now, once the new grid has been accepted; without this a
    // file with fewer records would leave old ones behind.
    for (auto& r : map->records) {
        delete r;
        r = nullptr;
    }
    size_t at = kPictureHeader + kGridBytes;
    // An incomplete record at the end is dropped: 70 bytes after the grid give two records, and
    // the last 6 are ignored.
    for (int i = 0; i < kPlacementMax && at + 32 <= data.size(); ++i, at += 32) {
        const uint8_t* p = data.data() + at;
        auto* rec = new PlacementRecord;
        rec->code = pc::i32le(p);
        rec->model = pc::i32le(p + 4);
        rec->position = {pc::i32le(p + 8), pc::i32le(p + 12), pc::i32le(p + 16)};
        rec->angles = {pc::i32le(p + 20), pc::i32le(p + 24), pc::i32le(p + 28)};
        map->records[i] = rec;
    }
    return 1;
}

// ---------------------------------------------------------------- creation

namespace {

// The caller owns the returned texture; a failed read gives null, which marks the slot as empty
// and lets terrain_texture_slot fall back.
uint8_t* load_terrain_texture(const char* name) {
    auto* tex = static_cast<uint8_t*>(must_alloc(kTextureBytes));
    if (render_detail::read_picture(name, tex, "texture") == 1) return tex;
    std::free(tex);
    return nullptr;
}

}  // namespace

namespace {

// The slot words after the palette name: "!" ends, "~" leaves a slot empty.
void read_slot_words(Terrain* t, FILE* f) {
    char word[80];
    // A "~" still uses up its index, so later words keep their slot numbers. The twelfth word
    // fills slot 11, which is texture 1 at level 1.
    for (int i = 0; i < kTerrainSlots; ++i) {
        if (std::fscanf(f, "%79s", word) != 1) break;
        if (word[0] == '!') break;
        if (word[0] == '~') continue;
        std::free(t->textures[i]);
        t->textures[i] = load_terrain_texture(word);
    }
}

bool read_palette_word(FILE* f, char* palette_name) {
    if (std::fscanf(f, "%79s", palette_name) == 1) return true;
    palette_name[0] = 0;
    return false;
}

}  // namespace

int32_t terrain_read_texture_list(Terrain* t, const char* list_name, char* palette_name) {
    FILE* f = pc::fopen(list_name, "r");
    if (!f) return 0;
    if (read_palette_word(f, palette_name)) read_slot_words(t, f);
    std::fclose(f);
    return 1;
}

Terrain* terrain_create(int32_t mission) {
    auto* t = new Terrain;
    t->cell_offsets = static_cast<int32_t*>(must_alloc(sizeof(int32_t) * kTerrainGrid));
    // Runs from -15000 to 16000 at the default cell size: 15 cells on each side of the camera's
    // cell, plus one more point to close the last of them.
    for (int k = 0; k < kTerrainGrid; ++k) t->cell_offsets[k] = t->cell_size * (k - 15);

    char name[32];
    std::snprintf(name, sizeof name, "tm%03d.ktd", int(mission));
    if (FILE* f = pc::fopen(name, "r")) {
        // Colours 48..207 from the mission's palette, the rest from myp.pal.
        char palette_name[80];
        const bool more = read_palette_word(f, palette_name);
        palette_load("myp.pal");
        // The backup must be taken between the two loads, since the copies below take the shared
        // colours from it. The two blocks are colours 0..47 and 208..255, at 3 bytes each.
        palette_backup();
        if (palette_name[0]) palette_load(palette_name);
        std::memcpy(working_palette, backup_palette, 48 * 3);
        std::memcpy(working_palette + 208 * 3, backup_palette + 208 * 3, 48 * 3);
        palette_fade_step();
        if (more) read_slot_words(t, f);
        std::fclose(f);
    } else {
        palette_load("myp.pal");
        t->textures[0] = load_terrain_texture("g10.ktd");
        t->textures[1] = load_terrain_texture("g11.ktd");
        t->textures[2] = load_terrain_texture("g12.ktd");
    }

    for (auto& row : t->grid) row = static_cast<Vec3*>(must_alloc(sizeof(Vec3) * kTerrainGrid));

    t->heights = new HeightMap;
    std::snprintf(name, sizeof name, "d%03d.ktd", int(mission));
    // A missing or short file is not fatal: the map keeps its zero bytes, which is flat ground at
    // height 0.
    t->heights->load(name);
    t->objects = new ObjectMap;
    std::snprintf(name, sizeof name, "d%03d.lnd", int(mission));
    t->objects->load(name);
    return t;
}

void terrain_free(Terrain* t) {
    if (!t) return;
    for (auto& tex : t->textures) std::free(tex);
    for (auto& row : t->grid) std::free(row);
    delete t->heights;
    delete t->objects;
    std::free(t->cell_offsets);
    delete t;
}

// ---------------------------------------------------------------- drawing

namespace {

// Built once at program start. Ring R adds its two full rows first, then the two side columns
// without their corners: 8R cells, so 8 x 120 + 1 = 961 in all. The tests against 0 keep a cell
// from being added twice.
struct CellOrder {
    TerrainCell cells[kTerrainCells];
    CellOrder() {
        int n = 0;
        auto add = [&](int r, int c) { cells[n++] = {int8_t(r), int8_t(c)}; };
        // The rings stop at 15 because a cell also needs the map points at r + 1 and c + 1, and
        // the grid has 32 along each axis.
        for (int R = 15; R >= 0; --R) {
            for (int C = R; C >= 0; --C) {
                add(R, C);
                if (R > 0) add(-R, C);
                if (C > 0) {
                    add(R, -C);
                    add(-R, -C);
                }
            }
            for (int t = R - 1; t >= 0; --t) {
                add(t, R);
                add(t, -R);
                if (t > 0) {
                    add(-t, -R);
                    add(-t, R);
                }
            }
        }
    }
};
const CellOrder cell_order;

}  // namespace

const TerrainCell* terrain_cell_order() { return cell_order.cells; }

// A slot beyond the 50, or an empty one, falls back to the nearer versions of
// the same texture; with none of them loaded the cell is drawn flat.
int32_t terrain_texture_slot(const Terrain* t, int32_t code, int32_t d) {
    // Level 0 serves distances up to 6, level 4 distance 10. Code 0x23 at distance 8 tries slots
    // 22, 12 and 2; texture 12 at distance 10 starts at slot 52, which is passed over, and goes on
    // with 42.
    const int32_t tex = (code >> 4) & 0x0F;
    const int32_t level = d >= 6 ? d - 6 : 0;
    for (int32_t l = level; l >= 0; --l) {
        const int32_t slot = tex + 10 * l;
        if (slot < kTerrainSlots && t->textures[slot]) return slot;
    }
    return -1;
}

void terrain_draw(Terrain* t, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch) {
    uint8_t* buf = render_detail::viewport_pixels();
    if (!t || !buf || !t->heights || !t->objects) return;
    const int32_t cell = t->cell_size > 0 ? t->cell_size : 1000;
    const int32_t period = 256 * cell;
    // One step of the period brings back a camera up to one period off either side: x = -500
    // becomes 255500, cell 255 with 500 left over. Exactly x = 256000 is not moved, but the mask
    // below turns its cell 256 into 0.
    if (x > period) x -= period;
    if (x < 0) x += period;
    if (y > period) y -= period;
    if (y < 0) y += period;
    const int32_t fx = x % cell, fy = y % cell;
    const int32_t cx = (x / cell) & 0xFF, cy = (y / cell) & 0xFF;

    const Turn view = turn_of(heading, roll, pitch);
    int32_t wy[kTerrainGrid];
    for (int j = 0; j < kTerrainGrid; ++j) wy[j] = t->cell_offsets[j] - fy;
    for (int i = 0; i < kTerrainGrid; ++i) {
        const uint8_t* hrow = t->heights->rows[(cx + i - 15) & 0xFF];
        int32_t px[kTerrainGrid], py[kTerrainGrid], pz[kTerrainGrid];
        const int32_t wx = t->cell_offsets[i] - fx;
        for (int j = 0; j < kTerrainGrid; ++j) {
            px[j] = wx;
            pz[j] = -20 * hrow[(cy + j - 15) & 0xFF] - z;
        }
        turn_project_points(view, kViewFocal, kTerrainGrid, px, wy, pz, px, py, pz);
        Vec3* g = t->grid[i];
        // The projection is centred on screen point (320, 160), and y is turned over because
        // screen rows count downwards.
        for (int j = 0; j < kTerrainGrid; ++j) g[j] = {320 + px[j], 160 - py[j], pz[j]};
    }

    const int32_t W = 640, H = 400;
    for (const TerrainCell& cc : cell_order.cells) {
        const int r = cc.r, c = cc.c;
        const Vec3& A = t->grid[r + 15][c + 15];
        const Vec3& B = t->grid[r + 16][c + 15];
        const Vec3& C = t->grid[r + 16][c + 16];
        const Vec3& D = t->grid[r + 15][c + 16];
        // A cell is dropped only if all four corners are behind the camera or beyond the same
        // screen edge; one that straddles an edge goes on to the fillers.
        if (A.z < 0 && B.z < 0 && C.z < 0 && D.z < 0) continue;
        if (A.x < 0 && B.x < 0 && C.x < 0 && D.x < 0) continue;
        if (A.x > W && B.x > W && C.x > W && D.x > W) continue;
        if (A.y < 0 && B.y < 0 && C.y < 0 && D.y < 0) continue;
        if (A.y > H && B.y > H && C.y > H && D.y > H) continue;
        const int32_t d = std::max(std::abs(r), std::abs(c));
        int32_t slot = -1;
        int32_t code = 0;
        if (d <= 10) {
            code = t->objects->rows[(cx + r) & 0xFF][(cy + c) & 0xFF];
            slot = terrain_texture_slot(t, code, d);
        }
        if (slot < 0) {
            // The rings step through the table: distance 11 takes entry 1, colour 52, and distance
            // 15 takes entry 5, colour 48. Nearer cells without a texture take entry 0.
            const int32_t colour = t->far_colours[d > 10 ? d - 10 : 0];
            // Both triangles share the diagonal A-C and list their corners in the same turning
            // sense, here as in the textured case.
            tri_flat_z_cw(buf, A.x, A.y, A.z, C.x, C.y, C.z, B.x, B.y, B.z, colour);
            tri_flat_z_cw(buf, A.x, A.y, A.z, D.x, D.y, D.z, C.x, C.y, C.z, colour);
            continue;
        }
        const uint8_t* tex = t->textures[slot];
        // Code 0x27 picks column 3 and row 1, so its tile starts at (192, 64). Ending at + 62
        // keeps the corners inside the 64 x 64 tile, away from its neighbours.
        const int32_t tu = 64 * (code & 3), tv = 64 * ((code >> 2) & 3);
        tri_textured_z(buf, tex, A.x, A.y, A.z, C.x, C.y, C.z, B.x, B.y, B.z, tu, tv, tu + 62, tv + 62, tu + 62, tv);
        tri_textured_z(buf, tex, A.x, A.y, A.z, D.x, D.y, D.z, C.x, C.y, C.z, tu, tv, tu, tv + 62, tu + 62, tv + 62);
    }
}
