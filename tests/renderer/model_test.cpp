// Model table: list parsing, the model file reader and its refusals,
// transforms, and what model_draw projects and draws.
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/base/zbuf.h"
#include "platform/bytes.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Texture rows hold u0 u1 u2 and then v0 v1 v2. The uv list may be shorter than the face list.
struct ModelData {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
    std::vector<std::array<int32_t, 6>> uv;  // defaults to zeros
};

// Builds the file in reader order: two 16-bit counts, 12 bytes a vertex, 8 bytes a face, then 24
// bytes of texture coordinates a face. kFacing comes to 4 + 36 + 8 + 24 = 72 bytes. Corner indices
// are not checked against the vertices, which lets the refusal test build a bad file with it.
std::vector<uint8_t> model_bytes(const ModelData& m) {
    std::vector<uint8_t> b;
    pc::append_u16le(b, uint32_t(m.vertices.size()));
    pc::append_u16le(b, uint32_t(m.faces.size()));
    for (auto& v : m.vertices)
        for (float f : v) pc::append_f32le(b, f);
    for (auto& f : m.faces) {
        for (uint16_t i : f) pc::append_u16le(b, i);
        // The fourth word of a face is not a corner, but without it every later record would start
        // two bytes early.
        pc::append_u16le(b, 0);
    }
    // The texture coordinates form a block of their own after the last face, so this can't be
    // merged into the loop above.
    for (size_t i = 0; i < m.faces.size(); ++i)
        for (int k = 0; k < 6; ++k) pc::append_u32le(b, i < m.uv.size() ? uint32_t(m.uv[i][size_t(k)]) : 0u);
    return b;
}

// The model table, the textures, the z-buffer and the viewport are globals, so each test starts by
// emptying them and points the drawing at its own picture.
class Models : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test_boot();
        // Models go before the records are overwritten below, so that the release still sees what
        // each slot holds.
        models_free();
        // Far enough that the drawing tests at depths of a few hundred are not cut off, and
        // different from the 20000 that loading a list sets.
        model_draw_distance = 100000;
        for (auto& m : model_table) m = ModelRecord{};
        reset_raster_state();
        saved_ = viewport.buffer;
        // model_draw takes no picture argument; it draws through this pointer.
        viewport.buffer = pic.px();
    }
    void TearDown() override {
        models_free();
        // pic dies with the fixture, so the global must not keep pointing into it.
        viewport.buffer = saved_;
    }
    Picture pic;
    uint8_t* saved_ = nullptr;
};

// One triangle facing a camera at the origin with zero angles (drawn when
// counter-clockwise on the screen).
const ModelData kFacing = {{{-50, 0, -50}, {50, 0, -50}, {0, 0, 50}}, {{0, 1, 2}}, {{0, 255, 128, 0, 0, 255}}};

TEST_F(Models, ListSkipsEndsAndKeepsUsedSlots) {
    put_file("a.3dk", model_bytes(kFacing));
    put_file("a.tex", picture_file(std::vector<uint8_t>(65536, 9)));
    // Only the first line may load. The "!" entry loads nothing and "~" ends the list, so the last
    // line, though it names good files, must leave every other slot unused.
    put_text("list1.ktd", "C:\\a.3dk C:\\a.tex\n! x\n~ ~\nC:\\a.3dk C:\\a.tex\n");
    models_load("C:\\list1.ktd");
    EXPECT_EQ(model_slot_used(0), 1);
    ASSERT_NE(model_textures[0], nullptr);
    EXPECT_EQ(model_textures[0][100], 9);
    for (int s = 1; s < kModelSlots; ++s) EXPECT_EQ(model_slot_used(s), 0) << s;
    EXPECT_EQ(model_draw_distance, 20000);

    // A used slot is not loaded again.
    model_table[0].radius = 1234;
    models_load("C:\\list1.ktd");
    // Loading kFacing would have set the radius to 50, so 1234 survives only if the slot was
    // skipped.
    EXPECT_EQ(model_table[0].radius, 1234);

    // No list: nothing loaded, the draw distance set all the same.
    model_draw_distance = 5;
    models_load("C:\\missing.ktd");
    EXPECT_EQ(model_draw_distance, 20000);
}

