// The 16-slot model store: .3dk reading and writing, the scene list, slot
// rules and the model edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fatal.h"
#include "scene/store.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

// The store is made of global arrays, so it is emptied on both sides of a test; otherwise a slot
// loaded by one test would still count as used in the next.
class SceneStore : public ::testing::Test {
protected:
    void SetUp() override { clear_store(); }
    void TearDown() override { clear_store(); }
};

// Only the first corner varies; the others stay at (10, 0, 0) and (0, 10, 0). The face's fourth
// word is 7 and the six coordinates all differ, so a loader that swaps or drops a field is
// noticed. As a file this is 4 + 36 + 8 + 24 = 72 bytes.
Mesh triangle(float x0, float y0, float z0) {
    Mesh m;
    m.verts = {x0, y0, z0, 10, 0, 0, 0, 10, 0};
    m.faces = {0, 1, 2, 7};
    m.uvs = {1, 2, 3, 4, 5, 6};
    return m;
}

}  // namespace

// -0.7 gives 0 where floor would give -1, and 1999.99 gives 1999 where rounding would give 2000.
// The last three inputs have no int32_t value and a plain cast of them is undefined in C++, so the
// rule pins them to the nearer limit, or to 0 for NaN.
TEST(SceneVertexRule, TruncatesTowardZero) {
    struct Case {
        float in;
        int32_t out;
    } cases[] = {{-0.7f, 0}, {1999.99f, 1999},   {2.9f, 2},           {-2.9f, -2},
                 {0.0f, 0},  {1e12f, INT32_MAX}, {-1e12f, INT32_MIN}, {NAN, 0}};
    for (auto& c : cases) EXPECT_EQ(vertex_from_float(c.in), c.out) << c.in;
}

TEST_F(SceneStore, LoadReadsCountsVerticesFacesAndCoordinates) {
    model_load_3dk(disc_write("t.3dk", model_file(triangle(-0.7f, 1999.99f, -2.9f))), 4);
    const SceneModelSlot& s = scene_models[4];
    ASSERT_EQ(s.vertex_count, 3u);
    ASSERT_EQ(s.face_count, 1u);
    EXPECT_EQ(s.vertices[0].x, 0);
    EXPECT_EQ(s.vertices[0].y, 1999);
    EXPECT_EQ(s.vertices[0].z, -2);
    EXPECT_EQ(s.faces[0].i2, 2);
    EXPECT_EQ(s.faces[0].extra, 7);
    // The file holds a face's three u values before its three v values, so 1, 2, 3 go to u and 4,
    // 5, 6 to v.
    EXPECT_EQ(s.face_uvs[0].u[0], 1);
    EXPECT_EQ(s.face_uvs[0].v[2], 6);
    EXPECT_EQ(scene_textures[4], nullptr);  // the texture is not touched
}

