// The five model renderers: placement, face tests, shading and wire colours.
#include <gtest/gtest.h>

#include "engine/base/screen.h"
#include "scene/render.h"
#include "scene/store.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        screen_setup();
        clear_store();
    }
    void TearDown() override { clear_store(); }
    // Puts a model straight into a slot (no file needed).
    void put(int slot, std::vector<ModelVertex> v, std::vector<ModelFace> f, bool uv = false) {
        SceneModelSlot& s = scene_models[slot];
        s.vertex_count = uint32_t(v.size());
        s.face_count = uint32_t(f.size());
        s.vertices = new ModelVertex[v.size()];
        std::copy(v.begin(), v.end(), s.vertices);
        s.faces = new ModelFace[f.size()];
        std::copy(f.begin(), f.end(), s.faces);
        if (uv) {
            s.face_uvs = new FaceUV[f.size()]();
            scene_textures[slot] = new uint8_t[kTextureBytes];
            std::fill(scene_textures[slot], scene_textures[slot] + kTextureBytes, uint8_t(0x55));
        }
    }
    void put_cube(int slot, int32_t h, bool uv) {
        Mesh m = cube(float(h));
        std::vector<ModelVertex> v;
        for (size_t i = 0; i < m.verts.size(); i += 3)
            v.push_back({int32_t(m.verts[i]), int32_t(m.verts[i + 1]), int32_t(m.verts[i + 2])});
        std::vector<ModelFace> f;
        for (size_t i = 0; i < m.faces.size(); i += 4) f.push_back({m.faces[i], m.faces[i + 1], m.faces[i + 2], 0});
        put(slot, v, f, uv);
    }
};

}  // namespace

TEST_F(SceneRender, CameraRenderersWriteTheCentreAndHonourTheDrawDistance) {
    put_cube(0, 500, true);
    struct Case {
        int32_t py;
        bool drawn;
    } cases[] = {{20000, true}, {20001, false}, {0, false}, {-3000, false}};
    model_set_draw_distance(20000);
    for (auto& c : cases) {
        for (bool textured : {false, true}) {
            screen_setup();
            int32_t x = -7, y = -7, d = -7;
            if (textured) model_draw_textured(&x, &y, &d, 0, c.py, 0, 0, 0, 0, 0, 0, 0, 0);
            else model_draw_shaded(&x, &y, &d, 0, c.py, 0, 0, 0, 0, 0, 0, 0, 0);
            EXPECT_EQ(d, c.py) << c.py;
            EXPECT_EQ(x, 0);
            EXPECT_EQ(!drawn_box().empty(), c.drawn) << c.py << " textured " << textured;
        }
    }
    // Off to the side at depth 0: the outputs hold the projected centre.
    int32_t x, y, d;
    model_draw_shaded(&x, &y, &d, 100, 0, 50, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::tie(x, y, d), std::make_tuple(400, 200, 0));
}