// Coordinates are cut toward zero: -5.9 becomes -5 and -7.5 becomes -7, where rounding down would
// give -6 and -8. The radius is the largest single coordinate by size, 7, and not the distance to
// the corner (4, -7, 1), which is a little over 8.
TEST_F(Models, LoaderTruncatesAndRaisesRadius) {
    put_file("r.3dk", model_bytes({{{-5.9f, 2, 3}, {4, -7.5f, 1}, {0, 0, 0}}, {{0, 1, 2}}, {}}));
    ASSERT_EQ(model_load("C:\\r.3dk", 2), 1);
    const ModelRecord& m = model_table[2];
    EXPECT_EQ(m.vertex_count, 3);
    EXPECT_EQ(m.face_count, 1);
    EXPECT_EQ(m.vertices[0], -5);
    // Vertices lie flat as x, y, z triples, so index 4 is the y of vertex 1.
    EXPECT_EQ(m.vertices[4], -7);
    EXPECT_EQ(m.radius, 7);
}

// A released slot starts again from nothing: a smaller model loaded into it
// later gets its own radius, not the old one.
TEST_F(Models, ReleasedSlotForgetsItsModel) {
    put_file("big.3dk", model_bytes({{{900, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}, {}}));
    put_file("small.3dk", model_bytes(kFacing));
    ASSERT_EQ(model_load("C:\\big.3dk", 3), 1);
    // The file does not exist, but the slot still gets a texture buffer, which gives the release
    // below something to drop.
    texture_load("C:\\nothing.tex", 3);
    model_slot_release(3);
    // A reference into the table, so the checks after the second load read the new values through
    // it.
    const ModelRecord& m = model_table[3];
    EXPECT_EQ(model_slot_used(3), 0);
    EXPECT_EQ(m.radius, 0);
    EXPECT_EQ(m.vertex_count, 0);
    EXPECT_EQ(m.face_count, 0);
    EXPECT_EQ(model_textures[3], nullptr);
    ASSERT_EQ(model_load("C:\\small.3dk", 3), 1);
    EXPECT_EQ(m.radius, 50);
}

TEST_F(Models, BadModelFilesAreRefused) {
    std::vector<uint8_t> full = model_bytes(kFacing);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"short header", {3, 0}},
        {"cut in the texture data", std::vector<uint8_t>(full.begin(), full.end() - 1)},
        {"face corner beyond the vertices", model_bytes({{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}}, {}})},
    };
    for (auto& [what, bytes] : bad) {
        // Every case uses slot 5 again, so a refused load also has to leave it free for the next
        // one.
        SCOPED_TRACE(what);
        put_file("bad.3dk", bytes);
        EXPECT_EQ(model_load("C:\\bad.3dk", 5), 0);
        EXPECT_EQ(model_slot_used(5), 0);
    }
    EXPECT_EQ(model_load("C:\\nothing.3dk", 5), 0);
}

// A missing or short texture file gives 65536 zero bytes, never part of the file: after the 2000
// bytes of 4, byte 0 is still 0.
TEST_F(Models, TextureFallsBackToDefinedContent) {
    texture_load("C:\\nothing.tex", 6);
    ASSERT_NE(model_textures[6], nullptr);
    for (int i : {0, 1000, 65535}) EXPECT_EQ(model_textures[6][i], 0);
    EXPECT_EQ(model_slot_used(6), 0);  // a texture alone is no model
    put_file("short.tex", std::vector<uint8_t>(2000, 4));
    texture_load("C:\\short.tex", 6);
    EXPECT_EQ(model_textures[6][0], 0);
}

TEST_F(Models, Transforms) {
    put_file("t.3dk", model_bytes({{{10, 10, 10}, {1, 2, 3}, {0, 0, 0}}, {{0, 1, 2}}, {}}));
    ASSERT_EQ(model_load("C:\\t.3dk", 1), 1);
    int32_t* v = model_table[1].vertices;
    model_scale(1, 0.2f, -0.2f, 0.2f);
    EXPECT_EQ(std::vector<int32_t>(v, v + 3), (std::vector<int32_t>{2, -2, 2}));
    // Unlike the list loader, model_load replaces the model in a used slot. The vertex pointer is
    // fetched again afterwards because the load may have moved the data.
    ASSERT_EQ(model_load("C:\\t.3dk", 1), 1);
    v = model_table[1].vertices;
    // Vertex 1 is followed because its coordinates differ: (1, 2, 3) becomes (2, 1, 3) and then
    // (2, 3, 1).
    model_swap_xy(1);
    model_swap_yz(1);
    EXPECT_EQ(std::vector<int32_t>(v + 3, v + 6), (std::vector<int32_t>{2, 3, 1}));
    // A turn by zero must give back the same integers, with nothing lost to truncation.
    model_rotate_z(1, 0);
    EXPECT_EQ(std::vector<int32_t>(v + 3, v + 6), (std::vector<int32_t>{2, 3, 1}));
    // Transforms of an empty slot do nothing.
    model_scale(9, 2, 2, 2);
    model_swap_xz(9);
    EXPECT_EQ(model_slot_used(9), 0);
}

