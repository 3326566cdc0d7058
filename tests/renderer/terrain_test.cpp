// Height and object maps, the texture list and the terrain renderer.
#include "engine/base/screen.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "platform/bytes.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

std::vector<uint8_t> grid_bytes(uint8_t (*f)(int r, int c)) {
    std::vector<uint8_t> g(65536);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) g[size_t(r * 256 + c)] = f(r, c);
    return g;
}

// Eight values make one 32-byte record; negative ones go in as two's complement.
void put_record(std::vector<uint8_t>& b, std::initializer_list<int32_t> vals) {
    for (int32_t v : vals) pc::append_u32le(b, uint32_t(v));
}

class Maps : public ::testing::Test {
protected:
    void SetUp() override { renderer_test_boot(); }
};

TEST_F(Maps, HeightLookUpsWrap) {
    put_file("h.ktd", picture_file(grid_bytes([](int r, int c) { return uint8_t(r * 7 + c); })));
    HeightMap map;
    EXPECT_EQ(heightmap_get(&map, 3, 3), 0);  // constructed zeroed
    ASSERT_EQ(map.load("C:\\h.ktd"), 1);
    struct Case {
        // Indices wrap modulo 256: row -1 reads row 255, where the pixel is 255 * 7 = 1785, stored
        // as 249.
        int32_t r, c, want_r, want_c;
    } cases[] = {{-1, 0, 255, 0}, {256, 3, 0, 3}, {-256, 7, 0, 7}, {511, 511, 255, 255}, {5, 9, 5, 9}};
    for (const Case& k : cases)
        EXPECT_EQ(heightmap_get(&map, k.r, k.c), uint8_t(k.want_r * 7 + k.want_c)) << k.r << "," << k.c;
}

TEST_F(Maps, HeightFileMissingOrShortLeavesTheMap) {
    HeightMap map;
    // The mark shows that a failed load writes nothing. The second file is one byte short of 65536
    // pixels, and its value 3 would turn up if a part of it had been copied.
    map.rows[1][2] = 42;
    EXPECT_EQ(map.load("C:\\none.ktd"), 0);
    put_file("short.ktd", std::vector<uint8_t>(1080 + 65535, 3));
    EXPECT_EQ(map.load("C:\\short.ktd"), 0);
    EXPECT_EQ(map.rows[1][2], 42);
    EXPECT_EQ(map.rows[255][255], 0);
}