TEST_F(SceneRender, TexturedNeedsCoordinatesAndTexture) {
    put_cube(1, 500, false);
    int32_t x = -7, y = -7, d = -7;
    model_draw_textured(&x, &y, &d, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(std::tie(x, y, d), std::make_tuple(-7, -7, -7));
    scene_models[1].face_uvs = new FaceUV[12]();  // coordinates, still no texture
    model_draw_textured(&x, &y, &d, 30, 5000, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(std::tie(x, y, d), std::make_tuple(2, 0, 5000));  // the centre is reported
    model_draw_textured_at(320, 200, 400, 0, 0, 0, 1);
    EXPECT_TRUE(drawn_box().empty());
    model_draw_shaded(&x, &y, &d, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1);  // shading needs neither
    EXPECT_FALSE(drawn_box().empty());

    // An empty slot draws nothing, but the camera renderers still report the centre.
    screen_setup();
    x = y = d = -7;
    model_draw_shaded(&x, &y, &d, 0, 4000, 10, 0, 0, 0, 0, 0, 0, 5);
    EXPECT_EQ(std::tie(x, y, d), std::make_tuple(0, 1, 4000));
    EXPECT_TRUE(drawn_box().empty());
}

TEST_F(SceneRender, FlatShadeFollowsTheScreenNormal) {
    // Parallel to the screen: the normal points away from the light.
    put(0, {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, {{0, 1, 2, 0}});
    // Tilted: corner 1 farther, corner 2 nearer (screen normal (17100, 9000, -1710)).
    put(1, {{0, 0, 0}, {100, 300, 0}, {0, -300, 100}}, {{0, 1, 2, 0}});
    int32_t x, y, d;
    model_draw_shaded(&x, &y, &d, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(pixel(325, 195), 16);
    screen_setup();
    model_draw_shaded(&x, &y, &d, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(pixel(325, 195), 16 + 11);

    // clang-format off
    struct Case {
        int32_t nx, ny, nz, shade;
    } cases[] = {
        {0, 0, 0, 0},        {0, 0, -1600, 0},           {17100, 9000, -1710, 11},
        {46341, 0, 0, 9},    // the squared sum passes 2^31
        {5000000, 5000000, 5000000, 15},  // straight at the light: still hue 1
        {-5000000, -5000000, -5000000, 0},
    };
    // clang-format on
    for (auto& c : cases) EXPECT_EQ(flat_shade_hall(c.nx, c.ny, c.nz), c.shade) << c.nx;
}

TEST_F(SceneRender, FaceTests) {
    // Face 0 lands on one pixel, face 1 is seen edge-on (winding 0).  Slot 0
    // is placed by the renderers, slot 1 projected as it stands by the wire.
    const std::vector<ModelFace> faces = {{0, 1, 2, 0}, {3, 4, 5, 0}};
    put(0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, faces, true);
    put(1, {{0, 1000, 0}, {0, 1000, 0}, {0, 1000, 0}, {0, 1000, 0}, {50, 1000, 0}, {100, 1000, 0}}, faces);
    int32_t x, y, d;
    model_draw_shaded(&x, &y, &d, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0);
    model_draw_textured(&x, &y, &d, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0);
    model_draw_textured_at(320, 200, 400, 0, 0, 0, 0);
    model_draw_at(320, 200, 400, 0, 0, 0, 0, 12, 11);
    EXPECT_TRUE(drawn_box().empty());
    model_draw_wire(320, 200, 0, 0, 0, 1, 12, 11);
    EXPECT_EQ(count_colour(12), 0);
    EXPECT_EQ(count_colour(11), 41);  // the edge-on face's lines along row 200, 320..360
    EXPECT_EQ(pixel(360, 200), 11);

    // A face wholly behind the viewer is dropped by the wireframe too.
    screen_setup();
    put(2, {{0, -1000, 0}, {50, -1000, 0}, {0, -1000, 50}}, {{0, 1, 2, 0}});
    model_draw_wire(320, 200, 0, 0, 0, 2, 12, 11);
    EXPECT_TRUE(drawn_box().empty());
}

TEST_F(SceneRender, PerspectiveWireframeDrawsFrontEdgesLast) {
    // Two faces on one plane sharing the diagonal 1-2: face 0 winds back, face 1 front.
    put(0, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}, {{1, 2, 3, 0}, {0, 1, 2, 0}});
    model_draw_at(200, 100, 100, 0, 0, 0, 0, 12, 11);
    EXPECT_EQ(pixel(250, 150), 12);  // shared diagonal: front colour
    EXPECT_EQ(pixel(250, 100), 11);  // top edge, back face only
    EXPECT_EQ(pixel(300, 150), 12);  // right edge, front face only
    EXPECT_EQ(pixel(200, 150), 11);
    // Scale 100 / depth: at depth 200 the model is half as large.
    screen_setup();
    model_draw_at(200, 100, 200, 0, 0, 0, 0, 12, 11);
    Box b = drawn_box();
    EXPECT_EQ(b.right - b.left, 50);
    EXPECT_EQ(b.bottom - b.top, 50);
}

TEST_F(SceneRender, TexturedAtDepth400IsOwnSize) {
    put(2, {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {{0, 1, 2, 0}, {0, 2, 3, 0}}, true);
    model_draw_textured_at(300, 200, 400, 0, 0, 0, 2);
    Box b = drawn_box();
    EXPECT_EQ(b.left, 250);
    EXPECT_EQ(b.top, 150);
    EXPECT_NEAR(b.right, 350, 1);
    EXPECT_EQ(b.bottom, 249);
    EXPECT_EQ(pixel(300, 200), 0x55);
    screen_setup();
    model_draw_textured_at(300, 200, 800, 0, 0, 0, 2);
    EXPECT_EQ(drawn_box().top, 175);
    screen_setup();
    model_draw_textured_at(300, 200, 0, 0, 0, 0, 2);  // depth below 1: nothing
    EXPECT_TRUE(drawn_box().empty());
}