TEST_F(Models, DrawWritesTheProjectedCentre) {
    put_file("f.3dk", model_bytes(kFacing));
    ASSERT_EQ(model_load("C:\\f.3dk", 0), 1);
    texture_load("C:\\nothing.tex", 0);
    // With one value throughout, every pixel the model draws is 12, whichever texel it samples.
    std::memset(model_textures[0], 12, 65536);
    int32_t h = 99, w = 99, d = 99;
    model_draw(&h, &w, &d, 0, 300, -50, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(h, 0);
    // Height is positive upwards while rows count downwards, so -66 lands 66 rows below row 160.
    EXPECT_EQ(w, -66);
    EXPECT_EQ(d, 300);
    EXPECT_GT(pic.count(12), 0);
    EXPECT_EQ(pic.at(320, 226), 12);  // the centre lands on (320, 160 + 66)
    EXPECT_TRUE(pic.guards_intact());

    // Empty slot: outputs untouched.
    h = w = d = 99;
    // Slot 3 holds no model and -1 is outside the table; both must return before writing any
    // output.
    model_draw(&h, &w, &d, 0, 300, 0, 0, 0, 0, 0, 0, 0, 3);
    model_draw(&h, &w, &d, 0, 300, 0, 0, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(h, 99);
    EXPECT_EQ(d, 99);
}

TEST_F(Models, DrawDistanceAndWinding) {
    // Exchanging two corners turns the triangle's winding round, so the camera sees its back.
    ModelData swapped = kFacing;
    swapped.faces = {{0, 2, 1}};
    ModelData dot = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}}, {}};
    put_file("f.3dk", model_bytes(kFacing));
    put_file("s.3dk", model_bytes(swapped));
    put_file("dot.3dk", model_bytes(dot));
    ASSERT_EQ(model_load("C:\\f.3dk", 0), 1);
    ASSERT_EQ(model_load("C:\\s.3dk", 1), 1);
    ASSERT_EQ(model_load("C:\\dot.3dk", 2), 1);
    for (int s = 0; s < 3; ++s) {
        texture_load("C:\\nothing.tex", s);
        std::memset(model_textures[s], 12, 65536);
    }
    // Replaces the fixture's 100000, under which the model at 20001 would still be drawn. The
    // limit itself is included.
    model_set_draw_distance(20000);
    struct Case {
        const char* name;
        int slot;
        int32_t depth;
        bool drawn;
    } cases[] = {
        {"at the draw distance", 0, 20000, true},    {"beyond it", 0, 20001, false},
        {"behind the camera", 0, -300, false},       {"corners 1 and 2 exchanged", 1, 300, false},
        {"all corners on one pixel", 2, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pic.fill(0);
        reset_raster_state();
        int32_t h, w, d;
        model_draw(&h, &w, &d, 0, c.depth, 0, 0, 0, 0, 0, 0, 0, c.slot);
        // The depth is reported even when nothing is drawn, as with -300 and 20001.
        EXPECT_EQ(d, c.depth);
        EXPECT_EQ(pic.count(12) > 0, c.drawn);
    }
}