TEST_F(SceneStore, BadFilesLeaveTheSlotAsItWas) {
    model_load_3dk(disc_write("good.3dk", model_file(triangle(1, 2, 3))), 0);
    // Kept for its address: a different pointer later would show that the slot was given a new
    // array before the bad file had been checked to the end.
    const ModelVertex* before = scene_models[0].vertices;

    Bytes shortfile = model_file(cube(5));
    // The counts still promise 8 vertices and 12 faces, but the last coordinate lacks a byte, so
    // the shortage shows only at the very end of the data.
    shortfile.resize(shortfile.size() - 1);
    Mesh badindex = triangle(0, 0, 0);
    badindex.faces = {0, 1, 3, 0};  // vertex 3 of 3
    // The one-byte file cannot even hold the two 16-bit counts.
    const std::string names[] = {"missing.3dk", disc_write("short.3dk", shortfile),
                                 disc_write("index.3dk", model_file(badindex)), disc_write("empty.3dk", {1})};
    for (const auto& n : names) {
        testing::internal::CaptureStderr();
        model_load_3dk(n, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // A file that is there but bad is named in one line after the program.
        if (n == "missing.3dk") EXPECT_EQ(err, "");
        else EXPECT_EQ(err.rfind(pc::fatal_error_line(n, "") + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), n == "missing.3dk" ? 0 : 1) << err;
        EXPECT_EQ(scene_models[0].vertices, before) << n;
        EXPECT_EQ(scene_models[0].vertex_count, 3u) << n;
        EXPECT_EQ(scene_models[0].vertices[0].z, 3) << n;
    }
}

TEST_F(SceneStore, SaveThenLoadGivesTheSameModel) {
    Mesh m = cube(7);
    m.verts[0] = -16777216.0f;  // 2^24: still exact as a float
    model_load_3dk(disc_write("cube.3dk", model_file(m)), 2);
    model_save_3dk("D:\\copy.3dk", 2);
    // Byte equality holds because every vertex here is a whole number. Loading cuts fractions, so
    // a 1.5 would be written back as 1.0.
    EXPECT_EQ(disc_read("copy.3dk"), model_file(m));
    model_load_3dk("D:\\copy.3dk", 3);
    ASSERT_EQ(scene_models[3].vertex_count, 8u);
    EXPECT_EQ(scene_models[3].vertices[0].x, -16777216);
    EXPECT_EQ(0, std::memcmp(scene_models[2].faces, scene_models[3].faces, 12 * sizeof(ModelFace)));
}

TEST_F(SceneStore, SaveLeavesOutNullArrays) {
    model_load_3dk(disc_write("t.3dk", model_file(triangle(1, 2, 3))), 1);
    // The pointer must be nulled as well as deleted, or the clean-up after the test would delete
    // the same array twice.
    delete[] scene_models[1].face_uvs;
    scene_models[1].face_uvs = nullptr;
    model_save_3dk("D:\\nouv.3dk", 1);
    // Counts of 4 bytes, three vertices of 12 and one face of 8 make 48; the 24 bytes of
    // coordinates are left out, not written as zeros.
    EXPECT_EQ(disc_read("nouv.3dk").size(), 4u + 3 * 12 + 8);
}

TEST_F(SceneStore, SlotRules) {
    // Used means faces, vertices or coordinates; a texture alone does not count.
    scene_models[5].face_uvs = new FaceUV[1]();
    EXPECT_EQ(model_slot_used_16(5), 1);
    scene_textures[6] = new uint8_t[kTextureBytes]();
    EXPECT_EQ(model_slot_used_16(6), 0);

    model_load_3dk(disc_write("t.3dk", model_file(triangle(1, 2, 3))), 7);
    texture_load(disc_write("t.tex", texture_file([](int u, int) { return uint8_t(u); })), 7);
    EXPECT_EQ(model_slot_used_16(7), 1);
    model_slot_free(7);
    EXPECT_EQ(model_slot_used_16(7), 0);
    EXPECT_EQ(scene_textures[7], nullptr);
    EXPECT_EQ(scene_models[7].vertex_count, 3u);  // counts keep their old values
    EXPECT_EQ(scene_models[7].face_count, 1u);
    model_slot_free(7);  // freeing an empty slot changes nothing

    models_free_16();
    for (int i = 0; i < kSceneSlots; ++i) EXPECT_EQ(model_slot_used_16(i), 0) << i;
    // Numbers just outside 0..15 answer "unused" instead of reading beside the array.
    EXPECT_EQ(model_slot_used_16(-1), 0);
    EXPECT_EQ(model_slot_used_16(16), 0);
}

TEST_F(SceneStore, TextureLoadSkipsTheHeaderAndIsDefinedWhenMissing) {
    texture_load(disc_write("t.tex", texture_file([](int u, int v) { return uint8_t(u ^ v); })), 3);
    ASSERT_NE(scene_textures[3], nullptr);
    EXPECT_EQ(scene_textures[3][0], 0);
    // Rows are 256 bytes wide, so u 3, v 5 sits at 5 * 256 + 3 = 1283. Header bytes left in the
    // block would shift it.
    EXPECT_EQ(scene_textures[3][5 * 256 + 3], 3 ^ 5);
    texture_load("D:\\nothere.tex", 9);
    ASSERT_NE(scene_textures[9], nullptr);
    // A missing file still yields a block, filled with zeros.
    EXPECT_EQ(scene_textures[9][12345], 0);
    // Loading again reuses the block.
    uint8_t* block = scene_textures[3];
    texture_load("D:\\t.tex", 3);
    EXPECT_EQ(scene_textures[3], block);
}

TEST_F(SceneStore, SceneListPairs) {
    disc_write("a.3dk", model_file(triangle(1, 0, 0)));
    disc_write("b.3dk", model_file(triangle(2, 0, 0)));
    disc_write("a.tex", texture_file([](int, int) { return uint8_t(9); }));
    struct Case {
        // Each pair takes the next slot number. A model name starting with ! uses up its slot but
        // loads nothing, so in the first list b.3dk lands in slot 2, not 1. A name starting with ~
        // ends the list, even with good pairs after it.
        const char* list;
        std::vector<int> loaded;  // slots holding a model afterwards
    } cases[] = {
        {"a.3dk a.tex ! x b.3dk a.tex ~ ~", {0, 2}},
        {"!skip x\n\t!skip x a.3dk a.tex", {2}},
        {"a.3dk a.tex b.3dk", {0}},  // the file ends inside a pair
        {"", {}},
        {"a.3dk a.tex b.3dk a.tex ~end x b.3dk a.tex", {0, 1}},
    };
    for (auto& c : cases) {
        clear_store();
        // The text is written without its closing zero byte, so the reader has to stop at the end
        // of the file.
        scene_list_load(disc_write("list.ktd", Bytes(c.list, c.list + std::strlen(c.list))));
        std::vector<int> got;
        for (int i = 0; i < kSceneSlots; ++i)
            if (model_slot_used_16(i)) got.push_back(i);
        EXPECT_EQ(got, c.loaded) << c.list;
        // clear_store left the distance at 100000, so 20000 can only come from loading the list,
        // even an empty one.
        EXPECT_EQ(draw_distance, 20000);
        for (int i : c.loaded) {
            ASSERT_NE(scene_textures[i], nullptr) << c.list;
            EXPECT_EQ(scene_textures[i][100], 9);
        }
    }
    // The store is cleared at the top of the loop, so the last list's models are still loaded
    // here.
    ASSERT_NE(scene_models[1].vertices, nullptr);
    EXPECT_EQ(scene_models[1].vertices[0].x, 2);  // the last list's second pair
}

TEST_F(SceneStore, StageListKeepsLoadedSlots) {
    disc_write("a.3dk", model_file(triangle(1, 0, 0)));
    disc_write("b.3dk", model_file(triangle(2, 0, 0)));
    model_load_3dk("D:\\b.3dk", 1);
    const std::string list = "a.3dk t a.3dk t a.3dk t ~ ~";
    // With true, a pair whose slot already holds a model is used up without loading: the second
    // pair is dropped and the third still goes to slot 2.
    scene_list_load(disc_write("l.ktd", Bytes(list.begin(), list.end())), true);
    EXPECT_EQ(scene_models[0].vertices[0].x, 1);
    EXPECT_EQ(scene_models[1].vertices[0].x, 2);  // kept, and no texture given to it
    EXPECT_EQ(scene_textures[1], nullptr);
    EXPECT_EQ(scene_models[2].vertices[0].x, 1);
    scene_list_load("D:\\l.ktd");  // the scene list itself loads over it (and leaks nothing)
    EXPECT_EQ(scene_models[1].vertices[0].x, 1);

    // Static, so the lambda can reach it with nothing captured. It outlives the test, hence the
    // clear before use.
    static std::vector<int> freed;
    freed.clear();
    models_free_16([](int slot) {
        freed.push_back(slot);
        model_slot_free(slot);
    });
    // Only slots 0 to 2 hold models, yet the callback runs for all sixteen, and it does the
    // freeing itself.
    EXPECT_EQ(freed.size(), 16u);
    EXPECT_EQ(freed.front(), 0);
    EXPECT_EQ(freed.back(), 15);
    EXPECT_EQ(model_slot_used_16(2), 0);
}

TEST_F(SceneStore, SceneListReadsAtMostSixteenPairs) {
    disc_write("a.3dk", model_file(triangle(1, 0, 0)));
    std::string list;
    // Two pairs more than there are slots; reading on would write past slot 15. The absent texture
    // does not stop a model from loading.
    for (int i = 0; i < 18; ++i) list += "a.3dk none.tex ";
    scene_list_load(disc_write("long.ktd", Bytes(list.begin(), list.end())));
    for (int i = 0; i < kSceneSlots; ++i) EXPECT_EQ(model_slot_used_16(i), 1) << i;
    model_set_draw_distance(5);
    scene_list_load("D:\\nolist.ktd");  // missing: nothing loads, the distance is still set
    EXPECT_EQ(draw_distance, 20000);
}

TEST_F(SceneStore, CopyIsDeepAndKeepsTheTexture) {
    model_load_3dk(disc_write("c.3dk", model_file(cube(4))), 0);
    // The missing file gives slot 1 a zeroed texture of its own, which the copy must neither
    // replace nor free.
    texture_load("D:\\none.tex", 1);
    uint8_t* tex = scene_textures[1];
    model_slot_copy(1, 0);
    EXPECT_EQ(scene_models[1].vertex_count, 8u);
    EXPECT_EQ(scene_models[1].face_count, 12u);
    EXPECT_NE(scene_models[1].vertices, scene_models[0].vertices);
    // If the two slots shared an array, this 99 would appear in slot 1 in place of the cube's -4.
    scene_models[0].vertices[0].x = 99;
    EXPECT_EQ(scene_models[1].vertices[0].x, -4);
    EXPECT_EQ(scene_textures[1], tex);
    model_slot_copy(0, 0);  // onto itself: unchanged, nothing freed under it
    EXPECT_EQ(scene_models[0].vertices[0].x, 99);
}

TEST_F(SceneStore, MorphEndPointsAndMiddle) {
    Mesh from = triangle(0, 0, 0), to = triangle(100, -50, 7);
    model_load_3dk(disc_write("from.3dk", model_file(from)), 0);
    model_load_3dk(disc_write("to.3dk", model_file(to)), 1);
    // The morph writes into vertices the destination already has, so slot 2 is first filled with a
    // copy.
    model_slot_copy(2, 0);
    // A coordinate is from + (to - from) * step / steps, cut toward zero. At step 1 of 3, 100
    // gives 33, -50 gives -16 and 7 gives 2; at step 2 of 4, 7 gives 3.
    struct Case {
        int32_t steps, step;
        ModelVertex v0;
    } cases[] = {{10, 0, {0, 0, 0}}, {10, 10, {100, -50, 7}}, {3, 1, {33, -16, 2}}, {4, 2, {50, -25, 3}}};
    for (auto& c : cases) {
        model_morph(0, 1, 2, c.steps, c.step);
        EXPECT_EQ(scene_models[2].vertices[0].x, c.v0.x) << c.steps << "/" << c.step;
        EXPECT_EQ(scene_models[2].vertices[0].y, c.v0.y) << c.steps << "/" << c.step;
        EXPECT_EQ(scene_models[2].vertices[0].z, c.v0.z) << c.steps << "/" << c.step;
    }
    // A destination with more vertices than its sources reads no further.
    model_load_3dk(disc_write("big.3dk", model_file(cube(3))), 3);
    model_morph(0, 1, 3, 2, 1);
    EXPECT_EQ(scene_models[3].vertices[1].x, 10);  // from the triangles
    EXPECT_EQ(scene_models[3].vertices[3].x, 3);   // the cube's own
}

TEST_F(SceneStore, PlanarCoordinates) {
    Mesh m;
    m.verts = {-10, 5, 0, 30, 5, 0, 10, 45, 0, 0, 25, 9};
    m.faces = {0, 1, 2, 0, 3, 2, 1, 0};
    // -1 lies outside 0..255, so a coordinate left unwritten would be noticed.
    m.uvs.assign(12, -1);
    model_load_3dk(disc_write("p.3dk", model_file(m)), 0);
    model_texcoords_planar(0);
    const FaceUV& f = scene_models[0].face_uvs[0];
    EXPECT_EQ(f.u[0], 0);    // smallest x
    EXPECT_EQ(f.u[1], 255);  // largest x
    // x runs from -10 to 30, so x 10 is 20 into a range of 40, which gives 127 in whole numbers.
    EXPECT_EQ(f.u[2], 20 * 255 / 40);
    EXPECT_EQ(f.v[0], 0);
    EXPECT_EQ(f.v[2], 255);
    // Corner 0 of the second face is vertex 3, whose y of 25 is halfway between 5 and 45.
    EXPECT_EQ(scene_models[0].face_uvs[1].v[0], 20 * 255 / 40);

    // Flat in y: rows become 0 instead of a division by zero.
    Mesh flat = triangle(0, 0, 0);
    flat.verts = {0, 3, 0, 50, 3, 0, 100, 3, 8};
    model_load_3dk(disc_write("flat.3dk", model_file(flat)), 1);
    model_texcoords_planar2(1);
    EXPECT_EQ(scene_models[1].face_uvs[0].u[1], 127);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(scene_models[1].face_uvs[0].v[k], 0);
}

TEST_F(SceneStore, SphericalCoordinates) {
    Mesh m;
    // +x axis; straight above; a far point whose squared length passes 2^31.
    m.verts = {50, 0, 0, 0, 0, 70, 0, -60000, 0};
    m.faces = {0, 1, 2, 0};
    m.uvs.assign(6, 0);
    model_load_3dk(disc_write("s.3dk", model_file(m)), 0);
    model_texcoords_spherical(0);
    const FaceUV& f = scene_models[0].face_uvs[0];
    EXPECT_EQ(f.u[0], 128);
    EXPECT_EQ(f.v[0], 128);
    // Straight above the origin x and y are both 0, so there is no heading and u takes the middle
    // value.
    EXPECT_EQ(f.u[1], 128);
    EXPECT_EQ(f.v[1], 253);
    // The -y direction is a quarter turn back: 128 - 62.8 = 65.2, cut to 65.
    EXPECT_EQ(f.u[2], int32_t(-M_PI / 2 * 40 + 128));  // 65
    EXPECT_EQ(f.v[2], 128);
}