TEST_F(Maps, ObjectFileRecords) {
    const std::vector<uint8_t> grid = picture_file(grid_bytes([](int r, int) { return uint8_t(r); }));
    struct Case {
        const char* name;
        int records;
        int trailing;
        int loaded;
    } cases[] = {{"no records", 0, 0, 0}, {"three and a stub", 3, 12, 3}, {"more than 256", 260, 0, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = grid;
        // Values in file order: code, model, three for the position, three for the angles. In
        // record 0 the code 207 splits into 7 (% 100) and 2 (/ 100).
        for (int i = 0; i < c.records; ++i) put_record(file, {207 + i, 4, 1000 * i, -5, 6, 7, 8, 9});
        // A stub of 12 bytes is less than a 32-byte record and must be ignored.
        file.insert(file.end(), size_t(c.trailing), 1);
        put_file("o.lnd", file);
        ObjectMap map;
        EXPECT_EQ(map.state[0], -1);
        EXPECT_EQ(map.state[4], 0);
        HeightMap* base = &map;
        ASSERT_EQ(base->load("C:\\o.lnd"), 1);  // the object reader through the virtual load
        // A full list may have no null entry to end it, so the bound is tested before the entry is
        // read.
        int n = 0;
        while (n < kPlacementMax && map.records[n]) ++n;
        EXPECT_EQ(n, c.loaded);
        // The grid holds row numbers, so swapped indices would give 100 here.
        EXPECT_EQ(map.rows[9][100], 9);
        if (n) {
            const PlacementRecord& r = *map.records[0];
            EXPECT_EQ(r.code % 100, 7);
            EXPECT_EQ(r.code / 100, 2);
            EXPECT_EQ(r.model, 4);
            EXPECT_EQ(r.position.y, -5);
            EXPECT_EQ(r.angles.z, 9);
            EXPECT_EQ(map.records[n - 1]->position.x, 1000 * (n - 1));
        }
    }
    ObjectMap map;
    // Without its last grid byte the file is refused, and the rows keep their zeros instead of
    // getting 9.
    put_file("o.lnd", std::vector<uint8_t>(grid.begin(), grid.end() - 1));
    EXPECT_EQ(map.load("C:\\o.lnd"), 0);
    EXPECT_EQ(map.rows[9][100], 0);
}

TEST(TerrainOrder, EveryCellOnceOutermostFirst) {
    const TerrainCell* order = terrain_cell_order();
    std::set<std::pair<int, int>> seen;
    int last_ring = 15;
    for (int i = 0; i < kTerrainCells; ++i) {
        const int r = order[i].r, c = order[i].c;
        ASSERT_LE(std::abs(r), 15);
        ASSERT_LE(std::abs(c), 15);
        EXPECT_TRUE(seen.insert({r, c}).second) << r << "," << c;
        // The larger of the two distances names the ring: cell (3, -7) is in ring 7. As
        // `last_ring` may only stay or fall, outer rings come first.
        const int ring = std::max(std::abs(r), std::abs(c));
        EXPECT_LE(ring, last_ring);
        last_ring = ring;
    }
    // There are 31 * 31 = 961 cells within -15..15, so this many different ones means that none is
    // missing.
    EXPECT_EQ(seen.size(), 961u);
    // Ring 15 starts at its corners of the rows R and -R.
    EXPECT_EQ(order[0].r, 15);
    EXPECT_EQ(order[0].c, 15);
    EXPECT_EQ(order[1].r, -15);
    EXPECT_EQ(order[2].r, 15);
    EXPECT_EQ(order[2].c, -15);
    EXPECT_EQ(order[kTerrainCells - 1].r, 0);
    EXPECT_EQ(order[kTerrainCells - 1].c, 0);
}

// A terrain made by hand: gently rolling heights, every cell with tile code
// `code`, textures given per slot.
struct TestTerrain {
    // Owned through a raw pointer, so a TestTerrain must not be copied: both destructors would
    // free the same blocks.
    Terrain* t = new Terrain;
    explicit TestTerrain(uint8_t code) {
        t->cell_offsets = new int32_t[32];
        // Offsets run from -15000 to 16000 in steps of 1000, the size of a cell.
        for (int k = 0; k < 32; ++k) t->cell_offsets[k] = 1000 * (k - 15);
        for (auto& row : t->grid) row = new Vec3[32];
        t->heights = new HeightMap;
        t->objects = new ObjectMap;
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) {
                t->heights->rows[r][c] = uint8_t(20 + (r * 3 + c * 5) % 17);
                t->objects->rows[r][c] = code;
            }
    }
    ~TestTerrain() {
        // Texture blocks come from malloc and need free, which accepts the null of an empty slot;
        // the rest was made with new.
        for (auto& tex : t->textures) std::free(tex);
        for (auto& row : t->grid) delete[] row;
        delete[] t->cell_offsets;
        delete t->heights;
        delete t->objects;
        delete t;
    }
    void texture(int slot, uint8_t colour) {
        t->textures[slot] = static_cast<uint8_t*>(std::malloc(65536));
        std::memset(t->textures[slot], colour, 65536);
    }
};

class TerrainDraw : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test_boot();
        reset_raster_state();
        saved_ = viewport.buffer;
        viewport.buffer = pic.px();
    }
    void TearDown() override { viewport.buffer = saved_; }
    // Clears the picture and the z-buffer first, so that two draws in one test start alike and
    // their pictures can be compared.
    void draw(Terrain* t, int32_t x, int32_t y, int32_t z = 1000, int32_t heading = 30, int32_t pitch = 20) {
        pic.fill(0);
        reset_raster_state();
        terrain_draw(t, x, y, z, heading, 0, pitch);
    }
    Picture pic;
    uint8_t* saved_ = nullptr;
};