// A model drawn over stored depths shows exactly what it shows on an open
// z-buffer where that lies in front of what is stored (the first of the
// nearest pixels wins either way), so a model or a triangle found behind
// what is drawn may be left out only when none of its pixels would pass.
TEST_F(Models, OverStoredDepthsShowsWhatLiesInFront) {
    // Both windings of every face of an octahedron: front and back faces
    // overlap on the screen, and the back ones lie behind.
    ModelData m;
    m.vertices = {{-60, 0, 0}, {60, 0, 0}, {0, -60, 0}, {0, 60, 0}, {0, 0, -60}, {0, 0, 60}};
    const uint16_t faces[8][3] = {{0, 2, 5}, {2, 1, 5}, {1, 3, 5}, {3, 0, 5},
                                  {2, 0, 4}, {1, 2, 4}, {3, 1, 4}, {0, 3, 4}};
    // Each face goes in twice with opposite windings, 16 in all, so one of the pair is drawn
    // whichever side faces the camera.
    for (const auto& f : faces) {
        m.faces.push_back({f[0], f[1], f[2]});
        m.faces.push_back({f[0], f[2], f[1]});
    }
    for (int32_t i = 0; i < int32_t(m.faces.size()); ++i)
        m.uv.push_back({i * 16, i * 16 + 100, 30, 0, 200 - i * 8, 255});
    put_file("o.3dk", model_bytes(m));
    ASSERT_EQ(model_load("C:\\o.3dk", 0), 1);
    texture_load("C:\\nothing.tex", 0);
    // Values run from 1 to 250 and never reach 0, so a 0 in the picture means that no pixel was
    // drawn there.
    for (int i = 0; i < 65536; ++i) model_textures[0][i] = uint8_t(1 + (i * 7 + (i >> 8) * 3) % 250);

    struct View {
        int32_t dx, dy, dz, heading, roll, pitch;
    } views[] = {{0, 300, -20, 0, 0, 0}, {-40, 420, 30, 37, 20, 10}, {260, 500, 0, 200, 0, 45}};
    auto zat = [](int x, int y) -> int16_t& { return zbuffer.rows[y][x]; };
    for (const View& v : views) {
        SCOPED_TRACE(::testing::Message() << "view at " << v.dx << "," << v.dy << "," << v.dz);
        auto draw = [&] {
            int32_t h, w, d;
            model_draw(&h, &w, &d, v.dx, v.dy, v.dz, 0, 0, 0, v.heading, v.roll, v.pitch, 0);
        };
        reset_raster_state();
        pic.fill(0);
        draw();
        // Kept as the reference, since each later run clears and redraws pic.
        Picture open = pic;
        std::vector<int16_t> open_z(640 * 400);
        int nearest = 32767;
        std::vector<std::pair<int, int>> ends;  // the first and last pixel of every row drawn
        for (int y = 0; y < 400; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < 640; ++x) {
                open_z[size_t(y * 640 + x)] = zat(x, y);
                if (zat(x, y) == kZbufEmpty) continue;
                nearest = std::min<int>(nearest, zat(x, y));
                if (first < 0) first = x;
                last = x;
            }
            // A row one pixel wide adds the same pixel twice, which only repeats a check.
            if (first >= 0) ends.insert(ends.end(), {{first, y}, {last, y}});
        }
        // With nothing drawn, nearest would stay at 32767 and the comparisons below would pass
        // without testing anything.
        ASSERT_FALSE(ends.empty());

        // Stored depths per pixel, then the model over them.
        auto over = [&](const char* name, auto&& stored) {
            SCOPED_TRACE(name);
            // The reset must come before the wall is stored, because it gives a fresh z-buffer.
            reset_raster_state();
            pic.fill(0);
            std::vector<int16_t> wall(640 * 400);
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 640; ++x) zat(x, y) = wall[size_t(y * 640 + x)] = stored(x, y);
            draw();
            int wrong = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 640; ++x) {
                    const size_t i = size_t(y * 640 + x);
                    // Strictly nearer, so a model pixel at the wall's own depth stays hidden.
                    // Where the model drew nothing, open_z is kZbufEmpty, which is never less than
                    // the wall, and the wall's depth must remain.
                    const bool shows = open_z[i] < wall[i];
                    if (pic.at(x, y) != (shows ? open.at(x, y) : 0) || zat(x, y) != (shows ? open_z[i] : wall[i]))
                        ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        };
        const int16_t near = int16_t(nearest);
        // Nothing may show here, while one step further back exactly the pixels at the nearest
        // depth must appear.
        over("a wall at the nearest depth", [&](int, int) { return near; });
        over("a wall just behind it", [&](int, int) { return int16_t(near + 1); });
        over("a wall far behind", [&](int, int) { return int16_t(30000); });
        over("the left half walled in front", [&](int x, int) { return x < 320 ? int16_t(near - 50) : kZbufEmpty; });
        // The ends of the rows are the pixels that a shortcut skipping hidden parts would lose
        // first.
        for (const auto& [hx, hy] : ends) {
            SCOPED_TRACE(::testing::Message() << "hole " << hx << "," << hy);
            over("a wall in front with one hole",
                 [&](int x, int y) { return x == hx && y == hy ? kZbufEmpty : int16_t(near - 50); });
            // Every hole costs a full redraw and comparison, so one failure ends the loop.
            // HasFailure covers the whole test, so after a failure each later view tries a single
            // hole.
            if (::testing::Test::HasFailure()) break;
        }
    }
}

// The order of the operands sets the sign: x cross y is +z. In the second case the parts are 3*7 -
// 4*6 = -3, 4*5 - 2*7 = 6 and 2*6 - 3*5 = -3.
TEST_F(Models, CrossProduct) {
    int32_t x, y, z;
    cross_product(&x, &y, &z, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(std::vector<int32_t>({x, y, z}), (std::vector<int32_t>{0, 0, 1}));
    cross_product(&x, &y, &z, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(std::vector<int32_t>({x, y, z}), (std::vector<int32_t>{-3, 6, -3}));
}

}  // namespace