TEST_F(TerrainDraw, CameraFoldsIntoOnePeriod) {
    TestTerrain w(0x00);
    w.texture(0, 90);
    // Each version of texture 0 gets its own colour, 90 to 94, so a cell that moved to another
    // ring's version would change the picture.
    for (int t = 10; t < 50; t += 10) w.texture(t, uint8_t(90 + t / 10));
    struct Case {
        // 256 cells of 1000 make a period of 256000: 300000 - 256000 = 44000, and -500 + 256000 =
        // 255500.
        int32_t x, y, same_x, same_y;
    } cases[] = {{256000, 0, 0, 0}, {-500, 700, 255500, 700}, {300000, 1200, 44000, 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        draw(w.t, c.same_x, c.same_y);
        const std::vector<uint8_t> want = pic.mem;
        draw(w.t, c.x, c.y);
        EXPECT_EQ(pic.mem, want);
    }
    EXPECT_TRUE(pic.guards_intact());
}

TEST_F(TerrainDraw, SlotsByRingAndFarColours) {
    // Texture 2 in its five versions: rings 0..6 slot 2, then 12, 22, 32, 42.
    TestTerrain w(0x25);
    EXPECT_EQ(terrain_texture_slot(w.t, 0x25, 6), -1);
    for (int l = 0; l < 5; ++l) w.texture(2 + 10 * l, uint8_t(100 + l));
    // The high half of the code is the texture number, here 2, and each ring from 7 to 10 adds
    // another 10 to the slot: ring 8 gives 2 + 20 = 22, ring 10 gives 2 + 40 = 42.
    EXPECT_EQ(terrain_texture_slot(w.t, 0x25, 6), 2);
    EXPECT_EQ(terrain_texture_slot(w.t, 0x25, 8), 22);
    EXPECT_EQ(terrain_texture_slot(w.t, 0x25, 10), 42);
    // Looking down from high up every ring shows: textured near, flat far.
    draw(w.t, 128500, 128500, 6000, 0, 40);
    for (int l = 0; l < 5; ++l) EXPECT_GT(pic.count(uint8_t(100 + l)), 0) << l;
    for (int colour : {52, 51, 50, 49, 48}) EXPECT_GT(pic.count(uint8_t(colour)), 0) << colour;
    // Colour 53 is what the next test finds when no texture is loaded; here the near rings have
    // theirs, so it must not appear.
    EXPECT_EQ(pic.count(53), 0);
}

TEST_F(TerrainDraw, EmptyAndOverflowingSlotsFallBack) {
    // Only the near version of texture 1 is loaded: every ring uses it.
    TestTerrain w(0x10);
    w.texture(1, 77);
    // Ring 9 would use slot 31, which is empty, so the look-up ends at the near slot 1.
    EXPECT_EQ(terrain_texture_slot(w.t, 0x10, 9), 1);
    draw(w.t, 128500, 128500, 6000, 0, 40);
    EXPECT_GT(pic.count(77), 0);
    EXPECT_EQ(pic.count(53), 0);

    // Texture number 15 would name slot 55 at ring 10: it falls back to 15, 25 ...
    TestTerrain big(0xF0);
    big.texture(15, 66);
    EXPECT_EQ(terrain_texture_slot(big.t, 0xF0, 10), 15);
    std::free(big.t->textures[15]);
    // The null marks the slot as empty for the look-up and keeps the destructor from freeing the
    // block twice.
    big.t->textures[15] = nullptr;
    EXPECT_EQ(terrain_texture_slot(big.t, 0xF0, 10), -1);
    // Nothing loaded at all: cells are drawn flat, never with an empty texture.
    draw(big.t, 128500, 128500, 6000, 0, 40);
    EXPECT_GT(pic.count(53), 0);
    EXPECT_TRUE(pic.guards_intact());
}

TEST_F(TerrainDraw, TextureListWords) {
    put_file("ta.ktd", picture_file(std::vector<uint8_t>(65536, 11)));
    put_file("tb.ktd", picture_file(std::vector<uint8_t>(65536, 22)));
    // The first line names the palette; the words after it count slots from 0. `~skip` uses up
    // slot 1 without loading anything, and `!end` stops the reading, so the last name fills no
    // slot.
    put_text("tm900.ktd", "pal.pal\nC:\\ta.ktd ~skip C:\\tb.ktd !end C:\\ta.ktd\n");
    TestTerrain w(0);
    char pal[80];
    ASSERT_EQ(terrain_read_texture_list(w.t, "C:\\tm900.ktd", pal), 1);
    EXPECT_STREQ(pal, "pal.pal");
    ASSERT_NE(w.t->textures[0], nullptr);
    // Finding 11 and not the header's 0x55 shows that the pixels were taken from behind the 1080
    // header bytes.
    EXPECT_EQ(w.t->textures[0][5], 11);
    EXPECT_EQ(w.t->textures[1], nullptr);
    ASSERT_NE(w.t->textures[2], nullptr);
    EXPECT_EQ(w.t->textures[2][5], 22);
    for (int s = 3; s < kTerrainSlots; ++s) EXPECT_EQ(w.t->textures[s], nullptr) << s;
    EXPECT_EQ(terrain_read_texture_list(w.t, "C:\\tm901.ktd", pal), 0);
}

}  // namespace
